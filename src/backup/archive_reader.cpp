// SPDX-License-Identifier: MIT
// archive_reader.cpp: 7z started with its answers fixed (-y), no progress
// line (-bd), switches ended by "--" so that no name can be taken for one,
// and wildcard matching off (-spd), so that a name is only ever itself.
// The listing is read as bytes: 7z passes stored names through unchanged
// under any locale, and nothing here depends on the language of its
// messages, only on its exit status and the listing's keys.
#include "backup/archive_reader.h"

#include "backup/output_tail.h"
#include "platform/dos_error.h"
#include "platform/dos_fs.h"

namespace {

// The mode bits of an "ls -l" style mode ("-rwsr-x--T"): r, w and x each
// where they stand; s and t also set x, S and T not; the set-id and sticky
// bits from the third, sixth and ninth letters.
std::uint16_t ModeOf(std::string_view word) {
  std::uint16_t mode = 0;
  for (int i = 0; i < 9; ++i) {
    const char c = word[1 + i];
    const std::uint16_t bit = static_cast<std::uint16_t>(0400 >> i);
    if (c == 'r' || c == 'w' || c == 'x' || c == 's' || c == 't') mode |= bit;
  }
  if (word[3] == 's' || word[3] == 'S') mode |= 04000;
  if (word[6] == 's' || word[6] == 'S') mode |= 02000;
  if (word[9] == 't' || word[9] == 'T') mode |= 01000;
  return mode;
}

constexpr std::size_t KeptLines = 8;

// The last lines of what the reader wrote, for a report.
struct Tail {
  OutputTail Kept{2048};  // bytes enough for the last lines
  void Add(const char* bytes, std::size_t count) { Kept.Add(bytes, count); }
  std::string Last() const {
    const std::string& text = Kept.Text();
    std::string out;
    std::size_t lines = 0, end = text.size();
    while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r')) --end;
    std::size_t pos = end;
    while (pos > 0 && lines < KeptLines) {
      std::size_t nl = text.find_last_of('\n', pos - 1);
      std::size_t start = nl == std::string::npos ? 0 : nl + 1;
      std::string line = text.substr(start, pos - start);
      while (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) {
        out.insert(0, line + "\n");
        ++lines;
      }
      if (nl == std::string::npos) break;
      pos = nl;
    }
    return out;
  }
};

struct ListSink {
  ListingParser Parser;
  Tail Kept;
  explicit ListSink(const MemberVisit& visit) : Parser(visit) {}
  static void Receive(void* context, const char* bytes, std::size_t count) {
    auto* self = static_cast<ListSink*>(context);
    self->Parser.Feed(bytes, count);
    self->Kept.Add(bytes, count);
  }
};

void KeepTail(void* context, const char* bytes, std::size_t count) {
  static_cast<Tail*>(context)->Add(bytes, count);
}

// The reader's view of a DOS path: the host path, or the DOS error.
int HostOf(std::string_view dosPath, std::string& host) { return dos::ToHostPath(dosPath, host); }

ReaderRun Finish(const ChildRun& run, const Tail& kept) {
  ReaderRun r;
  r.Run = run;
  r.LastLines = kept.Last();
  if (run.Error == dos::FileNotFound) r.Status = ReaderStatus::NoReader;
  else r.Status = run.Succeeded() ? ReaderStatus::Good : ReaderStatus::Failed;
  return r;
}

ReaderRun BadPath(int error) {
  ReaderRun r;
  r.Run = RunOf(error, 0);
  r.Status = ReaderStatus::Failed;
  return r;
}

// The reader's arguments for a test and a technical listing of host.
std::vector<std::string> TestArgs(const std::string& host) { return {"t", "-bd", "-y", "-spd", "--", host}; }
std::vector<std::string> ListArgs(const std::string& host) { return {"l", "-slt", "-bd", "-y", "-spd", "--", host}; }

// A listing's run: Failed also when what came was no listing.
ReaderRun FinishList(const ChildRun& run, ListSink& sink) {
  ReaderRun r = Finish(run, sink.Kept);
  if (!sink.Parser.Finish() && r.Good()) r.Status = ReaderStatus::Failed;
  return r;
}

}  // namespace

ReaderRun TestArchive(ChildRunner& runner, std::string_view archive) {
  std::string host;
  if (int err = HostOf(archive, host)) return BadPath(err);
  Tail kept;
  const ChildRun run = runner.Captured("7z", TestArgs(host), &KeepTail, &kept);
  return Finish(run, kept);
}

ReaderRun ListArchive(ChildRunner& runner, std::string_view archive, const MemberVisit& visit) {
  std::string host;
  if (int err = HostOf(archive, host)) return BadPath(err);
  ListSink sink(visit);
  const ChildRun run = runner.Captured("7z", ListArgs(host), &ListSink::Receive, &sink);
  return FinishList(run, sink);
}

ReadBack ReadBackArchive(ChildRunner& runner, std::string_view archive, const MemberVisit& visit) {
  std::string host;
  if (int err = HostOf(archive, host)) return {BadPath(err), BadPath(err)};
  Tail kept;
  ListSink sink(visit);
  const std::vector<std::string> testArgs = TestArgs(host), listArgs = ListArgs(host);
  ChildRun tested, listed;
  runner.CapturedPair({"7z", &testArgs, &KeepTail, &kept}, {"7z", &listArgs, &ListSink::Receive, &sink},
                      tested, listed);
  return {Finish(tested, kept), FinishList(listed, sink)};
}

ReaderRun ListArchive(ChildRunner& runner, std::string_view archive, std::vector<ArchiveMember>& members) {
  members.clear();
  return ListArchive(runner, archive, [&](const ArchiveMember& m) { members.push_back(m); });
}

ReaderRun ExtractArchive(ChildRunner& runner, std::string_view archive, std::string_view dir,
                         const std::vector<std::string>& names) {
  std::string host, hostDir;
  if (int err = HostOf(archive, host)) return BadPath(err);
  if (int err = HostOf(dir, hostDir)) return BadPath(err);
  std::vector<std::string> args{"x", "-bd", "-y", "-spd", "-o" + hostDir, "--", host};
  args.insert(args.end(), names.begin(), names.end());
  Tail kept;
  const ChildRun run = runner.Captured("7z", args, &KeepTail, &kept);
  return Finish(run, kept);
}

void ListingParser::Feed(const char* bytes, std::size_t count) {
  // Whole lines are read where they arrived; only a line cut by the end
  // of a piece waits in partial_ for the rest.
  std::string_view in(bytes, count);
  while (!in.empty()) {
    const std::size_t nl = in.find('\n');
    if (nl == std::string_view::npos) {
      partial_.append(in);
      return;
    }
    if (partial_.empty()) {
      Line(in.substr(0, nl));
    } else {
      partial_.append(in.substr(0, nl));
      Line(partial_);
      partial_.clear();
    }
    in.remove_prefix(nl + 1);
  }
}

bool ListingParser::Finish() {
  if (!partial_.empty()) Line(partial_);
  partial_.clear();
  EndBlock();
  return inMembers_;
}

void ListingParser::EndBlock() {
  if (havePath_) visit_(current_);
  // Cleared in place: the next block reuses the strings' room.
  current_.Name.clear();
  current_.Modified.clear();
  current_.Size = 0;
  current_.IsDir = current_.IsLink = false;
  current_.Mode = 0;
  havePath_ = false;
}

void ListingParser::Line(std::string_view line) {
  while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (!inMembers_) {
    if (line == "----------") inMembers_ = true;
    return;
  }
  if (line.empty()) {
    EndBlock();
    return;
  }
  const std::size_t eq = line.find(" = ");
  std::string_view key, value;
  if (eq != std::string_view::npos) {
    key = line.substr(0, eq);
    value = line.substr(eq + 3);
  } else if (line.size() >= 2 && line.substr(line.size() - 2) == " =") {
    key = line.substr(0, line.size() - 2);  // a key with an empty value
  } else {
    return;  // a message between the blocks
  }
  if (key == "Path") {
    if (havePath_) EndBlock();  // a block without its closing empty line
    current_.Name.assign(value);
    havePath_ = true;
  } else if (key == "Size") {
    std::uint64_t n = 0;
    for (char c : value) {
      if (c < '0' || c > '9') break;
      n = n * 10 + static_cast<std::uint64_t>(c - '0');
    }
    current_.Size = n;
  } else if (key == "Folder") {
    current_.IsDir = value == "+";
  } else if (key == "Attributes") {
    // DOS letters ("D", "A", "RA"...) and/or a Unix mode ("drwxr-xr-x",
    // "lrwxrwxrwx"), separated by a blank; either may be missing.
    std::size_t pos = 0;
    while (pos < value.size()) {
      while (pos < value.size() && value[pos] == ' ') ++pos;
      std::size_t end = value.find(' ', pos);
      if (end == std::string_view::npos) end = value.size();
      const std::string_view word = value.substr(pos, end - pos);
      if (word.size() == 10 && (word[1] == 'r' || word[1] == '-')) {
        if (word[0] == 'd') current_.IsDir = true;
        if (word[0] == 'l') current_.IsLink = true;
        current_.Mode = ModeOf(word);
      } else if (word.find('D') != std::string_view::npos && word.find_first_not_of("RHSDAN_") == std::string_view::npos) {
        current_.IsDir = true;
      }
      pos = end;
    }
  } else if (key == "Symbolic Link" || key == "Link") {
    if (!value.empty()) current_.IsLink = true;
  } else if (key == "Modified") {
    current_.Modified.assign(value.substr(0, 19));
  }
}
