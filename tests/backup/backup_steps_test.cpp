// SPDX-License-Identifier: MIT
// backup_steps_test.cpp: ArchiveAreas and CombineArchives against a
// runner that records what would be started and answers as the archiver
// and the reader would: the tails and their order, the read-backs, the
// marks, empty and missing areas, a short archive, the carry-over of an
// area's last copy, and a combined archive that fails its test.
// The installation and the backup directory are real temporary folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "backup/area_archiving.h"
#include "config/backup_area.h"
#include "backup/child_runner.h"
#include "backup/combined_archive.h"
#include "config/archiver_table.h"
#include "dos_form.h"
#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "runtime/globals.h"
#include "screen_cells.h"

namespace fs = std::filesystem;

namespace {

// Writes each archive it is asked to make (four bytes) and answers the
// reader from Listing (by the archive's file name) or, for an archive it
// made itself from plain names, with those names and their sizes.
class RecordingRunner : public ChildRunner {
 public:
  std::vector<std::string> Calls;
  std::map<std::string, std::vector<std::pair<std::string, std::uint64_t>>> Listing;
  std::map<std::string, bool> FailTest;   // by file name
  bool NoReader = false;                  // 7z not installed

  ChildRun Archiver(std::string_view path, const CommandTail& tail) override {
    Calls.push_back("run " + std::string(path) + " " + std::string(tail.Text.View()));
    std::string archive;
    int i = 0;
    while (i < tail.Count && tail.Arg[i].View()[0] == '-') ++i;
    dos::ToHostPath(tail.Arg[i].View(), archive);
    const std::string name = fs::path(archive).filename().string();
    std::vector<std::pair<std::string, std::uint64_t>> members;
    for (++i; i < tail.Count; ++i) {
      std::string_view a = tail.Arg[i].View();
      if (a.find_first_of("\\*?") != std::string_view::npos) continue;  // a directory pattern
      if (!fs::exists(std::string(a))) continue;  // as zip: "name not matched", and on it goes
      members.emplace_back(std::string(a), fs::file_size(std::string(a)));
    }
    if (!members.empty()) Listing[name] = members;
    std::ofstream(archive) << "fake";
    return {};
  }

  ChildRun Captured(std::string_view, const std::vector<std::string>& args, CapturedOutput sink,
                    void* context) override {
    const std::string& archive = args[std::find(args.begin(), args.end(), "--") - args.begin() + 1];
    const std::string name = fs::path(archive).filename().string();
    Calls.push_back("7z " + args[0] + " " + name);
    if (NoReader) return RunOf(dos::FileNotFound, 0, "7z");
    if (args[0] == "t") return RunOf(0, FailTest[name] ? 2 : 0);
    if (args[0] == "x") {
      std::string out = std::find_if(args.begin(), args.end(), [](auto& a) { return a.rfind("-o", 0) == 0; })->substr(2);
      for (std::size_t i = std::find(args.begin(), args.end(), "--") - args.begin() + 2; i < args.size(); ++i)
        std::ofstream(out + "/" + args[i]) << "old copy";
      return {};
    }
    std::string text = "Path = " + name + "\n\n----------\n";
    for (auto& [member, size] : Listing[name])
      text += "Path = " + member + "\nSize = " + std::to_string(size) + "\nModified = 2026-12-21 02:00:00\n\n";
    sink(context, text.data(), text.size());
    return {};
  }
};

class BackupSteps : public ::testing::Test {
 protected:
  fs::path Root, Home, Backup;
  BackupConfig Cfg{};
  HostConfig Host{};
  ArchiverTable Table{};
  BackupOutcome Outcome;
  RecordingRunner Runner;

  void SetUp() override {
    char tmpl[] = "/tmp/qmb-steps.XXXXXX";
    Root = mkdtemp(tmpl);
    Home = Root / "h";
    Backup = Root / "b";
    fs::create_directories(Home / "Data");
    fs::create_directories(Backup);
    std::ofstream(Home / "Main.Exe") << "main program";
    std::ofstream(Home / "Notes.Txt") << "notes";
    fs::current_path(Root);
    dos::ResetDosView();
    InitArchiverTable(Table);
    Cfg.ArchiverIndex = 1;
    // The run screen's line for slot 11 names the run's combined archive.
    InitArchiverTable(Archivers);
    Config.ArchiverIndex = 1;
    BaseName.Assign("QMBackup");
    Cfg.ArchiverPath.Assign(Dos(Root / "arch") + "\\");
    Cfg.BackupPath.Assign(Dos(Backup) + "\\");
    Cfg.HostPath.Assign(Dos(Home) + "\\");
    for (auto& m : Cfg.AreaMask) m.Assign("*.*");
    Cfg.AreaEnabled[0] = Cfg.AreaEnabled[1] = Cfg.AreaEnabled[4] = 1;  // Main, Data (empty), Logs (missing)
    Host.DataPath.Assign(Dos(Home / "Data") + "\\");
    Host.LogsPath.Assign(Dos(Home / "Logs") + "\\");
  }
  void TearDown() override {
    fs::current_path("/");
    dos::ResetDosView();
    fs::remove_all(Root);
  }
  void Archive() { ArchiveAreas(Cfg, Host, Table, "QMBackup", Runner, Outcome); }
  void Combine() { CombineArchives(Cfg, Table, "QMBackup", Runner, Outcome); }
  std::string B() const { return Dos(Backup) + "\\"; }
  // The archiver as the steps name it: the archiver directory and the program.
  std::string Run() const { return "run " + std::string(Cfg.ArchiverPath.View()) + "PkZip.Exe "; }
};

TEST_F(BackupSteps, AreasRunInOrderReadBackAndMarked) {
  Runner.Listing["Main.Zip"] = {{"Main.Exe", 12}, {"notes.txt", 5}};  // lha's lower case counts
  Archive();
  // Made in the run's own work directory inside the backup directory.
  ASSERT_EQ(Outcome.WorkDir.substr(0, B().size() + 9), B() + "Qmb.Work.");
  EXPECT_EQ(Runner.Calls, (std::vector<std::string>{
                              Run() + "-ex " + Outcome.WorkDir + "Main.Zip " + Dos(Home) + "\\*.*",
                              "7z t Main.Zip", "7z l Main.Zip"}));
  EXPECT_EQ(Outcome.Slot[1].ArchiveSize, 4u);
  EXPECT_EQ(Outcome.Slot[1].Result, SlotResult::Done);
  EXPECT_EQ(Outcome.Slot[1].Files, 2u);
  EXPECT_EQ(Outcome.Slot[1].Bytes, 17u);
  EXPECT_EQ(Outcome.Slot[2].Result, SlotResult::Empty);
  EXPECT_NE(Outcome.Slot[2].Result, SlotResult::Failed);
  EXPECT_EQ(Outcome.Slot[5].Cause, FailCause::DirectoryMissing);
  EXPECT_EQ(Outcome.Slot[5].Detail, (Home / "Logs").string());
  EXPECT_EQ(Outcome.Slot[3].Result, SlotResult::Skipped);
  EXPECT_EQ(screen_cells::Ch(17, 8), 0xFB);   // Main: done
  EXPECT_EQ(screen_cells::Ch(17, 9), 0xF8);   // Data: empty
  EXPECT_EQ(screen_cells::Ch(17, 12), 'x');   // Logs: failed
  EXPECT_EQ(screen_cells::Ch(17, 10), '-');   // File: skipped
}

TEST_F(BackupSteps, ShortOrDamagedAreaArchiveFailsAndGoes) {
  Runner.Listing["Main.Zip"] = {{"Main.Exe", 12}};
  Archive();
  EXPECT_EQ(Outcome.Slot[1].Cause, FailCause::FilesMissing);
  EXPECT_EQ(Outcome.Slot[1].Detail, "1 file is missing from the archive: Notes.Txt");
  EXPECT_FALSE(fs::exists(Backup / "Main.Zip"));

  Outcome = BackupOutcome{};
  Runner.FailTest["Main.Zip"] = true;
  Archive();
  EXPECT_EQ(Outcome.Slot[1].Cause, FailCause::TestFailed);
  EXPECT_FALSE(fs::exists(Backup / "Main.Zip"));
}

TEST_F(BackupSteps, WithoutTheReaderNothingCountsAsGood) {
  Runner.NoReader = true;
  Cfg.AreaEnabled[1] = Cfg.AreaEnabled[4] = 0;
  Archive();
  EXPECT_EQ(Outcome.Slot[1].Cause, FailCause::NoReader);
  EXPECT_NE(Outcome.Slot[1].Detail.find("p7zip-full"), std::string::npos);
  EXPECT_TRUE(Outcome.AnyFailed());
  EXPECT_FALSE(fs::exists(Backup / "Main.Zip"));
}

TEST_F(BackupSteps, HostFilesStayLeftoversGoAndLastCopiesCarriedOver) {
  std::ofstream(Backup / "DATA.ZIP") << "the host's";  // named like an area archive, any case
  std::ofstream(Backup / "QMBackup.Zip") << "previous";
  fs::create_directories(Backup / "Qmb.Work.k1ll3d");  // a killed run's
  std::ofstream(Backup / "Qmb.Work.k1ll3d" / "zi7Ab3Cd") << "half an archive";
  Runner.Listing["Main.Zip"] = {{"Main.Exe", 12}, {"Notes.Txt", 5}};
  Runner.Listing["QMBackup.Zip"] = {{"Main.Zip", 100}, {"Data.Zip", 8}};
  Archive();
  EXPECT_FALSE(fs::exists(Backup / "Qmb.Work.k1ll3d"));
  Runner.Calls.clear();
  Combine();
  EXPECT_EQ(Runner.Calls, (std::vector<std::string>{
                              "7z t QMBackup.Zip", "7z l QMBackup.Zip",    // the previous archive
                              "7z x QMBackup.Zip", "7z t Data.Zip",        // Data's copy
                              Run() + "-ex " + Outcome.WorkDir + "Qmb.New.Zip  Main.Zip  Data.Zip  ",
                              "7z t Qmb.New.Zip", "7z l Qmb.New.Zip"}));
  EXPECT_TRUE(Outcome.Slot[2].Carried);
  EXPECT_EQ(Outcome.Slot[2].ArchiveSize, 8u);
  EXPECT_EQ(Outcome.Slot[2].CarriedDate, "2026-12-21 02:00:00");
  EXPECT_EQ(Outcome.Slot[2].Result, SlotResult::Empty);
  EXPECT_EQ(Outcome.Slot[CombinedSlot].Result, SlotResult::Done);
  EXPECT_EQ(screen_cells::Ch(28, 13), 0xFB);
  std::ifstream in(Backup / "QMBackup.Zip");
  std::string body;
  std::getline(in, body);
  EXPECT_EQ(body, "fake");   // the new archive replaced the previous one
  std::ifstream host(Backup / "DATA.ZIP");
  std::getline(host, body);
  EXPECT_EQ(body, "the host's");
}

TEST_F(BackupSteps, AnAreaArchiveThatVanishedFailsTheCombinedArchive) {
  std::ofstream(Backup / "QMBackup.Zip") << "previous";
  std::ofstream(Home / "Data" / "Users.Dat") << "users";
  Runner.Listing["Main.Zip"] = {{"Main.Exe", 12}, {"Notes.Txt", 5}};
  Runner.Listing["Data.Zip"] = {{"Users.Dat", 5}};
  Cfg.AreaEnabled[4] = 0;
  Archive();
  ASSERT_EQ(Outcome.Slot[2].Result, SlotResult::Done);
  for (auto& e : fs::recursive_directory_iterator(Backup))  // from the work directory, meanwhile
    if (e.path().filename() == "Data.Zip") fs::remove(e.path());
  Combine();
  EXPECT_EQ(Outcome.Slot[CombinedSlot].Cause, FailCause::FilesMissing);
  EXPECT_NE(Outcome.Slot[CombinedSlot].Detail.find("Data.Zip"), std::string::npos);
  std::ifstream in(Backup / "QMBackup.Zip");
  std::string body;
  std::getline(in, body);
  EXPECT_EQ(body, "previous");
}

TEST_F(BackupSteps, CombinedArchiveThatFailsItsTestKeepsThePreviousOne) {
  std::ofstream(Backup / "QMBackup.Zip") << "previous";
  Runner.Listing["Main.Zip"] = {{"Main.Exe", 12}, {"Notes.Txt", 5}};
  Cfg.AreaEnabled[1] = Cfg.AreaEnabled[4] = 0;
  Archive();
  Runner.FailTest["Qmb.New.Zip"] = true;
  Combine();
  EXPECT_EQ(Outcome.Slot[CombinedSlot].Cause, FailCause::TestFailed);
  EXPECT_EQ(screen_cells::Ch(28, 13), 'x');
  EXPECT_FALSE(fs::exists(Backup / "Qmb.New.Zip"));
  std::ifstream in(Backup / "QMBackup.Zip");
  std::string body;
  std::getline(in, body);
  EXPECT_EQ(body, "previous");
}

}  // namespace
