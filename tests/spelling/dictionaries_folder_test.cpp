/*
 * Checks which language tags may name dictionary files, how a pair of .aff and .dic files is read,
 * and how the folder is listed. Real files, folders and a FIFO are created in a temporary data
 * folder, and the functions then run on that folder. Reading is stricter than listing: a pair can
 * be listed and still be refused when it is read.
 */
#include "spelling/dictionaries_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "spelling_fixtures.h"

namespace lq::spelling {
namespace {

// Flattens a list into one string, with "*" after a bundled tag and ";" after each entry, so one
// comparison covers content and order.
std::string tags_of(const std::vector<DictionaryInfo>& list) {
  std::string out;
  for (auto& d : list) out += d.tag + (d.bundled ? "*" : "") + ";";
  return out;
}

TEST(DictionariesFolder, OnlyPlainLanguageTagsNameFiles) {
  // The longest tag here has 32 characters, and the one with 33 is refused below. "en_US" is
  // refused because it names the built-in dictionary, but "en_us" differs in case and passes.
  for (const char* t : {"de_DE", "pt-BR", "en_us", "x", "a1234567890123456789012345678901"})
    EXPECT_TRUE(is_installable_tag(t)) << t;
  for (const char* t : {"", "en_US", "a12345678901234567890123456789012", "pt BR", "de.DE", "../x", "a/b", "a\\b",
                        "é", "..", "de_DE\n"})
    EXPECT_FALSE(is_installable_tag(t)) << t;
}

TEST(DictionariesFolder, ReadsAPairOnlyWhenBothAreUtf8RegularFiles) {
  test::SpellingApp s;
  s.put("de_DE.aff", "SET UTF-8\n");
  s.put("de_DE.dic", "1\nHaus\n");
  s.put("bad.aff", "SET UTF-8\n");
  s.put("bad.dic", "1\nHa\xffus\n");
  s.put("half.aff", "SET UTF-8\n");
  s.dir.mkdir("data/dictionaries/folder.dic");
  s.put("folder.aff", "SET UTF-8\n");
  // Opening a FIFO for reading blocks until a writer appears, so the reader has to check the file
  // type or this test would hang.
  ASSERT_EQ(::mkfifo((s.folder() + "/fifo.dic").c_str(), 0600), 0);
  s.put("fifo.aff", "SET UTF-8\n");
  s.put("outside.aff", "SET UTF-8\n");
  s.put("outside.dic", "1\nx\n");

  // "../dictionaries/outside" leads back to a complete pair in this very folder, so it is the tag
  // check that refuses it.
  auto pair = read_installed_pair(s.folder(), "de_DE");
  ASSERT_TRUE(pair);
  EXPECT_EQ(pair->affix, "SET UTF-8\n");
  EXPECT_EQ(pair->words, "1\nHaus\n");
  for (const char* t : {"bad", "half", "folder", "fifo", "missing", "../dictionaries/outside"})
    EXPECT_FALSE(read_installed_pair(s.folder(), t)) << t;
}

TEST(DictionariesFolder, ListsBuiltinEnglishThenInstalledPairsSorted) {
  test::SpellingApp s;
  EXPECT_EQ(tags_of(list_dictionaries(s.folder())), "en_US*;");
  EXPECT_EQ(dictionary_info_json({"en_US", true}).dump(), R"({"tag":"en_US","bundled":true})");

  for (const char* stem : {"pt_BR", "de_DE", "en_US", "en_us", "pt BR"}) {
    s.put(std::string(stem) + ".aff", "");
    s.put(std::string(stem) + ".dic", "");
  }
  s.put("fr.aff", "");                          // no .dic
  s.put("it.aff", ""), s.dir.mkdir("data/dictionaries/it.dic");  // a folder
  s.put("es.AFF", ""), s.put("es.dic", "");    // extension case
  s.put(".aff", ""), s.put(".dic", "");        // no stem
  s.put("nl.dic", "");
  s.dir.mkdir("data/dictionaries/sv.aff"), s.put("sv.dic", "");  // .aff itself unchecked
  // Sorting is by byte, which puts the space of "pt BR" before the underscore of "pt_BR". The
  // installed "en_US" pair is left out, as the built-in one holds that tag.
  EXPECT_EQ(tags_of(list_dictionaries(s.folder())), "en_US*;de_DE;en_us;pt BR;pt_BR;sv;");
}

}  // namespace
}  // namespace lq::spelling
