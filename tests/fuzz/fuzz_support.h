// SPDX-License-Identifier: MIT
// fuzz_support.h: what the fuzz targets share.
//
// The loaders end the process on a bad file, as the program must. Under the
// fuzzer a Halt must come back instead: ReturnOnHalt() puts an exit
// procedure in the chain that jumps back to the caller, so every input gets
// its turn in one process and the fuzzer keeps its coverage. Nothing
// between the call and Terminate() holds a destructor, a lock or an open
// file, so the jump skips no clean-up.
//
// Each target works in a private scratch directory under /tmp and writes
// the input there as the file under test; standard output goes to
// /dev/null, since every refused file writes its notice there.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/crt.h"
#include "platform/process_exit.h"

namespace fuzz {

inline std::jmp_buf HaltJump;

inline void JumpBack() { std::longjmp(HaltJump, 1); }

// Run body; true when it ended the process (a Halt or a run-time error
// stop), false when it returned.
template <typename Body>
bool Halts(Body body) {
  if (setjmp(HaltJump) != 0) return true;
  dos::SetExitProc(&JumpBack);
  body();
  dos::SetExitProc(nullptr);
  return false;
}

// The scratch directory (host form, no trailing slash), made once under
// TMPDIR (when it is short enough to leave room in an 80-character path
// field) or /tmp; it is removed when the fuzzer ends normally.
inline const std::string& ScratchDir() {
  static std::string dir = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp && *tmp && std::string_view(tmp).size() < 40 ? tmp : "/tmp";
    std::string tmpl = base + "/qmbfuzz.XXXXXX";
    if (!mkdtemp(tmpl.data())) {
      std::perror("mkdtemp");
      std::abort();
    }
    return tmpl;
  }();
  return dir;
}

inline void RemoveScratch() {
  std::string cmd = "rm -rf '" + ScratchDir() + "'";
  if (std::system(cmd.c_str()) != 0) std::fputs("could not remove the scratch directory\n", stderr);
}

// The scratch directory in DOS form under the default drive map (C: is /),
// with its closing backslash.
inline std::string ScratchDos() {
  std::string dos = "C:";
  for (char c : ScratchDir()) dos += c == '/' ? '\\' : c;
  return dos + "\\";
}

// Write data as ScratchDir()/name, replacing what was there.
inline void WriteScratchFile(const char* name, const unsigned char* data, std::size_t size) {
  std::string path = ScratchDir() + "/" + name;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || (size && ::write(fd, data, size) != static_cast<ssize_t>(size)) || ::close(fd) != 0) {
    std::perror(path.c_str());
    std::abort();
  }
}

// Once per process: the scratch directory as current directory (so that
// nothing the targets look up in "the current directory" is outside it),
// standard output silenced, the console layer started headless.
inline void Setup() {
  if (::chdir(ScratchDir().c_str()) != 0) std::abort();
  int null = ::open("/dev/null", O_WRONLY);
  if (null < 0 || ::dup2(null, 1) < 0) std::abort();
  ::close(null);
  std::atexit(&RemoveScratch);
  crt::Startup();
}

// A failed property: the input is reported as a crash.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "property failed: %s\n", what);
  std::abort();
}

}  // namespace fuzz
