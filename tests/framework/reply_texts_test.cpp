/*
 * Tests a store that takes long strings out of a JSON reply and gives them back piece by piece.
 * hold_long_texts blanks each long string in place and returns, for each, its path in the reply
 * and the names of its parts. take then hands out a part by name to the window it was held for,
 * and the text is let go after its last part, on expiry, or when its window is dropped. Ids count
 * up from t0 and time moves only when a test adds to it, so part names and expiry moments are
 * exact.
 */
#include "framework/reply_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace lq::fw {
namespace {

using namespace std::chrono_literals;

// A store with numbered tokens and a clock the test moves.
struct Store {
  std::chrono::steady_clock::time_point now{};
  int next = 0;
  // Both callbacks capture this, so a Store must stay where it was built. A held text lives 10
  // seconds on the test's clock.
  ReplyTexts texts{[this] { return "t" + std::to_string(next++); }, 10s, [this] { return now; }};
};

// A part refers to the whole text and marks its slice by offset and size, so the bytes are cut out
// here.
std::string text_of(const ReplyTextPart& p) { return p.text->substr(p.offset, p.size); }

// Takes every part of the text held at `where`, joined.
std::string take_all(ReplyTexts& texts, const Json& where, const std::string& window) {
  std::string out;
  for (const auto& part : where["parts"]) {
    auto p = texts.take(part.get<std::string>(), window);
    EXPECT_TRUE(p) << part;
    if (p) out += text_of(*p);
  }
  return out;
}

TEST(ReplyTexts, LongStringsLeaveTheReplyAndComeBackWholeFromTheirParts) {
  Store s;
  // Three full parts and 17 bytes over come back as four parts, numbered 0 to 3.
  std::string content(3 * kTextReplyPartBytes + 17, 'x');
  // The limit is inclusive: a string of exactly kTextReplyBytes leaves the reply, while one byte
  // less stays in it.
  std::string listed(kTextReplyBytes, 'y');
  std::string shorter(kTextReplyBytes - 1, 'z');
  Json reply = {{"path", "/d/a.md"}, {"content", content}, {"list", {1, listed, shorter}}, {"n", 3}};

  Json where = s.texts.hold_long_texts("main", reply);

  EXPECT_EQ(reply, (Json{{"path", "/d/a.md"}, {"content", ""}, {"list", {1, "", shorter}}, {"n", 3}}));
  ASSERT_EQ(where.size(), 2u);
  EXPECT_EQ(where[0]["at"], Json::parse(R"(["content"])"));
  EXPECT_EQ(where[0]["parts"], Json::parse(R"(["/.reply/t0/0", "/.reply/t0/1", "/.reply/t0/2", "/.reply/t0/3"])"));
  EXPECT_EQ(where[1]["at"], Json::parse(R"(["list", 1])"));
  EXPECT_EQ(where[1]["parts"].size(), 1u);
  EXPECT_EQ(s.texts.held(), 2u);
  EXPECT_EQ(take_all(s.texts, where[0], "main"), content);
  EXPECT_EQ(take_all(s.texts, where[1], "main"), listed);
  EXPECT_EQ(s.texts.held(), 0u);

  // A part that begins with U+FEFF says so (it is served with a mark in front).
  std::string bom = "\xEF\xBB\xBF";
  // The mark is 3 bytes, so mark and filler fill one part exactly and the second mark opens the
  // second part.
  Json marked = bom + std::string(kTextReplyPartBytes - 3, 'm') + bom + std::string(kTextReplyPartBytes - 3, 'n');
  Json in_parts = s.texts.hold_long_texts("main", marked);
  std::vector<bool> flags;
  for (const auto& part : in_parts[0]["parts"]) flags.push_back(s.texts.take(part.get<std::string>(), "main")->starts_with_bom);
  EXPECT_EQ(flags, (std::vector<bool>{true, true}));

  Json whole = std::string(kTextReplyBytes, 'w');
  Json only = s.texts.hold_long_texts("main", whole);
  // When the reply is itself the long string, there are no keys to follow and its path is empty.
  EXPECT_EQ(only[0]["at"], Json::array());
  EXPECT_EQ(whole, "");
  Json small = {{"content", "short"}};
  EXPECT_EQ(s.texts.hold_long_texts("main", small), Json::array());
  EXPECT_EQ(small, (Json{{"content", "short"}}));
}

TEST(ReplyTexts, PartsAreCutBetweenUtf8Sequences) {
  // Four-byte characters laid so that plain cuts fall inside them.
  std::string text;
  while (text.size() < 5 * kTextReplyPartBytes) text += "a\xF0\x9F\x98\x80\xC3\xA9\xE4\xB8\xAD";
  auto bounds = reply_text_bounds(text);
  // Bounds include both ends, so six bounds frame five parts.
  ASSERT_EQ(bounds.size(), 6u);
  EXPECT_EQ(bounds.front(), 0u);
  EXPECT_EQ(bounds.back(), text.size());
  // A UTF-8 continuation byte has 10 as its top two bits: 0x9F & 0xC0 is 0x80, so a cut there
  // would split the four-byte character. The last bound is the size, not a byte to look at.
  for (size_t b : bounds) EXPECT_TRUE(b == text.size() || (static_cast<unsigned char>(text[b]) & 0xC0) != 0x80) << b;

  // The number of parts is capped, so a very long text gets larger parts instead of more of them.
  EXPECT_EQ(reply_text_bounds(std::string(100 * kTextReplyPartBytes, 'a')).size(), kTextReplyMaxParts + 1);
  EXPECT_EQ(reply_text_bounds(std::string(kTextReplyBytes, 'a')), (std::vector<size_t>{0, kTextReplyBytes}));
  // Nothing but continuation bytes: no cut can be made, one part.
  EXPECT_EQ(reply_text_bounds(std::string(3 * kTextReplyPartBytes, '\x80')).size(), 2u);
}

TEST(ReplyTexts, EachPartIsServedOnceToItsOwnWindowInTime) {
  Store s;
  Json reply = std::string(2 * kTextReplyPartBytes, 'x');
  Json where = s.texts.hold_long_texts("editor-1", reply);
  std::string first = where[0]["parts"][0].get<std::string>();
  std::string second = where[0]["parts"][1].get<std::string>();

  // A refused take must not use the part up: the right window still gets it on the next line.
  EXPECT_FALSE(s.texts.take(first, "editor-2")) << "another window's page";
  ASSERT_TRUE(s.texts.take(first, "editor-1"));
  EXPECT_FALSE(s.texts.take(first, "editor-1")) << "taken already";
  // Part 1 of t0 is still held here, so names close to it must fail without releasing it: an
  // unknown id, an index past the end, a negative or missing one, trailing characters, a wrong
  // prefix.
  for (std::string wrong : {"/.reply/t9/0", "/.reply/t0/2", "/.reply/t0/-1", "/.reply/t0/", "/.reply/t0/1x",
                            "/.reply/t0", "/.reply/", "/reply/t0/1", "/index.html", ""})
    EXPECT_FALSE(s.texts.take(wrong, "editor-1")) << wrong;
  EXPECT_EQ(s.texts.held(), 1u);
  ASSERT_TRUE(s.texts.take(second, "editor-1"));
  EXPECT_EQ(s.texts.held(), 0u) << "let go once every part is taken";
}

TEST(ReplyTexts, TextsGoWhenTheyExpireOrTheirWindowGoes) {
  Store s;
  Json a = std::string(kTextReplyBytes, 'a');
  Json b = std::string(kTextReplyBytes, 'b');
  Json c = std::string(kTextReplyBytes, 'c');
  std::string pa = s.texts.hold_long_texts("main", a)[0]["parts"][0];
  std::string pb = s.texts.hold_long_texts("editor-2", b)[0]["parts"][0];

  s.now += 9s;
  // Held at 9 s, so this text runs out at 19 s, while the first two run out at 10 s.
  std::string pc = s.texts.hold_long_texts("main", c)[0]["parts"][0];
  // drop_expired returns true while texts remain held, and false below once none are left.
  EXPECT_TRUE(s.texts.drop_expired());
  EXPECT_EQ(s.texts.held(), 3u);

  s.texts.drop_window("editor-2");
  EXPECT_FALSE(s.texts.take(pb, "editor-2"));
  EXPECT_EQ(s.texts.held(), 2u);

  s.now += 1s;
  // At exactly 10 s the text is already gone: the end of its lifetime is not included.
  EXPECT_FALSE(s.texts.take(pa, "main")) << "expired";
  EXPECT_EQ(s.texts.held(), 1u);
  s.now += 9s;
  EXPECT_FALSE(s.texts.drop_expired());
  EXPECT_FALSE(s.texts.take(pc, "main"));
}

}  // namespace
}  // namespace lq::fw
