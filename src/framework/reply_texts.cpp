/*
 * Takes long strings out of a JSON reply and holds them for the page to fetch in parts.
 * hold_long_texts empties each such string and returns where it stood with the paths of its parts;
 * take then hands out each part once, to the same window, before the deadline. An entry goes when
 * its last part is taken, its window is dropped or it expires. The mutex guards the entries
 * throughout.
 */
#include "framework/reply_texts.h"

#include <algorithm>
#include <charconv>

namespace lq::fw {
namespace {

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Walks `value`, calling `found(path, string)` for each long string.
template <class Found>
void find_long_texts(Json& value, Json& path, Found& found) {
  // One `path` array serves the whole walk: each level pushes its index or key and removes it
  // afterwards, so {"a": ["x", long]} reports ["a", 1].
  if (value.is_string()) {
    if (value.get_ref<const std::string&>().size() >= kTextReplyBytes) found(path, value);
  } else if (value.is_array()) {
    for (size_t i = 0; i < value.size(); ++i) {
      path.push_back(i);
      find_long_texts(value[i], path, found);
      path.erase(path.size() - 1);
    }
  } else if (value.is_object()) {
    for (auto& [key, item] : value.items()) {
      path.push_back(key);
      find_long_texts(item, path, found);
      path.erase(path.size() - 1);
    }
  }
}

}  // namespace

std::vector<size_t> reply_text_bounds(std::string_view text) {
  // Rounds up, with at least one part, so an empty text gets bounds {0, 0}. At the upper limit the
  // parts grow beyond kTextReplyPartBytes instead.
  size_t parts = std::clamp<size_t>((text.size() + kTextReplyPartBytes - 1) / kTextReplyPartBytes, 1,
                                    kTextReplyMaxParts);
  std::vector<size_t> bounds{0};
  for (size_t i = 1; i < parts; ++i) {
    // Ten bytes in three parts cut at 3 and 6, leaving four for the last. A cut inside a UTF-8
    // character moves back to its first byte, and is dropped if that reaches the previous bound.
    size_t cut = text.size() / parts * i;
    while (cut > bounds.back() && is_continuation(text[cut])) --cut;
    if (cut > bounds.back()) bounds.push_back(cut);
  }
  bounds.push_back(text.size());
  return bounds;
}

ReplyTexts::ReplyTexts(TokenSource tokens, std::chrono::milliseconds lifetime, Clock clock)
    : tokens_(std::move(tokens)), lifetime_(lifetime), clock_(std::move(clock)) {}

Json ReplyTexts::hold_long_texts(const std::string& window, Json& value) {
  Json where = Json::array();
  Json path = Json::array();
  auto found = [&](const Json& at, Json& text) {
    Json parts = hold(window, std::move(text.get_ref<std::string&>()));
    text = "";
    where.push_back(Json{{"at", at}, {"parts", std::move(parts)}});
  };
  find_long_texts(value, path, found);
  return where;
}

Json ReplyTexts::hold(const std::string& window, std::string text) {
  Entry entry;
  entry.window = window;
  // The bounds must be computed before the text is moved away below.
  entry.bounds = reply_text_bounds(text);
  entry.left = entry.bounds.size() - 1;
  entry.taken.assign(entry.left, false);
  entry.text = std::make_shared<const std::string>(std::move(text));
  entry.expires = clock_() + lifetime_;
  std::string token = tokens_();
  Json parts = Json::array();
  for (size_t i = 0; i < entry.left; ++i) parts.push_back(std::string(kReplyTextPath) + token + "/" + std::to_string(i));
  std::lock_guard lk(mu_);
  entries_.insert_or_assign(std::move(token), std::move(entry));
  return parts;
}

std::optional<ReplyTextPart> ReplyTexts::take(std::string_view path, const std::string& window) {
  if (!path.starts_with(kReplyTextPath)) return std::nullopt;
  path.remove_prefix(kReplyTextPath.size());
  size_t slash = path.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  std::string_view token = path.substr(0, slash);
  std::string_view number = path.substr(slash + 1);
  size_t index = 0;
  auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), index);
  // The whole remainder must be a number, so "1x" and an empty index are refused.
  if (ec != std::errc() || end != number.data() + number.size() || number.empty()) return std::nullopt;

  std::lock_guard lk(mu_);
  auto it = entries_.find(token);
  if (it == entries_.end()) return std::nullopt;
  Entry& entry = it->second;
  if (clock_() >= entry.expires) {
    entries_.erase(it);
    return std::nullopt;
  }
  if (entry.window != window || index >= entry.taken.size() || entry.taken[index]) return std::nullopt;
  entry.taken[index] = true;
  // The part shares ownership of the text, so it stays readable after the entry is erased below.
  // Bounds {0, 3, 6} and index 1 give offset 3, size 3.
  ReplyTextPart part{entry.text, entry.bounds[index], entry.bounds[index + 1] - entry.bounds[index]};
  part.starts_with_bom = std::string_view(*part.text).substr(part.offset, part.size).starts_with("\xEF\xBB\xBF");
  if (--entry.left == 0) entries_.erase(it);
  return part;
}

void ReplyTexts::drop_window(const std::string& window) {
  std::lock_guard lk(mu_);
  std::erase_if(entries_, [&](const auto& e) { return e.second.window == window; });
}

// Returns whether anything is still held, which tells the caller if another sweep has work left.
bool ReplyTexts::drop_expired() {
  auto now = clock_();
  std::lock_guard lk(mu_);
  std::erase_if(entries_, [&](const auto& e) { return now >= e.second.expires; });
  return !entries_.empty();
}

size_t ReplyTexts::held() const {
  std::lock_guard lk(mu_);
  return entries_.size();
}

}  // namespace lq::fw
