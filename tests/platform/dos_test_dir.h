// SPDX-License-Identifier: MIT
// dos_test_dir.h: a real temporary directory mapped as drive D: and made the
// process's working directory; the view is read again around each test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos_fs.h"

// Gives each test an empty host directory as the root of D: and as the working directory, so that
// DOS calls and plain host calls meet on the same files. Tests name files relative to that root
// through the helpers. A test that changes a drive variable or calls chdir itself must call
// dos::ResetDosView() before the DOS view follows.
class DosTestDir : public ::testing::Test {
 protected:
  void SetUp() override {
    char cwd[PATH_MAX];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    saved_cwd_ = cwd;
    // A writable array, because mkdtemp puts the final name in place of the X's.
    char tmpl[] = "/tmp/qmb-dos.XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    ::setenv("QMB_DRIVE_D", root_.c_str(), 1);
    ::unsetenv("QMB_DRIVE_C");
    ::unsetenv("QMB_DRIVE_E");
    ASSERT_EQ(::chdir(root_.c_str()), 0);
    // Comes last, as the view is built from the variables and the working directory set above.
    dos::ResetDosView();
  }
  void TearDown() override {
    // Leaves the directory before it is removed, so the process is not left in one that is gone.
    ASSERT_EQ(::chdir(saved_cwd_.c_str()), 0);
    ::unsetenv("QMB_DRIVE_D");
    ::unsetenv("QMB_DRIVE_E");
    std::filesystem::remove_all(root_);
    dos::ResetDosView();
  }

  std::string Host(const std::string& rel) const { return rel.empty() ? root_ : root_ + "/" + rel; }
  // The parent directory must exist already: a stream that cannot open writes nothing and reports
  // nothing.
  void MakeFile(const std::string& rel, const std::string& content = "x") const {
    std::ofstream(Host(rel), std::ios::binary) << content;
  }
  void MakeDirs(const std::string& rel) const { std::filesystem::create_directories(Host(rel)); }
  // A missing file reads as an empty string, not as an error.
  std::string Slurp(const std::string& rel) const {
    std::ifstream in(Host(rel), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string root_;
  std::string saved_cwd_;
};
