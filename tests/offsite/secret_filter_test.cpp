// SPDX-License-Identifier: MIT
// Tests of the masking of secrets in rclone's lines.
#include "offsite/secret_filter.h"

#include <gtest/gtest.h>

namespace {

TEST(SecretFilterTest, Lines) {
  struct Case {
    const char* line;
    const char* shown;
  } cases[] = {
      {"Failed to copy: dial tcp 127.0.0.1:2022: connect: connection refused",
       "Failed to copy: dial tcp 127.0.0.1:2022: connect: connection refused"},
      {"couldn't connect to sftp://qmb:hunter2@127.0.0.1:2022/backups",
       "couldn't connect to sftp://qmb:***@127.0.0.1:2022/backups"},
      {"GET https://user@host/x", "GET https://user@host/x"},
      {"https://a:b@h1 and ftp://c:d@h2/", "https://a:***@h1 and ftp://c:***@h2/"},
      {"remote :sftp,host=h,pass=0bscur3d:dir not found", "remote :sftp,host=h,pass=***:dir not found"},
      {"secret_access_key=AKIA/xyz+1 region=eu", "secret_access_key=*** region=eu"},
      {"PASSWORD=\"two words\" next", "PASSWORD=\"***\" next"},
      {"\"pass\": \"abc\", \"user\": \"qmb\"", "\"pass\": \"***\", \"user\": \"qmb\""},
      {"key_file=/home/sysop/.ssh/id_ed25519", "key_file=/home/sysop/.ssh/id_ed25519"},
      {"key=abc def", "key=*** def"},
      {"token={\"access_token\":\"x\",\"expiry\":{\"t\":1}} next", "token={***} next"},
      {"bypass the cache", "bypass the cache"},
      {"pass=\"ze\"{\n\ta b", "pass=\"***\"{\n\ta b"},
      {"pass=abc\nnext line", "pass=***\nnext line"},
      // A parameter's value joins the rest of the line into one authority.
      {"zs_key=ftp://qqmb:pw@127.0_key=ftp:_key=ftp//qmb:pw@12U 1}}", "zs_key=***://qqmb:***@12U 1}}"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithoutSecrets(c.line), c.shown) << c.line;
    EXPECT_EQ(WithoutSecrets(c.shown), c.shown) << c.line;  // masked again: the same
  }
}

}  // namespace
