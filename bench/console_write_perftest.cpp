// SPDX-License-Identifier: MIT
// console_write_perftest.cpp: how fast a child's output goes through the
// console writer into the activity window, on whatever standard output is
// (run it on a terminal to measure the presenter). Prints one figure a line
// to standard error. Build by hand against a build tree:
//   g++ -std=c++20 -O2 -Isrc bench/console_write_perftest.cpp \
//       build/libqm_console.a build/libqm_platform.a -o /tmp/perf
#include <chrono>
#include <cstdio>
#include <cstring>

#include "console/crt.h"
#include "platform/process_exit.h"

int main() {
  dos::InstallBreakHandlers();
  crt::Startup();
  const bool onTerminal = crt::OnTerminal();
  crt::Window(11, 15, 68, 24);
  crt::TextColor(8);
  crt::SetCapture(true);
  char chunk[1024];
  for (std::size_t i = 0; i < sizeof chunk; ++i) chunk[i] = static_cast<char>('a' + i % 26);
  for (std::size_t i = 50; i < sizeof chunk; i += 51) chunk[i - 1] = '\r', chunk[i] = '\n';
  const std::size_t total = 8u << 20;
  auto start = std::chrono::steady_clock::now();
  for (std::size_t done = 0; done < total; done += sizeof chunk) crt::Write(std::string_view(chunk, sizeof chunk));
  crt::Flush();
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  crt::SetCapture(false);
  crt::Shutdown();
  std::fprintf(stderr, "terminal %d\nMB %.0f\nseconds %.3f\nMB/s %.1f\n", onTerminal ? 1 : 0,
               total / 1048576.0, s, total / 1048576.0 / s);
}
