// SPDX-License-Identifier: MIT
// console_startup.cpp: the console before the main sequence and after it.
//
// The DOS program read the screen size from the BIOS data area and the
// cursor shape from the video BIOS; here the console layer's model stands in
// for both. There is no DOS country service on Linux: the upper-case table
// is the fixed code page 437 one of text_helpers.cpp, so nothing is fetched.
#include "console/console_startup.h"

#include "console/crt.h"
#include "platform/process_exit.h"

std::uint16_t SavedCursorShape;

namespace {

dos::ExitProcFn g_previousExit = nullptr;

constexpr std::uint16_t NormalShape = 0x0607, HiddenShape = 0x2020, BlockShape = 0x0007;

}  // namespace

void ConsoleStartup() {
  crt::Window(1, 1, crt::ScreenCols, crt::ScreenRows);
  SavedCursorShape = crt::CursorShape();
  g_previousExit = dos::GetExitProc();
  dos::SetExitProc(&ExitHook);
}

void ExitHook() {
  dos::SetExitProc(g_previousExit);
  crt::SetCursorShape(SavedCursorShape);
  crt::Shutdown();
}

void CursorNormal() { crt::SetCursorShape(NormalShape); }
void CursorHidden() { crt::SetCursorShape(HiddenShape); }
void CursorBlock() { crt::SetCursorShape(BlockShape); }
