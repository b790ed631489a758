// SPDX-License-Identifier: MIT
// plain_config.cpp: QmBackup.Cfg read whole or explained.
#include "run/plain_config.h"

#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/dos_path_explain.h"

// Checks what the path leads to before reading, then reads the file's bytes straight over config,
// so the struct's memory layout is the file's format. On false, why holds the reason and config is
// not to be relied on; on true, why is left untouched.
bool ReadPlainConfig(BackupConfig& config, std::string& why) {
  constexpr std::string_view File = "QmBackup.Cfg";
  const dos::PathReport report = dos::ExplainDosPath(File);
  if (report.State != dos::PathState::Exists || report.IsDir || !report.Special.empty()) {
    why = report.State == dos::PathState::Exists && report.IsDir ? report.Host + ": a directory, not a file"
                                                                 : report.Text();
    return false;
  }
  std::size_t got = 0;
  if (const int err = dos::ReadRecord(File, &config, sizeof config, got); err != dos::Ok) {
    why = report.Host + ": cannot be read (DOS error " + std::to_string(err) + ")";
    return false;
  }
  // A read can succeed and still come up short; the fields past got bytes would then not come from
  // the file. Only too few bytes are refused here.
  if (got < sizeof config) {
    why = report.Host + ": damaged, " + std::to_string(got) + " bytes of " + std::to_string(sizeof config);
    return false;
  }
  return true;
}
