// SPDX-License-Identifier: MIT
// Multitasker detection order and its notice, checked on the in-memory
// screen with injected probe answers.
#include <gtest/gtest.h>

#include "screen_cells.h"

#include <string>

#include "console/crt.h"
#include "console/multitasker.h"

namespace {

using screen_cells::RowText;

struct Case {
  const char* what;
  MultitaskerProbes probes;
  MultitaskerKind kind;
  std::uint8_t major, minor;
  // Must not be null: the cursor check reads its first character to tell whether a notice is due.
  const char* notice;  // row 2 after the notice; "" for none
};

TEST(Multitasker, DetectionOrderAndNotice) {
  // Several rows answer more than one probe to pin the order. The OS/2 row also sets both flags
  // and still wins, and the Windows row wins over the DESQview flag. OS/2 reports its major times
  // ten, so 20, 30 becomes 2.30.
  const Case cases[] = {
      {"plain DOS", {6, 22, 6, 22, false, 0, 0, false, 0, 0}, MultitaskerKind::Dos, 6, 22, ""},
      {"OS/2 box before any other probe", {20, 30, 20, 30, true, 4, 0, true, 2, 1}, MultitaskerKind::OS2, 2, 30,
       "Releasing timeslices under OS/2 v2.30."},
      {"major 10 is not OS/2", {10, 0, 10, 0, false, 0, 0, false, 0, 0}, MultitaskerKind::Dos, 10, 0, ""},
      {"Windows 4.0", {7, 0, 7, 0, true, 4, 0, true, 2, 1}, MultitaskerKind::Windows, 4, 0,
       "Releasing timeslices under Windows v4.0."},
      {"DESQview 2.10", {6, 22, 6, 22, false, 0, 0, true, 2, 10}, MultitaskerKind::DesqView, 2, 10,
       "Releasing timeslices under DesqView v2.10."},
  };
  crt::Startup();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a blank screen with the cursor at the top, or the previous notice would
    // still stand on row 2.
    crt::Window(1, 1, 80, 25);
    crt::ClrScr();
    DetectMultitasker(c.probes);
    EXPECT_EQ(Multitasker, c.kind);
    EXPECT_EQ(MultitaskerMajor, c.major);
    EXPECT_EQ(MultitaskerMinor, c.minor);
    WriteMultitaskerNotice();
    EXPECT_EQ(RowText(1), "");
    EXPECT_EQ(RowText(2), c.notice);
    // A notice skips row 1, fills row 2 and leaves the cursor on row 3. Without one the cursor has
    // not moved.
    EXPECT_EQ(crt::WhereY(), *c.notice ? 3 : 1);
  }
  // Linux answers no probe: plain DOS.
  DetectMultitasker();
  // The last case left DesqView behind, so Dos here shows that the call sets the kind anew.
  EXPECT_EQ(Multitasker, MultitaskerKind::Dos);
}

}  // namespace
