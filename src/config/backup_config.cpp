// SPDX-License-Identifier: MIT
// backup_config.cpp: the program's own settings and "QmBackup.Cfg".
//
// The file is the byte image of Config: 522 bytes, nothing before or after.
// It is read and written whole, leftover bytes past a text's length
// included, so loading and saving without a change gives back the same
// file. Only the configuration editor saves it.
#include "config/backup_config.h"

#include "config/record_file.h"
#include "console/crt.h"
#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/path_helpers.h"
#include "runtime/run_error.h"

BackupConfig Config;

namespace {

constexpr const char* FallbackHostPath = "C:\\Quillmar\\";

}  // namespace

void DefaultConfig() {
  // Start from zeros, as a new record did in the DOS program's cleared data
  // area: the bytes past every text's length are then zero as well.
  Config = BackupConfig{};
  Config.ConfigRevision = 14;

  // Chosen before it is stored, so that a long rejected QUILLMAR leaves no
  // characters behind the fallback's.
  LString<255> env;
  dos::GetEnv("QUILLMAR", env);
  LString<79> home = WithBackslash(env.View());
  if (!DirExists(home.View()) || home.Length() < 3) home.Assign(FallbackHostPath);
  Config.HostPath.Assign(home.View());

  Config.BackupPath.Assign("C:\\QMBackup\\");
  Config.DatedBackups = 0;
  Config.DaysToKeep = 0;
  Config.ArchiverIndex = 1;
  Config.ArchiverPath.Assign(Config.HostPath.View()).Append("Archive\\");
  Config.ScreenFades = 1;
  for (int n = 0; n < 8; ++n) {
    Config.AreaEnabled[n] = 1;
    Config.AreaMask[n].Assign("*.*");
  }
  Config.ExtraPath1.Clear();
  Config.ExtraPath2.Clear();
}

void LoadConfig(std::string_view fileName) {
  static constexpr RecordRemedy Remedy{
      "Delete it and run QMBACKUP -C to create a new one.",
      "Check that the file may be read and that no other program holds it."};
  BackupConfig loaded;
  if (!FileExists(fileName) ||
      ReadWholeRecord(fileName, &loaded, sizeof loaded, Remedy) != dos::Ok) {
    WriteFileNotice("Configuration file not found!", WhereIsFile(fileName), "Run QMBACKUP -C to create one.");
    Halt(1);
  }
  Config = loaded;
}

int SaveConfig(std::string_view fileName) {
  // A denial that lasts (a read-only file) is given up after about ten
  // seconds and returned, so the caller can say that nothing was saved.
  int err = dos::WriteRecordAtomic(fileName, &Config, sizeof Config);
  for (unsigned waited = 0; err == dos::AccessDenied && waited < RetryLimitMs;
       waited += RetryDelayMs) {
    crt::Delay(RetryDelayMs);
    err = dos::WriteRecordAtomic(fileName, &Config, sizeof Config);
  }
  return err;
}
