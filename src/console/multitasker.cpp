// SPDX-License-Identifier: MIT
// multitasker.cpp: detection of a multitasking host and time-slice release.
//
// The DOS program probed for OS/2, Windows and DESQview in that order. On
// Linux none of those probes answers, so the kind is always Dos and a
// release does nothing; the order and the version rules stay here so that
// the probes' answers can be injected and the logic checked.
#include "console/multitasker.h"

#include "console/crt.h"

MultitaskerKind Multitasker;
std::uint8_t MultitaskerMajor;
std::uint8_t MultitaskerMinor;

namespace {

const char* MultitaskerName(MultitaskerKind kind) {
  switch (kind) {
    case MultitaskerKind::DesqView: return "DesqView";
    case MultitaskerKind::OS2: return "OS/2";
    case MultitaskerKind::Windows: return "Windows";
    default: return "";
  }
}

}  // namespace

MultitaskerProbes HostProbes() {
  MultitaskerProbes p{};
  p.DosMajor = 7;   // the DOS version the view reports
  p.DosMinor = 0;
  p.Os2Major = 7;   // no OS/2 box: the same answer again
  p.Os2Minor = 0;
  return p;
}

void DetectMultitasker() { DetectMultitasker(HostProbes()); }

void DetectMultitasker(const MultitaskerProbes& p) {
  MultitaskerKind kind = MultitaskerKind::Dos;
  std::uint8_t major = p.DosMajor;
  std::uint8_t minor = p.DosMinor;
  if (p.Os2Major == 20) {
    kind = MultitaskerKind::OS2;
    major = 20 / 10;
    minor = p.Os2Minor;
  } else if (p.WindowsAnswers) {
    kind = MultitaskerKind::Windows;
    major = p.WinMajor;
    minor = p.WinMinor;
  } else if (p.DesqViewAnswers) {
    kind = MultitaskerKind::DesqView;
    major = p.DvMajor;
    minor = p.DvMinor;
  }
  Multitasker = kind;
  MultitaskerMajor = major;
  MultitaskerMinor = minor;
}

void ReleaseTimeslice() {
  // Under DESQview, OS/2 or Windows the DOS program gave up its slice here.
  // A Linux process is scheduled preemptively: there is nothing to give up.
}

void WriteMultitaskerNotice() {
  if (Multitasker == MultitaskerKind::Dos || Multitasker == MultitaskerKind::None) return;
  crt::WriteLn();
  crt::TextColor(3);
  crt::Write("Releasing timeslices under ");
  crt::Write(MultitaskerName(Multitasker));
  crt::Write(" v");
  crt::WriteNumber(MultitaskerMajor);
  crt::Write(".");
  crt::WriteNumber(MultitaskerMinor);
  crt::WriteLn(".");
  ReleaseTimeslice();
  crt::Delay(150);
  ReleaseTimeslice();
}
