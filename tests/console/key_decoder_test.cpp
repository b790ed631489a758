// SPDX-License-Identifier: MIT
// key_decoder_test.cpp: terminal byte sequences -> DOS key codes.
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Feed the bytes, then a pause, and collect the keys.
std::string Decode(const std::string& bytes) {
  // A fresh decoder for each call, so no half-read sequence carries over from one case to the
  // next.
  crt::KeyDecoder d;
  for (char c : bytes) d.Feed(static_cast<std::uint8_t>(c));
  // The pause comes only after the last byte. It settles an Esc that nothing followed, so "\x1b"
  // alone yields the Esc key, while "\x1b[A" is already complete.
  d.Timeout();
  std::string keys;
  char k;
  while (d.Next(k)) keys += k;
  return keys;
}

// An extended key is two chars, a NUL and then the scan code, so Up is 0, 72. The NUL is built by
// count because a "\0" literal would convert to an empty string.
std::string Ext(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }

TEST(KeyDecoder, SequencesToKeys) {
  // The dropped sequences are followed by x or ! to show that decoding resumes with the very next
  // byte. The NUL case passes its length, since the literal alone would end at the NUL.
  const struct { const char* name; std::string bytes, keys; } cases[] = {
      {"plain", "aZ9 ", "aZ9 "},
      {"enter CR", "\r", "\r"},
      {"enter LF", "\n", "\r"},
      {"DEL is backspace", "\x7f", "\b"},
      {"Ctrl-H is backspace", "\b", "\b"},
      {"tab", "\t", "\t"},
      {"lone Esc after a pause", "\x1b", "\x1b"},
      {"Esc then a letter", "\x1bq", "\x1bq"},
      {"Esc Esc", "\x1b\x1b", "\x1b\x1b"},
      {"up csi", "\x1b[A", Ext(72)},
      {"down ss3", "\x1bOB", Ext(80)},
      {"right", "\x1b[C", Ext(77)},
      {"left", "\x1b[D", Ext(75)},
      {"home H", "\x1b[H", Ext(71)},
      {"home 1~", "\x1b[1~", Ext(71)},
      {"home 7~", "\x1b[7~", Ext(71)},
      {"home ss3", "\x1bOH", Ext(71)},
      {"end F", "\x1b[F", Ext(79)},
      {"end 4~", "\x1b[4~", Ext(79)},
      {"end 8~", "\x1b[8~", Ext(79)},
      {"pgup", "\x1b[5~", Ext(73)},
      {"pgdn", "\x1b[6~", Ext(81)},
      {"ins", "\x1b[2~", Ext(82)},
      {"del", "\x1b[3~", Ext(83)},
      {"F1 ss3", "\x1bOP", Ext(59)},
      {"F4 ss3", "\x1bOS", Ext(62)},
      {"F1 vt", "\x1b[11~", Ext(59)},
      {"F1 linux", "\x1b[[A", Ext(59)},
      {"F5 linux", "\x1b[[E", Ext(63)},
      {"F5", "\x1b[15~", Ext(63)},
      {"F6", "\x1b[17~", Ext(64)},
      {"F10", "\x1b[21~", Ext(68)},
      {"ctrl-up: modifier ignored", "\x1b[1;5A", Ext(72)},
      {"shift-del: modifier ignored", "\x1b[3;2~", Ext(83)},
      {"shift-F3 csi form", "\x1b[1;2R", Ext(61)},
      {"unknown sequence dropped", "\x1b[99~x", "x"},
      {"mouse-like sequence dropped", "\x1b[<0;1;2Mx", "x"},
      {"utf-8 to code page 437", "\xc3\xa9\xc3\x9f", "\x82\xe1"},
      {"utf-8 without a cell dropped", "\xe2\x82\xac!", "!"},
      {"utf-8 glyph of a control code is not a control", "\xe2\x80\xa2", ""},
      {"NUL dropped", std::string("\0a", 2), "a"},
      {"keys in a row", "ab\x1b[Ac\r", "ab" + Ext(72) + "c\r"},
  };
  for (const auto& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.name;
}

// Decode drains the keys only after the pause, so the state between bytes is checked here by hand.
TEST(KeyDecoder, EscWaitsForTheRestOfASequence) {
  crt::KeyDecoder d;
  char k;
  d.Feed(0x1b);
  EXPECT_TRUE(d.Pending());
  EXPECT_FALSE(d.Next(k));
  d.Feed('[');
  d.Feed('B');
  EXPECT_FALSE(d.Pending());
  ASSERT_TRUE(d.Next(k));
  // One extended key takes two Next calls, first the 0 and then the scan code.
  EXPECT_EQ(k, 0);
  ASSERT_TRUE(d.Next(k));
  EXPECT_EQ(k, 80);
  EXPECT_FALSE(d.Next(k));
}

TEST(KeyDecoder, ARunawaySequenceEnds) {
  // Given up after two dozen bytes: the rest is typed text again.
  std::string keys = Decode("\x1b[" + std::string(30, '1') + "x");
  // Of the 30 ones, 25 are swallowed with the sequence and 5 come out as typed. The x is then
  // plain text too, not the sequence's final byte.
  EXPECT_EQ(keys, "11111x");
}

}  // namespace
