// SPDX-License-Identifier: MIT
// banner.cpp: the start-up and closing banner.
#include "run/banner.h"

#include "console/crt.h"
#include "console/version.h"

// Writes three lines through crt, setting the colour before each; the previous colour is not
// restored, so callers set their own afterwards.
void ShowBanner() {
  crt::TextColor(11);
  crt::Write("Quillmar Backup v");
  crt::WriteLn(VersionText);
  crt::TextColor(3);
  crt::Write(CopyrightLine);
  crt::WriteLn(" Free to use and share.");
  crt::TextColor(8);
  crt::Write(ProductName);
  crt::Write(" ");
  crt::Write(VersionText);
  crt::WriteLn(" for Linux, a Quillmar installation backup utility");
}
