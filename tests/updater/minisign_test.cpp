/*
 * Signs data with freshly made key pairs and checks that the minisign reader and verifier accept
 * the untouched result and refuse altered ones. Keys and signatures pass through the same Base64
 * text forms that the configuration and the manifest use. The helper check() folds parsing and
 * verification into one string: empty for success, a message starting with "unreadable" for a
 * parse failure, and the verifier's own message otherwise. The tests rely on that prefix to tell
 * at which stage a signature was refused.
 */
#include "updater/minisign.h"

#include <gtest/gtest.h>

#include "updater/minisign_signer.h"

namespace {

using namespace lq::updater;
using lq::test::MinisignSigner;

MinisignPublicKey key_of(const MinisignSigner& signer) {
  auto key = parse_minisign_public_key(signer.public_key_setting());
  EXPECT_TRUE(key);
  return key ? *key : MinisignPublicKey{};
}

// The verification's answer for `data` against a signature text (empty when
// verified); the parse error when the signature text is refused.
std::string check(const std::string& data, const std::string& signature_text, const MinisignPublicKey& key) {
  // The parser expects the manifest's form, so the signature file's text is wrapped in Base64 once
  // more.
  auto sig = parse_minisign_signature(encode_base64(signature_text));
  if (!sig) return "unreadable: " + sig.error().message;
  UpdateStatus verified = verify_minisign(data, *sig, key);
  return verified ? "" : verified.error().message;
}

const std::string kUpdate = "#!/bin/sh\necho new version\n";

TEST(Minisign, AcceptsAGoodSignatureInBothForms) {
  MinisignSigner signer;
  auto key = key_of(signer);
  EXPECT_EQ(check(kUpdate, signer.signature_text(kUpdate), key), "");
  // The last argument signs the data itself instead of its hash, which marks the signature "Ed"
  // rather than "ED".
  EXPECT_EQ(check(kUpdate, signer.signature_text(kUpdate, "timestamp:2\tfile:x", false), key), "");
  EXPECT_EQ(check("", signer.signature_text(""), key), "");
}

TEST(Minisign, RefusesWhatWasNotSignedWithTheKey) {
  MinisignSigner signer, other, impostor;
  // The id has to be copied before the impostor signs, since signature_text embeds it. With equal
  // ids the key id comparison passes and only the signature itself can give the impostor away.
  impostor.key_id() = signer.key_id();  // another key claiming the same id
  auto key = key_of(signer);
  std::string tampered = kUpdate;
  // Flips one bit: 'b' (0x62) becomes 'c' (0x63), so the text starts "#!/cin/sh" at an unchanged
  // length.
  tampered[3] ^= 1;
  struct Case {
    const char* name;
    std::string data;
    std::string signature;
    const char* expected;
  } cases[] = {
      {"tampered file", tampered, signer.signature_text(kUpdate), "does not match its content"},
      {"file with a byte more", kUpdate + "x", signer.signature_text(kUpdate), "does not match its content"},
      {"other key", kUpdate, other.signature_text(kUpdate), "signed with another key"},
      {"other key, same id", kUpdate, impostor.signature_text(kUpdate), "does not match its content"},
  };
  for (const auto& c : cases) EXPECT_NE(check(c.data, c.signature, key).find(c.expected), std::string::npos) << c.name;
}

TEST(Minisign, RefusesAChangedTrustedComment) {
  MinisignSigner signer;
  auto key = key_of(signer);
  std::string text = signer.signature_text(kUpdate, "timestamp:1\tfile:update");
  std::string changed = text;
  // Both strings have 11 characters, so the layout stays intact. The file's signature still
  // matches, and only the second signature, made over the first one plus the trusted comment, can
  // reveal the change.
  changed.replace(changed.find("file:update"), 11, "file:other!");
  EXPECT_NE(check(kUpdate, changed, key).find("trusted comment does not match"), std::string::npos);
}

TEST(Minisign, RefusesTruncatedAndDamagedSignatures) {
  MinisignSigner signer;
  auto key = key_of(signer);
  std::string text = signer.signature_text(kUpdate);
  // Takes the second line without its newline: with newlines at 10 and 20 this is substr(11, 9).
  std::string sig_line = text.substr(text.find('\n') + 1, text.find('\n', text.find('\n') + 1) - text.find('\n') - 1);
  for (size_t cut : {size_t(0), size_t(10), text.find("trusted comment"), text.size() - 10, text.size() - 2}) {
    std::string result = check(kUpdate, text.substr(0, cut), key);
    EXPECT_EQ(result.rfind("unreadable", 0), 0u) << "cut at " << cut << ": " << result;
  }
  std::string short_line = text;
  // 40 Base64 characters carry 30 bytes, while a full line holds 74: 2 for the algorithm, 8 for
  // the key id and 64 for the signature.
  short_line.replace(short_line.find(sig_line), sig_line.size(), sig_line.substr(0, 40));
  EXPECT_EQ(check(kUpdate, short_line, key).rfind("unreadable", 0), 0u);
  EXPECT_FALSE(parse_minisign_signature("not base64!"));
  std::string wrong_algorithm = text;
  ASSERT_TRUE(decode_base64(sig_line));
  std::string raw = *decode_base64(sig_line);
  // The second byte belongs to the algorithm mark, so "ED" turns into "EX" while the length stays
  // right.
  raw[1] = 'X';
  wrong_algorithm.replace(wrong_algorithm.find(sig_line), sig_line.size(), encode_base64(raw));
  EXPECT_EQ(check(kUpdate, wrong_algorithm, key).rfind("unreadable", 0), 0u);
}

TEST(Minisign, ReadsOnlyWellFormedPublicKeys) {
  MinisignSigner signer;
  auto key = parse_minisign_public_key(signer.public_key_setting());
  ASSERT_TRUE(key);
  EXPECT_EQ(key->key_id, signer.key_id());
  std::string text = signer.public_key_text();
  std::string line = text.substr(text.find('\n') + 1);
  // Drops the newline, leaving the bare key line, which is refused below because the comment line
  // above it is gone.
  line.pop_back();
  for (const std::string& bad : {std::string("%%%"), encode_base64(line), encode_base64(text.substr(0, text.size() - 8)),
                                 encode_base64("untrusted comment: x\n" + encode_base64("Ed123") + "\n")})
    EXPECT_FALSE(parse_minisign_public_key(bad)) << bad;
}

}  // namespace
