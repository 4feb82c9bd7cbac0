/*
 * Reads the image insertion settings from JSON and gives the behaviours their names. The two
 * options functions each check for one JSON form and then share read_options; the behaviour
 * functions all end in image_insert_behavior_from_json, which the behaviour field of the options
 * uses as well.
 */
#include "stores/image_insert_options.h"

#include <array>
#include <string_view>
#include <vector>

#include "stores/record_reading.h"

namespace lq::stores {

namespace {

// Positions must match the enumerators of ImageInsertBehavior, since the index found is cast to
// the enum: "linkInPlace" is index 1, LinkInPlace.
constexpr std::array<std::string_view, 2> kBehaviorNames = {"copyToAssets", "linkInPlace"};

// Both fields are optional, so an empty object gives CopyToAssets and an empty folder name. Their
// order here is also the order of the values in the array form.
std::optional<ImageInsertOptions> read_options(const Json& v, std::string& error) {
  ImageInsertOptions out;
  std::vector<RecordField> fields = {
      {"behavior", false,
       [&](const Json& j, std::string& e) {
         auto b = image_insert_behavior_from_json(j, e);
         if (b) out.behavior = *b;
         return b.has_value();
       }},
      {"assetsFolderName", false, [&](const Json& j, std::string& e) { return read_string_value(j, out.assetsFolderName, e); }},
  };
  if (!read_record(v, "struct ImageInsertOptions", fields, error)) return std::nullopt;
  return out;
}

}  // namespace

const char* image_insert_behavior_name(ImageInsertBehavior b) {
  return b == ImageInsertBehavior::LinkInPlace ? "linkInPlace" : "copyToAssets";
}

std::optional<ImageInsertBehavior> image_insert_behavior_from_json(const Json& v, std::string& error) {
  auto index = read_enum_value(v, kBehaviorNames, error);
  if (!index) return std::nullopt;
  return static_cast<ImageInsertBehavior>(*index);
}

std::optional<ImageInsertBehavior> image_insert_behavior_from_owned_json(Json v, std::string& error) {
  return image_insert_behavior_from_json(v, error);
}

// Refuses the plain string form, which image_insert_behavior_from_json would accept.
std::optional<ImageInsertBehavior> image_insert_behavior_from_json_map(const Json& object, std::string& error) {
  if (!object.is_object()) {
    error = "invalid type: " + json_type_text(object) + ", expected an object";
    return std::nullopt;
  }
  return image_insert_behavior_from_json(object, error);
}

std::optional<ImageInsertOptions> image_insert_options_from_json_object(const Json& object, std::string& error) {
  // read_record takes objects and arrays alike, so the form has to be checked before the shared
  // reader runs.
  if (!object.is_object()) {
    error = "invalid type: " + json_type_text(object) + ", expected an object";
    return std::nullopt;
  }
  return read_options(object, error);
}

std::optional<ImageInsertOptions> image_insert_options_from_json_array(const Json& array, std::string& error) {
  if (!array.is_array()) {
    error = "invalid type: " + json_type_text(array) + ", expected an array";
    return std::nullopt;
  }
  return read_options(array, error);
}

}  // namespace lq::stores
