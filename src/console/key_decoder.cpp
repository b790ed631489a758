// SPDX-License-Identifier: MIT
// key_decoder.cpp: the decoding of terminal key sequences.
#include "console/key_decoder.h"

#include "console/key_codes.h"
#include "platform/cp437.h"

namespace crt {
namespace {

using namespace key;

// Most bytes taken after ESC [; the next one is swallowed and ends the sequence.
constexpr int MaxSequence = 24;

// Shared by the CSI and SS3 forms. A result of 0 means no such key, which PutExtended drops.
std::uint8_t ArrowOrHome(std::uint8_t final) {
  switch (final) {
    case 'A': return Up;
    case 'B': return Down;
    case 'C': return Right;
    case 'D': return Left;
    case 'H': return Home;
    case 'F': return End;
    case 'P': return F1;
    case 'Q': return F1 + 1;
    case 'R': return F1 + 2;
    case 'S': return F1 + 3;
    default: return 0;
  }
}

std::uint8_t TildeKey(int n) {
  switch (n) {
    case 1: case 7: return Home;
    case 2: return Ins;
    case 3: return Del;
    case 4: case 8: return End;
    case 5: return PgUp;
    case 6: return PgDn;
    // The numbering skips 16, so F1 to F5 and F6 to F10 need separate offsets: 15 gives 59 + 4 =
    // 63 (F5), 17 gives 59 + 5 = 64 (F6).
    case 11: case 12: case 13: case 14: case 15: return static_cast<std::uint8_t>(F1 + n - 11);
    case 17: case 18: case 19: case 20: case 21: return static_cast<std::uint8_t>(F1 + 5 + n - 17);
    case 23: return F11;
    case 24: return F12;
    default: return 0;
  }
}

}  // namespace

// One slot of the ring stays free, since head_ == tail_ has to mean empty; it therefore holds at
// most 63 codes.
void KeyDecoder::Put(std::uint8_t key) {
  int next = (tail_ + 1) % QueueSize;
  if (next == head_) return;  // typed far ahead: the DOS keyboard buffer dropped keys too
  queue_[tail_] = key;
  tail_ = next;
}

void KeyDecoder::PutExtended(std::uint8_t scan) {
  if (scan == 0) return;
  // Both halves or neither, so that a full queue never splits a key.
  if ((tail_ + 2) % QueueSize == head_ || (tail_ + 1) % QueueSize == head_) return;
  Put(0);
  Put(scan);
}

bool KeyDecoder::Next(char& key) {
  if (head_ == tail_) return false;
  key = static_cast<char>(queue_[head_]);
  head_ = (head_ + 1) % QueueSize;
  return true;
}

void KeyDecoder::Ground(std::uint8_t b) {
  if (b == 0x1B) {
    state_ = State::Esc;
  } else if (b == 0x7F || b == 0x08) {
    Put(8);
  } else if (b == 0x0D || b == 0x0A) {
    Put(13);
  } else if (b == 0) {
    // Ctrl-Space: a 0 here would read as the start of an extended key.
  } else if (b < 0x80) {
    Put(b);
  } else if (b >= 0xC2 && b <= 0xF4) {
    state_ = State::Utf8;
    // The lead byte tells how many continuation bytes follow, and the mask keeps its payload bits.
    // For E2 82 AC, needed_ is 2 and codePoint_ starts as E2 & 0F = 2; the two following bytes
    // make it 20AC.
    needed_ = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
    codePoint_ = b & (0x3F >> needed_);
  }
  // Stray continuation bytes and invalid leads are dropped.
}

void KeyDecoder::CsiFinal(std::uint8_t final) {
  if (final == '~')
    PutExtended(TildeKey(param_));
  else if (final == 'Z')
    PutExtended(ShiftTab);
  else
    PutExtended(ArrowOrHome(final));
}

void KeyDecoder::Ss3Final(std::uint8_t final) {
  if (final == 'M')
    Put(13);  // keypad Enter in application mode
  else
    PutExtended(ArrowOrHome(final));
}

// Advances the state machine by one byte. Keys are only queued here, and one byte can queue
// several codes, so the caller drains them with Next. A byte that cannot continue an escape
// sequence or character is mostly handed to Ground, so that it still counts as input.
void KeyDecoder::Feed(std::uint8_t b) {
  switch (state_) {
    case State::Ground:
      Ground(b);
      return;
    case State::Esc:
      if (b == '[') {
        state_ = State::Csi;
        param_ = -1;
        paramDone_ = false;
        seqLength_ = 0;
      } else if (b == 'O') {
        state_ = State::Ss3;
      } else if (b == 0x1B) {
        // The state stays Esc, so ESC ESC [ A gives 27 and then Up.
        Put(27);  // Esc pressed twice: the first is a key, the second may start a sequence
      } else {
        Put(27);
        state_ = State::Ground;
        Ground(b);
      }
      return;
    case State::Csi:
      if (++seqLength_ > MaxSequence) {
        state_ = State::Ground;  // runaway sequence: give up on it
        return;
      }
      if (b == '[' && seqLength_ == 1) {
        state_ = State::CsiLinux;
      } else if (b >= '0' && b <= '9') {
        // Only digits before the first ";" count: in ESC [ 15 ; 5 ~ the 15 selects F5 and the
        // modifier 5 is skipped.
        if (!paramDone_) param_ = (param_ < 0 ? 0 : param_ * 10) + (b - '0');
        // The cap keeps a long run of digits from overflowing the int.
        if (param_ > 9999) param_ = 9999;
      } else if (b >= 0x20 && b <= 0x3F) {
        if (b == ';') paramDone_ = true;
      } else if (b >= 0x40 && b <= 0x7E) {
        state_ = State::Ground;
        CsiFinal(b);
      } else {
        // A control byte breaks off the sequence but is still decoded, so an Esc here begins a new
        // one.
        state_ = State::Ground;
        Ground(b);
      }
      return;
    case State::Ss3:
      state_ = State::Ground;
      if (b >= 0x40 && b <= 0x7E) Ss3Final(b);
      else Ground(b);
      return;
    case State::CsiLinux:
      state_ = State::Ground;
      // The Linux console sends F1 to F5 as ESC [ [ A to E; C gives 59 + 2 = 61, F3.
      if (b >= 'A' && b <= 'E') PutExtended(static_cast<std::uint8_t>(F1 + b - 'A'));
      return;
    case State::Utf8:
      // The unfinished character is dropped, while the byte that cut it short is decoded afresh.
      if ((b & 0xC0) != 0x80) {
        state_ = State::Ground;
        Ground(b);
        return;
      }
      codePoint_ = (codePoint_ << 6) | (b & 0x3F);
      if (--needed_ == 0) {
        state_ = State::Ground;
        int ch = cp437::FromUnicode(codePoint_);
        // Codes below 0x20 would read as control keys, or 0 as the prefix of an extended key.
        if (ch >= 0x20) Put(static_cast<std::uint8_t>(ch));
      }
      return;
  }
}

void KeyDecoder::Timeout() {
  if (state_ == State::Esc) Put(27);
  state_ = State::Ground;
}

}  // namespace crt
