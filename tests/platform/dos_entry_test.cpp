// SPDX-License-Identifier: MIT
// dos_entry_test.cpp: the copy of an entry by its host name, in the kernel
// where it can be and read and written where it cannot.
#include "platform/dos_entry.h"

#include <sys/stat.h>

#include "dos_test_dir.h"
#include "platform/dos_error.h"

namespace {

using DosEntry = DosTestDir;

// Bytes that differ from one position to the next, so that a block copied
// twice or left out shows.
std::string Pattern(std::size_t size) {
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 131 + i / 4096) & 0xFF);
  return s;
}

TEST_F(DosEntry, CopiesEveryByteIntoAFileOfItsOwn) {
  // Empty, one byte, one past a read buffer, several megabytes.
  for (std::size_t size : {std::size_t(0), std::size_t(1), std::size_t(64 * 1024 + 1), std::size_t(3 << 20)}) {
    SCOPED_TRACE(size);
    const std::string bytes = Pattern(size);
    MakeFile("SRC.ZIP", bytes);
    ASSERT_EQ(dos::CopyEntry("D:\\", "SRC.ZIP", "D:\\COPY.ZIP"), dos::Ok);
    EXPECT_EQ(Slurp("COPY.ZIP"), bytes);
    struct stat a, b;
    ASSERT_EQ(::stat(Host("SRC.ZIP").c_str(), &a), 0);
    ASSERT_EQ(::stat(Host("COPY.ZIP").c_str(), &b), 0);
    EXPECT_NE(a.st_ino, b.st_ino) << "a copy, not a link";
    EXPECT_EQ(b.st_nlink, 1u);
    EXPECT_EQ(b.st_mode & 0777, 0600u);
    std::filesystem::remove(Host("COPY.ZIP"));
  }
}

TEST_F(DosEntry, NeverWritesOverAnExistingFile) {
  MakeFile("SRC.ZIP", "new");
  MakeFile("COPY.ZIP", "old");
  EXPECT_NE(dos::CopyEntry("D:\\", "SRC.ZIP", "D:\\COPY.ZIP"), dos::Ok);
  EXPECT_EQ(Slurp("COPY.ZIP"), "old");
}

// Where the kernel will not copy: a file of procfs, whose size says nothing,
// and a file on another file system (tmpfs), when there is one.
TEST_F(DosEntry, CopiesWhatTheKernelWillNotCopy) {
  ::setenv("QMB_DRIVE_E", "/proc/self", 1);
  dos::ResetDosView();
  ASSERT_EQ(dos::CopyEntry("E:\\", "status", "D:\\STATUS.TXT"), dos::Ok);
  EXPECT_NE(Slurp("STATUS.TXT").find("Name:"), std::string::npos);

  char shm[] = "/dev/shm/qmb-entry.XXXXXX";
  if (::mkdtemp(shm) == nullptr) GTEST_SKIP() << "no /dev/shm";
  ::setenv("QMB_DRIVE_E", shm, 1);
  dos::ResetDosView();
  const std::string bytes = Pattern(200 * 1024);
  MakeFile("SRC.ZIP", bytes);
  EXPECT_EQ(dos::CopyEntry("D:\\", "SRC.ZIP", "E:\\COPY.ZIP"), dos::Ok);
  std::ifstream in(std::string(shm) + "/COPY.ZIP", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
  std::filesystem::remove_all(shm);
}

}  // namespace
