// SPDX-License-Identifier: MIT
// config_editor.h: the full-screen form that creates and changes
// "QmBackup.Cfg" (-C). Never returns: ends the process with exit code 0.
#pragma once

[[noreturn]] void ConfigEditor();
