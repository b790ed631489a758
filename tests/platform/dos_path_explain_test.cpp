// SPDX-License-Identifier: MIT
// Tests of the explanation of a DOS path: the Linux path it names, also
// past a missing directory, and the cause that stops it, in the words the
// messages use.
#include "platform/dos_path_explain.h"

#include <sys/stat.h>
#include <unistd.h>

#include "dos_test_dir.h"

namespace {

using DosPathExplain = DosTestDir;

TEST_F(DosPathExplain, LinuxPathAndCause) {
  MakeDirs("Quillmar/Data");
  MakeFile("Quillmar/Config.Qm");
  MakeFile("plain");
  const struct {
    const char* Dos;
    dos::PathState State;
    std::string Text;
  } cases[] = {
      {"D:\\QUILLMAR\\CONFIG.QM", dos::PathState::Exists, Host("Quillmar/Config.Qm")},
      {"D:\\QUILLMAR\\DATA\\", dos::PathState::Exists, Host("Quillmar/Data")},
      {"D:\\QUILLMAR\\Sysop.Log", dos::PathState::Missing, Host("Quillmar/Sysop.Log") + ": missing"},
      {"D:\\GONE\\LOGS\\Sysop.Log", dos::PathState::Missing,
       Host("GONE/LOGS/Sysop.Log") + ": missing (no " + Host("GONE") + ")"},
      {"D:\\plain\\x.txt", dos::PathState::NotDirectory,
       Host("plain/x.txt") + ": not a directory (" + Host("plain") + " is a file)"},
      {"E:\\FILES\\", dos::PathState::NotMapped, "E: is not mapped: set QMB_DRIVE_E"},
      {"quillmar\\config.qm", dos::PathState::Exists, Host("Quillmar/Config.Qm")},  // the current directory
  };
  for (const auto& c : cases) {
    const dos::PathReport r = dos::ExplainDosPath(c.Dos);
    EXPECT_EQ(r.State, c.State) << c.Dos;
    EXPECT_EQ(r.Text(), c.Text) << c.Dos;
  }
  EXPECT_TRUE(dos::ExplainDosPath("D:\\QUILLMAR\\DATA\\").IsDir);
}

// Permissions mean nothing to root; these run for a plain user only.
TEST_F(DosPathExplain, PermissionCauses) {
  if (::geteuid() == 0) GTEST_SKIP() << "root passes every permission check";
  MakeDirs("locked/inner");
  MakeDirs("readonly");
  MakeFile("ro.txt");
  ::chmod(Host("ro.txt").c_str(), 0444);
  ::chmod(Host("readonly").c_str(), 0555);
  ::chmod(Host("locked").c_str(), 0);
  EXPECT_EQ(dos::ExplainDosPath("D:\\locked\\inner\\x").Text(),
            Host("locked/inner/x") + ": permission denied (" + Host("locked") + ")");
  EXPECT_EQ(dos::ExplainDosPath("D:\\ro.txt").Text(), Host("ro.txt") + ": not writable");
  EXPECT_EQ(dos::ExplainDosPath("D:\\readonly\\new\\").Text(),
            Host("readonly/new") + ": missing, and " + Host("readonly") + " is not writable");
  ::chmod(Host("locked").c_str(), 0755);
  ::chmod(Host("readonly").c_str(), 0755);
}

// What is neither a file nor a directory is named by its kind.
TEST_F(DosPathExplain, SpecialFiles) {
  ASSERT_EQ(::mkfifo(Host("Sysop.Log").c_str(), 0644), 0);
  MakeFile("Plain.Log");
  const dos::PathReport fifo = dos::ExplainDosPath("D:\\SYSOP.LOG");
  EXPECT_EQ(fifo.State, dos::PathState::Exists);
  EXPECT_EQ(fifo.Special, "a FIFO");
  EXPECT_EQ(fifo.Text(), Host("Sysop.Log") + ": a FIFO, not a regular file");
  EXPECT_EQ(dos::ExplainHostPath("/dev/null").Special, "a character device");
  EXPECT_EQ(dos::ExplainDosPath("D:\\PLAIN.LOG").Special, "");
  EXPECT_EQ(dos::ExplainDosPath("D:\\").Special, "");
}

}  // namespace
