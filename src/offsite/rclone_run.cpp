// SPDX-License-Identifier: MIT
// rclone_run.cpp: starting rclone and sorting what it printed.
//
// rclone's standard output (a listing, hashes) and its log (standard
// error) arrive on one channel; a log line is told by the date and time
// rclone starts it with ("2026/12/25 02:00:01 ERROR : ..."), so the two can
// be told apart without a second channel.
#include "offsite/rclone_run.h"

#include <string_view>

#include "offsite/secret_filter.h"

namespace {

constexpr std::size_t MaxOutput = 16u << 20;  // a listing of some hundred thousand names
constexpr std::size_t KeptMessages = 8;

struct Gathered {
  std::string Text;
  bool Cut = false;
};

void Gather(void* context, const char* bytes, std::size_t count) {
  auto* g = static_cast<Gathered*>(context);
  if (g->Text.size() + count > MaxOutput) {
    g->Cut = true;
    return;
  }
  g->Text.append(bytes, count);
}

bool IsDigits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return !s.empty();
}

// "2026/12/25 02:00:01 " at the start of a line: its length, else 0.
std::size_t LogPrefix(std::string_view line) {
  if (line.size() < 20 || line[4] != '/' || line[7] != '/' || line[10] != ' ' || line[13] != ':' ||
      line[16] != ':' || line[19] != ' ')
    return 0;
  if (!IsDigits(line.substr(0, 4)) || !IsDigits(line.substr(5, 2)) || !IsDigits(line.substr(8, 2)) ||
      !IsDigits(line.substr(11, 2)) || !IsDigits(line.substr(14, 2)) || !IsDigits(line.substr(17, 2)))
    return 0;
  return 20;
}

void Keep(std::vector<std::string>& lines, std::string line) {
  lines.push_back(std::move(line));
  if (lines.size() > KeptMessages) lines.erase(lines.begin());
}

}  // namespace

std::vector<std::string> RcloneRun::LastLines() const {
  if (!Messages.empty()) return Messages;
  std::vector<std::string> last;
  std::string_view rest = Out;
  while (!rest.empty()) {
    const std::size_t nl = rest.find('\n');
    const std::string_view line = rest.substr(0, nl);
    if (!line.empty()) Keep(last, WithoutSecrets(line));
    if (nl == std::string_view::npos) break;
    rest.remove_prefix(nl + 1);
  }
  return last;
}

RcloneRun RunRclone(ChildRunner& runner, const std::vector<std::string>& args) {
  std::vector<std::string> argv{"--ask-password=false", "--quiet"};
  argv.insert(argv.end(), args.begin(), args.end());
  Gathered out;
  RcloneRun result;
  result.Run = runner.Captured(RcloneProgram, argv, Gather, &out);
  std::string_view rest = out.Text;
  while (!rest.empty()) {
    const std::size_t nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl == std::string_view::npos ? rest.size() : nl + 1);
    rest.remove_prefix(line.size());
    const std::size_t prefix = LogPrefix(line);
    if (prefix == 0) {
      result.Out.append(line);
      continue;
    }
    line.remove_prefix(prefix);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    Keep(result.Messages, WithoutSecrets(line));
  }
  if (out.Cut) Keep(result.Messages, "(rclone printed more than the program keeps; the rest was dropped)");
  return result;
}
