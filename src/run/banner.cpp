// banner.cpp: the start-up and closing banner.
#include "run/banner.h"

#include "console/crt.h"
#include "runtime/globals.h"

void ShowBanner() {
  crt::TextColor(11);
  crt::Write("Quillmar Backup v");
  crt::WriteLn(VersionText);
  crt::TextColor(3);
  crt::WriteLn("(C) 1996-2026 The QMBackup developers. Free to use and share.");
  crt::TextColor(8);
  crt::WriteLn("QMBackup 1.5 for Linux, a Quillmar installation backup utility");
}
