/*
 * Pins the texts that leave the program for an error kind or a system failure, and the two states
 * of Result.
 */
#include "base/app_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>

TEST(AppError, SerialisesToTheKindObjectInListOrder) {
  EXPECT_EQ(lq::app_error_json(lq::AppError::NotFound).dump(), R"({"kind":"NotFound"})");
  // The cast goes by number, so a change in the order of the kinds shows up here.
  EXPECT_EQ(lq::app_error_json(static_cast<lq::AppError>(12)).dump(), R"({"kind":"Unknown"})");
  EXPECT_EQ(lq::app_error_json(lq::AppError::ExternalChangeConflict).dump(), R"({"kind":"ExternalChangeConflict"})");
  EXPECT_EQ(lq::app_error_message(lq::AppError::InvalidName),
            R"(A name can't contain / \ : * ? " < > | or be "." or "..".)");
}

TEST(AppError, ResultHoldsAValueOrAKind) {
  lq::Result<int> good = 4;
  lq::Result<int> bad = lq::AppError::TooLarge;
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(*good, 4);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), lq::AppError::TooLarge);
}

TEST(AppError, SystemFailuresAreDescribedWithTheirCode) {
  EXPECT_EQ(lq::describe_errno(ENOENT), "No such file or directory (os error 2)");
  // The number in the text is the errno value, whether it arrives as a plain int or inside a
  // std::error_code.
  EXPECT_EQ(lq::describe_io_error(std::error_code(EACCES, std::generic_category())), "Permission denied (os error 13)");
  EXPECT_EQ(lq::describe_io_error(std::make_error_code(std::errc::not_a_directory)), "Not a directory (os error 20)");
}
