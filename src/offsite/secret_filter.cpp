// SPDX-License-Identifier: MIT
// secret_filter.cpp: masking the secrets a line of rclone's may carry.
#include "offsite/secret_filter.h"

#include <cctype>

namespace {

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'; }

std::string Lower(std::string_view s) {
  std::string low(s);
  for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return low;
}

// A parameter name that stands for a secret: a password, a secret key, a
// token, a key (but not a key's file or a key's name, which are paths and
// names).
bool NamesSecret(std::string_view name) {
  const std::string low = Lower(name);
  if (low.find("file") != std::string::npos || low.find("path") != std::string::npos) return false;
  if (low == "key" || low.ends_with("_key") || low.ends_with("-key")) return true;
  for (const char* word : {"pass", "secret", "token", "sas_url", "credential"})
    if (low.find(word) != std::string::npos) return true;
  return false;
}

// Where the value that starts at pos ends: a quoted value at its closing
// quote (returned past it), a JSON object at its closing brace, else at a
// blank or control character, a comma, a bracket, a quote or the end of
// the line.
std::size_t ValueEnd(std::string_view line, std::size_t pos) {
  if (pos < line.size() && (line[pos] == '"' || line[pos] == '\'')) {
    const std::size_t close = line.find(line[pos], pos + 1);
    return close == std::string_view::npos ? line.size() : close + 1;
  }
  if (pos < line.size() && line[pos] == '{') {  // an OAuth token is a JSON object
    int depth = 0;
    for (std::size_t end = pos; end < line.size(); ++end) {
      if (line[end] == '{') ++depth;
      if (line[end] == '}' && --depth == 0) return end + 1;
    }
    return line.size();
  }
  std::size_t end = pos;
  while (end < line.size() && static_cast<unsigned char>(line[end]) > ' ' &&
         std::string_view(",}{])(;\"'").find(line[end]) == std::string_view::npos)
    ++end;
  // A value that runs into a remote's colon (":sftp,pass=x:path") ends there.
  const std::size_t colon = line.substr(pos, end - pos).find(':');
  return colon == std::string_view::npos ? end : pos + colon;
}

// The URLs' user parts: "scheme://user:password@" keeps the user.
std::string MaskUrlPasswords(std::string_view line) {
  std::string out;
  std::size_t from = 0;
  for (;;) {
    const std::size_t scheme = line.find("://", from);
    if (scheme == std::string_view::npos) break;
    const std::size_t start = scheme + 3;
    std::size_t end = start;
    // The user part and the host end where a URL's authority cannot go on:
    // a path, a blank or control character, a quote, a bracket.
    while (end < line.size() && static_cast<unsigned char>(line[end]) > ' ' &&
           std::string_view("/\"'{}<>\\?#[]()").find(line[end]) == std::string_view::npos)
      ++end;
    const std::string_view authority = line.substr(start, end - start);
    const std::size_t at = authority.rfind('@');
    const std::size_t colon = at == std::string_view::npos ? at : authority.substr(0, at).find(':');
    out.append(line.substr(from, start - from));
    if (colon != std::string_view::npos) {
      out.append(authority.substr(0, colon + 1));
      out.append("***");
      out.append(authority.substr(at));
    } else {
      out.append(authority);
    }
    from = end;
  }
  out.append(line.substr(from));
  return out;
}

// Every parameter whose name speaks of a secret, its value masked.
std::string MaskParameters(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (!IsNameChar(text[i]) || (i > 0 && IsNameChar(text[i - 1]))) {
      out.push_back(text[i++]);
      continue;
    }
    // A name starts here; what follows it decides whether it is a parameter.
    std::size_t end = i;
    while (end < text.size() && IsNameChar(text[end])) ++end;
    std::size_t value = end;
    if (value < text.size() && (text[value] == '"' || text[value] == '\'')) ++value;  // "pass": ...
    std::size_t sep = value;
    if (sep < text.size() && text[sep] == '=') ++sep;
    else if (sep + 1 < text.size() && text[sep] == ':' && text[sep + 1] == ' ') sep += 2;
    else sep = std::string_view::npos;
    if (sep == std::string_view::npos || !NamesSecret(text.substr(i, end - i))) {
      out.append(text.substr(i, end - i));
      i = end;
      continue;
    }
    out.append(text.substr(i, sep - i));
    const std::size_t valueEnd = ValueEnd(text, sep);
    // The value's own quotes or braces stay around the mask, so that a line
    // masked once reads the same masked again.
    if (valueEnd > sep && (text[sep] == '"' || text[sep] == '\'')) out.append(1, text[sep]).append("***").append(1, text[sep]);
    else if (valueEnd > sep && text[sep] == '{') out.append("{***}");
    else if (valueEnd > sep) out.append("***");
    i = valueEnd;
  }
  return out;
}

}  // namespace

// The parameters go first: masking a value can join what was left of the
// line into one URL authority ("k=ftp//u:pw@h" becomes "k=***:pw@h"), and
// the URLs' pass, which only ever shortens a password to "***", must see
// the line as it will stay, so that a masked line masked again is the same.
std::string WithoutSecrets(std::string_view line) { return MaskUrlPasswords(MaskParameters(line)); }
