/*
 * Checks the JSON and message text of error kinds, and a Result that holds either a value or a
 * kind.
 */
#include "documents/app_error.h"

#include <gtest/gtest.h>

TEST(AppError, SerialisesToTheKindObjectInListOrder) {
  EXPECT_EQ(lq::app_error_json(lq::AppError::NotFound).dump(), R"({"kind":"NotFound"})");
  // The numeric cast ties Unknown to position 12, so inserting a kind before it fails here.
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
