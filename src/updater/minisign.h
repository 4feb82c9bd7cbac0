#pragma once
// minisign signatures (Ed25519, through libsodium): the public key and the
// signature in minisign's text forms, and the check of a file against them.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <optional>

#include "updater/update_error.h"

namespace lq::updater {

struct MinisignPublicKey {
  std::array<uint8_t, 8> key_id{};
  std::array<uint8_t, 32> key{};
};

struct MinisignSignature {
  bool prehashed = false;  // "ED": the file's BLAKE2b-512 hash is signed; "Ed": the file itself
  std::array<uint8_t, 8> key_id{};
  std::array<uint8_t, 64> signature{};
  std::string trusted_comment;  // the text after "trusted comment: "
  std::array<uint8_t, 64> global_signature{};
};

// The public key as the configuration holds it: the Base64 of the two-line
// minisign public-key text (a comment line, then the Base64 key line).
UpdateResult<MinisignPublicKey> parse_minisign_public_key(std::string_view base64_text);
// The key line alone (the second line of a minisign public-key file).
UpdateResult<MinisignPublicKey> parse_minisign_public_key_line(std::string_view line);

// A signature as a release manifest holds it: the Base64 of the four-line
// minisign signature file (untrusted comment, signature, trusted comment,
// global signature).
UpdateResult<MinisignSignature> parse_minisign_signature(std::string_view base64_text);
// The signature file's own text.
UpdateResult<MinisignSignature> parse_minisign_signature_text(std::string_view text);

// Checks `data` against a signature and key: the key ids must agree, the
// signature must verify over the data (or its hash), and the global signature
// over the signature and its trusted comment.
UpdateStatus verify_minisign(std::string_view data, const MinisignSignature& sig, const MinisignPublicKey& key);

// Decodes standard Base64 (with padding); nullopt when the text is not Base64.
std::optional<std::string> decode_base64(std::string_view text);
std::string encode_base64(std::string_view bytes);

}  // namespace lq::updater
