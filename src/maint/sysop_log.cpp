// SPDX-License-Identifier: MIT
// sysop_log.cpp: the entry that tells the operator when the system was last
// backed up.
//
// The entry is text in the host's own markup: a backquote and two upper-case
// hex digits set a colour, and the frame is drawn with code page 437 box
// characters. Read without the colour codes, every framed line has 47
// columns between its borders, so the box stays whole whatever the date.
#include "maint/sysop_log.h"

#include <cstring>
#include <string_view>

#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/durable_files.h"
#include "runtime/run_error.h"

namespace {

constexpr int InnerWidth = 47;          // columns between the two borders

constexpr char TopLeft = '\xDA', TopRight = '\xBF', BottomLeft = '\xC0', BottomRight = '\xD9';
constexpr char Horizontal = '\xC4', Vertical = '\xB3';

// Colour codes of the host's display.
constexpr std::string_view FrameColour = "`08", TitleColour = "`0B", RuleColour = "`03";
constexpr std::string_view TextColour = "`0F", FailColour = "`0C", EndColour = "`07";

constexpr std::string_view GoodText = "System backed up on ";  // 20 columns
constexpr std::string_view FailText = "Backup FAILED on ";     // 17 columns

class EntryWriter {
 public:
  explicit EntryWriter(SysopLogEntry& e) : e_(e) { e_.Len = 0; }
  EntryWriter& Put(std::string_view s) {
    // The layout is fixed; the capacity is checked once, by the caller.
    std::size_t n = s.size() <= SysopLogEntrySize - e_.Len ? s.size() : SysopLogEntrySize - e_.Len;
    std::memcpy(e_.Bytes + e_.Len, s.data(), n);
    e_.Len += n;
    return *this;
  }
  EntryWriter& Put(char c, int times = 1) {
    for (int i = 0; i < times; ++i) Put(std::string_view(&c, 1));
    return *this;
  }
  EntryWriter& Indent() { return Put(' ', 16).Put(FrameColour); }
  EntryWriter& EndLine() { return Put("\r\n"); }

 private:
  SysopLogEntry& e_;
};

// value as decimal, with a "0" in front when below 10.
void TwoDigits(LString<9>& text, unsigned value) {
  if (value < 10) text.Append('0');
  char buf[8];
  int n = 0;
  do {
    buf[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0 && n < 8);
  while (n > 0) text.Append(buf[--n]);
}

}  // namespace

LString<8> SysopLogDate(std::uint16_t year, std::uint16_t month, std::uint16_t day) {
  LString<9> text{};
  TwoDigits(text, month);
  text.Append('/');
  TwoDigits(text, day);
  text.Append('/');
  // The year's decimal digits less the first two: 1997 gives 97.
  LString<9> digits{};
  TwoDigits(digits, year);
  text.Append(digits.View().substr(digits.Length() > 2 ? 2 : digits.Length()));
  return MakeLString<8>(text.View());
}

LString<9> SysopLogTime(std::uint16_t hour, std::uint16_t min, std::uint16_t sec) {
  const bool afternoon = hour > 12;
  LString<9> text{};
  TwoDigits(text, afternoon ? hour - 12u : hour);
  text.Append(':');
  TwoDigits(text, min);
  text.Append(':');
  TwoDigits(text, sec);
  text.Append(afternoon ? 'p' : 'a');
  return text;
}

SysopLogEntry BuildSysopLogEntry(const ClockRec& now, bool backupFailed) {
  const LString<8> date = SysopLogDate(now.Year, now.Month, now.Day);
  const LString<9> time = SysopLogTime(now.Hour, now.Min, now.Sec);

  SysopLogEntry entry;
  EntryWriter w(entry);
  w.EndLine();
  w.Indent().Put(TopLeft).Put(Horizontal, InnerWidth).Put(TopRight).EndLine();
  w.Indent().Put(Vertical).Put(' ', 16).Put(TitleColour).Put("Quillmar Backup").Put(' ', 16);
  w.Put(FrameColour).Put(Vertical).EndLine();
  w.Indent().Put(Vertical).Put(RuleColour);
  for (int i = 0; i < InnerWidth / 2; ++i) w.Put("-=");
  w.Put('-').Put(FrameColour).Put(Vertical).EndLine();

  // Line 5 keeps its 47 columns either way: 3 blanks, the text, the date,
  // " at ", the time, and blanks up to the border.
  const std::string_view text = backupFailed ? FailText : GoodText;
  const int used = 3 + static_cast<int>(text.size() + date.Length() + 4 + time.Length());
  w.Indent().Put(Vertical).Put(' ', 3).Put(backupFailed ? FailColour : TextColour).Put(text);
  w.Put(date.View()).Put(" at ").Put(time.View()).Put(' ', InnerWidth - used);
  w.Put(FrameColour).Put(Vertical).EndLine();

  w.Indent().Put(BottomLeft).Put(Horizontal, InnerWidth).Put(BottomRight).Put(EndColour).EndLine();
  w.EndLine();
  return entry;
}

void WriteSysopLog(HostConfig hostCfg, bool backupFailed) {
  ReadClockDate();
  ReadClockTime();
  WriteSysopLog(hostCfg, backupFailed, Clock);
}

void WriteSysopLog(HostConfig hostCfg, bool backupFailed, const ClockRec& now) {
  const SysopLogEntry entry = BuildSysopLogEntry(now, backupFailed);
  // The whole name, however long the logs directory (DOS cut it at 79
  // characters, and a long directory then named another file).
  LString<255> path = MakeLString<255>(hostCfg.LogsPath.View());
  path.Append("Sysop.Log");
  // A link is not written through: whoever may write the logs directory
  // could otherwise have the entry appended to, and the file cut at an
  // end-of-file mark in, any file the run may write.
  if (dos::IsLink(path.View()))
    RunErrorAt(dos::AccessDenied, path.View(),
               "a symbolic link, not written through; make Sysop.Log a file of its own there");
  // An existing file only: a missing log is never created.
  CheckIoAt(dos::AppendText(path.View(), entry.Bytes, entry.Len), path.View());
  // The entry says the system is backed up: it reaches the disk now, as
  // the archive it speaks of already has.
  CheckIoAt(dos::FlushFile(path.View()), path.View());
}
