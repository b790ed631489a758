// SPDX-License-Identifier: MIT
// backup_names.cpp: the names of the backup directory, made and recognised.
#include "config/backup_names.h"

#include "config/backup_area.h"
#include "console/text_helpers.h"
#include "platform/dos_fs.h"
#include "platform/text.h"

namespace {

// Keeps the leading zero that fixed-width names need: month 3 gives "03", 12 gives "12". Digits
// above the tens are dropped, so n is expected to be 0..99.
void TwoDigits(LString<8>& out, unsigned n) {
  out.Append(static_cast<char>('0' + n / 10 % 10));
  out.Append(static_cast<char>('0' + n % 10));
}

// The extra areas' stem with the digit that tells them apart made a
// wildcard.
std::string ExtraStemPattern() {
  std::string stem(Area(static_cast<int>(BackupArea::Extra1)).Stem);
  // The stem ends in its dot, so the digit is the character before the last: "Extra1." (7
  // characters) has '1' at index 5 and becomes "Extra?.".
  stem[stem.size() - 2] = '?';
  return stem;
}

}  // namespace

ArchiveExt::ArchiveExt(const ArchiverEntry& row) : ArchiveExt(row.Extension.View()) {}
// Trimmed before it is stored, because text_ holds three characters and the table's field four.
ArchiveExt::ArchiveExt(std::string_view text) { text_.Assign(TrimRight(text)); }

std::string AreaArchiveName(int area, ArchiveExt ext) { return std::string(Area(area).Stem) + std::string(ext.View()); }

// The extension takes part in the comparison: with "Zip", "main.zip" gives 1 but "Main.Lzh" gives
// 0.
int AreaOfArchiveName(std::string_view name, ArchiveExt ext) {
  for (int area = 1; area <= AreaCount; ++area)
    if (SameText(name, AreaArchiveName(area, ext))) return area;
  return 0;
}

int AreaOfAnyArchiveName(std::string_view name) {
  for (int area = 1; area <= AreaCount; ++area) {
    const std::string_view stem = Area(area).Stem;
    // At least one character must follow the stem, so "Main." alone is no match. The search starts
    // behind the stem so that the stem's own dot does not count: "Data.Lzh" gives 2,
    // "Data.Lzh.Old" gives 0.
    if (name.size() > stem.size() && SameText(name.substr(0, stem.size()), stem) &&
        name.find_first_of("./\\", stem.size()) == std::string_view::npos)
      return area;
  }
  return 0;
}

std::string_view AreaBaseName(int area) {
  const std::string_view stem = Area(area).Stem;
  // Drops the closing dot. The view points into the constant area table, so it stays valid for the
  // whole run.
  return stem.substr(0, stem.size() - 1);
}

std::string ExtraArchivesPattern(ArchiveExt ext) { return ExtraStemPattern() + std::string(ext.View()); }

LString<8> ChooseBaseName(std::string_view givenName, bool datedBackups, unsigned month, unsigned day) {
  LString<8> name{};
  if (!givenName.empty()) {
    name.Assign(givenName);
  } else if (datedBackups) {
    // Prefix and digits fill the eight characters exactly: 7 March gives "QMB-0307".
    name.Assign(DatedPrefix);
    TwoDigits(name, month);
    TwoDigits(name, day);
  } else {
    name.Assign(UsualBaseName);
  }
  return name;
}

std::string CombinedArchiveName(std::string_view baseName, ArchiveExt ext) {
  return std::string(baseName) + "." + std::string(ext.View());
}

std::string UsualArchiveName(ArchiveExt ext) { return CombinedArchiveName(UsualBaseName, ext); }

bool IsDatedBaseName(std::string_view baseName) {
  // Looks at the prefix only, so "qmb-test" is accepted here although IsDatedArchive refuses it.
  // The length is tested first, so "QMB" is false.
  return baseName.size() >= DatedPrefix.size() && SameText(baseName.substr(0, DatedPrefix.size()), DatedPrefix);
}

bool IsDatedArchive(std::string_view name) {
  // Characters 5 to 8, fewer for a short name (then a dot may be among them).
  const std::string_view digits = name.size() > 4 ? name.substr(4, 4) : std::string_view{};
  // Both tests are needed: the pattern fixes the prefix and the shape but takes any four
  // characters, so "QMB-ABCD.Zip" is turned away only by the digit test.
  return dos::WildcardMatch(DatedArchivePattern(), name) && IsNumber(digits);
}

std::string DatedArchivePattern(ArchiveExt ext) { return std::string(DatedPrefix) + "????." + std::string(ext.View()); }
std::string DatedArchivePattern() { return std::string(DatedPrefix) + "????.*"; }
std::string DatedArchivesShown(ArchiveExt ext) { return std::string(DatedPrefix) + "nnnn." + std::string(ext.View()); }

// The first offending character decides the message, so "A B.C" is reported for its blank. The
// name is expected without an extension, since a dot is refused.
const char* BaseNameProblem(std::string_view name) {
  if (name.empty()) return "the name is empty.";
  for (char c : name) {
    if (c == ' ') return "it holds a blank.";
    if (c == '\\' || c == '/') return "it holds a path separator.";
    if (c == ':') return "it holds a colon.";
    if (c == '.') return "it holds a dot.";
    if (c == '*' || c == '?') return "it holds a wildcard.";
  }
  for (int area = 1; area <= AreaCount; ++area)
    if (SameText(name, AreaBaseName(area))) return "it is the name of an area archive.";
  // Area names are already refused above; this widens the ban to names such as "Extra7", which the
  // pattern for packing the extra archives would pick up. The stem's dot is cut off because name
  // has none.
  const std::string extra = ExtraStemPattern();
  if (dos::WildcardMatch(extra.substr(0, extra.size() - 1), name))
    return "it is taken by the extra areas' archives (Extra?).";
  return nullptr;
}

const char* OverrideNameProblem(std::string_view name) {
  // The general rules come first, so the form test below sees a name without a dot. "QMB-0307" is
  // refused there, while "QMB-TEST" passes.
  if (const char* problem = BaseNameProblem(name)) return problem;
  if (IsDatedArchive(name)) return "it has the form of a dated archive (QMB-nnnn), which the purge deletes.";
  return nullptr;
}

std::string TempArchiveName(ArchiveExt ext) { return std::string(TempArchiveStem) + std::string(ext.View()); }

std::vector<std::string> OwnFilePatterns(ArchiveExt ext, std::string_view baseName) {
  std::vector<std::string> patterns;
  // An empty base name would give the pattern ".Zip", so it is left out. A base name equal to the
  // usual one simply appears twice in the list.
  if (!baseName.empty()) patterns.push_back(CombinedArchiveName(baseName, ext));
  patterns.push_back(UsualArchiveName(ext));
  patterns.push_back(DatedArchivePattern(ext));
  patterns.push_back(std::string(LockFileName));
  patterns.push_back(std::string(StateFileName));
  // The star covers the random characters that follow the prefix.
  patterns.push_back(std::string(WorkDirPrefix) + "*");
  patterns.push_back(std::string(CarryDirPrefix) + "*");
  return patterns;
}

std::vector<std::string> OwnDirPatterns() {
  return {std::string(WorkDirPrefix) + "*", std::string(CarryDirPrefix) + "*"};
}
