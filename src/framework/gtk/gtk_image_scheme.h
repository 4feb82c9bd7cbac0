#pragma once
// The image scheme on WebKitGTK: serves the files of the app's image scope.
#include <webkit2/webkit2.h>

namespace lq::fw {
class ImageScope;
}

namespace lq::fw::gtk {

// Registers the image scheme (kImageScheme) on `context`. Every request is
// checked and read on a worker thread by `scope`, which must outlive the
// context; the answer is never cached, so each request is checked again.
void register_image_scheme(WebKitWebContext* context, ImageScope& scope);

}  // namespace lq::fw::gtk
