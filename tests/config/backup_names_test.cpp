// SPDX-License-Identifier: MIT
// The names of the backup directory: made, recognised, and kept apart from
// one another and from the host's files.
#include "config/backup_names.h"

#include <gtest/gtest.h>

#include <string>

#include "config/backup_area.h"
#include "platform/dos_fs.h"

namespace {

// An extension can be made from a table row or from text, and both drop the padding blank, which
// would otherwise end up in file names such as "Main.Zip". The third row shows that the extension
// is used and not the archiver's name: it is called Lha but gives Lzh.
TEST(ArchiveExt, TheTablesBlankIsTrimmedOnce) {
  ArchiverTable table{};
  InitArchiverTable(table);
  const char* want[] = {"Zip", "Arj", "Lzh", "Rar"};
  for (int i = 0; i < ArchiverCount; ++i) EXPECT_EQ(ArchiveExt(table.Row[i]).View(), want[i]);
  EXPECT_EQ(ArchiveExt("Zip ").View(), "Zip");
  EXPECT_EQ(AreaArchiveName(1, ArchiveExt(table.Row[0])), "Main.Zip");
  EXPECT_EQ(AreaArchiveName(10, ArchiveExt(table.Row[2])), "Extra2.Lzh");
  EXPECT_EQ(ExtraArchivesPattern(ArchiveExt("Arj")), "Extra?.Arj");
  EXPECT_EQ(TempArchiveName(ArchiveExt("Rar")), "Qmb.New.Rar");
}

// Area is the result when the extension must be Zip, AnyExt when another extension will do; 0
// means no area's archive. "Main.Arj" is therefore 0 and 1. Even the looser look-up wants an
// extension, so "Main" and "Main." give 0, and it refuses a second dot or a backslash in it.
TEST(AreaArchiveNames, RecognisedInAnyCaseAndOnlyWhole) {
  const ArchiveExt zip("Zip");
  struct Case { const char* Name; int Area, AnyExt; } cases[] = {
      {"Main.Zip", 1, 1},  {"DATA.ZIP", 2, 2}, {"msgs.zip", 8, 8}, {"Extra2.zip", 10, 10},
      {"Main.Arj", 0, 1},  {"Data.Lzh", 0, 2}, {"Main", 0, 0},     {"Main.", 0, 0},
      {"Main.Zip.Old", 0, 0}, {"Mains.Zip", 0, 0}, {"Extra3.Zip", 0, 0}, {"Main.a\\b", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AreaOfArchiveName(c.Name, zip), c.Area) << c.Name;
    EXPECT_EQ(AreaOfAnyArchiveName(c.Name), c.AnyExt) << c.Name;
  }
  EXPECT_EQ(AreaBaseName(1), "Main");
  EXPECT_EQ(AreaBaseName(9), "Extra1");
}

// The numbers are month and day, each padded to two digits: 3 and 7 give "QMB-0307". They count
// only when dated names are on and no name is given.
TEST(CombinedNames, GivenDatedOrUsual) {
  EXPECT_EQ(ChooseBaseName("Nightly", true, 3, 7).View(), "Nightly");  // a given name wins
  EXPECT_EQ(ChooseBaseName("", true, 3, 7).View(), "QMB-0307");
  EXPECT_EQ(ChooseBaseName("", true, 12, 31).View(), "QMB-1231");
  EXPECT_EQ(ChooseBaseName("", false, 3, 7).View(), "QMBackup");
  EXPECT_EQ(CombinedArchiveName("QMB-0307", ArchiveExt("Zip")), "QMB-0307.Zip");
  EXPECT_EQ(UsualArchiveName(ArchiveExt("Lzh")), "QMBackup.Lzh");
  EXPECT_EQ(DatedArchivePattern(ArchiveExt("Arj")), "QMB-????.Arj");
  EXPECT_EQ(DatedArchivesShown(ArchiveExt("Arj")), "QMB-nnnn.Arj");
  EXPECT_TRUE(IsDatedBaseName("QMB-0307"));
  // The base name test looks at the prefix alone, in any case. The test for dated archives below
  // is stricter.
  EXPECT_TRUE(IsDatedBaseName("qmb-x"));
  EXPECT_FALSE(IsDatedBaseName("QMBackup"));
}

// Exactly four digits must follow the prefix, and the extension may be absent. The digits are not
// checked as a date, as "QMB-0000" and "QMB-9999" pass.
TEST(CombinedNames, DatedArchivesAreFourDigitsAfterThePrefix) {
  for (const char* n : {"QMB-0307.Zip", "qmb-1231.arj", "QMB-0000.Lzh", "QMB-9999"})
    EXPECT_TRUE(IsDatedArchive(n)) << n;
  for (const char* n : {"QMB-12.Zip", "QMB-030.Zip", "QMB-03x7.Zip", "QMB-12345.Zip", "QMBackup.Zip", "QMB0307.Zip",
                        "Qmb.New.Zip", ""})
    EXPECT_FALSE(IsDatedArchive(n)) << n;
}

// A null result means the name may be used. "Extra" with at most one more character is refused
// because the pattern "Extra?" could match it, while "Extra123" is too long for that and "Extr"
// too short.
TEST(BaseNameProblem, RefusesNamesThatCollideOrNameAnotherPath) {
  const char* refused[] = {"Main", "MAIN", "msgs", "Extra1", "extra2", "Extra", "ExtraZ", "EXTRA9",
                           "my back", "a\\b", "a/b", "C:x", "a.b", "QMB*", "Q?", " ", ""};
  for (const char* name : refused) EXPECT_NE(BaseNameProblem(name), nullptr) << name;
  const char* accepted[] = {"QMBackup", "Nightly", "Mains", "Extra123", "Extr", "QMB-0307", "A", "Main_1"};
  for (const char* name : accepted) EXPECT_EQ(BaseNameProblem(name), nullptr) << name;
}

// A -B archive is never purged, so it may not be named as a dated one.
TEST(OverrideNameProblem, RefusesTheDatedFormToo) {
  // The refusal here is wider than the four-digit form: "QMB-12" is refused as well, because only
  // digits follow the prefix. "QMB-" and "QMB-12a4" remain allowed.
  for (const char* name : {"QMB-0307", "qmb-1225", "QMB-9999", "QMB-12"}) EXPECT_NE(OverrideNameProblem(name), nullptr) << name;
  // What is refused as a base name is refused here too.
  for (const char* name : {"Main", "a.b", ""}) EXPECT_NE(OverrideNameProblem(name), nullptr) << name;
  for (const char* name : {"QMBackup", "Nightly", "QMB-", "QMB-12a4", "QMB0307"})
    EXPECT_EQ(OverrideNameProblem(name), nullptr) << name;
}

// The temporary name must not be mistaken for a finished archive, whichever format is in use.
TEST(TempArchiveName, NoBaseNameAreaOrDatedPatternCanTakeIt) {
  for (const char* ext : {"Zip", "Arj", "Lzh", "Rar"}) {
    const std::string name = TempArchiveName(ArchiveExt(ext));
    // Cutting at the last dot leaves "Qmb.New", and the dot still in it is what makes it
    // impossible as a base name.
    EXPECT_NE(BaseNameProblem(name.substr(0, name.rfind('.'))), nullptr) << name;
    EXPECT_FALSE(IsDatedArchive(name)) << name;
    EXPECT_FALSE(dos::WildcardMatch("Extra?.*", name)) << name;
    EXPECT_EQ(AreaOfAnyArchiveName(name), 0) << name;
    for (const AreaInfo& a : Areas) EXPECT_FALSE(dos::WildcardMatch(std::string(a.Stem) + "*", name)) << name;
  }
}

// The letters after the prefix stand for the varying end of a real directory name.
TEST(PrivateDirectories, NoArchiveNameOrPatternTakesThem) {
  for (std::string_view prefix : {WorkDirPrefix, CarryDirPrefix}) {
    const std::string name = std::string(prefix) + "a1B2c3";
    EXPECT_EQ(AreaOfAnyArchiveName(name), 0) << name;
    EXPECT_FALSE(IsDatedArchive(name)) << name;
    EXPECT_NE(BaseNameProblem(name), nullptr) << name;  // a dot in it
  }
}

// The patterns are made for one extension and one base name, here Arj and NIGHTLY, and are matched
// without regard to case.
TEST(OwnFiles, PatternsMatchTheProgramsFilesOnly) {
  auto own = OwnFilePatterns(ArchiveExt("Arj"), "NIGHTLY");
  // A name belongs to the program as soon as one pattern matches it.
  auto isOwn = [&](const char* n) {
    for (auto& p : own)
      if (dos::WildcardMatch(p, n)) return true;
    return false;
  };
  // Besides the archive of the given name, the usual and the dated archives count as own files,
  // and so do the lock and status files and the private directories. "QMB-12345.Arj" below has one
  // digit too many, and "Qmb.Workshop" lacks the dot that ends the work directory prefix.
  for (const char* n : {"Nightly.Arj", "QMBackup.Arj", "QMB-1222.arj", "qmbackup.lck", "QMBACKUP.STA", "Qmb.Work.a1B2c3",
                        "QMB.CARRY.x"})
    EXPECT_TRUE(isOwn(n)) << n;
  // Area and temporary archives are made in the work directory only: in
  // the backup directory such a name is a host file.
  for (const char* n : {"main.arj", "EXTRA2.ARJ", "Qmb.New.Arj", "Main.Zip", "Users.Dat", "QMB-12345.Arj",
                        "Extra12.Arj", "Qmb.Arj", "Qmb.Workshop"})
    EXPECT_FALSE(isOwn(n)) << n;
}

}  // namespace
