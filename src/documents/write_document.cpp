/*
 * Saves a document's text through an atomic write, after comparing the file on disk with the time
 * and length the caller last saw.
 */
#include "documents/write_document.h"

#include <sys/stat.h>

#include "base/atomic_writer.h"
#include "base/file_time.h"

namespace lq::documents {

Json saved_document_json(const SavedDocument& saved) {
  Json j = Json::object();
  j["modifiedMs"] = saved.modified_ms;
  j["size"] = saved.size;
  return j;
}

Result<SavedDocument> write_document_file(const std::string& path, std::string_view content,
                                          std::optional<uint64_t> expected_ms,
                                          std::optional<uint64_t> expected_size, Encoding encoding) {
  if (expected_ms) {
    struct stat st {};
    // When stat fails, for example because the file is gone, both comparisons are skipped and the
    // write goes ahead.
    if (stat(path.c_str(), &st) == 0) {
      if (millis_since_epoch(st.st_mtim) != *expected_ms) return AppError::ExternalChangeConflict;
      // Catches a change that left the same millisecond timestamp; without expected_ms the size is
      // not looked at.
      if (expected_size && static_cast<uint64_t>(st.st_size) != *expected_size) return AppError::ExternalChangeConflict;
    }
  }
  Result<WrittenFile> written = encoding == Encoding::Utf8
                                    ? write_atomic(path, content)
                                    : write_atomic(path, encode_document(content, encoding));
  if (!written) return written.error();
  return SavedDocument{written->modified_ms, written->size};
}

}  // namespace lq::documents
