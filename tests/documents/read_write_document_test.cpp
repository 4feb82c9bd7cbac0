/*
 * Checks reading and writing of documents against real files in a temporary folder, comparing
 * bytes, sizes, times and error kinds. The two directions are tied together: what
 * write_document_file stores is read back with read_document_file, and the facts of that read are
 * then passed to a second write as the expected state of the disk. Races are staged through
 * set_after_size_check, whose callback changes the file between the size check and the read.
 * Captured stderr shows which failures are logged and which stay silent.
 */
#include <fcntl.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

#include "documents/read_document.h"
#include "documents/temp_dir.h"
#include "documents/write_document.h"

using lq::AppError;
using lq::documents::Encoding;
using lq::test::slurp;
using lq::test::TempDir;
using namespace std::string_literals;

namespace {
// Cuts off what is below a millisecond, so 123999999 ns count as 123 ms. The time reported after a
// save must be cut the same way to compare equal.
uint64_t mtime_ms(const std::string& p) {
  struct stat st {};
  stat(p.c_str(), &st);
  return static_cast<uint64_t>(st.st_mtim.tv_sec) * 1000 + static_cast<uint64_t>(st.st_mtim.tv_nsec) / 1000000;
}
// Sets the access and the modification time to the same value, so a test knows the exact time it
// should read back.
void set_mtime(const std::string& p, int64_t sec, long nsec) {
  struct timespec t[2] = {{sec, nsec}, {sec, nsec}};
  utimensat(AT_FDCWD, p.c_str(), t, 0);
}
}  // namespace

TEST(ReadDocument, ReplyCarriesTextFactsAndEncoding) {
  TempDir dir;
  // The literal is split after FE because the hex escape would otherwise take in the A as another
  // digit. The s suffix keeps the zero bytes, giving 8 bytes: the two-byte mark and three units of
  // two bytes. The reported size counts these, not the three characters of the content.
  std::string p = dir.put("a.md", "\xFF\xFE" "A\0\r\0\n\0"s);
  set_mtime(p, 1700000000, 123999999);
  auto r = lq::documents::read_document_file(p);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(lq::documents::loaded_document_json(std::move(*r)).dump(),
            R"({"content":"A\r\n","modifiedMs":1700000000123,"size":8,"encoding":"utf-16le"})");

  // A time before 1970 is negative and would wrap to a huge unsigned number; it has to be reported
  // as 0.
  set_mtime(p, -5000, 0);
  r = lq::documents::read_document_file(p);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->modified_ms, 0u);
}

TEST(ReadDocument, SizeLimitAtTheExactByte) {
  TempDir dir;
  std::string at = dir.put("at.md", std::string(lq::documents::MAX_DOCUMENT_BYTES, 'a'));
  std::string over = dir.put("over.md", std::string(lq::documents::MAX_DOCUMENT_BYTES + 1, 'a'));
  auto r = lq::documents::read_document_file(at);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->content.size(), lq::documents::MAX_DOCUMENT_BYTES);
  // A document over the limit is an expected answer for the caller, so nothing may be logged for
  // it.
  testing::internal::CaptureStderr();
  auto big = lq::documents::read_document_file(over);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_FALSE(big.ok());
  EXPECT_EQ(big.error(), AppError::TooLarge);
}

TEST(ReadDocument, AFileGrowingPastTheLimitAfterItsSizeWasCheckedIsTooLarge) {
  TempDir dir;
  // The file starts at the limit, just under it and far below it. The append always brings it to
  // the limit plus one byte: from 100 bytes it adds the limit minus 99.
  for (size_t start : {lq::documents::MAX_DOCUMENT_BYTES, lq::documents::MAX_DOCUMENT_BYTES - 10, size_t(100)}) {
    std::string p = dir.put("growing.md", std::string(start, 'a'));
    // Another program appends while the size check has passed.
    lq::documents::set_after_size_check([&](const std::string&) {
      // The stream is a temporary, closed at the end of this statement, so the added bytes are in
      // the file before the callback returns and the read goes on.
      std::ofstream(p, std::ios::binary | std::ios::app) << std::string(lq::documents::MAX_DOCUMENT_BYTES + 1 - start, 'b');
    });
    auto r = lq::documents::read_document_file(p);
    // The callback outlives the call that used it and refers to locals of this test, so it has to
    // be removed before they go, and before an assertion can leave the test.
    lq::documents::set_after_size_check(nullptr);
    ASSERT_FALSE(r.ok()) << start << " bytes read as " << r->content.size();
    EXPECT_EQ(r.error(), AppError::TooLarge) << start;
  }
}

TEST(ReadDocument, AFileSwappedForAPipeAfterItsSizeWasCheckedIsReadFailedWithoutWaiting) {
  // The check of the path said "a regular file"; by the open it is a pipe
  // with no writer. Opening must neither wait for one nor read it.
  TempDir dir;
  const std::string p = dir.put("swapped.md", "text");
  // The assertion inside the callback can leave only the callback, not the test. If the pipe could
  // not be made, the path is simply missing, and the error kind checked below would differ.
  lq::documents::set_after_size_check([&](const std::string&) {
    std::filesystem::remove(p);
    ASSERT_EQ(mkfifo(p.c_str(), 0600), 0);
  });
  testing::internal::CaptureStderr();
  auto r = lq::documents::read_document_file(p);
  // The capture just keeps the output quiet; what was logged is not compared here.
  testing::internal::GetCapturedStderr();
  lq::documents::set_after_size_check(nullptr);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), AppError::ReadFailed);
}

TEST(ReadDocument, FailuresGiveTheirKinds) {
  TempDir dir;
  dir.mkdir("folder");
  mkfifo((dir / "pipe.md").c_str(), 0600);
  // In UTF-8 the byte E9 opens a three-byte sequence, but an s follows, so the text is not valid
  // UTF-8, and it has no byte order mark either.
  dir.put("latin1.md", "caf\xE9s");
  struct Case {
    std::string path;
    AppError kind;
    // True when the failure comes from the file system and leaves one log line; an encoding that
    // cannot be read is silent.
    bool logged;
  } cases[] = {
      {dir / "missing.md", AppError::NotFound, true},
      {dir / "nofolder/x.md", AppError::NotFound, true},
      {"", AppError::NotFound, true},
      {dir / "folder", AppError::ReadFailed, true},
      {dir / "pipe.md", AppError::ReadFailed, true},  // refused, never waits for a writer
      {"/dev/zero", AppError::ReadFailed, true},
      {dir / "latin1.md", AppError::UnsupportedEncoding, false},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    auto r = lq::documents::read_document_file(c.path);
    std::string log = testing::internal::GetCapturedStderr();
    ASSERT_FALSE(r.ok()) << c.path;
    EXPECT_EQ(r.error(), c.kind) << c.path;
    if (c.logged) {
      // Searching backwards from position 0 can match only at the start, so this tests the prefix.
      EXPECT_EQ(log.rfind("[lumenquill] io error: ", 0), 0u) << log;
      EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    } else {
      EXPECT_EQ(log, "") << c.path;
    }
  }
}

TEST(WriteDocument, EachEncodingWritesExactBytesAndReadsBack) {
  TempDir dir;
  // Mixed line endings, a two-byte character and one outside the 16-bit range: a converted line
  // ending or a broken surrogate pair would change the bytes.
  const std::string text = "# T\xC3\xADtulo\r\n\xF0\x9F\x98\x80 x\n";
  // Counts through the encodings by number, so it relies on the enum having the values 0 to 3.
  for (int e = 0; e < 4; ++e) {
    std::string p = dir / ("doc" + std::to_string(e) + ".md");
    auto saved = lq::documents::write_document_file(p, text, std::nullopt, std::nullopt, static_cast<Encoding>(e));
    ASSERT_TRUE(saved.ok());
    std::string bytes = slurp(p);
    EXPECT_EQ(bytes, lq::documents::encode_document(text, static_cast<Encoding>(e)));
    EXPECT_EQ(saved->size, bytes.size());
    EXPECT_EQ(saved->modified_ms, mtime_ms(p));
    auto loaded = lq::documents::read_document_file(p);
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded->content, text);
    EXPECT_EQ(static_cast<int>(loaded->encoding), e);
    // Saving what was read, with its facts, gives the same bytes again.
    auto again = lq::documents::write_document_file(p, loaded->content, loaded->modified_ms, loaded->size, loaded->encoding);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(slurp(p), bytes);
  }
  EXPECT_EQ(lq::documents::saved_document_json({5, 7}).dump(), R"({"modifiedMs":5,"size":7})");
}

TEST(WriteDocument, Utf16SurrogatePairsAtTheirBoundsRoundTrip) {
  TempDir dir;
  struct Case {
    const char* text;  // UTF-8
    // Built with an explicit length where it matters: U+10000 is 00 D8 00 DC, and a plain C string
    // would end at its first zero byte.
    std::string le;    // after FF FE
  };
  const Case cases[] = {
      {"\xEF\xBF\xBF", std::string("\xFF\xFF", 2)},                  // U+FFFF, one unit
      {"\xF0\x90\x80\x80", std::string("\x00\xD8\x00\xDC", 4)},  // U+10000, the first pair
      {"\xF4\x8F\xBF\xBF", std::string("\xFF\xDB\xFF\xDF", 4)},  // U+10FFFF, the last pair
  };
  for (const Case& c : cases) {
    std::string le = dir / "le.md", be = dir / "be.md";
    ASSERT_TRUE(lq::documents::write_document_file(le, c.text, std::nullopt, std::nullopt, Encoding::Utf16Le).ok());
    ASSERT_TRUE(lq::documents::write_document_file(be, c.text, std::nullopt, std::nullopt, Encoding::Utf16Be).ok());
    // The big-endian bytes are derived by swapping each pair, so 00 D8 00 DC becomes D8 00 DC 00.
    std::string swapped = c.le;
    for (size_t i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
    EXPECT_EQ(slurp(le), "\xFF\xFE" + c.le) << c.text;
    EXPECT_EQ(slurp(be), "\xFE\xFF" + swapped) << c.text;
    for (const std::string& p : {le, be}) {
      auto back = lq::documents::read_document_file(p);
      ASSERT_TRUE(back.ok()) << c.text;
      EXPECT_EQ(back->content, c.text);
    }
  }
}

TEST(WriteDocument, ConflictTest) {
  TempDir dir;
  std::string p = dir.put("a.md", "disk");
  set_mtime(p, 1700000000, 500000000);
  // The same moment as the 1700000000 s and 500000000 ns set on the file, in milliseconds. The
  // content "disk" is 4 bytes long, which is the matching size in the table.
  const uint64_t t = 1700000000500;
  struct Case {
    const char* what;
    std::optional<uint64_t> ms, size;
    bool conflict;
  } cases[] = {
      {"same time, other size", t, 99, true},
      {"other time", t + 1, std::nullopt, true},
      {"size without time is not tested", std::nullopt, 99, false},
      {"same time and size", t, 4, false},
  };
  // Each case gets its own folder, because a write that succeeds changes both the content and the
  // time the next case would be tested against.
  for (const Case& c : cases) {
    lq::test::TempDir d2;
    std::string q = d2.put("a.md", "disk");
    set_mtime(q, 1700000000, 500000000);
    testing::internal::CaptureStderr();
    auto r = lq::documents::write_document_file(q, "new", c.ms, c.size, Encoding::Utf8);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.what;
    if (c.conflict) {
      ASSERT_FALSE(r.ok()) << c.what;
      EXPECT_EQ(r.error(), AppError::ExternalChangeConflict);
      // A refused save must leave the other program's text untouched, not merely return the error.
      EXPECT_EQ(slurp(q), "disk") << c.what;
    } else {
      ASSERT_TRUE(r.ok()) << c.what;
      EXPECT_EQ(slurp(q), "new") << c.what;
    }
  }
  // A deleted file is written again, whatever was expected.
  std::remove(p.c_str());
  ASSERT_TRUE(lq::documents::write_document_file(p, "back", t, 4, Encoding::Utf8).ok());
  EXPECT_EQ(slurp(p), "back");
}

TEST(WriteDocument, CreatesFoldersAndRefusesPathsWithoutParent) {
  TempDir dir;
  // Both missing folders are made on the way, and empty text in this encoding still writes the
  // three bytes of the mark.
  ASSERT_TRUE(lq::documents::write_document_file(dir / "new/sub/n.md", "", std::nullopt, std::nullopt, Encoding::Utf8Bom).ok());
  EXPECT_EQ(slurp(dir / "new/sub/n.md"), "\xEF\xBB\xBF");
  auto r = lq::documents::write_document_file("/", "x", std::nullopt, std::nullopt, Encoding::Utf8);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), AppError::InvalidPath);
}
