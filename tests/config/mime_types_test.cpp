/*
 * Tests the two ways of choosing a content type, by the path's extension and by the leading bytes,
 * and then the UTF-8 repair and validation functions. An empty result from the extension lookup
 * means unknown, while the byte check has an answer for each input here, with
 * application/octet-stream for data that fits nothing else.
 */
#include "config/mime_types.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/utf8.h"

namespace {

using lq::config::mime_type_for_extension;
using lq::config::mime_type_from_bytes;

std::vector<uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(MimeTypes, ByExtensionIgnoringCase) {
  // Only the file name's own extension counts: the dot in "/dir.d/file" belongs to a folder, and
  // "/file." has nothing after its dot, so both give an empty type.
  for (const auto& [path, mime] : std::initializer_list<std::pair<std::string_view, std::string_view>>{
           {"/a.js", "text/javascript"},   {"/a.MJS", "text/javascript"}, {"/a.css", "text/css"},
           {"/a.json", "application/json"}, {"/a.wasm", "application/wasm"}, {"/a.woff2", "font/woff2"},
           {"/a.svg", "image/svg+xml"},     {"/a.PNG", "image/png"},       {"/a.html", "text/html"},
           {"/a.txt", "text/plain"},        {"/x.tar.gz", ""},             {"/README", ""},
           {"/dir.d/file", ""},             {"/file.", ""},                {"", ""},
       })
    EXPECT_EQ(mime_type_for_extension(path), mime) << path;
}

TEST(MimeTypes, ByLeadingBytes) {
  // An explicit length keeps the bytes after a NUL in the row, where a bare literal would end. One
  // NUL or one invalid sequence is enough to turn text into application/octet-stream.
  for (const auto& [data, mime] : std::initializer_list<std::pair<std::string_view, std::string_view>>{
           {"\x89PNG\r\n\x1A\nrest", "image/png"},
           {"\xFF\xD8\xFF\xE0", "image/jpeg"},
           {"GIF89a...", "image/gif"},
           {std::string_view("RIFF\0\0\0\0WEBPVP8 ", 16), "image/webp"},
           {"wOF2\0\1", "font/woff2"},
           {std::string_view("\0asm\1\0\0\0", 8), "application/wasm"},
           {"\xEF\xBB\xBF  <!DOCTYPE HTML><p>", "text/html"},
           {"<html lang=en>", "text/html"},
           {"plain words\n", "text/plain"},
           {"", "text/plain"},
           {"caf\xC3\xA9", "text/plain"},
           {"caf\xE9", "application/octet-stream"},
           {std::string_view("a\0b", 3), "application/octet-stream"},
       })
    EXPECT_EQ(mime_type_from_bytes(bytes(data)), mime) << data;
}

TEST(Utf8, IllFormedSequencesBecomeOneReplacementEach) {
  const std::string r = "\xEF\xBF\xBD";
  for (const auto& [in, out] : std::initializer_list<std::pair<std::string_view, std::string>>{
           {"abc", "abc"},
           {"\xC3\xA9", "\xC3\xA9"},
           {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
           {"\xFF", r},
           {"\xE2\x82", r},
           {"\xE2\x82x", r + "x"},
           {"\xC0\x80", r + r},              // overlong
           {"\xED\xA0\x80", r + r + r},      // surrogate
           {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
           {"\xF0\x9F\x98", r},
           {"a\x80z", "a" + r + "z"},
       }) {
    EXPECT_EQ(lq::to_valid_utf8(in), out) << in;
    // Repair changes a string exactly when it is ill-formed, so comparing input with output gives
    // the expected validity.
    EXPECT_EQ(lq::is_valid_utf8(in), in == out) << in;
  }
}

}  // namespace
