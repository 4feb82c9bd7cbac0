/*
 * Checks how window records, keyed by window label, go to a JSON file and come back. Each file
 * test works in a directory of its own that does not exist at the start, so the writer has to
 * create the folders and the reader has to cope with a missing file. The settings test touches no
 * file and checks only which labels are kept.
 */
#include "framework/window_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/json.h"

namespace {

namespace fs = std::filesystem;
using lq::fw::WindowStateRecord;

struct WindowStateFile : ::testing::Test {
  fs::path dir;
  fs::path file;
  void SetUp() override {
    // Process id and test name keep runs side by side apart; what an earlier run with the same id
    // left behind is removed first.
    dir = fs::temp_directory_path() / ("lq-window-state-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    file = dir / "app.lumenquill.editor" / ".window-state.json";
  }
  void TearDown() override { fs::remove_all(dir); }
  void write(const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
};

TEST_F(WindowStateFile, WritesEveryKeyInOrderAndReadsItBack) {
  WindowStateRecord r{1650, 1140, -20, 40, -20, 40, true, true, true, true};
  ASSERT_EQ(lq::fw::write_window_state(file, {{"main", r}}), "");
  std::ifstream in(file);
  // The empty braces make a default iterator, which marks the end of the stream, so the whole file
  // is read, line breaks included.
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, R"({
  "main": {
    "width": 1650,
    "height": 1140,
    "x": -20,
    "y": 40,
    "prev_x": -20,
    "prev_y": 40,
    "maximized": true,
    "visible": true,
    "decorated": true,
    "fullscreen": true
  }
})");
  auto back = lq::fw::read_window_state(file);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back["main"], r);
}

TEST_F(WindowStateFile, MissingDamagedOrIllTypedStateGivesNoRecord) {
  EXPECT_TRUE(lq::fw::read_window_state(file).empty());
  // One bad field drops the record instead of being replaced by a default: a negative width, an x
  // of 4294967296 (2^32, too big for 32 bits), or a string where a boolean belongs.
  for (const char* text : {"", "not json", "[]", R"({"main": 3})",
                           R"({"main": {"width": -1, "height": 10, "x": 0, "y": 0, "maximized": false, "visible": true, "decorated": true}})",
                           R"({"main": {"width": 10, "height": 10, "x": 4294967296, "y": 0, "maximized": false, "visible": true, "decorated": true}})",
                           R"({"main": {"width": 10, "height": 10, "x": 0, "y": 0, "maximized": "no", "visible": true, "decorated": true}})"}) {
    write(text);
    EXPECT_TRUE(lq::fw::read_window_state(file).empty()) << text;
  }
  // Optional keys may be missing.
  write(R"({"main": {"width": 10, "height": 20, "x": 5, "y": 6, "maximized": false, "visible": true, "decorated": false}})");
  auto r = lq::fw::read_window_state(file);
  ASSERT_EQ(r.count("main"), 1u);
  // Without prev_x in the file the record takes its x, here 5, and a missing fullscreen reads as
  // false.
  EXPECT_EQ(r["main"].prev_x, 5);
  EXPECT_FALSE(r["main"].fullscreen);
  EXPECT_FALSE(r["main"].decorated);
}

TEST(WindowStateSettings, KeepsOnlyWhatTheDenyListAndFilterLeave) {
  lq::fw::WindowStateSettings s;
  s.denylist = {"settings", "drag-ghost"};
  // The filter turns away labels that begin with the seven characters "editor-", so "editor" with
  // six is kept and a bare "editor-" is not.
  s.filter = [](const std::string& l) { return !(l.size() >= 7 && l.compare(0, 7, "editor-") == 0); };
  for (const char* kept : {"main", "Main", "editor", "other"}) EXPECT_TRUE(s.keeps(kept)) << kept;
  for (const char* not_kept : {"settings", "drag-ghost", "editor-", "editor-1b2c"}) EXPECT_FALSE(s.keeps(not_kept)) << not_kept;
}

}  // namespace
