// SPDX-License-Identifier: MIT
// Tests of the run's result for programs: the JSON object read back with
// the same library, its keys and their types for a good run, a failed one
// and one that never reached the backup; the metrics and the times they
// keep from run to run.
#include "report/run_report.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// Each test fills a report by hand, turns it into text with RunJson or MetricsText and checks what
// a reading program would find there. GoodRun writes its sample into the caller's outcome and
// returns a report that only points to it, so the outcome must outlive the report, and a change
// made to it after the call still shows in the JSON. The metrics test goes full circle: the text
// made from one run is read by KeptTimesIn, and those times go into KeptAfter for the next run.
RunReport GoodRun(BackupOutcome& outcome) {
  outcome.CombinedName = "QMB-1225.Zip";
  for (int n = 1; n <= AreaCount; ++n) outcome.Slot[n].Result = SlotResult::Skipped;
  // The loop above marked this slot as skipped; a fresh SlotReport clears that before the finished
  // area is filled in, so the loop has to come first.
  outcome.Slot[1] = SlotReport{};
  outcome.Slot[1].Result = SlotResult::Done;
  outcome.Slot[1].Files = 3;
  outcome.Slot[1].Bytes = 7000;
  outcome.Slot[1].ArchiveSize = 400;
  outcome.Slot[2].Result = SlotResult::Empty;
  // A carried area keeps its own state: the JSON says "empty" and gives the carried date beside
  // it.
  outcome.Slot[2].Carried = true;
  outcome.Slot[2].CarriedDate = "2026-12-24 02:00:00";
  outcome.Slot[CombinedSlot].Result = SlotResult::Done;
  outcome.Slot[CombinedSlot].ArchiveSize = 650;
  RunReport r;
  r.ExitCode = 0;
  r.StartedAt = 1798164000;
  r.EndedAt = 1798164006;
  // Differs on purpose from EndedAt minus StartedAt, which is 6 seconds: the 6200 in the JSON and
  // the 6.200 in the metrics can come only from this field.
  r.DurationMs = 6200;
  r.BackupDir = "/srv/bk";
  r.Backup = &outcome;
  r.Offsite.State = OffsiteState::Done;
  r.Offsite.Remote = "nas:bbs";
  r.Offsite.Name = "QMB-1225.Zip";
  r.Offsite.Destination = "nas:bbs/QMB-1225.Zip";
  r.Offsite.Size = 650;
  r.Offsite.HashType = "sha1";
  r.Offsite.Hash = "738616e6a797964fb76c607389aad36760044bad";
  r.Offsite.PurgedNames = {"QMB-1201.Zip"};
  return r;
}

TEST(RunJsonTest, AGoodRunReadsBack) {
  BackupOutcome outcome;
  const RunReport r = GoodRun(outcome);
  const std::string text = RunJson(r);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  // The first newline found is also the last character, so none stands inside the object and a
  // reader can take the output line by line.
  EXPECT_EQ(text.find('\n'), text.size() - 1);  // one line
  const json j = json::parse(text);
  EXPECT_EQ(j["program"], "qmbackup");
  EXPECT_EQ(j["command"], "backup");
  EXPECT_EQ(j["exit_code"], 0);
  EXPECT_EQ(j["result"], "ok");
  EXPECT_EQ(j["duration_ms"], 6200);
  EXPECT_TRUE(j["started"].is_string());
  // Slot 1 alone holds files here, so the totals equal its 3 files and 7000 bytes.
  EXPECT_EQ(j["files"], 3);
  EXPECT_EQ(j["bytes"], 7000);
  EXPECT_EQ(j["files_left_out"], 0);
  EXPECT_EQ(j["archive"]["name"], "QMB-1225.Zip");
  EXPECT_EQ(j["archive"]["path"], "/srv/bk/QMB-1225.Zip");
  EXPECT_EQ(j["archive"]["state"], "done");
  // The combined archive's own size, not the 400 of the one area's archive.
  EXPECT_EQ(j["archive"]["size"], 650);
  // Skipped areas are listed too. The array counts from 0 and the slots from 1: areas[0] is
  // Slot[1] and areas[9] is Slot[10].
  ASSERT_EQ(j["areas"].size(), 10u);
  EXPECT_EQ(j["areas"][0]["name"], "Main");
  EXPECT_EQ(j["areas"][0]["state"], "done");
  EXPECT_EQ(j["areas"][0]["archive_size"], 400);
  EXPECT_TRUE(j["areas"][0]["cause"].is_null());
  EXPECT_EQ(j["areas"][1]["state"], "empty");
  EXPECT_EQ(j["areas"][1]["carried"], true);
  EXPECT_EQ(j["areas"][1]["carried_date"], "2026-12-24 02:00:00");
  // Null, not 0, tells an area without an archive from one whose archive has a size.
  EXPECT_TRUE(j["areas"][1]["archive_size"].is_null());
  EXPECT_EQ(j["areas"][9]["name"], "Extra2");
  EXPECT_EQ(j["offsite"]["state"], "done");
  EXPECT_EQ(j["offsite"]["destination"], "nas:bbs/QMB-1225.Zip");
  EXPECT_EQ(j["offsite"]["hash_type"], "sha1");
  EXPECT_EQ(j["offsite"]["purged"], json::array({"QMB-1201.Zip"}));
  EXPECT_TRUE(j["offsite"]["failed_step"].is_null());
  EXPECT_TRUE(j["checks"].is_array());
  EXPECT_EQ(j["lines"], json::array());
}

// Every key is there whatever the run did, so that a script need not
// test for one; what does not apply is null or an empty list.
TEST(RunJsonTest, TheSameKeysForEveryRun) {
  BackupOutcome outcome;
  const json good = json::parse(RunJson(GoodRun(outcome)));
  // No Backup is set in this report, which is why archive and files come out null and areas as an
  // empty list.
  RunReport stopped;
  stopped.ExitCode = 1;
  const json early = json::parse(RunJson(stopped));
  // Equal sizes together with every key of the good run found in the early one prove that the two
  // key sets are the same.
  ASSERT_EQ(good.size(), early.size());
  for (auto it = good.begin(); it != good.end(); ++it) EXPECT_TRUE(early.contains(it.key())) << it.key();
  EXPECT_EQ(early["result"], "refused");
  EXPECT_TRUE(early["archive"].is_null());
  EXPECT_TRUE(early["files"].is_null());
  EXPECT_EQ(early["areas"], json::array());
  EXPECT_EQ(early["offsite"]["state"], "off");
  EXPECT_EQ(early["offsite"].size(), good["offsite"].size());
}

TEST(RunJsonTest, AFailedAreaAndAFailedCopy) {
  BackupOutcome outcome;
  RunReport r = GoodRun(outcome);
  // Made after GoodRun has returned, yet seen by RunJson through the report's pointer; it turns
  // slot 2 from empty into failed.
  outcome.Fail(2, FailCause::DirectoryMissing, {}, "/srv/bbs/Data");
  OmittedFile f = Omitted("Secret.Dat", OmitCause::Unreadable);
  outcome.Slot[1].Omitted.push_back(f);
  r.ExitCode = 10;
  // Clears the destination, name and hash left by GoodRun; without this the check for a null
  // destination below would fail.
  r.Offsite = {};
  r.Offsite.State = OffsiteState::Failed;
  r.Offsite.Step = OffsiteStep::Copy;
  r.Offsite.Remote = "nas:bbs";
  r.Offsite.Reason = "the copy failed";
  r.Offsite.LastLines = {"ERROR : Failed to copy: permission denied"};
  const json j = json::parse(RunJson(r));
  EXPECT_EQ(j["result"], "failed");
  EXPECT_EQ(j["areas"][1]["state"], "failed");
  EXPECT_EQ(j["areas"][1]["cause"], "directory-missing");
  EXPECT_EQ(j["areas"][1]["detail"], "/srv/bbs/Data");
  // The same key is a number at the top level and a list of objects inside an area.
  EXPECT_EQ(j["files_left_out"], 1);
  EXPECT_EQ(j["areas"][0]["files_left_out"][0]["name"], "Secret.Dat");
  EXPECT_EQ(j["areas"][0]["files_left_out"][0]["cause"], "unreadable");
  EXPECT_EQ(j["offsite"]["state"], "failed");
  EXPECT_EQ(j["offsite"]["failed_step"], "copy");
  EXPECT_EQ(j["offsite"]["rclone_lines"][0], "ERROR : Failed to copy: permission denied");
  EXPECT_TRUE(j["offsite"]["destination"].is_null());
}

TEST(RunJsonTest, TheRunsLinesAndChecks) {
  RunReport r;
  r.Command = "restore";
  // The quotes here and the backslashes in the check below need escaping in JSON; parsing the text
  // back shows that they survive.
  r.Lines = {{"info", "Restored Main: 2 files"}, {"warning", "Skipped \"../x\""}};
  r.Checks = {{"ok", "Backup Directory", "C:\\BK\\ = /bk: exists, writable"}};
  const json j = json::parse(RunJson(r));
  EXPECT_EQ(j["command"], "restore");
  EXPECT_EQ(j["lines"][0]["kind"], "info");
  EXPECT_EQ(j["lines"][1]["text"], "Skipped \"../x\"");
  EXPECT_EQ(j["checks"][0]["verdict"], "ok");
  EXPECT_EQ(j["checks"][0]["what"], "Backup Directory");
  EXPECT_EQ(j["listed"], json::array());
}

TEST(RunJsonTest, AListedArchive) {
  RunReport r;
  r.Command = "list";
  ListedArchive a;
  a.Name = "QMB-1225.Zip";
  a.Path = "/srv/bk/QMB-1225.Zip";
  a.Modified = "2026-12-25 02:00";
  a.Size = 650;
  ListedArea main;
  main.Name = "Main";
  main.Member = "Main.Zip";
  main.FilesListed = true;
  // The link has an empty date, which must come out as null and not as an empty string.
  main.Files = {{"Bbs.Exe", "2026-12-24 10:00:00", 9, false}, {"Link", "", 0, true}};
  ListedArea data;
  data.Name = "Data";
  data.Member = "Data.Zip";
  data.FilesListed = true;
  // With a cause set, files is null even though FilesListed is true, so a damaged member can't be
  // mistaken for an empty one.
  data.Cause = "its data are damaged";
  a.Areas = {main, data};
  r.Listed = {a};
  const json j = json::parse(RunJson(r));
  EXPECT_EQ(j["listed"][0]["name"], "QMB-1225.Zip");
  EXPECT_EQ(j["listed"][0]["size"], 650);
  EXPECT_EQ(j["listed"][0]["areas"][0]["files"][0]["name"], "Bbs.Exe");
  EXPECT_TRUE(j["listed"][0]["areas"][0]["files"][1]["modified"].is_null());
  EXPECT_EQ(j["listed"][0]["areas"][0]["files"][1]["link"], true);
  EXPECT_TRUE(j["listed"][0]["areas"][1]["files"].is_null());
  EXPECT_EQ(j["listed"][0]["areas"][1]["cause"], "its data are damaged");
}

TEST(RunJsonTest, ANameThatIsNoUtf8IsStillJson) {
  BackupOutcome outcome;
  RunReport r = GoodRun(outcome);
  // A lone 0x82 byte is not valid UTF-8; it comes out as the replacement character U+FFFD, the
  // bytes EF BF BD, and the rest of the name stays.
  outcome.Slot[1].Omitted.push_back(Omitted("Caf\x82.Dat", OmitCause::Unreadable));
  const json j = json::parse(RunJson(r));
  EXPECT_EQ(j["areas"][0]["files_left_out"][0]["name"], "Caf\xEF\xBF\xBD.Dat");
}

TEST(RunJsonTest, TheArchivesCodePageNameIsGivenInUtf8) {
  BackupOutcome outcome;
  RunReport r = GoodRun(outcome);
  outcome.CombinedName = "\x8E\x8E.Zip";  // -B with two A-umlauts, as the record holds them
  const json j = json::parse(RunJson(r));
  // Unlike an omitted file's name, this one is converted: each 0x8E of code page 437 becomes C3
  // 84, in the path as well.
  EXPECT_EQ(j["archive"]["name"], "\xC3\x84\xC3\x84.Zip");
  EXPECT_EQ(j["archive"]["path"], "/srv/bk/\xC3\x84\xC3\x84.Zip");
}

TEST(RunJsonTest, ResultWords) {
  // 143 is 128 plus SIGTERM's 15. The last two codes, 5 and 101, show the word for a code that has
  // none of its own.
  const std::pair<int, const char*> cases[] = {{0, "ok"},          {1, "refused"},        {2, "no-purge-age"},
                                               {10, "failed"},     {11, "files-left-out"}, {12, "offsite-failed"},
                                               {33, "locked"},     {255, "interrupted"},   {143, "interrupted"},
                                               {5, "stopped"},     {101, "stopped"}};
  for (const auto& [code, word] : cases) EXPECT_STREQ(ResultWord(code), word) << code;
}

TEST(MetricsTest, TextAndTheTimesKept) {
  BackupOutcome outcome;
  RunReport r = GoodRun(outcome);
  const KeptTimes kept = KeptAfter(r, {});
  EXPECT_EQ(kept.LastSuccess, r.EndedAt);
  EXPECT_EQ(kept.LastBackup, r.EndedAt);
  EXPECT_EQ(kept.LastOffsite, r.EndedAt);
  const std::string text = MetricsText(r, kept);
  // The newline in front ties the match to the start of a line, and the one behind it to the whole
  // value.
  EXPECT_NE(text.find("\nqmbackup_last_run_exit_code 0\n"), std::string::npos);
  EXPECT_NE(text.find("\nqmbackup_last_run_duration_seconds 6.200\n"), std::string::npos);
  EXPECT_NE(text.find("\nqmbackup_last_run_archive_bytes 650\n"), std::string::npos);
  EXPECT_NE(text.find("\nqmbackup_last_run_offsite_ok 1\n"), std::string::npos);
  EXPECT_NE(text.find("# TYPE qmbackup_last_success_timestamp_seconds gauge\n"), std::string::npos);
  const KeptTimes read = KeptTimesIn(text);
  EXPECT_EQ(read.LastSuccess, kept.LastSuccess);
  EXPECT_EQ(read.LastBackup, kept.LastBackup);
  EXPECT_EQ(read.LastOffsite, kept.LastOffsite);

  // A failed night keeps the last success of an earlier one; an off-site
  // failure still counts as a backup made here.
  r.ExitCode = 12;
  // One day later, so that a time taken from this run can be told from one kept from the last.
  r.EndedAt += 86400;
  r.Offsite.State = OffsiteState::Failed;
  const KeptTimes next = KeptAfter(r, read);
  EXPECT_EQ(next.LastSuccess, kept.LastSuccess);
  EXPECT_EQ(next.LastBackup, r.EndedAt);
  EXPECT_EQ(next.LastOffsite, kept.LastOffsite);
  r.ExitCode = 10;
  EXPECT_EQ(KeptAfter(r, read).LastBackup, kept.LastBackup);
  EXPECT_EQ(KeptTimesIn("").LastSuccess, 0);
  // A longer name that merely starts with the wanted one must not match, and a value that is no
  // number reads as 0, like a missing one.
  EXPECT_EQ(KeptTimesIn("qmbackup_last_success_timestamp_seconds_x 5\nqmbackup_last_success_timestamp_seconds oops\n")
                .LastSuccess,
            0);
}

}  // namespace
