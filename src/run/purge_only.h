// SPDX-License-Identifier: MIT
// purge_only.h: the run of -M, a purge of old dated archives and nothing else.
#pragma once

// Loads "QmBackup.Cfg", takes the run lock and purges; ends the process
// (0, 2 when no purge age is set, or as LoadConfig and the lock end it).
[[noreturn]] void PurgeOnlyRun();
