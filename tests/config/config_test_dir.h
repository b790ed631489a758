// SPDX-License-Identifier: MIT
// config_test_dir.h: a real temporary directory for the configuration file
// tests, mapped as drive D: and made the working directory, with QUILLMAR
// cleared and the records zeroed as at the start of the program.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "../platform/dos_test_dir.h"
#include "config/backup_config.h"
#include "config/host_config.h"

class ConfigTestDir : public DosTestDir {
 protected:
  void SetUp() override {
    DosTestDir::SetUp();
    ::unsetenv("QUILLMAR");
    Config = BackupConfig{};
    HostCfg = HostConfig{};
  }
  void TearDown() override {
    ::unsetenv("QUILLMAR");
    ::unsetenv("QMB_DRIVE_C");
    DosTestDir::TearDown();
  }

  void WriteBytes(const std::string& rel, const std::vector<std::uint8_t>& bytes) const {
    std::ofstream(Host(rel), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<std::uint8_t> ReadBytes(const std::string& rel) const {
    std::string s = Slurp(rel);
    return std::vector<std::uint8_t>(s.begin(), s.end());
  }
};

// Place a length-prefixed text at offset: the length byte, then the characters.
inline void PutText(std::vector<std::uint8_t>& rec, std::size_t offset, std::string_view text) {
  rec[offset] = static_cast<std::uint8_t>(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) rec[offset + 1 + i] = static_cast<std::uint8_t>(text[i]);
}
