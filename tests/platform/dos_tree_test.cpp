// SPDX-License-Identifier: MIT
// dos_tree_test.cpp: a tree's entries listed with links as links, removed
// as entries, and a file's mode set without a set-id bit or a link.
#include "platform/dos_tree.h"

#include <sys/stat.h>
#include <unistd.h>

#include "dos_test_dir.h"
#include "platform/dos_error.h"

namespace {

class DosTree : public DosTestDir {};

// Puts a listing on one line, so that a single comparison checks names, kinds, sizes and order.
// The letter is picked by the numeric value of Kind, so "fdlo" must keep the order of the TreeKind
// enumerators. Only files show a size, since that of a directory depends on the file system: a
// file c of 3 bytes gives "c:f3 ".
std::string Shown(const std::vector<dos::TreeEntry>& entries) {
  std::string text;
  for (const dos::TreeEntry& e : entries) {
    const char kind = "fdlo"[static_cast<int>(e.Kind)];
    text += e.Name + ":" + kind + (e.Kind == dos::TreeKind::File ? std::to_string(e.Size) : "") + " ";
  }
  return text;
}

TEST_F(DosTree, ListsEveryLevelWithLinksNotFollowed) {
  MakeDirs("t/Sub/Deep");
  MakeFile("t/b.txt", "bb");
  MakeFile("t/Sub/Deep/c", "ccc");
  MakeDirs("elsewhere");
  MakeFile("elsewhere/secret", "s");
  ASSERT_EQ(::symlink(Host("elsewhere").c_str(), Host("t/Sub/ToDir").c_str()), 0);
  // The target does not exist, so a listing that followed links would fail on this entry or lose
  // it.
  ASSERT_EQ(::symlink("nowhere", Host("t/a-dangling").c_str()), 0);
  ASSERT_EQ(::mkfifo(Host("t/fifo").c_str(), 0600), 0);
  std::vector<dos::TreeEntry> entries;
  ASSERT_EQ(dos::ListTree("D:\\t", entries), dos::Ok);
  // A directory comes before its contents, and these before its next sibling. Names go in byte
  // order, which puts the capital S of "Sub" before "a-dangling". Nothing below ToDir appears.
  EXPECT_EQ(Shown(entries), "Sub:d Sub/Deep:d Sub/Deep/c:f3 Sub/ToDir:l a-dangling:l b.txt:f2 fifo:o ");
  std::vector<dos::TreeEntry> none;
  EXPECT_EQ(dos::ListTree("D:\\missing", none), dos::PathNotFound);
}

TEST_F(DosTree, RemovesEntriesAsEntries) {
  MakeDirs("t/Sub/Deep");
  MakeFile("t/Sub/Deep/c");
  MakeDirs("keep");
  MakeFile("keep/f");
  ASSERT_EQ(::symlink(Host("keep").c_str(), Host("t/Sub/Link").c_str()), 0);
  ASSERT_EQ(::symlink(Host("keep/f").c_str(), Host("t/FileLink").c_str()), 0);
  EXPECT_EQ(dos::RemoveTreeEntry("D:\\t", "FileLink"), dos::Ok);
  EXPECT_EQ(dos::RemoveTreeEntry("D:\\t", "Sub"), dos::Ok);  // with the link in it, not what it names
  EXPECT_TRUE(std::filesystem::is_empty(Host("t")));
  EXPECT_TRUE(std::filesystem::exists(Host("keep/f")));
  // An entry name must stay below the tree: ".." would climb out of it, and the empty name would
  // mean the tree itself.
  EXPECT_NE(dos::RemoveTreeEntry("D:\\t", "../keep"), dos::Ok);
  EXPECT_NE(dos::RemoveTreeEntry("D:\\t", ""), dos::Ok);
}

TEST_F(DosTree, SetsModesWithoutSetIdBitsOrLinks) {
  MakeDirs("t/Sub");
  MakeFile("t/Sub/f");
  MakeFile("outside");
  ::chmod(Host("outside").c_str(), 0600);
  ASSERT_EQ(::symlink(Host("outside").c_str(), Host("t/l").c_str()), 0);
  ASSERT_EQ(::symlink(Host("t/Sub").c_str(), Host("t/SubLink").c_str()), 0);
  // Only the nine permission bits get through: 04755 loses set-user-id and becomes 0755, 06750
  // loses both set-id bits, and 01777 loses the sticky bit.
  struct Case { unsigned mode, want; } cases[] = {{0644, 0644}, {04755, 0755}, {06750, 0750}, {01777, 0777}, {0400, 0400}};
  for (const Case& c : cases) {
    ASSERT_EQ(dos::SetTreeFileMode("D:\\t", "Sub/f", c.mode), dos::Ok);
    struct stat st {};
    ASSERT_EQ(::stat(Host("t/Sub/f").c_str(), &st), 0);
    // The mask is 07777 and not 0777, or a set-id bit left on the file would go unnoticed.
    EXPECT_EQ(st.st_mode & 07777, c.want) << std::oct << c.mode;
  }
  EXPECT_EQ(dos::SetTreeFileMode("D:\\t", "l", 0777), dos::AccessDenied);
  EXPECT_NE(dos::SetTreeFileMode("D:\\t", "SubLink/f", 0777), dos::Ok);  // never through a linked directory
  struct stat st {};
  ASSERT_EQ(::stat(Host("outside").c_str(), &st), 0);
  // chmod follows links, so a mode set through "l" would show up here as 0777.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

}  // namespace
