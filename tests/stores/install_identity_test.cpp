/*
 * Checks how an install id is created, stored as a bare JSON string in install.json and reported
 * with version, platform and system text. install_ping_info keeps a usable id from the file and
 * otherwise makes a new UUID and saves it. A missing data folder is an error, while a failed save
 * only writes a log line and the call still succeeds.
 */
#include "stores/install_identity.h"

#include "lq_version.h"

#include <gtest/gtest.h>

#include <regex>

#include "stores/store_test_app.h"

using lq::test::capture_stderr;

namespace {

// The fixed 4 is the UUID version digit and [89ab] the variant digit; upper-case hex does not
// match.
const std::regex kUuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");

}  // namespace

TEST(InstallIdentity, FirstCallCreatesTheIdAndLaterCallsReturnIt) {
  lq::test::StoreTestApp t;
  auto first = lq::stores::install_ping_info(t.app);
  ASSERT_TRUE(first.ok());
  EXPECT_TRUE(std::regex_match(first->id, kUuid)) << first->id;
  EXPECT_EQ(t.text("install.json"), "\"" + first->id + "\"");
  EXPECT_EQ(first->version, LQ_VERSION);
  EXPECT_EQ(first->platform, "linux");
  EXPECT_FALSE(first->osVersion.empty());
  EXPECT_NE(first->osVersion, "windows");

  auto second = lq::stores::install_ping_info(t.app);
  EXPECT_EQ(second->id, first->id);
  // Comparing the whole text also fixes the key order. The system text goes through Json so that
  // quotes in it are escaped the same way on both sides.
  EXPECT_EQ(lq::stores::install_ping_info_to_json(*second).dump(),
            "{\"id\":\"" + first->id + "\",\"version\":\"" LQ_VERSION "\",\"platform\":\"linux\",\"osVersion\":" +
                lq::Json(first->osVersion).dump() + "}");
}

TEST(InstallIdentity, StoredTexts) {
  struct Case {
    const char* text;
    bool kept;     // the stored text is the id
    bool logged;   // the file was damaged
  };
  // A stored string need not be a UUID and is not trimmed, so three blanks are kept as the id. An
  // empty string is replaced without a log line, while any other kind of JSON value tested here
  // counts as damage and is logged.
  const Case cases[] = {
      {"\"   \"", true, false},
      {"\"custom-id\"", true, false},
      {"\"\"", false, false},
      {"42", false, true},
      {"null", false, true},
      {"{\"id\":\"x\"}", false, true},
  };
  for (const Case& c : cases) {
    lq::test::StoreTestApp t;
    t.put("install.json", c.text);
    std::string id;
    std::string log = capture_stderr([&] { id = lq::stores::install_ping_info(t.app)->id; });
    EXPECT_EQ(!log.empty(), c.logged) << c.text;
    if (c.kept) {
      EXPECT_EQ("\"" + id + "\"", c.text);
      EXPECT_EQ(t.text("install.json"), c.text);
    } else {
      EXPECT_TRUE(std::regex_match(id, kUuid)) << c.text;
      EXPECT_EQ(t.text("install.json"), "\"" + id + "\"");
    }
  }
}

TEST(InstallIdentity, AnUnsavableIdIsLoggedAndStillUsedEachTimeAnew) {
  lq::test::StoreTestApp t;
  // The data folder lies below a regular file, so it cannot be created and the save fails. With
  // nothing stored, the second call makes another id.
  t.app.set_app_data_dir(std::filesystem::path(t.dir.put("blocker", "")) / "app");
  std::string a, b;
  std::string log = capture_stderr([&] {
    a = lq::stores::install_ping_info(t.app)->id;
    b = lq::stores::install_ping_info(t.app)->id;
  });
  EXPECT_NE(a, b);
  EXPECT_NE(log.find("[lumenquill] failed to persist install id; analytics may over-count this install: "),
            std::string::npos)
      << log;
}

TEST(InstallIdentity, NoAppDataFolderIsUnknown) {
  lq::test::StoreTestApp t;
  t.app.set_app_data_dir(std::nullopt);
  EXPECT_EQ(lq::stores::install_ping_info(t.app).error(), lq::AppError::Unknown);
}

TEST(InstallIdentity, NewIdsAreVersion4Uuids) {
  for (int i = 0; i < 50; ++i) EXPECT_TRUE(std::regex_match(lq::stores::new_install_id(), kUuid));
}

TEST(OsVersion, PrettyNameFromOsRelease) {
  // The value may stand in double quotes, single quotes or none. A carriage return at the end is
  // dropped, an escaped quote loses its backslash, and a text without the key gives an empty
  // result.
  EXPECT_EQ(lq::stores::os_release_pretty_name("NAME=Debian\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n"),
            "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(lq::stores::os_release_pretty_name("PRETTY_NAME='Arch Linux'"), "Arch Linux");
  EXPECT_EQ(lq::stores::os_release_pretty_name("PRETTY_NAME=Plain\r\n"), "Plain");
  EXPECT_EQ(lq::stores::os_release_pretty_name("PRETTY_NAME=\"say \\\"hi\\\"\""), "say \"hi\"");
  EXPECT_EQ(lq::stores::os_release_pretty_name("NAME=x\n"), "");
  EXPECT_FALSE(lq::stores::os_version_text().empty());
}
