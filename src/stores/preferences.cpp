/*
 * Maps Preferences to and from JSON by way of one table that holds a key, a reader and a writer
 * for each field. preferences_to_json, preferences_from_json and read_preferences_field all walk
 * that table, so an entry added there reaches all three. Reading a whole record is all or nothing,
 * while read_preferences_field sets a single field in an existing record and tells an unknown key
 * from a value that does not fit. Enum fields are stored by name, the position in the name array
 * being the enum value.
 */
#include "stores/preferences.h"

#include <functional>
#include <vector>

#include "base/json_text.h"
#include "stores/record_reading.h"

namespace lq::stores {

namespace {

// The index of the matching name is cast to E, so names must list the enumerators in order of
// their values, starting from 0.
template <class E, size_t N>
std::optional<E> enum_from_json(const Json& v, const std::array<std::string_view, N>& names, std::string& error) {
  auto index = read_enum_value(v, names, error);
  if (!index) return std::nullopt;
  return static_cast<E>(*index);
}

// One field: its key, how it is read into a record and written from one.
struct PrefField {
  // A view, not a copy: the table lives until the program ends, so the characters must too, as
  // those of a string literal do.
  std::string_view key;
  std::function<bool(Preferences&, const Json&, std::string&)> read;
  std::function<Json(const Preferences&)> write;
};

// The member pointer is captured by value and applied to whichever record is passed in, so one
// table entry serves all Preferences objects.
PrefField string_field(std::string_view key, std::string Preferences::*m) {
  return {key, [m](Preferences& p, const Json& v, std::string& e) { return read_string_value(v, p.*m, e); },
          [m](const Preferences& p) { return Json(p.*m); }};
}
PrefField bool_field(std::string_view key, bool Preferences::*m) {
  return {key, [m](Preferences& p, const Json& v, std::string& e) { return read_bool_value(v, p.*m, e); },
          [m](const Preferences& p) { return Json(p.*m); }};
}
PrefField f32_field(std::string_view key, float Preferences::*m) {
  return {key, [m](Preferences& p, const Json& v, std::string& e) { return read_f32_value(v, p.*m, e); },
          [m](const Preferences& p) { return f32_json(p.*m); }};
}
// Both lambdas hold names by reference and stay in the static table, so pass an array that lives
// as long, not a temporary or a local. The writer uses the enum value as an index, so each
// enumerator needs a name.
template <class E, size_t N>
PrefField enum_field(std::string_view key, E Preferences::*m, const std::array<std::string_view, N>& names) {
  return {key,
          [m, &names](Preferences& p, const Json& v, std::string& e) {
            auto value = enum_from_json<E>(v, names, e);
            // An unknown name leaves the member at its former value.
            if (value) p.*m = *value;
            return value.has_value();
          },
          [m, &names](const Preferences& p) { return Json(std::string(names[static_cast<size_t>(p.*m)])); }};
}

// Built once, on the first call, and unchanged afterwards. The order of the entries is the order
// in which preferences_to_json adds its keys and in which read_record is given the fields, so
// moving an entry changes both.
const std::vector<PrefField>& fields() {
  static const std::vector<PrefField> table = [] {
    using P = Preferences;
    std::vector<PrefField> t;
    t.push_back(enum_field("theme", &P::theme, kThemeModeNames));
    t.push_back(string_field("fontFamily", &P::fontFamily));
    t.push_back(f32_field("fontSizePx", &P::fontSizePx));
    t.push_back(f32_field("lineHeight", &P::lineHeight));
    t.push_back(f32_field("maxWidthPx", &P::maxWidthPx));
    t.push_back(f32_field("paragraphSpacingEm", &P::paragraphSpacingEm));
    t.push_back(bool_field("sidebarVisible", &P::sidebarVisible));
    t.push_back(f32_field("sidebarWidthPx", &P::sidebarWidthPx));
    t.push_back(bool_field("statusBarVisible", &P::statusBarVisible));
    t.push_back(bool_field("focusMode", &P::focusMode));
    t.push_back(bool_field("typewriterMode", &P::typewriterMode));
    t.push_back(bool_field("sourceMode", &P::sourceMode));
    t.push_back(bool_field("strikethroughCompletedTasks", &P::strikethroughCompletedTasks));
    t.push_back(bool_field("spellCheck", &P::spellCheck));
    t.push_back(bool_field("spellCheckUnderline", &P::spellCheckUnderline));
    t.push_back(string_field("spellCheckLanguage", &P::spellCheckLanguage));
    // Goes through the functions of image_insert_options, so preferences and insertion requests
    // share the same names.
    t.push_back({"imageInsertBehavior",
                 [](P& p, const Json& v, std::string& e) {
                   auto b = image_insert_behavior_from_json(v, e);
                   if (b) p.imageInsertBehavior = *b;
                   return b.has_value();
                 },
                 [](const P& p) { return Json(image_insert_behavior_name(p.imageInsertBehavior)); }});
    t.push_back(string_field("imageAssetsFolderName", &P::imageAssetsFolderName));
    t.push_back(bool_field("autoSave", &P::autoSave));
    t.push_back({"autoSaveDelayMs", [](P& p, const Json& v, std::string& e) { return read_u32_value(v, p.autoSaveDelayMs, e); },
                 [](const P& p) { return Json(p.autoSaveDelayMs); }});
    t.push_back(f32_field("zoom", &P::zoom));
    t.push_back(enum_field("exportPaperSize", &P::exportPaperSize, kPaperSizeNames));
    t.push_back(bool_field("installPingEnabled", &P::installPingEnabled));
    t.push_back(bool_field("autoUpdateCheck", &P::autoUpdateCheck));
    t.push_back(enum_field("uiLanguage", &P::uiLanguage, kUiLanguageNames));
    return t;
  }();
  return table;
}

}  // namespace

// The value must be one of the enumerators, since it indexes the name array directly.
std::string_view theme_mode_name(ThemeMode m) { return kThemeModeNames[static_cast<size_t>(m)]; }
std::string_view paper_size_name(PaperSize p) { return kPaperSizeNames[static_cast<size_t>(p)]; }
std::string_view ui_language_name(UiLanguage l) { return kUiLanguageNames[static_cast<size_t>(l)]; }

std::optional<ThemeMode> theme_mode_from_json(const Json& v, std::string& error) {
  return enum_from_json<ThemeMode>(v, kThemeModeNames, error);
}
std::optional<UiLanguage> ui_language_from_json(const Json& v, std::string& error) {
  return enum_from_json<UiLanguage>(v, kUiLanguageNames, error);
}
std::optional<PaperSize> paper_size_from_json(const Json& v, std::string& error) {
  return enum_from_json<PaperSize>(v, kPaperSizeNames, error);
}

Json preferences_to_json(const Preferences& p) {
  Json out = Json::object();
  for (const PrefField& f : fields()) out[std::string(f.key)] = f.write(p);
  return out;
}

// Each field is marked required, so a record that lacks one key fails, and p, perhaps partly
// filled by then, is dropped.
std::optional<Preferences> preferences_from_json(const Json& v, std::string& error) {
  Preferences p;
  std::vector<RecordField> record;
  record.reserve(fields().size());
  // The lambdas below may keep a reference to f because it names an entry of the static table, not
  // a copy made by the loop.
  for (const PrefField& f : fields())
    record.push_back({f.key, true, [&p, &f](const Json& j, std::string& e) { return f.read(p, j, e); }});
  // The count in this text is written by hand and has to follow the number of entries in fields().
  if (!read_record(v, "struct Preferences with 25 elements", record, error)) return std::nullopt;
  return p;
}

// For an unknown key both p and error stay untouched; otherwise the field's own reader stores the
// value or sets the error.
FieldRead read_preferences_field(Preferences& p, std::string_view key, const Json& v, std::string& error) {
  for (const PrefField& f : fields()) {
    if (f.key != key) continue;
    return f.read(p, v, error) ? FieldRead::Set : FieldRead::DoesNotFit;
  }
  return FieldRead::NotAField;
}

}  // namespace lq::stores
