/*
 * Reads small JSON texts into image insert options and checks which are accepted, which defaults
 * fill the gaps and which are refused. Objects are read by key and arrays by position, with the
 * same rules for each value.
 */
#include "stores/image_insert_options.h"

#include <gtest/gtest.h>

using lq::stores::ImageInsertBehavior;
using lq::Json;

namespace {

// Chooses the reader by the kind of JSON value: arrays go to the array reader and everything else
// to the object reader. A refusal must also leave a message in error, which is checked here for
// each failing case.
std::optional<lq::stores::ImageInsertOptions> from_text(const std::string& text) {
  Json v = Json::parse(text);
  std::string error;
  auto r = v.is_array() ? lq::stores::image_insert_options_from_json_array(v, error)
                        : lq::stores::image_insert_options_from_json_object(v, error);
  if (!r) {
    EXPECT_FALSE(error.empty());
  }
  return r;
}

}  // namespace

TEST(ImageInsertOptions, ReadsObjectsAndArrays) {
  struct Case {
    const char* text;
    bool ok;
    ImageInsertBehavior behavior;
    const char* folder;
  };
  // A behavior is either a name or an object with the name as its key and null as its value, so
  // {"linkInPlace":1} fails. Names are case-sensitive. A missing key takes its default, but an
  // explicit null is refused, and an array may hold no more than the two fields.
  const Case cases[] = {
      {"{}", true, ImageInsertBehavior::CopyToAssets, ""},
      {"{\"other\":5}", true, ImageInsertBehavior::CopyToAssets, ""},
      {"{\"behavior\":\"linkInPlace\",\"assetsFolderName\":\"img\"}", true, ImageInsertBehavior::LinkInPlace, "img"},
      {"{\"behavior\":{\"linkInPlace\":null}}", true, ImageInsertBehavior::LinkInPlace, ""},
      {"[]", true, ImageInsertBehavior::CopyToAssets, ""},
      {"[\"linkInPlace\"]", true, ImageInsertBehavior::LinkInPlace, ""},
      {"[\"copyToAssets\",\"a\"]", true, ImageInsertBehavior::CopyToAssets, "a"},
      {"{\"behavior\":\"LinkInPlace\"}", false, {}, ""},
      {"{\"behavior\":{\"linkInPlace\":1}}", false, {}, ""},
      {"{\"behavior\":{}}", false, {}, ""},
      {"{\"behavior\":null}", false, {}, ""},
      {"{\"assetsFolderName\":null}", false, {}, ""},
      {"[\"copyToAssets\",\"a\",1]", false, {}, ""},
  };
  for (const Case& c : cases) {
    auto r = from_text(c.text);
    ASSERT_EQ(r.has_value(), c.ok) << c.text;
    if (!r) continue;
    EXPECT_EQ(r->behavior, c.behavior) << c.text;
    EXPECT_EQ(r->assetsFolderName, c.folder) << c.text;
  }
}

TEST(ImageInsertOptions, BehaviorReaders) {
  std::string error;
  EXPECT_EQ(lq::stores::image_insert_behavior_from_owned_json(Json("linkInPlace"), error), ImageInsertBehavior::LinkInPlace);
  // The map reader takes only the object form; the plain name that the owned reader accepts is
  // refused below.
  EXPECT_EQ(lq::stores::image_insert_behavior_from_json_map(Json::object({{"copyToAssets", nullptr}}), error),
            ImageInsertBehavior::CopyToAssets);
  EXPECT_FALSE(lq::stores::image_insert_behavior_from_json_map(Json("copyToAssets"), error));
  EXPECT_FALSE(lq::stores::image_insert_behavior_from_json(Json(1), error));
  EXPECT_STREQ(lq::stores::image_insert_behavior_name(ImageInsertBehavior::LinkInPlace), "linkInPlace");
}
