// Records, text appending, erase, rename and the packed time stamps.
#include <sys/resource.h>
#include <sys/time.h>

#include <csignal>
#include <cstdlib>
#include <ctime>

#include "dos_test_dir.h"
#include "platform/dos_error.h"

namespace {

using DosFiles = DosTestDir;

// Local time is UTC for the time stamp tests.
class UtcZone {
 public:
  UtcZone() {
    const char* tz = std::getenv("TZ");
    had_ = tz != nullptr;
    if (had_) saved_ = tz;
    ::setenv("TZ", "UTC", 1);
    ::tzset();
  }
  ~UtcZone() {
    if (had_) ::setenv("TZ", saved_.c_str(), 1); else ::unsetenv("TZ");
    ::tzset();
  }
 private:
  bool had_ = false;
  std::string saved_;
};

constexpr std::uint32_t Packed(int y, int mo, int d, int h, int mi, int s) {
  return static_cast<std::uint32_t>(((y - 1980) << 9 | mo << 5 | d) << 16 | (h << 11 | mi << 5 | s / 2));
}

TEST(PackDosTime, TwoSecondStepsFrom1980) {
  UtcZone utc;
  struct Case { long long seconds; std::uint32_t packed; } cases[] = {
      {315532800, Packed(1980, 1, 1, 0, 0, 0)},     // the first DOS second
      {315532799, Packed(1980, 1, 1, 0, 0, 0)},     // earlier reads as 1980
      {0, Packed(1980, 1, 1, 0, 0, 0)},
      {-86400, Packed(1980, 1, 1, 0, 0, 0)},
      {1709214331, Packed(2024, 2, 29, 13, 45, 31)}, // odd second rounds down
      {1709214330, Packed(2024, 2, 29, 13, 45, 30)},
      {4354819199LL, Packed(2107, 12, 31, 23, 59, 58)},
      {4354819200LL, Packed(2107, 12, 31, 23, 59, 58)},  // past 2107: the last stamp
  };
  for (const auto& c : cases) EXPECT_EQ(dos::PackDosTime(c.seconds), c.packed) << c.seconds;
}

TEST_F(DosFiles, FileTimeIsTheModificationTime) {
  UtcZone utc;
  MakeFile("QMB-0229.ZIP");
  struct timeval tv[2] = {{1709214331, 0}, {1709214331, 0}};
  ASSERT_EQ(::utimes(Host("QMB-0229.ZIP").c_str(), tv), 0);
  std::uint32_t packed = 0;
  ASSERT_EQ(dos::GetFileTime("D:\\qmb-0229.zip", packed), 0);
  EXPECT_EQ(packed, Packed(2024, 2, 29, 13, 45, 31));
  EXPECT_EQ(dos::GetFileTime("D:\\none.zip", packed), dos::FileNotFound);
}

TEST_F(DosFiles, RecordsAreReadAndReplacedWhole) {
  char buf[16] = {};
  std::size_t got = 99;
  EXPECT_EQ(dos::ReadRecord("D:\\QmBackup.Cfg", buf, sizeof buf, got), dos::FileNotFound);
  ASSERT_EQ(dos::WriteRecordAtomic("D:\\QmBackup.Cfg", "first record", 12), 0);
  ASSERT_EQ(dos::WriteRecordAtomic("D:\\qmbackup.cfg", "second", 6), 0);  // same file, any case
  EXPECT_EQ(Slurp("QmBackup.Cfg"), "second");
  ASSERT_EQ(dos::ReadRecord("QMBACKUP.CFG", buf, sizeof buf, got), 0);
  EXPECT_EQ(std::string(buf, got), "second");
  ASSERT_EQ(dos::ReadRecord("QMBACKUP.CFG", buf, 3, got), 0);
  EXPECT_EQ(got, 3u);
  // Nothing but the record is left in the directory.
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(root_)) { (void)e; ++entries; }
  EXPECT_EQ(entries, 1);

  // A name near the host's limit still takes a record.
  std::string longName(250, 'r');
  ASSERT_EQ(dos::WriteRecordAtomic("D:\\" + longName, "x", 1), 0);
  EXPECT_EQ(Slurp(longName), "x");

  MakeDirs("Dir");
  EXPECT_EQ(dos::ReadRecord("D:\\Dir", buf, sizeof buf, got), dos::FileNotFound);
  EXPECT_EQ(dos::WriteRecordAtomic("D:\\Dir", "x", 1), dos::AccessDenied);
  EXPECT_EQ(dos::WriteRecordAtomic("D:\\No\\x.cfg", "x", 1), dos::PathNotFound);
}

TEST_F(DosFiles, AppendCutsAtTheFirstEndOfFileMarkInTheLast128Bytes) {
  struct Case { std::string before; std::string after; } cases[] = {
      {"line\r\n\x1A", "line\r\nadded"},
      {"ab\x1A\x1A\x1A", "abadded"},
      {"", "added"},
      {"no mark\r\n", "no mark\r\nadded"},
      // A mark further back than the last 128 bytes is data and stays.
      {"a\x1A" + std::string(200, 'x'), "a\x1A" + std::string(200, 'x') + "added"},
      {"a\x1A" + std::string(126, 'x'), "a" + std::string("added")},
  };
  for (const Case& c : cases) {
    MakeFile("Sysop.Log", c.before);
    ASSERT_EQ(dos::AppendText("D:\\SYSOP.LOG", "added", 5), 0);
    EXPECT_EQ(Slurp("Sysop.Log"), c.after) << c.before.size();
  }
}

// A disk that fills half-way through the text (here a file-size limit of
// 1024 bytes) leaves the log as it was, its end-of-file mark included.
TEST_F(DosFiles, AppendThatRunsOutOfDiskLeavesTheFileAsItWas) {
  const std::string entry(100, 'e');
  const std::string cases[] = {
      std::string(1000, 'x'),
      std::string(990, 'x') + "\x1A" + std::string(9, 'y'),
  };
  for (const std::string& before : cases) {
    MakeFile("Sysop.Log", before);
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    small.rlim_cur = 1024;
    void (*oldHandler)(int) = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const int err = dos::AppendText("D:\\Sysop.Log", entry.data(), entry.size());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(err, dos::DiskWriteError);
    EXPECT_EQ(Slurp("Sysop.Log"), before) << before.size();
  }
}

TEST_F(DosFiles, AppendNeverCreatesTheFile) {
  EXPECT_EQ(dos::AppendText("D:\\Sysop.Log", "x", 1), dos::FileNotFound);
  EXPECT_FALSE(std::filesystem::exists(Host("Sysop.Log")));
  EXPECT_EQ(dos::AppendText("D:\\Logs\\Sysop.Log", "x", 1), dos::PathNotFound);
}

TEST_F(DosFiles, EraseAndRename) {
  MakeFile("Main.Zip");
  MakeFile("Data.Zip");
  MakeDirs("Dir");
  EXPECT_EQ(dos::RenameFile("D:\\main.zip", "D:\\Data.Zip"), dos::AccessDenied);  // never over a name
  EXPECT_EQ(dos::RenameFile("D:\\main.zip", "D:\\Old.Zip"), 0);
  EXPECT_EQ(Slurp("Old.Zip"), "x");
  EXPECT_EQ(dos::RenameFile("D:\\main.zip", "D:\\x.Zip"), dos::FileNotFound);
  EXPECT_EQ(dos::EraseFile("D:\\OLD.ZIP"), 0);
  EXPECT_FALSE(std::filesystem::exists(Host("Old.Zip")));
  EXPECT_EQ(dos::EraseFile("D:\\OLD.ZIP"), dos::FileNotFound);
  EXPECT_EQ(dos::EraseFile("D:\\Dir"), dos::AccessDenied);
  EXPECT_EQ(dos::EraseFile("D:\\Nope\\a"), dos::PathNotFound);
  EXPECT_EQ(dos::EraseFile("data.zip "), 0);  // the trailing blank names Data.Zip
}

TEST_F(DosFiles, EnvironmentAndProgramPath) {
  ::setenv("QUILLMAR", "C:\\QM", 1);
  LString<255> v{};
  ASSERT_TRUE(dos::GetEnv("QUILLMAR", v));
  EXPECT_EQ(v.View(), "C:\\QM");
  ::unsetenv("QUILLMAR");
  EXPECT_FALSE(dos::GetEnv("QUILLMAR", v));
  EXPECT_TRUE(v.Empty());
  EXPECT_FALSE(dos::GetEnv("A=B", v));

  ASSERT_EQ(dos::ProgramPath(v), 0);
  char exe[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  std::string host(exe, static_cast<std::size_t>(n));
  std::string want = "C:" + host;
  for (char& c : want) if (c == '/') c = '\\';
  EXPECT_EQ(v.View(), want);
}

}  // namespace
