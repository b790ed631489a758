// sysop_log.h: the framed entry appended to the host's "Sysop.Log".
#pragma once

#include "config/host_config.h"

// backupFailed: the run's archiver work failed; line 5 then says so.
void WriteSysopLog(HostConfig hostCfg, bool backupFailed);
