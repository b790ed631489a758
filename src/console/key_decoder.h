// SPDX-License-Identifier: MIT
// key_decoder.h: key bytes from a terminal -> the key codes of the DOS
// keyboard.
//
// Ordinary characters come out as their code page 437 code (UTF-8 is
// decoded and mapped; what has no character there is dropped). Extended
// keys come out as 0 and then the scan code: arrows, Home, End, PgUp, PgDn,
// Ins, Del and F1 to F10 from the xterm, VT and Linux-console sequences, a
// modifier in the sequence ignored. DEL and Ctrl-H are Backspace (8), CR
// and LF are Enter (13). An Esc is a key of its own only once the input has
// paused (Timeout); an Esc followed by a plain character gives Esc and then
// that character. Unknown sequences are dropped whole.
#pragma once

#include <cstdint>

namespace crt {

class KeyDecoder {
 public:
  void Feed(std::uint8_t byte);
  // The input paused: a lone Esc becomes key 27; a sequence left
  // incomplete is dropped.
  void Timeout();
  // True while the bytes so far may still be the start of a sequence.
  bool Pending() const { return state_ != State::Ground; }
  // Take the next key code; false when none is ready.
  bool Next(char& key);
  bool HasKey() const { return head_ != tail_; }

 private:
  enum class State : std::uint8_t { Ground, Esc, Csi, Ss3, CsiLinux, Utf8 };
  static constexpr int QueueSize = 64;

  void Put(std::uint8_t key);
  void PutExtended(std::uint8_t scan);
  void Ground(std::uint8_t byte);
  void CsiFinal(std::uint8_t final);
  void Ss3Final(std::uint8_t final);

  State state_ = State::Ground;
  int param_ = -1;        // first numeric parameter of a CSI sequence, -1 none
  bool paramDone_ = false;  // past the first ";": later parameters ignored
  int seqLength_ = 0;
  std::uint32_t codePoint_ = 0;
  int needed_ = 0;
  std::uint8_t queue_[QueueSize] = {};
  int head_ = 0, tail_ = 0;
};

}  // namespace crt
