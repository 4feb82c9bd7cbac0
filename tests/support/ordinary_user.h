#pragma once
// Running a step of a test as an ordinary user, so that file permissions
// bind even when the tests run as root (as they do in CI).
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace lq::test {

// The user id the steps run as when the tests run as root ("nobody").
inline constexpr uid_t kOrdinaryUser = 65534;

// Runs fn with the permissions of an ordinary user, so that a file mode of 0
// denies access: as root (who passes every permission check), with the
// effective user id of "nobody" for the duration of fn; `open_up` folders
// are made usable for that user first. False when the switch is refused.
inline bool as_ordinary_user(const std::vector<std::string>& open_up, const std::function<void()>& fn) {
  if (geteuid() != 0) {
    fn();
    return true;
  }
  for (const std::string& folder : open_up)
    std::filesystem::permissions(folder, std::filesystem::perms::all, std::filesystem::perm_options::replace);
  if (seteuid(kOrdinaryUser) != 0) return false;
  fn();
  return seteuid(0) == 0;
}

// Gives a file to the user that as_ordinary_user runs as (nothing to do when
// the tests do not run as root: the file is already that user's).
inline bool give_to_ordinary_user(const std::string& path) {
  return geteuid() != 0 || chown(path.c_str(), kOrdinaryUser, kOrdinaryUser) == 0;
}

}  // namespace lq::test
