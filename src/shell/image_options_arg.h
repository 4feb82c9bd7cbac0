#pragma once
// The argument "options" of the two image commands.
#include "shell/commands/arg_decode.h"
#include "stores/image_insert_options.h"

namespace lq::shell {

// An object {behavior?, assetsFolderName?} (other keys ignored, a repeated
// key refused) or an array [behavior?, assetsFolderName?]. The behaviour is
// "copyToAssets" or "linkInPlace" (or a one-key object naming it with null);
// the folder name is a string. Anything else, null included, is refused.
commands::Decoded<stores::ImageInsertOptions> decode_image_insert_options_arg(commands::ArgValue& v);

}  // namespace lq::shell
