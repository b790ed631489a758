// SPDX-License-Identifier: MIT
// offsite_copy.cpp: the off-site step, one rclone run per action.
//
// Each action is one short rclone command rather than a sync: the program
// knows which file is new and which are old, and a sync would also delete
// there whatever is missing here, so that a wrecked local set would wreck
// the off-site one with it.
#include "offsite/offsite_copy.h"

#include <string_view>
#include <vector>

#include "backup/report_text.h"
#include "config/backup_names.h"
#include "console/run_output.h"
#include "maint/purge.h"
#include "offsite/offsite_target.h"
#include "offsite/rclone_run.h"
#include "offsite/remote_listing.h"
#include "platform/dos_clock.h"
#include "platform/dos_error.h"
#include "platform/terminal.h"
#include "platform/text.h"

namespace {

// The hashes a check asks the remote for, in turn: MD5, which S3 keeps and
// an SFTP server computes, then SHA-1, which B2 keeps. The check guards
// against a copy damaged or cut on its way, not against an attacker.
constexpr const char* CheckedHashes[] = {"md5", "sha1"};

struct Step {
  OffsiteOutcome& Outcome;

  void Line(std::string_view text) { RunLine(LineKind::Info, text); }

  // The step failed with why; rclone's last lines (if it ran) go with it.
  void Fail(OffsiteStep step, std::string why, const RcloneRun* run = nullptr) {
    Outcome.State = OffsiteState::Failed;
    Outcome.Step = step;
    if (run && run->Run.Error == dos::FileNotFound)
      why = "rclone is not installed: install the Debian package " + std::string(RclonePackage) +
            " (apt install " + RclonePackage + ")";
    else if (run && run->Run.Error != 0)
      why += ": rclone could not be started (DOS error " + std::to_string(run->Run.Error) + ")";
    else if (run && run->Run.Signal != 0)
      why += ": rclone was stopped by signal " + std::to_string(run->Run.Signal);
    else if (run && run->Run.ExitStatus != 0)
      why += ": rclone ended with exit status " + std::to_string(run->Run.ExitStatus);
    Outcome.Reason = std::move(why);
    if (run) Outcome.LastLines = run->LastLines();
  }
};

std::string Upper(std::string_view s) {
  std::string up(s);
  for (char& c : up) c = AsciiUpper(c);
  return up;
}

bool Check(ChildRunner& runner, const OffsiteJob& job, const std::string& temp, Step& step) {
  OffsiteOutcome& o = step.Outcome;
  // The remote's own hash where it keeps one, asked for one type at a time:
  // an SFTP server reads the whole file for each type it is asked for. A
  // remote that keeps neither (an encrypting remote keeps none of the plain
  // file) has the copy read back through rclone and hashed as it comes.
  std::string type, remoteHash;
  RemoteEntry there;
  for (const char* candidate : CheckedHashes) {
    const RcloneRun stat = RunRclone(runner, {"lsjson", "--stat", "--hash-type", candidate, temp});
    if (!stat.Ok()) {
      step.Fail(OffsiteStep::Check, "the copy cannot be looked at there", &stat);
      return false;
    }
    if (!ParseEntry(stat.Out, there) || there.IsDir) {
      step.Fail(OffsiteStep::Check, "rclone's answer about the copy there cannot be read", &stat);
      return false;
    }
    if (there.Size != job.Size) {
      step.Fail(OffsiteStep::Check, "the copy there has " + CountText(there.Size) + " bytes, the archive here " +
                                        CountText(job.Size));
      return false;
    }
    if (auto it = there.Hashes.find(candidate); it != there.Hashes.end()) {
      type = candidate;
      remoteHash = it->second;
      for (char& c : remoteHash) c = static_cast<char>(c >= 'A' && c <= 'F' ? c + 32 : c);
      break;
    }
  }
  if (type.empty()) {
    type = CheckedHashes[0];
    const RcloneRun back = RunRclone(runner, {"hashsum", type, "--download", temp});
    remoteHash = HashsumDigest(back.Out);
    if (!back.Ok() || remoteHash.empty()) {
      step.Fail(OffsiteStep::Check, "the copy there cannot be read back", &back);
      return false;
    }
  }
  const RcloneRun here = RunRclone(runner, {"hashsum", type, job.LocalFile});
  const std::string localHash = HashsumDigest(here.Out);
  if (!here.Ok() || localHash.empty()) {
    step.Fail(OffsiteStep::Check, "the archive here cannot be hashed", &here);
    return false;
  }
  if (localHash != remoteHash) {
    step.Fail(OffsiteStep::Check, "the copy there differs from the archive here (" + Upper(type) + " " +
                                      remoteHash + " there, " + localHash + " here)");
    return false;
  }
  o.HashType = type;
  o.Hash = localHash;
  step.Line("Off-site check: " + temp + " has the size and the " + Upper(type) + " hash of " + job.Name +
            " here");
  return true;
}

bool Purge(ChildRunner& runner, const OffsiteJob& job, Step& step) {
  OffsiteOutcome& o = step.Outcome;
  const RcloneRun list = RunRclone(runner, {"lsjson", "--files-only", job.Remote});
  std::vector<RemoteEntry> entries;
  if (!list.Ok()) {
    step.Fail(OffsiteStep::Purge, "the remote cannot be listed for its purge", &list);
    return false;
  }
  if (!ParseListing(list.Out, entries)) {
    step.Fail(OffsiteStep::Purge, "rclone's listing of the remote cannot be read", &list);
    return false;
  }
  std::vector<DatedFile> dated;
  for (const RemoteEntry& e : entries)
    if (!e.IsDir && IsDatedArchive(e.Name)) dated.push_back({e.Name, dos::LocalWallSeconds(e.ModTime)});
  o.Purged = true;
  for (const std::string& name : OldDated(dated, job.Cutoff)) {
    const RcloneRun gone = RunRclone(runner, {"deletefile", RemoteFile(job.Remote, name)});
    if (!gone.Ok()) {
      step.Fail(OffsiteStep::Purge, "the old backup " + name + " cannot be deleted there", &gone);
      return false;
    }
    o.PurgedNames.push_back(name);
    step.Line("Off-site purge: deleted old backup " + name + " there");
  }
  if (o.PurgedNames.empty()) step.Line("Off-site purge: nothing there is old enough to go");
  return true;
}

}  // namespace

const char* StepName(OffsiteStep step) {
  switch (step) {
    case OffsiteStep::Copy: return "copy";
    case OffsiteStep::Check: return "check";
    case OffsiteStep::Rename: return "rename";
    case OffsiteStep::Purge: return "purge";
    case OffsiteStep::None: break;
  }
  return "none";
}

const char* StateName(OffsiteState state) {
  switch (state) {
    case OffsiteState::NotRun: return "not-run";
    case OffsiteState::Done: return "done";
    case OffsiteState::Failed: return "failed";
    case OffsiteState::Off: break;
  }
  return "off";
}

OffsiteOutcome CopyOffsite(ChildRunner& runner, const OffsiteJob& job) {
  const std::uint64_t startMs = term::NowMs();
  OffsiteOutcome o;
  o.Remote = job.Remote;
  o.Name = job.Name;
  o.Size = job.Size;
  o.Destination = RemoteFile(job.Remote, job.Name);
  Step step{o};
  const std::string temp = RemoteFile(job.Remote, TempArchiveName(job.Extension));

  // Always sent whole (--ignore-times): a copy left there by an earlier
  // failed night may have this one's size and time.
  const RcloneRun copy = RunRclone(runner, {"copyto", "--ignore-times", job.LocalFile, temp});
  if (!copy.Ok()) {
    step.Fail(OffsiteStep::Copy, "the copy of " + job.Name + " to " + temp + " failed", &copy);
  } else {
    step.Line("Off-site copy: " + job.Name + " sent to " + temp + ", " + SizeText(job.Size));
    if (Check(runner, job, temp, step)) {
      const RcloneRun moved = RunRclone(runner, {"moveto", temp, o.Destination});
      if (!moved.Ok()) {
        step.Fail(OffsiteStep::Rename, "the checked copy cannot be put in place as " + o.Destination, &moved);
      } else {
        step.Line("Off-site rename: " + temp + " put in place as " + job.Name);
        if (!job.Purge || Purge(runner, job, step)) o.State = OffsiteState::Done;
      }
    }
  }
  o.ElapsedMs = term::NowMs() - startMs;
  if (o.State == OffsiteState::Failed) {
    RunLine(LineKind::Failure, OffsiteClosingLine(o));
    for (const std::string& line : o.LastLines) RunLine(LineKind::Failure, "  rclone: " + line);
  }
  return o;
}

std::string OffsiteClosingLine(const OffsiteOutcome& o) {
  switch (o.State) {
    case OffsiteState::Done:
      return "Off-site copy complete: " + o.Name + " is at " + o.Destination + ", " + SizeText(o.Size) +
             ", checked by " + Upper(o.HashType) + ", " + SecondsText(o.ElapsedMs);
    case OffsiteState::Failed:
      return "Off-site copy FAILED at the " + std::string(StepName(o.Step)) + ": " + o.Reason +
             (o.Step == OffsiteStep::Purge ? "; the backup here is made and verified, the new copy is in place there"
                                           : "; the backup here is made and verified, the copy there is as it was");
    case OffsiteState::NotRun:
      return "Off-site copy not made: " + o.Reason;
    case OffsiteState::Off:
      break;
  }
  return {};
}
