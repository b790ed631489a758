// multitasker.cpp: detection of a multitasking host and time-slice release.
//
// The DOS program probed for OS/2, Windows and DESQview in that order. On
// Linux none of those probes answers, so the kind is always Dos and a
// release does nothing; the order and the version rules stay here so that
// the probes' answers can be injected and the logic checked.
#include "console/multitasker.h"

std::uint8_t Multitasker;
std::uint8_t MultitaskerMajor;
std::uint8_t MultitaskerMinor;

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
  std::uint8_t kind = Dos;
  std::uint8_t major = p.DosMajor;
  std::uint8_t minor = p.DosMinor;
  if (p.Os2Major == 20) {
    kind = OS2;
    major = 20 / 10;
    minor = p.Os2Minor;
  } else if (p.WindowsAnswers) {
    kind = Windows;
    major = p.WinMajor;
    minor = p.WinMinor;
  } else if (p.DesqViewAnswers) {
    kind = DesqView;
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
