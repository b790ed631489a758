// SPDX-License-Identifier: MIT
// reuse_state.cpp: the state file's text and its place on the disk.
//
// The text is lines of decimal numbers and length-prefixed texts ("12:Main
// Directory"), so that a host name holding blanks, newlines or any other
// byte is carried whole, and it ends with a check line (FNV-1a, 64 bits,
// over everything before it): a cut or damaged file is told from a whole
// one without trusting any of it.
#include "backup/reuse_state.h"

#include <charconv>
#include <cstdio>

#include "config/backup_names.h"
#include "platform/dos_error.h"
#include "platform/dos_fs.h"

namespace {

constexpr std::string_view Heading = "QMBackup reuse state 1\n";
constexpr std::size_t LargestFile = std::size_t(1) << 30;  // 1 GB: far beyond 10 million file lines

std::uint64_t CheckSum(std::string_view text) {
  std::uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

// The numbers go straight into the text (a state file at 100,000 files
// holds some 400,000 of them: no string of their own each).
template <typename T>
void Decimal(std::string& out, T n, char after) {
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits - 1, n).ptr;
  *end++ = after;
  out.append(digits, end);
}
void Number(std::string& out, std::uint64_t n) { Decimal(out, n, ' '); }
void Signed(std::string& out, std::int64_t n) { Decimal(out, n, ' '); }
void Text(std::string& out, std::string_view text) {
  Decimal(out, text.size(), ':');
  out += text;
  out += '\n';
}
void Stamp(std::string& out, const dos::FileStamp& s) {
  Number(out, s.Size);
  Signed(out, s.MTimeNs);
  Signed(out, s.CTimeNs);
  Number(out, s.Inode);
}

// Reads what Format wrote; every read fails once one has.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}
  bool Ok() const { return ok_; }
  bool AtEnd() const { return at_ == text_.size(); }
  bool Word(std::string_view word) {
    if (ok_ && text_.substr(at_, word.size()) == word) {
      at_ += word.size();
      return true;
    }
    return ok_ = false;
  }
  template <typename T>
  T Num() {
    T n{};
    if (!ok_) return n;
    const char* first = text_.data() + at_;
    const char* last = text_.data() + text_.size();
    auto [end, err] = std::from_chars(first, last, n);
    if (err != std::errc() || end == last || *end != ' ') return ok_ = false, T{};
    at_ += static_cast<std::size_t>(end - first) + 1;
    return n;
  }
  std::string_view Sized() {
    std::uint64_t size = 0;
    if (!ok_) return {};
    const char* first = text_.data() + at_;
    const char* last = text_.data() + text_.size();
    auto [end, err] = std::from_chars(first, last, size);
    if (err != std::errc() || end == last || *end != ':') return ok_ = false, std::string_view();
    at_ += static_cast<std::size_t>(end - first) + 1;
    if (size >= text_.size() - at_ || text_[at_ + size] != '\n') return ok_ = false, std::string_view();
    const std::string_view got = text_.substr(at_, size);
    at_ += size + 1;
    return got;
  }
  dos::FileStamp Stamp() {
    dos::FileStamp s;
    s.Size = Num<std::uint64_t>();
    s.MTimeNs = Num<std::int64_t>();
    s.CTimeNs = Num<std::int64_t>();
    s.Inode = Num<std::uint64_t>();
    return s;
  }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace

std::string FormatReuseState(const ReuseState& state) {
  // Room for the whole text at once: a file's line is its name and four
  // numbers of at most 20 digits, with their separators.
  constexpr std::size_t LineRoom = 4 * 21 + 21 + 1;
  std::size_t room = Heading.size() + 256 + state.ArchiveName.size();
  for (const AreaState& a : state.Areas)
    if (a.Known) room += 128 + a.Key.size() + a.Files.size() * LineRoom + a.Files.NameBytes();
  std::string out;
  out.reserve(room);
  out += Heading;
  out += "archive ";
  Stamp(out, state.Archive);
  Text(out, state.ArchiveName);
  out += "runs ";
  Number(out, state.Runs);
  out += '\n';
  for (int area = 1; area <= AreaCount; ++area) {
    const AreaState& a = state.Areas[area];
    if (!a.Known) continue;
    out += "area ";
    Number(out, static_cast<std::uint64_t>(area));
    Number(out, a.ArchiveSize);
    Number(out, a.Files.size());
    Text(out, a.Key);
    for (std::size_t i = 0; i < a.Files.size(); ++i) {
      Stamp(out, a.Files.Stamp(i));
      Text(out, a.Files.Name(i));
    }
  }
  char check[32];
  std::snprintf(check, sizeof check, "check %016llx\n", static_cast<unsigned long long>(CheckSum(out)));
  out += check;
  return out;
}

bool ParseReuseState(std::string_view text, ReuseState& state) {
  state = ReuseState{};
  // The check line first: nothing of a damaged text is looked at.
  constexpr std::size_t CheckLine = 6 + 16 + 1;  // "check " + 16 digits + newline
  if (text.size() < Heading.size() + CheckLine || text.substr(0, Heading.size()) != Heading) return false;
  const std::string_view body = text.substr(0, text.size() - CheckLine);
  char check[32];
  std::snprintf(check, sizeof check, "check %016llx\n", static_cast<unsigned long long>(CheckSum(body)));
  if (text.substr(body.size()) != check) return false;

  Reader r(body);
  r.Word(Heading);
  r.Word("archive ");
  state.Archive = r.Stamp();
  state.ArchiveName = r.Sized();
  r.Word("runs ");
  state.Runs = r.Num<unsigned>();
  r.Word("\n");
  int last = 0;
  while (r.Ok() && !r.AtEnd()) {
    r.Word("area ");
    const int area = r.Num<int>();
    if (!r.Ok() || area <= last || area > AreaCount) return false;  // each area once, in order
    last = area;
    AreaState& a = state.Areas[area];
    a.ArchiveSize = r.Num<std::uint64_t>();
    const std::size_t count = r.Num<std::size_t>();
    a.Key = r.Sized();
    for (std::size_t i = 0; i < count && r.Ok(); ++i) {
      const dos::FileStamp stamp = r.Stamp();
      const std::string_view name = r.Sized();
      if (r.Ok()) a.Files.Add(name, stamp);
    }
    a.Known = r.Ok();
  }
  return r.Ok() && !state.ArchiveName.empty();
}

bool SameFiles(const ScannedFiles& a, const ScannedFiles& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!(a.Stamp(i) == b.Stamp(i)) || a.Name(i) != b.Name(i)) return false;
  return true;
}

bool ReadReuseState(std::string_view backupDir, ReuseState& state) {
  const std::string path = std::string(backupDir) + std::string(StateFileName);
  dos::FileStamp stamp{};
  if (dos::StampOf(path, stamp) != 0 || stamp.Size > LargestFile) return false;
  std::string text(static_cast<std::size_t>(stamp.Size) + 1, '\0');  // one more: a file that grew is cut
  std::size_t got = 0;
  if (dos::ReadRecord(path, text.data(), text.size(), got) != 0 || got != stamp.Size) return false;
  text.resize(got);
  return ParseReuseState(text, state);
}

int SaveReuseState(std::string_view workDir, std::string_view backupDir, std::string_view archiveName,
                   const dos::FileStamp& made, ReuseState& state) {
  state.ArchiveName = archiveName;
  if (int err = dos::StampOf(std::string(backupDir) + std::string(archiveName), state.Archive)) return err;
  if (!(state.Archive == made)) return dos::AccessDenied;  // not the archive this run made or read
  const std::string text = FormatReuseState(state);
  // Not flushed: a state cut or lost in a crash describes nothing (its
  // check line, or the archive's identity, no longer matches) and the next
  // run packs every area, so the flushes would buy nothing.
  const std::string temp = std::string(workDir) + std::string(StateFileName);
  if (int err = dos::WriteNewFile(temp, text.data(), text.size())) return err;
  return dos::ReplaceFile(temp, std::string(backupDir) + std::string(StateFileName));
}
