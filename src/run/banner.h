// SPDX-License-Identifier: MIT
// banner.h: the three lines the program opens and closes with.
#pragma once

// Light cyan name and version, cyan rights notice, dark grey release line;
// leaves the text colour at 8.
void ShowBanner();
