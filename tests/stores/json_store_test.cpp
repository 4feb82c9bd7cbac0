/*
 * Exercises the load, save and set-aside rules of the JSON stores with a small record of its own,
 * then the store paths and the path existence check. load_store passes the parsed JSON to the
 * store type's read and gives its fallback when the file is missing or unacceptable. An
 * unacceptable file is logged and renamed first, so that a later save does not overwrite it. Some
 * tests run as an ordinary user, because permission bits do not hold back root.
 */
#include "stores/json_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>

#include "documents/temp_dir.h"
#include "stores/path_existence.h"
#include "stores/record_reading.h"
#include "stores/store_paths.h"
#include "stores/store_test_app.h"
#include "framework/fake/fake_app.h"

namespace fs = std::filesystem;
using lq::Json;
using lq::test::slurp;
using lq::test::TempDir;

namespace {

// A small record for exercising the store rules: {"name": string (required), "count": u32 (default 0)}.
struct Sample {
  std::string name;
  uint32_t count = 0;
};

// The store functions are templates that take this type as their policy: the record type, the rule
// for repeated keys, the default, and the conversions from and to JSON. Reject turns a repeated
// key into damage, even one nested inside an unknown key.
struct SampleStore {
  using Record = Sample;
  static constexpr lq::DuplicateKeys duplicates = lq::DuplicateKeys::Reject;
  static Record fallback() { return {"default", 0}; }
  static std::optional<Record> read(const Json& v, std::string& error) {
    Sample s;
    // One field list serves both forms: objects are matched by name and arrays by position, so
    // ["b",4] gives name b and count 4. Reordering the entries would change the array form. The
    // flag says whether the field is required, and the lambdas write straight into s.
    std::vector<lq::stores::RecordField> fields = {
        {"name", true, [&](const Json& j, std::string& e) { return lq::stores::read_string_value(j, s.name, e); }},
        {"count", false, [&](const Json& j, std::string& e) { return lq::stores::read_u32_value(j, s.count, e); }},
    };
    // A failed read may leave s partly filled, so it is dropped and the caller gets the fallback.
    if (!lq::stores::read_record(v, "struct Sample", fields, error)) return std::nullopt;
    return s;
  }
  // Keys are written in the order they are added here, which the test of the saved text relies on.
  static Json write(const Record& r) {
    Json j = Json::object();
    j["name"] = r.name;
    j["count"] = r.count;
    return j;
  }
};

// Runs fn with standard error captured; returns what was written.
template <class F>
std::string capture_stderr(F&& fn) {
  // GoogleTest allows one capture of standard error at a time, so fn must not start another.
  testing::internal::CaptureStderr();
  fn();
  return testing::internal::GetCapturedStderr();
}

// The stem becomes part of a regular expression, so callers must escape a dot in it, as in
// "a\\.b". The name has no .json at its end: sample.json turns into sample.corrupt- and at least
// 19 digits.
std::vector<std::string> corrupt_names(const TempDir& dir, const std::string& stem) {
  std::vector<std::string> out;
  std::regex pattern(stem + "\\.corrupt-[0-9]{19,}");
  for (auto& n : dir.names())
    if (std::regex_match(n, pattern)) out.push_back(n);
  return out;
}

}  // namespace

TEST(JsonStore, MissingFileGivesTheDefaultSilentlyAndCreatesNothing) {
  TempDir dir;
  std::string log = capture_stderr([&] { EXPECT_EQ(lq::stores::load_store<SampleStore>(dir / "s.json").name, "default"); });
  EXPECT_EQ(log, "");
  EXPECT_TRUE(dir.names().empty());
}

TEST(JsonStore, ReadsObjectAndArrayFormsAndSkipsUnknownKeys) {
  TempDir dir;
  struct Case {
    const char* text;
    const char* name;
    uint32_t count;
  };
  const Case cases[] = {
      {"{\"name\":\"a\",\"count\":3}", "a", 3},
      {"  {\"count\":3,\"name\":\"a\",\"x\":{\"deep\":[1,{}]}}\r\n\n ", "a", 3},
      {"{\"name\":\"a\"}", "a", 0},
      {"[\"b\"]", "b", 0},
      {"[\"b\",4]", "b", 4},
  };
  for (const Case& c : cases) {
    std::string path = dir.put("s.json", c.text);
    std::string log = capture_stderr([&] {
      Sample s = lq::stores::load_store<SampleStore>(path);
      EXPECT_EQ(s.name, c.name) << c.text;
      EXPECT_EQ(s.count, c.count) << c.text;
    });
    EXPECT_EQ(log, "") << c.text;
    EXPECT_EQ(slurp(path), c.text);  // loading never rewrites
  }
}

TEST(JsonStore, UnparsableFilesAreLoggedSetAsideAndGiveTheDefault) {
  const char* cases[] = {
      "",                                      // empty
      "\xEF\xBB\xBF{\"name\":\"a\"}",          // byte-order mark
      "{\"name\":\"a\"} x",                    // trailing text
      "{\"name\":\"a\",\"name\":\"b\"}",       // repeated key
      "{\"name\":\"a\",\"x\":{\"k\":1,\"k\":1}}",  // repeated key deeper
      "{\"count\":1}",                         // missing required key
      "{\"name\":null}",                       // wrong type
      "{\"name\":\"a\",\"count\":-1}",         // out of range
      "[\"a\",1,2]",                           // surplus array element
      "[]",                                    // missing required element
      "\"text\"",                              // not a record
  };
  for (const char* text : cases) {
    // Each text gets its own folder, so that exactly one set-aside file can be expected.
    TempDir dir;
    std::string path = dir.put("sample.json", text);
    std::string log = capture_stderr([&] { EXPECT_EQ(lq::stores::load_store<SampleStore>(path).name, "default") << text; });
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(log.rfind("[lumenquill] corrupt store at \"" + path + "\", resetting to defaults: ", 0), 0u) << log;
    EXPECT_EQ(log.back(), '\n');
    // The report must stay on one line, whatever the damaged text was.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    auto aside = corrupt_names(dir, "sample");
    ASSERT_EQ(aside.size(), 1u) << text;
    EXPECT_EQ(dir.names().size(), 1u);  // the original name is gone
    EXPECT_EQ(slurp(dir / aside[0]), text);
  }
}

TEST(JsonStore, AFileSavedWhileADamagedOneWasBeingReadIsNotSetAside) {
  // A reader without the store's lock parses a damaged file slowly; a locked
  // writer meanwhile replaces it with a good one, which must stay in place.
  TempDir dir;
  const std::string path = dir.put("sample.json", "{damaged");
  // The hook runs after the file was found damaged and before it is renamed, which is the moment
  // at which a save could be lost. The load still returns the default for the text it had read;
  // the saved record shows up at the next load.
  lq::stores::set_before_set_aside([&](const fs::path&) { ASSERT_TRUE(lq::stores::save_store<SampleStore>(path, Sample{"saved", 7}).ok()); });
  std::string log = capture_stderr([&] { EXPECT_EQ(lq::stores::load_store<SampleStore>(path).name, "default"); });
  // The hook outlives the test unless it is cleared, and its lambda refers to the local path.
  lq::stores::set_before_set_aside({});
  EXPECT_NE(log.find("corrupt store at"), std::string::npos) << log;
  EXPECT_EQ(lq::stores::load_store<SampleStore>(path).name, "saved");
  EXPECT_TRUE(corrupt_names(dir, "sample").empty());
}

TEST(JsonStore, AFileFarBeyondAnyStoreSizeIsSetAsideUnread) {
  // Valid, but no record of ours comes near it: reading it would stall the
  // main thread for seconds at every load.
  TempDir dir;
  // The text around the value takes 11 bytes, so this file is 11 bytes over the limit. The large
  // text below subtracts the same 11 and lands exactly on it.
  const std::string huge = "{\"name\":\"" + std::string(lq::stores::kMaxStoreFileBytes, 'x') + "\"}";
  const std::string path = dir.put("sample.json", huge);
  std::string log = capture_stderr([&] { EXPECT_EQ(lq::stores::load_store<SampleStore>(path).name, "default"); });
  EXPECT_NE(log.find("corrupt store at"), std::string::npos) << log.substr(0, 300);
  auto aside = corrupt_names(dir, "sample");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(fs::file_size(dir / aside[0]), huge.size());

  // Just within the limit: read as usual.
  const std::string large = "{\"name\":\"" + std::string(lq::stores::kMaxStoreFileBytes - 11, 'y') + "\"}";
  ASSERT_EQ(large.size(), lq::stores::kMaxStoreFileBytes);
  dir.put("sample.json", large);
  EXPECT_EQ(lq::stores::load_store<SampleStore>(path).name.size(), lq::stores::kMaxStoreFileBytes - 11);
}

TEST(JsonStore, AFileThatCannotBeReadIsSetAsideBeforeASaveReplacesIt) {
  // The session is saved without being loaded first: the file we cannot read
  // would be gone without a trace.
  TempDir dir;
  std::string path = dir.put("sample.json", "{\"name\":\"precious\"}");
  ASSERT_TRUE(lq::test::give_to_ordinary_user(path));
  // Without any permission bits the content cannot be read, but the file can still be renamed,
  // since that depends on the permissions of its folder.
  chmod(path.c_str(), 0);
  std::string log;
  ASSERT_TRUE(lq::test::as_ordinary_user({dir.path()}, [&] {
    // No load comes first, so save_store itself has to notice the unreadable file and move it away
    // before writing.
    log = capture_stderr([&] { EXPECT_TRUE(lq::stores::save_store<SampleStore>(path, Sample{"new", 1}).ok()); });
  }));
  EXPECT_NE(log.find("corrupt store at"), std::string::npos) << log;
  auto aside = corrupt_names(dir, "sample");
  ASSERT_EQ(aside.size(), 1u);
  // Permission is given back so that the test can compare the content.
  chmod((dir / aside[0]).c_str(), 0600);
  EXPECT_EQ(slurp(dir / aside[0]), "{\"name\":\"precious\"}");
  EXPECT_EQ(lq::stores::load_store<SampleStore>(path).name, "new");
}

TEST(JsonStore, QuarantineReplacesTheExtensionOrAddsOne) {
  TempDir dir;
  dir.put("a.b.json", "x");
  dir.put("plain", "x");
  lq::stores::quarantine_corrupt_store(dir / "a.b.json");
  lq::stores::quarantine_corrupt_store(dir / "plain");
  // Only the last extension is replaced: a.b.json keeps its a.b, while plain simply gets the
  // suffix added.
  EXPECT_EQ(corrupt_names(dir, "a\\.b").size(), 1u);
  EXPECT_EQ(corrupt_names(dir, "plain").size(), 1u);
  lq::stores::quarantine_corrupt_store(dir / "gone.json");  // a failed rename is ignored
}

TEST(JsonStore, AFileThatCannotBeReadIsSetAsideSoTheNextSaveKeepsIt) {
  TempDir dir;
  std::string path = dir.put("sample.json", "{\"name\":\"precious\"}");
  chmod(path.c_str(), 0);
  std::string log;
  ASSERT_TRUE(lq::test::as_ordinary_user({dir.path()}, [&] {
    log = capture_stderr([&] { EXPECT_EQ(lq::stores::load_store<SampleStore>(path).name, "default"); });
  }));
  EXPECT_NE(log.find("corrupt store at"), std::string::npos);
  // The log must carry the system's reason, not just the fact that the file was moved.
  EXPECT_NE(log.find("Permission denied"), std::string::npos) << log;
  auto aside = corrupt_names(dir, "sample");
  ASSERT_EQ(aside.size(), 1u);
  ASSERT_TRUE(lq::stores::save_store<SampleStore>(path, Sample{"new", 1}).ok());
  chmod((dir / aside[0]).c_str(), 0600);
  EXPECT_EQ(slurp(dir / aside[0]), "{\"name\":\"precious\"}");
}

TEST(JsonStore, AnEntryThatCannotBeOpenedIsSetAsideLikeADamagedFile) {
  TempDir dir;
  // A link that points at itself: the open fails with a loop error.
  symlink("sample.json", (dir / "sample.json").c_str());
  std::string log = capture_stderr([&] { EXPECT_EQ(lq::stores::load_store<SampleStore>(dir / "sample.json").name, "default"); });
  EXPECT_NE(log.find("corrupt store at"), std::string::npos) << log;
  // Renaming acts on the link itself, so even a link that cannot be followed can be set aside.
  EXPECT_EQ(corrupt_names(dir, "sample").size(), 1u);
}

TEST(JsonStore, AFolderInThePlaceOfTheFileGivesTheDefaultAndIsLeftAlone) {
  TempDir dir;
  dir.mkdir("sample.json/inner");
  std::string log = capture_stderr([&] { EXPECT_EQ(lq::stores::load_store<SampleStore>(dir / "sample.json").name, "default"); });
  // A folder is not treated as damage: nothing is logged and nothing is renamed.
  EXPECT_EQ(log, "");
  EXPECT_TRUE(fs::is_directory(dir / "sample.json/inner"));
}

TEST(JsonStore, SaveWritesThePrettyTextAndCreatesFolders) {
  TempDir dir;
  ASSERT_TRUE(lq::stores::save_store<SampleStore>(dir / "a/b/sample.json", Sample{"x\"y", 2}).ok());
  // The layout indents by two spaces, keeps the order of write and ends without a line break.
  EXPECT_EQ(slurp(dir / "a/b/sample.json"), "{\n  \"name\": \"x\\\"y\",\n  \"count\": 2\n}");
  EXPECT_EQ(lq::stores::load_store<SampleStore>(dir / "a/b/sample.json").name, "x\"y");
}

TEST(JsonStore, SaveFailuresReturnTheWritersKindAndKeepTheFile) {
  TempDir dir;
  std::string path = dir.put("sample.json", "{\"name\":\"old\"}");
  // Text that cannot be written (invalid UTF-8) is Unknown and touches nothing.
  EXPECT_EQ(lq::stores::save_store<SampleStore>(path, Sample{"\xff", 0}).error(), lq::AppError::Unknown);
  EXPECT_EQ(slurp(path), "{\"name\":\"old\"}");
  // A folder that is a file: the writer's error kind comes back.
  dir.put("blocker", "");
  testing::internal::CaptureStderr();
  // The parent of the target is a regular file, so the folder cannot be created. The capture
  // around the call only keeps any log output out of the test run.
  auto r = lq::stores::save_store<SampleStore>(dir / "blocker/sample.json", Sample{"x", 0});
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(r.ok());
}

TEST(JsonStore, QuotedPathEscapesLikeADebugString) {
  EXPECT_EQ(lq::stores::quoted_path("/a/b.json"), "\"/a/b.json\"");
  EXPECT_EQ(lq::stores::quoted_path("C:\\Users\\x\"y.json"), "\"C:\\\\Users\\\\x\\\"y.json\"");
  EXPECT_EQ(lq::stores::quoted_path(std::string("a\tb\nc\x01\x7f\xff.json")), "\"a\\tb\\nc\\u{1}\\u{7f}\\xff.json\"");
  EXPECT_EQ(lq::stores::quoted_path("é.json"), "\"é.json\"");
}

TEST(StorePaths, JoinTheAppDataFolderOrFailWithUnknown) {
  lq::fw::fake::FakeApp app;
  // The folder need not exist, because the functions only join names to it.
  app.set_app_data_dir(fs::path("/cfg/app"));
  EXPECT_EQ(lq::stores::preferences_path(app).value(), "/cfg/app/preferences.json");
  EXPECT_EQ(lq::stores::recent_files_path(app).value(), "/cfg/app/recent-files.json");
  EXPECT_EQ(lq::stores::session_path(app).value(), "/cfg/app/session.json");
  EXPECT_EQ(lq::stores::install_info_path(app).value(), "/cfg/app/install.json");
  EXPECT_EQ(lq::stores::dictionaries_dir(app).value(), "/cfg/app/dictionaries");
  app.set_app_data_dir(std::nullopt);
  EXPECT_EQ(lq::stores::preferences_path(app).error(), lq::AppError::Unknown);
  EXPECT_EQ(lq::stores::dictionaries_dir(app).error(), lq::AppError::Unknown);
}

TEST(PathExistence, FilesFoldersAndLinksExistMissingOnesDoNot) {
  TempDir dir;
  dir.put("f.md", "x");
  dir.mkdir("d");
  symlink((dir / "f.md").c_str(), (dir / "link").c_str());
  symlink((dir / "nowhere").c_str(), (dir / "dangling").c_str());
  EXPECT_EQ(lq::stores::test_path_existence(dir / "f.md"), lq::stores::PathExistence::Exists);
  EXPECT_EQ(lq::stores::test_path_existence(dir / "d"), lq::stores::PathExistence::Exists);
  EXPECT_EQ(lq::stores::test_path_existence(dir / "link"), lq::stores::PathExistence::Exists);
  // Links are followed, so a link whose target is gone counts as missing.
  EXPECT_EQ(lq::stores::test_path_existence(dir / "dangling"), lq::stores::PathExistence::Missing);
  EXPECT_EQ(lq::stores::test_path_existence(dir / "nope.md"), lq::stores::PathExistence::Missing);
  // A path that goes on below a regular file is missing, not unknown.
  EXPECT_EQ(lq::stores::test_path_existence(dir / "f.md/below"), lq::stores::PathExistence::Missing);
  EXPECT_EQ(lq::stores::test_path_existence(""), lq::stores::PathExistence::Missing);
  // The length 6 keeps the NUL byte and the x after it. A system call would stop at the NUL and
  // find /tmp, so the answer must be Unknown.
  EXPECT_EQ(lq::stores::test_path_existence(std::string("/tmp\0x", 6)), lq::stores::PathExistence::Unknown);
  // Root can look into a folder without permission bits, so the check makes sense only for other
  // users.
  if (geteuid() != 0) {
    dir.put("locked/f.md", "x");
    chmod((dir / "locked").c_str(), 0);
    EXPECT_EQ(lq::stores::test_path_existence(dir / "locked/f.md"), lq::stores::PathExistence::Unknown);
    // The folder is opened again so that its content can be removed.
    chmod((dir / "locked").c_str(), 0700);
  }
}
