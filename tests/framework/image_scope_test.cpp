/*
 * Exercises the list of files that may be sent as images, using real files, links and pipes in a
 * temporary directory. A path first goes to allow, which answers an empty string when it takes it;
 * serve then answers a request with a status, type, length and, for a GET that succeeds, an open
 * file that body_of drains. Several tests change the disk between those calls, because serve has
 * to judge the file as it is at each request. The last test turns paths into image addresses and
 * back.
 */
#include "framework/image_scope.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "documents/temp_dir.h"

namespace lq::fw {
namespace {

// allow takes canonical paths only, and the temporary directory may itself lie behind a link, so
// tests resolve a path first. canonical throws for a path that does not exist, so the file must be
// created before.
std::string real(const std::string& p) { return std::filesystem::canonical(p).string(); }

// What a response sends: its open file, read as the scheme reads it.
std::string body_of(ImageResponse& r) {
  std::string out;
  if (!r.body.is_open()) return out;
  char buf[65536];
  for (long n; (n = r.body.read_some(buf, sizeof buf)) > 0;) out.append(buf, size_t(n));
  return out;
}

TEST(ImageScope, AllowsOnlyCanonicalRegularFiles) {
  test::TempDir dir;
  std::string file = real(dir.put("pics/cat.png", "\x89PNG\r\n\x1A\nrest"));
  std::string folder = real(dir.mkdir("pics"));
  ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);
  ASSERT_EQ(::symlink(file.c_str(), (dir / "link.png").c_str()), 0);

  ImageScope scope;
  EXPECT_EQ(scope.allow(file), "");
  EXPECT_TRUE(scope.is_allowed(file));
  // The link and the missing file are joined to the resolved directory by hand: real would turn
  // the link into cat.png, which is allowed, and would throw for the missing one.
  for (std::string refused : {folder, real(dir.path()) + "/pipe.png", real(dir.path()) + "/link.png",
                              real(dir.path()) + "/pics/../pics/cat.png", std::string("pics/cat.png"),
                              real(dir.path()) + "/missing.png", std::string()}) {
    EXPECT_NE(scope.allow(refused), "") << refused;
    EXPECT_FALSE(scope.is_allowed(refused)) << refused;
  }
}

TEST(ImageScope, ServesExactlyTheAllowedFileReadOnly) {
  test::TempDir dir;
  std::string bytes = std::string("\x89PNG\r\n\x1A\n", 8) + std::string(200000, 'x');
  std::string file = real(dir.put("cat.png", bytes));
  std::string other = real(dir.put("dog.png", "dog"));
  ImageScope scope;
  ASSERT_EQ(scope.allow(file), "");

  ImageResponse r = scope.serve(file);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.mime, "image/png");
  EXPECT_EQ(r.length, bytes.size());
  EXPECT_EQ(body_of(r), bytes);

  ImageResponse head = scope.serve(file, "HEAD");
  EXPECT_EQ(head.status, 200);
  EXPECT_EQ(head.length, bytes.size());
  EXPECT_FALSE(head.body.is_open());

  struct Case {
    std::string path;
    std::string method;
    int status;
  };
  // A different spelling of the allowed file, with a trailing slash or "/./", is refused like a
  // file never allowed. The 405 rows use the allowed path, so only the method can cause them.
  for (const Case& c : {Case{other, "GET", 403}, Case{file + "/", "GET", 403}, Case{real(dir.path()), "GET", 403},
                        Case{real(dir.path()) + "/./cat.png", "GET", 403}, Case{file, "PUT", 405},
                        Case{file, "POST", 405}, Case{file, "DELETE", 405}}) {
    ImageResponse x = scope.serve(c.path, c.method);
    EXPECT_EQ(x.status, c.status) << c.path << " " << c.method;
    EXPECT_FALSE(x.body.is_open());
  }
  EXPECT_EQ(test::slurp(file), bytes) << "nothing is written";
}

TEST(ImageScope, SendsTheFileAsItGoesAndRefusesOneBeyondTheLimitAsMissing) {
  // A document can name any file as an image: the response must not hold a
  // file in memory, and a huge one is not served at all.
  test::TempDir dir;
  const std::string big = real(dir.put("big.png", "\x89PNG\r\n\x1A\n"));
  const std::string huge = real(dir.put("huge.png", "\x89PNG\r\n\x1A\n"));
  ASSERT_EQ(::truncate(big.c_str(), off_t(kMaxImageFileBytes)), 0);  // sparse: no disk used
  ASSERT_EQ(::truncate(huge.c_str(), off_t(kMaxImageFileBytes) + 1), 0);
  ImageScope scope;
  ASSERT_EQ(scope.allow(big), "");
  // allow takes the huge file too; the size is judged by serve, where the limit itself still
  // passes and one byte more gives 404.
  ASSERT_EQ(scope.allow(huge), "");

  for (const char* method : {"GET", "HEAD"}) {
    ImageResponse r = scope.serve(big, method);
    EXPECT_EQ(r.status, 200) << method;
    EXPECT_EQ(r.mime, "image/png") << method;
    EXPECT_EQ(r.length, kMaxImageFileBytes) << method;
    EXPECT_EQ(r.body.is_open(), std::string_view(method) == "GET");
    if (r.body.is_open()) {
      EXPECT_EQ(::lseek(r.body.fd(), 0, SEEK_CUR), 0) << "nothing read ahead of the response";
    }

    ImageResponse refused = scope.serve(huge, method);
    EXPECT_EQ(refused.status, 404) << method;
    EXPECT_FALSE(refused.body.is_open()) << method;
  }
}

TEST(ImageScope, NeverSendsMoreThanTheLengthTheFileHadWhenAsked) {
  // A file that grows while it is sent (or one that yields more than it
  // reports) is cut at the length the response announced.
  test::TempDir dir;
  const std::string start = std::string("\x89PNG\r\n\x1A\n", 8) + std::string(92, 'a');
  std::string file = real(dir.put("growing.png", start));
  ImageScope scope;
  ASSERT_EQ(scope.allow(file), "");
  ImageResponse r = scope.serve(file);
  ASSERT_EQ(r.status, 200);
  ASSERT_EQ(r.length, start.size());
  {
    // Appending keeps the same file, so the descriptor serve opened sees the new bytes: 100
    // announced, 300100 on disk. Putting a new file under the name would leave the old one open
    // and test nothing.
    std::FILE* f = std::fopen(file.c_str(), "ab");
    ASSERT_NE(f, nullptr);
    std::string more(300000, 'b');
    std::fwrite(more.data(), 1, more.size(), f);
    std::fclose(f);
  }
  EXPECT_EQ(body_of(r), start);
  char c;
  EXPECT_EQ(r.body.read_some(&c, 1), 0) << "nothing after the limit";
}

TEST(ImageScope, TheKernelsFilesAreNeverImages) {
  // They exist and are "regular files" of length 0 that may never end
  // (/proc/self/pagemap streams for ever): refused, and answered as missing.
  for (std::string_view p : {"/proc", "/proc/self/pagemap", "/sys/kernel/notes", "/dev", "/dev/shm/x.png"})
    EXPECT_TRUE(is_system_file_path(p)) << p;
  // The names count only as a whole first component: "/process" merely begins with "/proc", and
  // "/home/u/proc" has it further in.
  for (std::string_view p : {"/", "/process/a.png", "/system.png", "/devices/a.png", "/home/u/proc/a.png", "/sysroot"})
    EXPECT_FALSE(is_system_file_path(p)) << p;

  ImageScope scope;
  for (std::string path : {real("/proc/self/pagemap"), real("/proc/self/maps"), std::string("/proc/self/pagemap")}) {
    EXPECT_NE(scope.allow(path), "") << path;
    EXPECT_FALSE(scope.is_allowed(path)) << path;
  }
  if (std::filesystem::exists("/sys/kernel/notes")) {
    EXPECT_NE(scope.allow("/sys/kernel/notes"), "");
  }
}

TEST(ImageScope, ChecksEveryRequestAgain) {
  test::TempDir dir;
  std::string secret = real(dir.put("secret.txt", "secret"));
  std::string folder = real(dir.mkdir("pics"));
  std::string file = real(dir.put("pics/cat.png", "GIF89a-cat"));
  ImageScope scope;
  ASSERT_EQ(scope.allow(file), "");
  EXPECT_EQ(scope.serve(file).status, 200);
  // The bytes are a GIF's but the name ends in .png, and the answer is image/png: the content does
  // not decide the type.
  EXPECT_EQ(scope.serve(file).mime, "image/png");

  // The allowed file replaced by a link elsewhere: refused.
  std::filesystem::remove(file);
  ASSERT_EQ(::symlink(secret.c_str(), file.c_str()), 0);
  EXPECT_EQ(scope.serve(file).status, 403);

  // A folder on the way replaced by a link: refused.
  std::filesystem::remove(file);
  std::filesystem::rename(folder, folder + "-old");
  std::filesystem::create_directories(dir / "elsewhere");
  dir.put("elsewhere/cat.png", "GIF89a-other");
  ASSERT_EQ(::symlink((dir / "elsewhere").c_str(), folder.c_str()), 0);
  // cat.png is a regular file here and only its folder is a link, so a check of the last component
  // alone would let it through.
  EXPECT_EQ(scope.serve(file).status, 403);

  // Gone: not found. Back as a regular file: served again.
  std::filesystem::remove(folder);
  EXPECT_EQ(scope.serve(file).status, 404);
  std::filesystem::rename(folder + "-old", folder);
  dir.put("pics/cat.png", "GIF89a-again");
  // No second allow is needed: the path stays allowed while the file behind it comes and goes.
  EXPECT_EQ(scope.serve(file).status, 200);
  std::string page = real(dir.put("pics/page.html", "<html>not an image</html>"));
  ASSERT_EQ(scope.allow(page), "");
  ImageResponse r = scope.serve(page);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.mime, "application/octet-stream") << "never served as a page";

  // Replaced by a pipe: refused without waiting for a writer.
  std::filesystem::remove(file);
  // A plain open of a pipe for reading blocks until a writer comes, so a serve that did this would
  // hang the test.
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  EXPECT_EQ(scope.serve(file).status, 403);
}

TEST(ImageScope, AddressesRoundTrip) {
  // "%41" is part of a file name here and must come back as it is, not as "A", so the percent sign
  // has to be escaped too.
  for (std::string path : {"/home/u/cat.png", "/home/u/a b/ça #1?.png", "/x/%41.png", "/a\\b/c.png"}) {
    std::string url = image_url_for_path(path);
    ASSERT_TRUE(url.starts_with("lq-image://localhost/")) << url;
    std::string url_path = url.substr(std::string("lq-image://localhost").size());
    EXPECT_EQ(url_path.find_first_of("?# "), std::string::npos) << url;
    EXPECT_EQ(image_path_from_url_path(url_path), path);
  }
  for (std::string bad : {"", "relative.png", "/a%00b.png", "/a%2", "/a%zz.png"})
    EXPECT_EQ(image_path_from_url_path(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace lq::fw
