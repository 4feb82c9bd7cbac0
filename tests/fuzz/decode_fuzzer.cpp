// libFuzzer target for the document decoder: whatever the bytes, decoding
// never crashes, yields valid UTF-8, and encoding the text again in the
// chosen encoding gives back exactly the bytes of the file.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "documents/encodings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  auto decoded = lq::documents::decode_document(bytes);
  if (!decoded) return 0;
  if (!lq::is_valid_utf8(decoded->text)) std::abort();
  if (lq::documents::encode_document(decoded->text, decoded->encoding) != bytes) std::abort();
  return 0;
}
