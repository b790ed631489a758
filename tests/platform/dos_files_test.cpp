// SPDX-License-Identifier: MIT
// Records, text appending, erase, rename and the packed time stamps.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "dos_test_dir.h"
#include "platform/dos_error.h"
#include "platform/file_lock.h"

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

TEST_F(DosFiles, ANewFileIsWrittenOnlyWhereNoneIs) {
  ASSERT_EQ(dos::WriteNewFile("D:\\QmBackup.Sta", "state", 5), dos::Ok);
  EXPECT_EQ(Slurp("QmBackup.Sta"), "state");
  EXPECT_NE(dos::WriteNewFile("D:\\QmBackup.Sta", "other", 5), dos::Ok);
  EXPECT_EQ(Slurp("QmBackup.Sta"), "state");
  // A link planted under the name is not followed.
  MakeFile("target", "kept");
  ASSERT_EQ(::symlink(Host("target").c_str(), Host("Link.Sta").c_str()), 0);
  EXPECT_NE(dos::WriteNewFile("D:\\Link.Sta", "x", 1), dos::Ok);
  EXPECT_EQ(Slurp("target"), "kept");
  EXPECT_EQ(dos::WriteNewFile("D:\\No\\x.Sta", "x", 1), dos::PathNotFound);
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

// A link in the log's place is not followed: its target, which may be any
// file the run can write, is neither cut at its end-of-file mark nor
// appended to.
TEST_F(DosFiles, AppendNeverWritesThroughALink) {
  MakeFile("Victim.Bin", "data\x1Atail");
  ASSERT_EQ(::symlink(Host("Victim.Bin").c_str(), Host("Sysop.Log").c_str()), 0);
  EXPECT_EQ(dos::AppendText("D:\\Sysop.Log", "x", 1), dos::AccessDenied);
  EXPECT_EQ(Slurp("Victim.Bin"), "data\x1Atail");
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

// Links in a directory the program owns: told apart without following
// them, replaced as names, and never a way to a file elsewhere.
TEST_F(DosFiles, LinksAreNamesNeverTheirTargets) {
  MakeFile("Target.Zip", "theirs");
  MakeFile("Plain.Zip");
  std::filesystem::create_symlink(Host("Target.Zip"), Host("Link.Zip"));
  std::filesystem::create_symlink(Host("Nowhere.Zip"), Host("Dangling.Zip"));
  EXPECT_TRUE(dos::IsLink("D:\\link.zip"));
  EXPECT_TRUE(dos::IsLink("D:\\Dangling.Zip"));
  EXPECT_FALSE(dos::IsLink("D:\\Plain.Zip"));
  EXPECT_FALSE(dos::IsLink("D:\\Missing.Zip"));

  // A new file over a link replaces the link; the target stays as it was.
  MakeFile("New.Zip", "new");
  EXPECT_EQ(dos::ReplaceFile("D:\\New.Zip", "D:\\Link.Zip"), 0);
  EXPECT_EQ(Slurp("Target.Zip"), "theirs");
  EXPECT_FALSE(std::filesystem::is_symlink(Host("Link.Zip")));
  EXPECT_EQ(Slurp("Link.Zip"), "new");
  // An erase removes the link alone.
  std::filesystem::create_symlink(Host("Target.Zip"), Host("Again.Zip"));
  EXPECT_EQ(dos::EraseFile("D:\\Again.Zip"), 0);
  EXPECT_EQ(Slurp("Target.Zip"), "theirs");
  EXPECT_EQ(dos::EraseFile("D:\\Dangling.Zip"), 0);
  EXPECT_FALSE(std::filesystem::is_symlink(Host("Dangling.Zip")));
}

// A file that replaces another takes over its mode (and, where allowed,
// its owner and group); a new name keeps the new file's own mode.
TEST_F(DosFiles, ReplacingKeepsTheReplacedFilesMode) {
  MakeFile("Old.Zip", "old");
  MakeFile("New.Zip", "new");
  ASSERT_EQ(::chmod(Host("Old.Zip").c_str(), 0640), 0);
  ASSERT_EQ(::chmod(Host("New.Zip").c_str(), 0600), 0);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(Host("Old.Zip").c_str(), 65534, 65534), 0);
  }
  struct stat before;
  ASSERT_EQ(::stat(Host("Old.Zip").c_str(), &before), 0);
  EXPECT_EQ(dos::ReplaceFile("D:\\New.Zip", "D:\\Old.Zip"), 0);
  struct stat after;
  ASSERT_EQ(::stat(Host("Old.Zip").c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
  EXPECT_EQ(Slurp("Old.Zip"), "new");

  MakeFile("Fresh.Zip");
  ASSERT_EQ(::chmod(Host("Fresh.Zip").c_str(), 0600), 0);
  EXPECT_EQ(dos::ReplaceFile("D:\\Fresh.Zip", "D:\\Other.Zip"), 0);
  ASSERT_EQ(::stat(Host("Other.Zip").c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0600u);
}

// The run lock is made private and never through a link: a dangling one
// does not make its target, one to a file does not lock or change it.
TEST_F(DosFiles, RunLockNeverThroughALink) {
  const mode_t old = ::umask(022);
  EXPECT_EQ(dos::LockFileForRun("D:\\QmBackup.Lck"), 0);
  ::umask(old);
  struct stat st;
  ASSERT_EQ(::stat(Host("QmBackup.Lck").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  MakeDirs("Other");
  std::filesystem::create_symlink(Host("Nowhere.Lck"), Host("Other/QmBackup.Lck"));
  EXPECT_EQ(dos::LockFileForRun("D:\\Other\\QmBackup.Lck"), dos::AccessDenied);
  EXPECT_FALSE(std::filesystem::exists(Host("Nowhere.Lck")));
  MakeFile("Theirs.Txt", "theirs");
  std::filesystem::remove(Host("Other/QmBackup.Lck"));
  std::filesystem::create_symlink(Host("Theirs.Txt"), Host("Other/QmBackup.Lck"));
  EXPECT_EQ(dos::LockFileForRun("D:\\Other\\QmBackup.Lck"), dos::AccessDenied);
  EXPECT_EQ(Slurp("Theirs.Txt"), "theirs");
}

// Empty means no entry at all: a hidden file or a dangling link counts.
TEST_F(DosFiles, DirIsEmpty) {
  MakeDirs("Empty");
  MakeDirs("Hidden");
  MakeFile("Hidden/.keep");
  MakeDirs("Linked");
  std::filesystem::create_symlink(Host("Nowhere"), Host("Linked/link"));
  MakeFile("File.Txt");
  bool empty = false;
  EXPECT_EQ(dos::DirIsEmpty("D:\\EMPTY", empty), 0);
  EXPECT_TRUE(empty);
  EXPECT_EQ(dos::DirIsEmpty("D:\\Hidden", empty), 0);
  EXPECT_FALSE(empty);
  EXPECT_EQ(dos::DirIsEmpty("D:\\Linked", empty), 0);
  EXPECT_FALSE(empty);
  EXPECT_EQ(dos::DirIsEmpty("D:\\Missing", empty), dos::PathNotFound);
  EXPECT_EQ(dos::DirIsEmpty("D:\\File.Txt", empty), dos::PathNotFound);
}

// A Linux path typed on the command line is usable whatever the drive map:
// a mapped one by its drive, another through a letter mapped for it.
TEST_F(DosFiles, HostPathOutsideTheDriveMap) {
  MakeDirs("C");
  ::setenv("QMB_DRIVE_C", Host("C").c_str(), 1);
  dos::ResetDosView();
  LString<255> dosPath{};
  ASSERT_TRUE(dos::MapHostPath(Host("Inside.Txt"), dosPath));
  EXPECT_EQ(dosPath.View(), "D:\\Inside.Txt");
  const std::filesystem::path parent = std::filesystem::path(Host("")).parent_path();
  const std::string outside = (parent / "qmb-restore-target").string();
  ASSERT_TRUE(dos::MapHostPath(outside, dosPath));
  EXPECT_EQ(dosPath.View(), "Z:\\qmb-restore-target");
  std::string host;
  ASSERT_EQ(dos::ToHostPath(dosPath.View(), host), 0);
  EXPECT_EQ(host, outside);
  ASSERT_TRUE(dos::MapHostPath((parent / "qmb-restore-target" / "Deeper").string(), dosPath));
  EXPECT_EQ(dosPath.View(), "Z:\\qmb-restore-target\\Deeper");  // now under Z:
  ::unsetenv("QMB_DRIVE_C");
  dos::ResetDosView();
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

// A FIFO in a record's place is refused at once, never waited on for a
// writer; appending to one is refused too.
TEST_F(DosFiles, FifoIsNeverWaitedFor) {
  ASSERT_EQ(::mkfifo(Host("Config.Qm").c_str(), 0644), 0);
  char buf[16];
  std::size_t got = 99;
  EXPECT_EQ(dos::ReadRecord("D:\\CONFIG.QM", buf, sizeof buf, got), dos::AccessDenied);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(dos::AppendText("D:\\Config.Qm", "x", 1), dos::AccessDenied);
}

// Who holds a run lock, asked without taking it: the holder here is this
// very process through a descriptor of its own (flock locks belong to the
// open file, so the question sees it as another's).
TEST_F(DosFiles, RunLockHolder) {
  long holder = 99;
  EXPECT_EQ(dos::RunLockHolder("D:\\QmBackup.Lck", holder), dos::FileNotFound);
  EXPECT_FALSE(std::filesystem::exists(Host("QmBackup.Lck")));
  MakeFile("QmBackup.Lck", "");
  EXPECT_EQ(dos::RunLockHolder("D:\\QMBACKUP.LCK", holder), dos::Ok);
  EXPECT_EQ(holder, 0);
  const int fd = ::open(Host("QmBackup.Lck").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(dos::RunLockHolder("D:\\QmBackup.Lck", holder), dos::Ok);
  EXPECT_EQ(holder, static_cast<long>(::getpid()));
  ::close(fd);
  EXPECT_EQ(dos::RunLockHolder("D:\\QmBackup.Lck", holder), dos::Ok);
  EXPECT_EQ(holder, 0);
  std::filesystem::create_symlink(Host("QmBackup.Lck"), Host("Linked.Lck"));
  EXPECT_EQ(dos::RunLockHolder("D:\\Linked.Lck", holder), dos::AccessDenied);
}

// A question's shared lock that is given back within a moment never makes
// a run refuse; a run's own lock does.
TEST_F(DosFiles, RunLockWaitsOutAQuestion) {
  MakeFile("QmBackup.Lck", "");
  const int fd = ::open(Host("QmBackup.Lck").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_SH | LOCK_NB), 0);
  std::thread answer([fd] {
    ::usleep(30000);
    ::flock(fd, LOCK_UN);
  });
  EXPECT_EQ(dos::LockFileForRun("D:\\QmBackup.Lck"), dos::Ok);
  answer.join();
  ::close(fd);
  const int other = ::open(Host("QmBackup.Lck").c_str(), O_RDONLY);  // this process's lock, seen from another file
  EXPECT_NE(::flock(other, LOCK_SH | LOCK_NB), 0);
  ::close(other);
  MakeFile("Held.Lck", "");
  const int held = ::open(Host("Held.Lck").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(dos::LockFileForRun("D:\\Held.Lck"), dos::LockViolation);
  ::close(held);
}

}  // namespace
