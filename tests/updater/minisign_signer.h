#pragma once
// A minisign key pair made for one test, and signatures in minisign's own
// text form, so tests can sign updates as the release tooling does.
#include <sodium.h>

#include <array>
#include <cstring>
#include <string>

#include "updater/minisign.h"

namespace lq::test {

class MinisignSigner {
 public:
  MinisignSigner() {
    if (sodium_init() < 0) std::abort();
    crypto_sign_keypair(pk_.data(), sk_.data());
    randombytes_buf(key_id_.data(), key_id_.size());
  }

  // The configuration's form: Base64 of the two-line public-key text.
  std::string public_key_setting() const { return updater::encode_base64(public_key_text()); }
  std::string public_key_text() const {
    return "untrusted comment: minisign public key " + key_id_hex() + "\n" +
           updater::encode_base64("Ed" + bytes(key_id_) + bytes(pk_)) + "\n";
  }

  // The signature file's text; `prehashed` signs the BLAKE2b-512 hash ("ED").
  std::string signature_text(const std::string& data, const std::string& trusted_comment = "timestamp:1\tfile:update",
                             bool prehashed = true) const {
    std::string message = data;
    if (prehashed) {
      unsigned char hash[crypto_generichash_BYTES_MAX];
      crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(data.data()), data.size(), nullptr, 0);
      message.assign(reinterpret_cast<const char*>(hash), sizeof hash);
    }
    std::string sig = sign(message);
    std::string global = sign(sig + trusted_comment);
    return "untrusted comment: signature from minisign secret key\n" +
           updater::encode_base64(std::string(prehashed ? "ED" : "Ed") + bytes(key_id_) + sig) + "\n" +
           "trusted comment: " + trusted_comment + "\n" + updater::encode_base64(global) + "\n";
  }
  // The manifest's form: Base64 of the signature file's text.
  std::string signature_setting(const std::string& data) const {
    return updater::encode_base64(signature_text(data));
  }

  std::array<uint8_t, 8>& key_id() { return key_id_; }

 private:
  template <size_t N>
  static std::string bytes(const std::array<uint8_t, N>& a) {
    return std::string(reinterpret_cast<const char*>(a.data()), N);
  }
  std::string sign(const std::string& message) const {
    std::array<uint8_t, crypto_sign_BYTES> sig{};
    crypto_sign_detached(sig.data(), nullptr, reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                         sk_.data());
    return bytes(sig);
  }
  std::string key_id_hex() const {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (int i = 7; i >= 0; --i) out += {digits[key_id_[i] >> 4], digits[key_id_[i] & 15]};
    return out;
  }

  std::array<uint8_t, crypto_sign_PUBLICKEYBYTES> pk_{};
  std::array<uint8_t, crypto_sign_SECRETKEYBYTES> sk_{};
  std::array<uint8_t, 8> key_id_{};
};

}  // namespace lq::test
