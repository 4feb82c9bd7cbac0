#pragma once
// Long texts of command replies, handed to the page as the bodies of requests
// it makes instead of inside the reply.
//
// WebKit converts a reply's strings into script values in the page at about
// 40 MB/s (a 25 MiB document took more than half a second); the page reads
// the body of a request of the app scheme several times faster, and faster
// still when it asks for a few parts at once. So every string of
// `kTextReplyBytes` or more leaves the reply (an empty string stays in its
// place) and waits here under an unguessable token; the reply tells the page
// where it went and which addresses to fetch:
//   [{"at": ["content"], "parts": ["/.reply/<token>/0", "/.reply/<token>/1"]}]
// The page fetches the parts, joins them and puts the text back.
//
// Each part is served once, and only to the page of the window the reply was
// for. A text not taken within `lifetime` is dropped, and so is every text of
// a window whose page goes away. Wrong, used, expired and foreign addresses
// get nothing, which the scheme answers as 404.
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"

namespace lq::fw {

// Strings this long or longer leave the reply (the bar of the JSON-text reply).
inline constexpr size_t kTextReplyBytes = 64 * 1024;
// The path under the app scheme where the texts are served.
inline constexpr std::string_view kReplyTextPath = "/.reply/";
// A text is cut into parts of about this size, at most `kTextReplyMaxParts`.
inline constexpr size_t kTextReplyPartBytes = 1024 * 1024;
inline constexpr size_t kTextReplyMaxParts = 8;

// One part of a held text: `size` bytes from `offset`, which starts and ends
// between UTF-8 sequences.
struct ReplyTextPart {
  std::shared_ptr<const std::string> text;
  size_t offset = 0;
  size_t size = 0;
  // The part begins with U+FEFF. The page's decoding takes a leading one for
  // a byte-order mark and drops it, so the part is served with one more in
  // front.
  bool starts_with_bom = false;
};

class ReplyTexts {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  // Makes a new unguessable token (URL-safe text).
  using TokenSource = std::function<std::string()>;

  explicit ReplyTexts(TokenSource tokens, std::chrono::milliseconds lifetime = std::chrono::minutes(2),
                      Clock clock = std::chrono::steady_clock::now);

  // Moves every string of `kTextReplyBytes` or more out of `value` (anywhere
  // in lists and records; an empty string stays in its place), holds it for
  // the page of `window` and returns where each went, as above; an empty list
  // when there is none.
  Json hold_long_texts(const std::string& window, Json& value);

  // The part a request path names ("/.reply/<token>/<n>"), when the page of
  // `window` asks for it in time and for the first time. A text is let go
  // once all its parts are taken.
  std::optional<ReplyTextPart> take(std::string_view path, const std::string& window);

  // Lets go of every text held for `window`.
  void drop_window(const std::string& window);
  // Lets go of the texts held longer than their lifetime; true when any remain.
  bool drop_expired();
  // How many texts are held.
  size_t held() const;

 private:
  struct Entry {
    std::string window;
    std::shared_ptr<const std::string> text;
    std::vector<size_t> bounds;  // part i is [bounds[i], bounds[i + 1])
    std::vector<bool> taken;
    size_t left = 0;
    std::chrono::steady_clock::time_point expires;
  };

  Json hold(const std::string& window, std::string text);

  TokenSource tokens_;
  std::chrono::milliseconds lifetime_;
  Clock clock_;
  mutable std::mutex mu_;
  std::map<std::string, Entry, std::less<>> entries_;
};

// Where `text` is cut into parts: offsets from 0 to its size, each cut moved
// back to the start of a UTF-8 sequence so that decoding the parts one by one
// reads the same as decoding the whole.
std::vector<size_t> reply_text_bounds(std::string_view text);

}  // namespace lq::fw
