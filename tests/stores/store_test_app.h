#pragma once
// A display-free application whose data folder is a fresh temporary folder,
// with the store locks registered, for tests of the store commands.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "documents/temp_dir.h"
#include "framework/fake/fake_app.h"
#include "support/ordinary_user.h"
#include "stores/store_locks.h"

namespace lq::test {

struct StoreTestApp {
  TempDir dir;
  fw::fake::FakeApp app;

  StoreTestApp() {
    app.set_app_data_dir(std::filesystem::path(dir.path()) / "app");
    stores::manage_store_locks(app.states());
  }
  std::string file(const std::string& name) const { return dir / ("app/" + name); }
  std::string put(const std::string& name, const std::string& text) const { return dir.put("app/" + name, text); }
  std::string text(const std::string& name) const { return slurp(file(name)); }
  bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }
  // Names in the data folder, for spotting files set aside.
  std::set<std::string> names() const {
    return std::filesystem::exists(dir / "app") ? dir.names("app") : std::set<std::string>{};
  }
};

// Runs fn with standard error captured; returns what was written.
template <class F>
std::string capture_stderr(F&& fn) {
  testing::internal::CaptureStderr();
  fn();
  return testing::internal::GetCapturedStderr();
}

}  // namespace lq::test
