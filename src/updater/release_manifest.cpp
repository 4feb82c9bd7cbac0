/*
 * Parses a release manifest and reduces it to the version, the notes and the one platform entry
 * asked for. Two helpers read text members and separate "absent" from "wrong type"; each failure
 * is returned at once with a message naming the problem, so a ReleaseManifest comes back only when
 * all checks passed. The signature is only tested for being present here, not decoded or verified.
 */
#include "updater/release_manifest.h"

#include <nlohmann/json.hpp>

#include <cctype>

namespace lq::updater {
namespace {

using Json = nlohmann::json;

// A text member; nullopt when it is missing or null.
UpdateResult<std::optional<std::string>> optional_text(const Json& obj, const char* key) {
  auto it = obj.find(key);
  // Absence is a success holding nullopt; only a value of another type is an error.
  if (it == obj.end() || it->is_null()) return std::optional<std::string>();
  if (!it->is_string()) return UpdateError{std::string("the manifest's \"") + key + "\" is not a text"};
  return std::optional<std::string>(it->get<std::string>());
}

UpdateResult<std::string> required_text(const Json& obj, const char* key) {
  auto text = optional_text(obj, key);
  if (!text) return text.error();
  // Two layers: the outer result tells whether reading worked, the inner optional whether the
  // member was there. An empty string passes.
  if (!*text) return UpdateError{std::string("the manifest has no \"") + key + "\""};
  return std::move(**text);
}

}  // namespace

bool is_https_url(std::string_view url) {
  constexpr std::string_view scheme = "https://";
  // Something must follow the 8 characters of the scheme, which also keeps the indexing below in
  // range.
  if (url.size() <= scheme.size()) return false;
  for (size_t i = 0; i < scheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
  char first = url[scheme.size()];
  return first != '/' && first != '?' && first != '#' && first != ':';
}

UpdateResult<ReleaseManifest> parse_release_manifest(std::string_view text, const std::string& target) {
  // With exceptions turned off, malformed text gives a discarded value, tested next.
  Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return UpdateError{"the release manifest is not a JSON object"};
  ReleaseManifest m;
  auto version = required_text(doc, "version");
  if (!version) return version.error();
  auto parsed = parse_semantic_version(*version);
  if (!parsed) return UpdateError{"the release manifest's version \"" + *version + "\" is not a valid version"};
  m.version_text = *version;
  m.version = *parsed;
  auto notes = optional_text(doc, "notes");
  if (!notes) return notes.error();
  auto date = optional_text(doc, "pub_date");
  if (!date) return date.error();
  m.notes = notes->value_or("");
  m.pub_date = date->value_or("");

  auto platforms = doc.find("platforms");
  if (platforms == doc.end() || !platforms->is_object())
    return UpdateError{"the release manifest has no \"platforms\" object"};
  auto entry = platforms->find(target);
  if (entry == platforms->end() || !entry->is_object())
    return UpdateError{"the release manifest has no release for the platform " + target};
  auto url = required_text(*entry, "url");
  if (!url) return url.error();
  if (!is_https_url(*url)) return UpdateError{"the update's address is not an https address: " + *url};
  auto signature = required_text(*entry, "signature");
  if (!signature) return signature.error();
  if (signature->empty()) return UpdateError{"the release manifest's signature is empty"};
  m.platform.url = *url;
  m.platform.signature = *signature;
  if (auto size = entry->find("size"); size != entry->end() && !size->is_null()) {
    // Negative numbers and fractions are refused, and so is 10.0, which the parser stores as
    // floating point. A null size counts as absent.
    if (!size->is_number_unsigned()) return UpdateError{"the release manifest's size is not a whole number of bytes"};
    m.platform.size = size->get<uint64_t>();
  }
  return m;
}

}  // namespace lq::updater
