// SPDX-License-Identifier: MIT
// The durable rename and its two flushes. That the flushes come in their
// order is seen with strace by the whole-program test of the backup set.
#include <sys/stat.h>

#include "dos_test_dir.h"
#include "platform/dos_error.h"
#include "platform/durable_files.h"

namespace {

using DurableFiles = DosTestDir;

TEST_F(DurableFiles, ReplaceLeavesTheNewFileUnderTheOldName) {
  MakeFile("NEW.TMP", "new");
  MakeFile("OLD.ZIP", "old");
  ASSERT_EQ(::chmod(Host("OLD.ZIP").c_str(), 0640), 0);
  EXPECT_EQ(dos::DurableReplace("D:\\NEW.TMP", "D:\\OLD.ZIP"), dos::Ok);
  EXPECT_EQ(Slurp("OLD.ZIP"), "new");
  EXPECT_FALSE(std::filesystem::exists(Host("NEW.TMP")));
  struct stat st;
  ASSERT_EQ(::stat(Host("OLD.ZIP").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);  // the sysop's mode stands
}

TEST_F(DurableFiles, ReplaceIntoASubdirectoryAndUnderANewName) {
  MakeDirs("BAK");
  MakeFile("BAK/A.TMP", "a");
  EXPECT_EQ(dos::DurableReplace("BAK\\A.TMP", "BAK\\A.ZIP"), dos::Ok);
  EXPECT_EQ(Slurp("BAK/A.ZIP"), "a");
}

TEST_F(DurableFiles, AMissingFileIsNotRenamedAndTheOldStays) {
  MakeFile("OLD.ZIP", "old");
  EXPECT_EQ(dos::DurableReplace("D:\\GONE.TMP", "D:\\OLD.ZIP"), dos::FileNotFound);
  EXPECT_EQ(Slurp("OLD.ZIP"), "old");
}

TEST_F(DurableFiles, FlushesOfWhatIsThereAndWhatIsNot) {
  MakeDirs("BAK");
  MakeFile("BAK/A.ZIP");
  EXPECT_EQ(dos::FlushFile("BAK\\A.ZIP"), dos::Ok);
  EXPECT_EQ(dos::FlushFile("BAK\\NONE.ZIP"), dos::FileNotFound);
  EXPECT_EQ(dos::FlushDir("BAK"), dos::Ok);
  EXPECT_EQ(dos::FlushDir("BAK\\"), dos::Ok);
  EXPECT_EQ(dos::FlushDir(""), dos::Ok);  // the current directory
  EXPECT_EQ(dos::FlushDir("NONE"), dos::PathNotFound);
  EXPECT_EQ(dos::FlushDir("BAK\\A.ZIP"), dos::PathNotFound);  // a file is no directory
}

}  // namespace
