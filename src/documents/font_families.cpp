/*
 * Collects family names from fontconfig and tidies them for the picker. The gathering step only
 * copies raw names; trimming, filtering, sorting and removal of duplicates happen in
 * sorted_font_families, which needs no fontconfig.
 */
#include "documents/font_families.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <numeric>

#include "base/lower_case.h"
#include "base/utf8.h"

namespace lq::documents {

std::vector<std::string> sorted_font_families(const std::vector<std::string>& names) {
  struct Keyed {
    std::string name;
    std::string key;
  };
  std::vector<Keyed> kept;
  kept.reserve(names.size());
  for (const auto& raw : names) {
    std::string name = to_valid_utf8(trim_white_space(raw), Utf8Repair::EachByte);
    if (name.empty() || name.front() == '.') continue;
    std::string key = lower_case(name);
    kept.push_back({std::move(name), std::move(key)});
  }
  // Equal keys become neighbours and keep their input order, so comparing with the previous key is
  // enough: "arial", "Zed", "Arial" gives "arial", "Zed".
  std::stable_sort(kept.begin(), kept.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
  std::vector<std::string> out;
  const std::string* last_key = nullptr;
  for (const auto& k : kept) {
    if (last_key && *last_key == k.key) continue;
    out.push_back(k.name);
    last_key = &k.key;
  }
  return out;
}

std::vector<std::string> list_font_families() {
  std::vector<std::string> names;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return names;
  FcPattern* pattern = FcPatternCreate();
  // The null ends the variable argument list.
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* set = pattern && objects ? FcFontList(config, pattern, objects) : nullptr;
  if (set) {
    names.reserve(size_t(set->nfont));
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* family = nullptr;
      // The string belongs to the pattern, so it is copied before the font set is destroyed below.
      if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family)
        names.emplace_back(reinterpret_cast<const char*>(family));
    }
    FcFontSetDestroy(set);
  }
  if (objects) FcObjectSetDestroy(objects);
  if (pattern) FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return sorted_font_families(names);
}

}  // namespace lq::documents
