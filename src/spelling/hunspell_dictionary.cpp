#include "spelling/hunspell_dictionary.h"

#include <hunspell/hunspell.hxx>

#include <mutex>

#include "base/utf8.h"

namespace lq::spelling {

namespace {

// Hunspell keeps at most this many word lists per dictionary (its MAXDIC is
// 20, the main list included).
constexpr size_t kMaxExtraLists = 19;

// Words Hunspell must never see: it works on C strings in places, and its
// own length limit sits below ours.
bool askable(std::string_view word) {
  return word.size() <= kMaxWordBytes && word.find('\0') == std::string_view::npos && is_valid_utf8(word);
}

// Hunspell shares one Unicode table between all its instances, counted by a
// plain global counter: making or dropping an instance, or adding a word list,
// on two threads at once can leak the table or free it under another. Those
// steps take this lock.
std::mutex& hunspell_lifetime_mutex() {
  static std::mutex mu;
  return mu;
}

}  // namespace

HunspellDictionary::~HunspellDictionary() {
  std::lock_guard lifetime(hunspell_lifetime_mutex());
  hunspell_.reset();
}

HunspellDictionary::BuildResult HunspellDictionary::build(std::string_view affix_text, std::string_view word_list,
                                                          const std::vector<std::string>& extra_lines) {
  std::unique_ptr<HunspellDictionary> dict(new HunspellDictionary());
  if (auto e = affix_text_error(affix_text, dict->format_)) return "affix file, " + *e;
  if (auto e = word_list_error(word_list, dict->format_)) return "word list, " + *e;

  std::string words;
  words.reserve(word_list.size() + 1 + extra_lines.size() * 16);
  words.append(word_list);
  if (!words.empty() && words.back() != '\n') words.push_back('\n');
  for (const auto& line : extra_lines) {
    if (word_line_error(line, dict->format_)) continue;
    words.append(line);
    words.push_back('\n');
  }

  dict->affix_file_ = MemoryFile::create("lq-dictionary.aff", affix_text);
  auto word_file = MemoryFile::create("lq-dictionary.dic", words);
  if (!dict->affix_file_ || !word_file) return std::string("no in-memory file could be created");
  std::lock_guard lifetime(hunspell_lifetime_mutex());
  dict->hunspell_ = std::make_unique<Hunspell>(dict->affix_file_->path().c_str(), word_file->path().c_str());
  return dict;
}

bool HunspellDictionary::check_locked(std::string_view word) {
  return askable(word) && hunspell_->spell(std::string(word));
}

bool HunspellDictionary::check(std::string_view word) {
  std::lock_guard lk(mu_);
  return check_locked(word);
}

std::vector<std::string> HunspellDictionary::misspelled(const std::vector<std::string>& words,
                                                        const std::set<std::string>& ignored) {
  std::vector<std::string> out;
  std::lock_guard lk(mu_);
  for (const auto& w : words) {
    if (ignored.count(w)) continue;
    if (!check_locked(w)) out.push_back(w);
  }
  return out;
}

std::vector<std::string> HunspellDictionary::suggest(std::string_view word) {
  if (!askable(word)) return {};
  std::lock_guard lk(mu_);
  return hunspell_->suggest(std::string(word));
}

bool HunspellDictionary::add(std::string_view line) {
  if (word_line_error(line, format_)) return false;
  auto parts = split_word_line(line);
  std::lock_guard lk(mu_);
  if (parts.flags && extra_lists_ < kMaxExtraLists) {
    // Hunspell adds a word with its affix flags only from a word list.
    std::string list = "1\n" + std::string(line) + "\n";
    if (auto file = MemoryFile::create("lq-user-word.dic", list)) {
      std::lock_guard lifetime(hunspell_lifetime_mutex());
      if (hunspell_->add_dic(file->path().c_str()) == 0) {
        ++extra_lists_;
        return true;
      }
    }
  }
  // Without flags, or once Hunspell takes no more lists: the bare word.
  hunspell_->add(parts.word);
  return true;
}

}  // namespace lq::spelling
