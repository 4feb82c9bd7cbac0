/*
 * Converts a tab's document between JSON and TabSeedPayload. Incoming arguments go through one
 * shared RecordReader, and outgoing seeds through to_json and then a UTF-8 repair, so the stored
 * seed itself is never altered.
 */
#include "shell/tab_seed.h"

#include "shell/commands/reply.h"

namespace lq::shell {

using namespace commands;

namespace {

const std::vector<std::string_view> kEncodings = {"utf-8", "utf-8-bom", "utf-16le", "utf-16be"};

// Matches the text against kEncodings and stores the listed spelling, so a decoded seed holds one
// of these four names.
Decoded<std::string> decode_encoding(ArgValue& v) {
  auto r = decode_enum(v, kEncodings);
  if (!r) return DecodeError{r.reason()};
  return std::string(kEncodings[r.value()]);
}

// The reader is built on first use and then shared. The order of the entries is the order of the
// values in the array form, so moving a line changes what such an array means.
const RecordReader<TabSeedPayload>& reader() {
  static const RecordReader<TabSeedPayload> r = [] {
    RecordReader<TabSeedPayload> r("TabSeedPayload");
    r.required("path", &TabSeedPayload::path)
        .required("content", &TabSeedPayload::content)
        .required("savedContent", &TabSeedPayload::saved_content)
        .required("modifiedMs", &TabSeedPayload::modified_ms)
        .required("size", &TabSeedPayload::size)
        .required("eol", &TabSeedPayload::eol)
        .required("finalNewline", &TabSeedPayload::final_newline)
        .custom("encoding", &TabSeedPayload::encoding, true, decode_encoding)
        .required("title", &TabSeedPayload::title);
    return r;
  }();
  return r;
}

// An absent value becomes null instead of a dropped key, so a page finds every key in the object.
Json optional_json(const std::optional<std::string>& v) { return v ? Json(*v) : Json(nullptr); }
Json optional_json(const std::optional<uint64_t>& v) { return v ? Json(*v) : Json(nullptr); }

}  // namespace

void to_json(Json& j, const TabSeedPayload& s) {
  j = Json::object();
  j["path"] = optional_json(s.path);
  j["content"] = s.content;
  j["savedContent"] = s.saved_content;
  j["modifiedMs"] = optional_json(s.modified_ms);
  j["size"] = optional_json(s.size);
  j["eol"] = s.eol;
  j["finalNewline"] = s.final_newline;
  j["encoding"] = s.encoding;
  j["title"] = s.title;
}

Json incoming_tab_payload(const TabSeedPayload& seed) {
  Json payload;
  to_json(payload, seed);
  // Runs on the finished JSON, since to_json copies the text byte for byte and the content may
  // hold invalid sequences.
  make_utf8_valid(payload);
  return payload;
}

Decoded<TabSeedPayload> decode_tab_seed(ArgValue& value) { return reader().read(value); }

}  // namespace lq::shell
