/*
 * Turns minisign's text forms into fixed-size binary keys and signatures, and checks data against
 * them with libsodium. The parsers work in layers: the outer ones undo the Base64 wrapping, split
 * the text into lines and pass it inward, where lengths and the algorithm tag are tested before
 * any bytes are copied. verify_minisign relies on these parsed values and makes two signature
 * checks, one over the data and one over the signature with its trusted comment.
 */
#include "updater/minisign.h"

#include <sodium.h>

#include <cstring>
#include <vector>

namespace lq::updater {
namespace {

constexpr std::string_view kUntrusted = "untrusted comment: ";
constexpr std::string_view kTrusted = "trusted comment: ";

void ensure_sodium() {
  // sodium_init has to run before other libsodium calls; the static initialiser runs it once, even
  // with several threads.
  static const int ready = sodium_init();
  (void)ready;  // 1 when already initialised elsewhere; -1 cannot happen on Linux
}

std::string hex(const std::array<uint8_t, 8>& id) {
  // minisign shows key ids as the little-endian number they encode.
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  // Starts at the highest byte: an id stored as 01 followed by seven 00 bytes prints as
  // 0000000000000001.
  for (int i = 7; i >= 0; --i) {
    out += digits[id[i] >> 4];
    out += digits[id[i] & 15];
  }
  return out;
}

// Splits on "\n", dropping a "\r" before it; the text after the last line
// break is a line of its own only when it is not empty.
std::vector<std::string_view> lines_of(std::string_view text) {
  // The views point into the given text, so that text must outlive them. "a\r\nb\n" gives "a" and
  // "b", while "a\n\n" gives "a" and an empty line.
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

}  // namespace

std::optional<std::string> decode_base64(std::string_view text) {
  ensure_sodium();
  std::string out;
  // Room for the largest possible result: 56 characters give 56 / 4 * 3 + 3 = 45 bytes, enough for
  // a 42-byte key. The final resize cuts it to the decoded length.
  out.assign(text.size() / 4 * 3 + 3, '\0');
  size_t len = 0;
  const char* end = nullptr;
  // With an end pointer given, libsodium can report success after stopping at a foreign character,
  // so the end must also be the end of the text. No characters are set to be ignored, so even a
  // trailing line break is refused.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                        &len, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size()) {
    return std::nullopt;
  }
  out.resize(len);
  return out;
}

std::string encode_base64(std::string_view bytes) {
  ensure_sodium();
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  // The encoded length includes the terminating NUL, which must not stay in the string.
  out.resize(std::strlen(out.c_str()));
  return out;
}

UpdateResult<MinisignPublicKey> parse_minisign_public_key_line(std::string_view line) {
  std::optional<std::string> decoded = decode_base64(line);
  if (!decoded) return UpdateError{"the public key is not Base64"};
  const std::string& raw = *decoded;
  // 2 bytes of algorithm tag, 8 of key id and 32 of key make 42; the fixed offsets below depend on
  // this test.
  if (raw.size() != 42) return UpdateError{"the public key has the wrong length"};
  if (raw.compare(0, 2, "Ed") != 0) return UpdateError{"the public key is not an Ed25519 minisign key"};
  MinisignPublicKey key;
  std::memcpy(key.key_id.data(), raw.data() + 2, 8);
  std::memcpy(key.key.data(), raw.data() + 10, 32);
  return key;
}

UpdateResult<MinisignPublicKey> parse_minisign_public_key(std::string_view base64_text) {
  std::optional<std::string> text = decode_base64(base64_text);
  if (!text) return UpdateError{"the public key is not Base64"};
  auto lines = lines_of(*text);
  // The && and || order matters: the line count is tested first, so lines[0] and lines[1] exist
  // when used. Only the comment's prefix is checked; its text is dropped.
  if (lines.size() != 2 || lines[0].substr(0, kUntrusted.size()) != kUntrusted)
    return UpdateError{"the public key is not a minisign public key"};
  return parse_minisign_public_key_line(lines[1]);
}

UpdateResult<MinisignSignature> parse_minisign_signature_text(std::string_view text) {
  auto lines = lines_of(text);
  if (lines.size() != 4) return UpdateError{"the signature is incomplete"};
  if (lines[0].substr(0, kUntrusted.size()) != kUntrusted) return UpdateError{"the signature is not a minisign signature"};
  std::optional<std::string> decoded = decode_base64(lines[1]);
  // 2 bytes of tag, 8 of key id and 64 of signature make 74.
  if (!decoded || decoded->size() != 74) return UpdateError{"the signature is damaged"};
  const std::string& raw = *decoded;
  MinisignSignature sig;
  // The tags differ only in the case of the second letter, so the comparison must stay
  // case-sensitive.
  if (raw.compare(0, 2, "ED") == 0)
    sig.prehashed = true;
  else if (raw.compare(0, 2, "Ed") != 0)
    return UpdateError{"the signature uses an unknown algorithm"};
  std::memcpy(sig.key_id.data(), raw.data() + 2, 8);
  std::memcpy(sig.signature.data(), raw.data() + 10, 64);
  if (lines[2].substr(0, kTrusted.size()) != kTrusted) return UpdateError{"the signature has no trusted comment"};
  // Kept exactly as it stands after the prefix, because these bytes are part of what the global
  // signature covers; trimming them would make verification fail.
  sig.trusted_comment = std::string(lines[2].substr(kTrusted.size()));
  std::optional<std::string> global = decode_base64(lines[3]);
  if (!global || global->size() != 64) return UpdateError{"the signature is damaged"};
  std::memcpy(sig.global_signature.data(), global->data(), 64);
  return sig;
}

UpdateResult<MinisignSignature> parse_minisign_signature(std::string_view base64_text) {
  std::optional<std::string> text = decode_base64(base64_text);
  if (!text) return UpdateError{"the signature is not Base64"};
  return parse_minisign_signature_text(*text);
}

UpdateStatus verify_minisign(std::string_view data, const MinisignSignature& sig, const MinisignPublicKey& key) {
  ensure_sodium();
  // Comparing ids first gives an error that names both keys instead of a plain mismatch.
  if (sig.key_id != key.key_id)
    return UpdateError{"the update is signed with another key (" + hex(sig.key_id) + ", expected " + hex(key.key_id) + ")"};
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  unsigned char hash[crypto_generichash_BYTES_MAX];
  unsigned long long len = data.size();
  // Replaces the message by its 64-byte hash; hash is declared outside this block because bytes
  // still points to it during the check below.
  if (sig.prehashed) {
    crypto_generichash(hash, sizeof hash, bytes, data.size(), nullptr, 0);
    bytes = hash;
    len = sizeof hash;
  }
  if (crypto_sign_verify_detached(sig.signature.data(), bytes, len, key.key.data()) != 0)
    return UpdateError{"the update's signature does not match its content"};
  // Rebuilds the message of the global signature: the 64 raw signature bytes directly followed by
  // the comment, with no separator.
  std::string signed_comment(reinterpret_cast<const char*>(sig.signature.data()), sig.signature.size());
  signed_comment += sig.trusted_comment;
  if (crypto_sign_verify_detached(sig.global_signature.data(),
                                  reinterpret_cast<const unsigned char*>(signed_comment.data()), signed_comment.size(),
                                  key.key.data()) != 0)
    return UpdateError{"the update's trusted comment does not match its signature"};
  return Unit{};
}

}  // namespace lq::updater
