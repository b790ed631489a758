// SPDX-License-Identifier: MIT
// dos_params.cpp: the command-line parameters as DOS hands them over.
#include "platform/dos_params.h"

namespace dos {
namespace {

int g_argc = 0;
char** g_argv = nullptr;

}  // namespace

void SetParams(int argc, char** argv) {
  g_argc = argc > 0 && argv ? argc : 0;
  g_argv = argv;
}

int ParamCount() { return g_argc > 1 ? g_argc - 1 : 0; }

std::string_view ParamStr(int n) {
  if (n < 1 || n >= g_argc || !g_argv[n]) return {};
  return g_argv[n];
}

}  // namespace dos
