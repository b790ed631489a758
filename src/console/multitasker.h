// SPDX-License-Identifier: MIT
// multitasker.h: which multitasking host the program runs under, and the
// release of the rest of its time slice to it.
#pragma once

#include <cstdint>

// 0 until DetectMultitasker has run.
enum class MultitaskerKind : std::uint8_t { None = 0, Dos = 1, OS2 = 2, DesqView = 3, Windows = 4 };

extern MultitaskerKind Multitasker;
extern std::uint8_t MultitaskerMajor;
extern std::uint8_t MultitaskerMinor;

// Answers of the host's version probes; on Linux none answers, so the kind
// is Dos. Tests inject other answers.
struct MultitaskerProbes {
  std::uint8_t DosMajor, DosMinor;              // DOS version call
  std::uint8_t Os2Major, Os2Minor;              // the same call with AL = 1
  bool WindowsAnswers; std::uint8_t WinMajor, WinMinor;
  bool DesqViewAnswers; std::uint8_t DvMajor, DvMinor;
};
MultitaskerProbes HostProbes();

void DetectMultitasker();
void DetectMultitasker(const MultitaskerProbes& probes);
void ReleaseTimeslice();

// The notice "Releasing timeslices under <name> v<major>.<minor>." framed
// by an empty line, written when a multitasker was found; nothing under
// plain DOS.
void WriteMultitaskerNotice();
