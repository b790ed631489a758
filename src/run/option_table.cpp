// SPDX-License-Identifier: MIT
// option_table.cpp: the rows of the command-line options and their
// handlers, and the lookups the parser and the refusal hints make in them.
//
// A DOS-style option ("-A", "/a", "-Archiver") is judged on its letter, as
// the DOS program judged it; but a single-dash or slash word that is the
// name of a long option ("-check", "/restore") is that long option
// misspelt, never the DOS option of its first letter, and is refused with
// the right spelling rather than opening the editor or starting a run.
#include "run/option_table.h"

#include <array>

#include "backup/left_out_text.h"
#include "console/text_helpers.h"
#include "platform/dos_params.h"
#include "platform/text.h"

namespace {

void SetAction(CommandLine& line, RunAction action) {
  if (line.Action == RunAction::Backup) line.Action = action;
}

void Ask(CommandLine& line, RunAction question) {
  if (line.Asked == RunAction::Backup) line.Asked = question;
}

constexpr std::array Rows{
    OptionRow{"", "A", "ZIP|ARJ|LHA|RAR", "use this archiver for this run (the file is not changed)",
              [](CommandLine& line, OptionParams& params) {
                // Always the next parameter, whatever it looks like; beyond
                // the last one the value is empty: no archiver.
                line.ArchiverValue = params.Take();
                line.ArchiverGiven = true;
                line.Archiver = ArchiverOfName(line.ArchiverValue);
              }},
    OptionRow{"", "B", "NAME",
              "name the combined archive NAME for this run: up to 8\n"
              "characters, not an area's name (Main, Extra1, ...),\n"
              "Extra? nor QMB-nnnn, no blank, dot, colon, path separator\n"
              "or wildcard",
              [](CommandLine& line, OptionParams& params) {
                line.NameValue = params.Take();
                line.NameGiven = true;
              }},
    OptionRow{"", "C", "", "the configuration editor (needs a terminal of 80 x 25)",
              [](CommandLine& line, OptionParams&) { SetAction(line, RunAction::Editor); }, true},
    OptionRow{"", "M", "", "only purge dated archives older than the purge age",
              [](CommandLine& line, OptionParams&) { SetAction(line, RunAction::PurgeOnly); }, true},
    OptionRow{"--check", "", "[ARCHIVE]",
              "whether a backup would run clean (changes nothing);\n"
              "with ARCHIVE (a path, or a name in the backup\n"
              "directory) only whether that archive tests good",
              [](CommandLine& line, OptionParams& params) {
                SetAction(line, RunAction::Check);
                line.CheckArchive = params.TakeWord();
              }},
    OptionRow{"--all", "", "", "with --check: test every archive of the backup set",
              [](CommandLine& line, OptionParams&) { line.CheckAll = true; }},
    OptionRow{"--verbose", "", "",
              "without a terminal, every line of the archivers as well\n"
              "as the summary",
              [](CommandLine& line, OptionParams&) { line.Verbose = true; }},
    OptionRow{"--full", "", "",
              "pack every area afresh, reusing no unchanged area's\n"
              "copy from the last backup (see full_every)",
              [](CommandLine& line, OptionParams&) { line.Full = true; }},
    OptionRow{"--restore", "", "DIR [ARCHIVE]",
              "unpack the newest combined archive (or ARCHIVE) into\n"
              "the new or empty DIR, an area per folder",
              [](CommandLine& line, OptionParams& params) {
                // DIR is required; ARCHIVE is the next parameter unless it
                // is an option. A DIR that begins with "-" is an option
                // typed where DIR belongs ("--restore -x"), not a directory
                // to make; a directory of that name is written "./-x".
                if (params.AtEnd()) return RefuseOption(line, "--restore needs the directory to restore into");
                if (params.Peek().substr(0, 1) == "-")
                  return RefuseOption(line, "--restore needs the directory to restore into, not " +
                                                Quoted(params.Peek()) + " (a directory whose name begins with \"-\" is written ./" +
                                                std::string(ShownName(params.Peek())) + ")");
                SetAction(line, RunAction::Restore);
                line.RestoreDir = params.Take();
                line.RestoreArchive = params.TakeWord();
              }},
    OptionRow{"--offsite", "", "",
              "only copy the newest combined archive to the off-site\n"
              "place (offsite in qmbackup.conf), check it there and\n"
              "purge old copies there",
              [](CommandLine& line, OptionParams&) { SetAction(line, RunAction::Offsite); }},
    OptionRow{"--json", "", "",
              "write the result as one JSON object on standard output\n"
              "instead of the text (a run, --offsite, --check, --list,\n"
              "--restore); the run does the same",
              [](CommandLine& line, OptionParams&) { line.Json = true; }},
    OptionRow{"--show-config", "", "",
              "print the fields of QmBackup.Cfg and the settings of\n"
              "qmbackup.conf as \"Name = value\" lines",
              [](CommandLine& line, OptionParams&) { SetAction(line, RunAction::ShowConfig); }},
    OptionRow{"--set", "", "NAME=VALUE...",
              "change fields of QmBackup.Cfg (by the editor's names:\n"
              "\"Days to Keep=7\") and keys of qmbackup.conf",
              [](CommandLine& line, OptionParams& params) {
                // Every following parameter up to the next option is one
                // more NAME=VALUE; at least one is required.
                if (params.AtEnd() || params.Peek().substr(0, 1) == "-")
                  return RefuseOption(line, "--set needs NAME=VALUE (for example \"Days to Keep=7\")");
                SetAction(line, RunAction::SetConfig);
                for (std::string_view word = params.TakeWord(); !word.empty(); word = params.TakeWord())
                  line.Sets.emplace_back(word);
              }},
    OptionRow{"--area", "", "AREA",
              "with --restore: only this area (Main, Data, File, Lang,\n"
              "Logs, Menu, Text, Msgs, Extra1, Extra2); may be repeated",
              [](CommandLine& line, OptionParams& params) {
                if (params.AtEnd()) return RefuseOption(line, "--area needs the name of an area (Main, Data, ...)");
                line.RestoreAreas.emplace_back(params.Take());
              }},
    OptionRow{"--files", "", "MASK",
              "with --restore: only the files matching this DOS mask\n"
              "(*.DAT, USER?.*) in each area; may be repeated",
              [](CommandLine& line, OptionParams& params) {
                if (params.AtEnd()) return RefuseOption(line, "--files needs a DOS mask such as *.DAT");
                line.RestoreMasks.emplace_back(params.Take());
              }},
    OptionRow{"--list", "", "[ARCHIVE]",
              "the backups in the backup directory, newest first, or the\n"
              "areas and files of ARCHIVE (a path, or a name there)",
              [](CommandLine& line, OptionParams& params) {
                SetAction(line, RunAction::List);
                line.ListArchive = params.TakeWord();
              }},
    OptionRow{"--help", "h?", "", "this text (also /?)",
              [](CommandLine& line, OptionParams&) { Ask(line, RunAction::Help); }},
    OptionRow{"--version", "", "", "the program's version",
              [](CommandLine& line, OptionParams&) { Ask(line, RunAction::Version); }},
};

bool IsDosForm(std::string_view param) {
  return param.size() >= 1 && (param[0] == '-' || param[0] == '/') && param.substr(0, 2) != "--";
}

// A long option's name without its dashes.
std::string_view NameOf(const OptionRow& row) { return row.Long.substr(row.Long.empty() ? 0 : 2); }

bool HasLetter(const OptionRow& row, char letter) {
  for (char own : row.Letters)
    if (UpcaseChar(own) == letter) return true;
  return false;
}

bool BeginsWith(std::string_view text, std::string_view head) {
  return text.size() >= head.size() && SameText(text.substr(0, head.size()), head);
}

}  // namespace

bool OptionParams::AtEnd() const { return next_ > dos::ParamCount(); }

std::string_view OptionParams::Take() {
  if (AtEnd()) return {};
  return dos::ParamStr(next_++);
}

std::string_view OptionParams::Peek() const {
  if (AtEnd()) return {};
  return dos::ParamStr(next_);
}

std::string_view OptionParams::TakeWord() {
  if (AtEnd() || dos::ParamStr(next_).substr(0, 1) == "-") return {};
  return Take();
}

std::span<const OptionRow> OptionRows() { return Rows; }

const OptionRow* FindOption(std::string_view param) {
  if (param.substr(0, 2) == "--") {
    for (const OptionRow& row : Rows)
      if (!row.Long.empty() && row.Long == param) return &row;
    return nullptr;
  }
  if (!IsDosForm(param) || param.size() < 2) return nullptr;
  // The letter of the first 8 characters, as the DOS program read it.
  const char letter = UpcaseChar(param[1]);
  const std::string_view word = param.substr(1);
  for (const OptionRow& row : Rows)
    if (!row.Long.empty() && SameText(word, NameOf(row)) && !HasLetter(row, letter)) return nullptr;
  for (const OptionRow& row : Rows)
    if (HasLetter(row, letter)) return &row;
  return nullptr;
}

std::string OptionHint(std::string_view param) {
  std::string_view word = param.substr(param.substr(0, 2) == "--" ? 2 : 1);
  word = word.substr(0, word.find('='));  // "--restore=DIR"
  if (word.empty()) return {};
  std::string exact, begun;
  int begunCount = 0;
  for (const OptionRow& row : Rows) {
    if (row.Long.empty()) continue;
    if (SameText(word, NameOf(row)) && row.Long != param) exact = std::string(row.Long);
    if (BeginsWith(NameOf(row), word)) {
      if (begunCount++ != 0) begun += " or ";
      begun += row.Long;
    }
  }
  if (!exact.empty()) return exact;
  // A whole word that merely begins a name ("-restor") is taken as the
  // name; the name itself typed as "--name" has no hint.
  return begun == param ? std::string{} : begun;
}

std::string OptionSpelling(const OptionRow& row) {
  std::string text(row.Long);
  for (char letter : row.Letters) {
    if (!text.empty()) text += ", ";
    text += '-';
    text += letter;
  }
  if (!row.Values.empty()) (text += ' ') += row.Values;
  return text;
}

void RefuseOption(CommandLine& line, std::string text) {
  if (line.Refusal.empty()) line.Refusal = std::move(text);
}

std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted.append(ShownName(text));  // a stray byte as \xNN, the line stays UTF-8
  quoted.push_back('"');
  return quoted;
}
