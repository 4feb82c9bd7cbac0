#pragma once
// Shared helpers of the spelling tests: a fake app whose data folder is a
// fresh temporary folder, with the spelling states managed, and a tiny
// Hunspell pair.
#include <memory>
#include <string>

#include "documents/temp_dir.h"
#include "framework/fake/fake_app.h"
#include "spelling/speller.h"
#include "spelling/user_dictionary.h"

namespace lq::test {

// A pair with one suffix rule: "foo/S" accepts "foo" and "foos".
inline const std::string kTinyAffix = "SET UTF-8\nSFX S Y 1\nSFX S 0 s .\n";
inline const std::string kTinyWords = "2\nfoo/S\nbar\n";

struct SpellingApp {
  TempDir dir;
  fw::fake::FakeApp app;
  SpellingApp() {
    app.set_app_data_dir(std::filesystem::path(dir.path()) / "data");
    app.states().manage(std::make_shared<spelling::SpellState>());
    app.states().manage(std::make_shared<spelling::UserDictionaryLock>());
  }
  std::string folder() const { return dir / "data/dictionaries"; }
  // Puts a file into the dictionaries folder.
  std::string put(const std::string& name, const std::string& bytes) const {
    return dir.put("data/dictionaries/" + name, bytes);
  }
  spelling::SpellState& state() { return app.state<spelling::SpellState>(); }
  std::string loaded_tag() {
    auto& s = state();
    return s.speller ? s.speller->tag : "";
  }
};

}  // namespace lq::test
