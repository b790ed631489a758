// SPDX-License-Identifier: MIT
// host_config.h: the host's own configuration record, "Config.Qm"
// (7076 bytes). Only the seven directories below are this program's
// concern; every other byte is kept as read and never written back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/lstring.h"

struct HostConfig {
  std::uint8_t Reserved0[2];
  LString<79> DataPath;
  LString<79> TextPath;
  LString<79> LangPath;
  LString<79> MenuPath;
  LString<79> LogsPath;     // also where "Sysop.Log" lies
  LString<79> MsgsPath;
  std::uint8_t Reserved482[804 - 482];
  // Unlike the six above, the record gives this field no fixed width: its
  // length byte may name up to 255 characters.
  LString<255> FilePath;
  std::uint8_t Reserved1060[7076 - 1060];
};

static_assert(sizeof(HostConfig) == 7076);
static_assert(offsetof(HostConfig, DataPath) == 2);
static_assert(offsetof(HostConfig, TextPath) == 82);
static_assert(offsetof(HostConfig, LangPath) == 162);
static_assert(offsetof(HostConfig, MenuPath) == 242);
static_assert(offsetof(HostConfig, LogsPath) == 322);
static_assert(offsetof(HostConfig, MsgsPath) == 402);
static_assert(offsetof(HostConfig, FilePath) == 804);

extern HostConfig HostCfg;

// Read Config.HostPath + "Config.Qm" into HostCfg. Ends the process with
// exit code 1 and its notice when the file is missing, 5 after about ten
// seconds of denied access, 100 for a file shorter than the record.
void LoadHostConfig();
