// SPDX-License-Identifier: MIT
// host_config.cpp: the host's "Config.Qm", read once at the start of a
// backup run. The file is the host's: it is opened for reading only and
// never written.
#include "config/host_config.h"

#include "config/backup_config.h"
#include "config/record_file.h"
#include "console/crt.h"
#include "platform/dos_error.h"
#include "platform/path_helpers.h"
#include "runtime/run_error.h"

HostConfig HostCfg;

void LoadHostConfig() {
  static constexpr RecordRemedy Remedy{
      "Check the Host Path set with QMBACKUP -C, or restore the host's Config.Qm.",
      "Check that the file may be read and that no other program holds it."};
  LString<255> fileName = MakeLString<255>(Config.HostPath.View());
  fileName.Append("Config.Qm");
  if (!FileExists(fileName.View()) ||
      ReadWholeRecord(fileName.View(), &HostCfg, sizeof HostCfg, Remedy) != dos::Ok) {
    crt::WriteLn();
    crt::TextColor(11);
    crt::Write("        ");
    crt::Write(fileName.View());
    crt::WriteLn(" not found!");
    crt::Write("        ");
    crt::WriteLn(WhereIsFile(fileName.View()));
    crt::WriteLn();
    Halt(1);
  }
}
