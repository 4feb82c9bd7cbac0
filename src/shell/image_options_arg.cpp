#include "shell/image_options_arg.h"

namespace lq::shell {
namespace {

Decoded<ImageInsertBehavior> decode_behavior(ArgValue& v) {
  Decoded<size_t> i = decode_enum(v, {"copyToAssets", "linkInPlace"});
  if (!i) return DecodeError{i.reason()};
  return i.value() == 0 ? ImageInsertBehavior::CopyToAssets : ImageInsertBehavior::LinkInPlace;
}

}  // namespace

Decoded<ImageInsertOptions> decode_image_insert_options_arg(ArgValue& v) {
  static const RecordReader<ImageInsertOptions> reader = [] {
    RecordReader<ImageInsertOptions> r("ImageInsertOptions");
    r.custom("behavior", &ImageInsertOptions::behavior, false, decode_behavior);
    r.optional("assetsFolderName", &ImageInsertOptions::assetsFolderName);
    return r;
  }();
  return reader.read(v);
}

}  // namespace lq::shell
