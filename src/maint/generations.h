// SPDX-License-Identifier: MIT
// generations.h: how many backups the settings keep, said in words.
//
// With Dated Backups off (or a name given with -B) each run replaces the
// one combined archive: one generation. With Dated Backups on each day
// makes its own QMB-MMDD archive (a second run that day replaces it), and
// after a clean run the purge deletes those last written before 00:00 of
// the day Days to Keep days ago: tonight's and those of the Days to Keep
// days before it stay, Days to Keep + 1 nights. Days to Keep 0 purges
// nothing: one a day, until the disk is full (the name of a day comes back
// a year later and replaces that day's archive).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The settings that decide it: Dated Backups, Days to Keep, the name given
// with -B (empty when none) and the archiver's extension ("Zip").
struct KeptSettings {
  bool Dated = false;
  std::uint8_t DaysToKeep = 0;
  std::string_view GivenName;
  std::string_view Extension;
};

// How many nights of backups the settings keep: 1 for one archive
// replaced by every run, DaysToKeep + 1 with dated backups, 0 for no limit
// (dated backups never purged).
unsigned NightsKept(const KeptSettings& settings);

// One line that says it and how to keep more (or fewer): "one: each run
// replaces QMBackup.Zip; Dated Backups on and Days to Keep 7 would keep 8
// nights (qmbackup -C)", "8 nights: Dated Backups on makes one QMB-MMDD.Zip
// a day and Days to Keep 7 keeps tonight's and those of the 7 days
// before", ...
std::string KeptText(const KeptSettings& settings);
