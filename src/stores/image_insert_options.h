#pragma once
// How an image is put into a document: copied into an assets folder or linked
// where it lies, and which assets folder to use. The editor page sends these
// with every image insertion; the preferences carry the same two values.
#include <optional>
#include <string>

#include "base/json.h"

namespace lq::stores {

enum class ImageInsertBehavior { CopyToAssets, LinkInPlace };

// "copyToAssets" / "linkInPlace".
const char* image_insert_behavior_name(ImageInsertBehavior b);

struct ImageInsertOptions {
  ImageInsertBehavior behavior = ImageInsertBehavior::CopyToAssets;
  std::string assetsFolderName;
};

// The behaviour from its name as a string (exact bytes) or from a one-key
// object naming it with the value null. On failure: nullopt and `error` set.
std::optional<ImageInsertBehavior> image_insert_behavior_from_json(const Json& v, std::string& error);
std::optional<ImageInsertBehavior> image_insert_behavior_from_owned_json(Json v, std::string& error);
std::optional<ImageInsertBehavior> image_insert_behavior_from_json_map(const Json& object, std::string& error);

// The options from an object (keys "behavior" and "assetsFolderName", each
// optional, others ignored) or an array of at most two values in that order.
std::optional<ImageInsertOptions> image_insert_options_from_json_object(const Json& object, std::string& error);
std::optional<ImageInsertOptions> image_insert_options_from_json_array(const Json& array, std::string& error);

}  // namespace lq::stores
