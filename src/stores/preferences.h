#pragma once
// The user's whole configuration: one record of 25 fields with their
// defaults, and its JSON forms. The host checks no ranges; the settings page
// bounds what the user can choose.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "stores/image_insert_options.h"

namespace lq::stores {

// Value order matters: the menu lists the themes and languages in this order.
enum class ThemeMode { Light, Dark, Midnight, System };
enum class PaperSize { A4, Letter };
enum class UiLanguage { System, En, Es, Fr, De, It, Pt };

inline constexpr std::array<std::string_view, 4> kThemeModeNames = {"light", "dark", "midnight", "system"};
inline constexpr std::array<std::string_view, 2> kPaperSizeNames = {"a4", "letter"};
inline constexpr std::array<std::string_view, 7> kUiLanguageNames = {"system", "en", "es", "fr", "de", "it", "pt"};

std::string_view theme_mode_name(ThemeMode m);
std::string_view paper_size_name(PaperSize p);
std::string_view ui_language_name(UiLanguage l);

// An enum value from its name as a string or a one-key object naming it with
// the value null.
std::optional<ThemeMode> theme_mode_from_json(const Json& v, std::string& error);
std::optional<UiLanguage> ui_language_from_json(const Json& v, std::string& error);
std::optional<PaperSize> paper_size_from_json(const Json& v, std::string& error);

// Fields in their JSON order; the initialisers are the defaults.
struct Preferences {
  ThemeMode theme = ThemeMode::Midnight;
  std::string fontFamily = "system-ui";
  float fontSizePx = 16.0f;
  float lineHeight = 1.7f;
  float maxWidthPx = 880.0f;
  float paragraphSpacingEm = 1.2f;
  bool sidebarVisible = true;
  float sidebarWidthPx = 260.0f;
  bool statusBarVisible = true;
  bool focusMode = false;
  bool typewriterMode = false;
  bool sourceMode = false;
  bool strikethroughCompletedTasks = false;
  bool spellCheck = true;
  bool spellCheckUnderline = true;
  std::string spellCheckLanguage = "en_US";
  ImageInsertBehavior imageInsertBehavior = ImageInsertBehavior::CopyToAssets;
  std::string imageAssetsFolderName;
  bool autoSave = true;
  uint32_t autoSaveDelayMs = 1200;
  float zoom = 1.0f;
  PaperSize exportPaperSize = PaperSize::A4;
  bool installPingEnabled = true;
  bool autoUpdateCheck = true;
  UiLanguage uiLanguage = UiLanguage::System;

  bool operator==(const Preferences&) const = default;
};

inline constexpr size_t kPreferencesFieldCount = 25;

// The record as a JSON object: all 25 keys in field order; enums by name;
// floats as numbers that print in their shortest form and read back as the
// same float; a non-finite float as null.
Json preferences_to_json(const Preferences& p);

// Reads a whole record: an object with all 25 keys (unknown keys ignored) or
// an array of exactly 25 values in field order. The first field that does
// not fit fails the read; nullopt with `error` set.
std::optional<Preferences> preferences_from_json(const Json& v, std::string& error);

// Sets one field of `p` from its JSON value by the field rules.
enum class FieldRead { Set, NotAField, DoesNotFit };
FieldRead read_preferences_field(Preferences& p, std::string_view key, const Json& v, std::string& error);

}  // namespace lq::stores
