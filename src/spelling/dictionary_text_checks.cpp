/*
 * Validates the text of a Hunspell affix file and of its word list, and stops at the first problem
 * with a description of it. The affix check has to come first, because it works out the flag kind
 * and alias count that the word-list and single-line checks need. Those two share one line
 * splitter and one flag check, so a user's word is judged by the same rules as a line of the list.
 * Nothing is kept between calls: what the affix check learns travels in the caller's FlagFormat.
 */
#include "spelling/dictionary_text_checks.h"

#include <charconv>
#include <map>
#include <vector>

#include "base/utf8.h"

namespace lq::spelling {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
// Hunspell reserves the flag numbers from 65510 up.
constexpr unsigned long kMaxFlag = 65509;

// The fields are views into line and last only as long as its text. A run of blanks is one
// separator and blanks at either end give no empty field, so " SFX  N " yields "SFX" and "N".
std::vector<std::string_view> fields_of(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// Calls fn(line_number, line) for each line, without its line break.
template <class Fn>
void for_each_line(std::string_view text, Fn&& fn) {
  // Left in place, a byte order mark would stick to the first key or hide the digits of the word
  // count.
  if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
  size_t number = 0;
  // A break at the very end starts no further line: "a\n" gives one call, "a\n\nb" gives three.
  // When fn returns false the walk stops, which is how the checks keep their first error.
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!fn(++number, line)) return;
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

// All of s must be decimal digits. An empty string, a sign, trailing text as in "12x" or a value
// too large for the type gives nullopt.
std::optional<unsigned long> parse_count(std::string_view s) {
  unsigned long v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

std::string at_line(size_t n, std::string_view what) { return "line " + std::to_string(n) + ": " + std::string(what); }

std::optional<std::string> flags_error(std::string_view flags, const FlagFormat& format) {
  // Once there are aliases, the flags are one alias number whatever the FLAG kind: with 5 aliases
  // "5" passes, while "0", "6" and "AB" fail.
  if (format.alias_count > 0) {
    auto n = parse_count(flags);
    if (!n || *n < 1 || *n > format.alias_count) return "bad flag vector alias \"" + std::string(flags) + "\"";
    return std::nullopt;
  }
  switch (format.kind) {
    case FlagFormat::Kind::Char:
      return std::nullopt;
    case FlagFormat::Kind::Long:
      // A long flag takes two bytes, so "AaBb" is two flags and "AaB" leaves half a flag over.
      if (flags.size() % 2 != 0) return "odd number of characters in long flags \"" + std::string(flags) + "\"";
      return std::nullopt;
    case FlagFormat::Kind::Num: {
      size_t start = 0;
      while (true) {
        size_t comma = flags.find(',', start);
        // "12,7" is checked as "12" and then "7". An empty piece, as in "12,,7" or after a
        // trailing comma, does not parse and fails the whole vector.
        auto n = parse_count(flags.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (!n || *n < 1 || *n > kMaxFlag) return "bad numeric flags \"" + std::string(flags) + "\"";
        if (comma == std::string_view::npos) return std::nullopt;
        start = comma + 1;
      }
    }
    case FlagFormat::Kind::Utf8:
      if (!is_valid_utf8(flags)) return std::string("flags are not valid UTF-8");
      // In valid UTF-8 only the lead byte of a four-byte sequence is 0xF0 or more, and those
      // sequences encode the code points above U+FFFF.
      for (unsigned char c : flags)
        if (c >= 0xF0) return "flag outside the Basic Multilingual Plane in \"" + std::string(flags) + "\"";
      return std::nullopt;
  }
  return std::nullopt;
}

// Tables whose header "KEY n" is followed by n lines beginning with KEY, and
// the fields each of those lines needs at least.
const std::map<std::string_view, size_t, std::less<>> kTables = {
    {"REP", 3},   {"MAP", 2},  {"PHONE", 3}, {"BREAK", 2},        {"ICONV", 3},
    {"OCONV", 3}, {"AF", 2},   {"AM", 2},    {"COMPOUNDRULE", 2}, {"CHECKCOMPOUNDPATTERN", 3},
};

}  // namespace

WordLine split_word_line(std::string_view line) {
  // The morphological description starts at a tab, or at the blanks before
  // a field of the form "xx:".
  size_t morph = std::string_view::npos;
  // In "cat po:noun" the colon is at 6 and the blank at 3, so the word ends at 3. A colon without
  // a blank three bytes before it, as in "12:30", belongs to the word and the search goes on.
  for (size_t colon = line.find(':'); colon != std::string_view::npos; colon = line.find(':', colon + 1)) {
    if (colon > 3 && (line[colon - 3] == ' ' || line[colon - 3] == '\t')) {
      size_t p = colon - 3;
      while (p > 0 && (line[p - 1] == ' ' || line[p - 1] == '\t')) --p;
      if (p > 0) morph = p;
      break;
    }
  }
  size_t tab = line.find('\t');
  // Whichever cut comes first wins, so a tab ahead of the "xx:" field ends the word there.
  if (tab != std::string_view::npos && (morph == std::string_view::npos || tab < morph)) morph = tab;
  std::string text(line.substr(0, morph));

  WordLine out;
  // A "/" at the very start is part of the word; "\/" is a slash in the word.
  size_t slash = text.find('/', 1);
  // Erasing the backslash moves the slash back by one, so the old index already points past it.
  // "a\/b/X" becomes "a/b/X" and the search resumes at 2, finding the separator at 3: word "a/b",
  // flags "X".
  while (slash != std::string::npos && text[slash - 1] == '\\') {
    text.erase(slash - 1, 1);
    slash = text.find('/', slash);
  }
  if (slash != std::string::npos) {
    // A slash with nothing after it, as in "cat/", is dropped and leaves flags unset, so no empty
    // flag vector reaches flags_error.
    if (slash + 1 < text.size()) out.flags = text.substr(slash + 1);
    text.resize(slash);
  }
  out.word = std::move(text);
  return out;
}

std::optional<std::string> affix_text_error(std::string_view aff, FlagFormat& format) {
  if (!is_valid_utf8(aff)) return std::string("the affix text is not valid UTF-8");
  // Clears what an earlier call left in format. It is then filled line by line, so after a later
  // error it holds only a partial result.
  format = FlagFormat{};
  std::optional<std::string> error;
  bool flag_seen = false;
  // The table or affix group whose entries are being read.
  std::string expect_key;
  std::string expect_flag;
  size_t expect_fields = 0;
  unsigned long remaining = 0;

  for_each_line(aff, [&](size_t n, std::string_view line) {
    auto f = fields_of(line);
    if (remaining > 0) {
      // Inside a table or affix group every line has to be an entry, so even a blank or comment
      // line is an error here. expect_flag is empty for tables, which skips the comparison of the
      // second field.
      if (f.empty() || f[0] != expect_key || (!expect_flag.empty() && (f.size() < 2 || f[1] != expect_flag))) {
        error = at_line(n, "expected " + std::to_string(remaining) + " more " + expect_key + " entries");
        return false;
      }
      if (f.size() < expect_fields) {
        error = at_line(n, expect_key + " entry is missing fields");
        return false;
      }
      // Counts the entries actually read, not the number the header promises.
      if (expect_key == "AF") ++format.alias_count;
      --remaining;
      return true;
    }
    if (f.empty() || f[0].front() == '#') return true;
    std::string_view key = f[0];
    if (key == "FLAG") {
      if (flag_seen) {
        error = at_line(n, "FLAG is defined twice");
        return false;
      }
      flag_seen = true;
      std::string_view v = f.size() > 1 ? f[1] : "";
      if (v == "long") format.kind = FlagFormat::Kind::Long;
      else if (v == "num") format.kind = FlagFormat::Kind::Num;
      else if (v == "UTF-8") format.kind = FlagFormat::Kind::Utf8;
      else {
        error = at_line(n, "FLAG needs \"long\", \"num\" or \"UTF-8\"");
        return false;
      }
    } else if (key == "PFX" || key == "SFX") {
      std::optional<unsigned long> count;
      // "SFX N Y 2" announces two lines that begin with "SFX N". Because a count exists only with
      // four fields, f[1] can be read below without a further test.
      if (f.size() >= 4) count = parse_count(f[3]);
      if (!count || *count == 0) {
        error = at_line(n, "bad header of " + std::string(key) + (f.size() > 1 ? " " + std::string(f[1]) : ""));
        return false;
      }
      expect_key = key;
      expect_flag = f[1];
      expect_fields = 4;
      remaining = *count;
    } else if (auto t = kTables.find(key); t != kTables.end()) {
      std::optional<unsigned long> count;
      if (f.size() >= 2) count = parse_count(f[1]);
      // Unlike an affix group, a table may announce 0 entries; the next line is then read as a new
      // directive.
      if (!count) {
        error = at_line(n, "bad entry count of " + std::string(key));
        return false;
      }
      expect_key = key;
      expect_flag.clear();
      expect_fields = t->second;
      remaining = *count;
    }
    return true;
  });
  // Catches a group cut off by the end of the text: a header for 3 entries followed by 2 leaves
  // remaining at 1.
  if (!error && remaining > 0) error = "the text ends " + std::to_string(remaining) + " " + expect_key + " entries short";
  return error;
}

std::optional<std::string> word_list_error(std::string_view dic, const FlagFormat& format) {
  if (!is_valid_utf8(dic)) return std::string("the word list is not valid UTF-8");
  std::optional<std::string> error;
  bool counted = false;
  for_each_line(dic, [&](size_t n, std::string_view line) {
    if (!counted) {
      // Hunspell reads the count with atoi and needs a positive number.
      size_t digits = 0;
      while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
      // Only the leading digits count, so "50 words" reads as 50. The number is not compared with
      // the lines that follow.
      auto count = digits ? parse_count(line.substr(0, digits)) : std::nullopt;
      if (!count || *count == 0 || *count > 100'000'000) {
        error = at_line(n, "missing or bad word count");
        return false;
      }
      counted = true;
      return true;
    }
    if (line.empty()) return true;
    auto parts = split_word_line(line);
    if (parts.flags) {
      if (auto e = flags_error(*parts.flags, format)) {
        error = at_line(n, *e);
        return false;
      }
    }
    return true;
  });
  // Reached without a count only when there was no line at all; a blank first line already fails
  // as a bad count.
  if (!error && !counted) error = "the word list is empty";
  return error;
}

std::optional<std::string> word_line_error(std::string_view line, const FlagFormat& format) {
  // The explicit length 3 keeps the NUL in the set; built from the bare literal, the view would
  // end before it.
  if (line.find_first_of(std::string_view("\n\r\0", 3)) != std::string_view::npos)
    return std::string("a word may not contain a line break or NUL");
  if (!is_valid_utf8(line)) return std::string("the word is not valid UTF-8");
  auto parts = split_word_line(line);
  // Happens for an empty line and for one that starts with a tab, where the description begins at
  // 0.
  if (parts.word.empty()) return std::string("the line holds no word");
  if (parts.flags) return flags_error(*parts.flags, format);
  return std::nullopt;
}

}  // namespace lq::spelling
