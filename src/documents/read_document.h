#pragma once
// read_document: a document's text, its file facts and its encoding.
#include <cstdint>
#include <functional>
#include <string>

#include "base/app_error.h"
#include "documents/encodings.h"
#include "base/json.h"

namespace lq::documents {

// The largest file read_document accepts: 25 MiB.
inline constexpr uint64_t MAX_DOCUMENT_BYTES = 26214400;

struct LoadedDocument {
  std::string content;       // decoded text, without the byte-order mark
  uint64_t modified_ms = 0;  // from the metadata read before the content
  uint64_t size = 0;         // length from the same metadata, mark included
  Encoding encoding = Encoding::Utf8;
};

// {"content","modifiedMs","size","encoding"}; moves the content out.
Json loaded_document_json(LoadedDocument&& doc);

// Reads and decodes the file at path (links followed). A file that is not a
// regular file is refused with ReadFailed rather than opened (a FIFO would
// block); no more than the limit plus one byte is ever read, so a file that
// grows past the limit after its size was checked is TooLarge.
Result<LoadedDocument> read_document_file(const std::string& path);

// For tests: runs between the size check and the read (another program may
// change the file there); empty for none.
using AfterSizeCheck = std::function<void(const std::string& path)>;
void set_after_size_check(AfterSizeCheck hook);

}  // namespace lq::documents
