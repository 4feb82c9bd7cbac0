/*
 * Turns the options argument of the image commands into a typed record by way of one shared field
 * reader, which hands the behaviour to its own decoder.
 */
#include "shell/image_options_arg.h"

namespace lq::shell {

using namespace commands;
namespace {

Decoded<stores::ImageInsertBehavior> decode_behavior(ArgValue& v) {
  Decoded<size_t> i = decode_enum(v, {"copyToAssets", "linkInPlace"});
  if (!i) return DecodeError{i.reason()};
  // decode_enum gives the position in the list above, so the order of the names matters:
  // "linkInPlace" is 1.
  return i.value() == 0 ? stores::ImageInsertBehavior::CopyToAssets : stores::ImageInsertBehavior::LinkInPlace;
}

}  // namespace

Decoded<stores::ImageInsertOptions> decode_image_insert_options_arg(ArgValue& v) {
  static const RecordReader<stores::ImageInsertOptions> reader = [] {
    RecordReader<stores::ImageInsertOptions> r("ImageInsertOptions");
    r.custom("behavior", &stores::ImageInsertOptions::behavior, false, decode_behavior);
    r.optional("assetsFolderName", &stores::ImageInsertOptions::assetsFolderName);
    return r;
  }();
  return reader.read(v);
}

}  // namespace lq::shell
