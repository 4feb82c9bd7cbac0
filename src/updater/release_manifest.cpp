#include "updater/release_manifest.h"

#include <nlohmann/json.hpp>

#include <cctype>

namespace lq::updater {
namespace {

using Json = nlohmann::json;

std::optional<std::string> string_field(const Json& obj, const char* key, bool required, std::string& error) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) {
    if (required) error = std::string("the manifest has no \"") + key + "\"";
    return std::nullopt;
  }
  if (!it->is_string()) {
    error = std::string("the manifest's \"") + key + "\" is not a text";
    return std::nullopt;
  }
  return it->get<std::string>();
}

}  // namespace

bool is_https_url(std::string_view url) {
  constexpr std::string_view scheme = "https://";
  if (url.size() <= scheme.size()) return false;
  for (size_t i = 0; i < scheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
  char first = url[scheme.size()];
  return first != '/' && first != '?' && first != '#' && first != ':';
}

std::variant<ReleaseManifest, ManifestError> parse_release_manifest(std::string_view text, const std::string& target) {
  Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return ManifestError{"the release manifest is not a JSON object"};
  std::string error;
  ReleaseManifest m;
  auto version = string_field(doc, "version", true, error);
  if (!version) return ManifestError{error};
  auto parsed = parse_semantic_version(*version);
  if (!parsed) return ManifestError{"the release manifest's version \"" + *version + "\" is not a valid version"};
  m.version_text = *version;
  m.version = *parsed;
  if (auto notes = string_field(doc, "notes", false, error)) m.notes = *notes;
  if (auto date = string_field(doc, "pub_date", false, error)) m.pub_date = *date;
  if (!error.empty()) return ManifestError{error};

  auto platforms = doc.find("platforms");
  if (platforms == doc.end() || !platforms->is_object())
    return ManifestError{"the release manifest has no \"platforms\" object"};
  auto entry = platforms->find(target);
  if (entry == platforms->end() || !entry->is_object())
    return ManifestError{"the release manifest has no release for the platform " + target};
  auto url = string_field(*entry, "url", true, error);
  if (!url) return ManifestError{error};
  if (!is_https_url(*url)) return ManifestError{"the update's address is not an https address: " + *url};
  auto signature = string_field(*entry, "signature", true, error);
  if (!signature) return ManifestError{error};
  if (signature->empty()) return ManifestError{"the release manifest's signature is empty"};
  m.platform.url = *url;
  m.platform.signature = *signature;
  if (auto size = entry->find("size"); size != entry->end() && !size->is_null()) {
    if (!size->is_number_unsigned()) return ManifestError{"the release manifest's size is not a whole number of bytes"};
    m.platform.size = size->get<uint64_t>();
  }
  return m;
}

}  // namespace lq::updater
