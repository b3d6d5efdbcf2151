#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "zorez/Containers/kvBuffer.h"

namespace {

TEST(kvBuffer, CopiesTheBytesItIsGivenAndOwnsThem) {
  const char text[] = "payload";
  kv::kvBuffer buffer(text, sizeof text);
  ASSERT_EQ(buffer.Size(), sizeof text);
  EXPECT_NE(static_cast<const void*>(buffer.Data()), static_cast<const void*>(text));
  EXPECT_EQ(std::memcmp(buffer.Data(), text, sizeof text), 0);

  kv::kvBuffer copy = buffer;
  copy.Data()[0] = 'P';
  EXPECT_EQ(buffer.Data()[0], 'p');

  kv::kvBuffer moved = std::move(copy);
  EXPECT_EQ(moved.Data()[0], 'P');
  EXPECT_TRUE(copy.IsEmpty());  // NOLINT(bugprone-use-after-move): the contract says empty
  EXPECT_EQ(copy.Data(), nullptr);
}

TEST(kvBuffer, ResizeKeepsThePrefixAndZeroesNewBytes) {
  kv::kvBuffer buffer("abc", 3);
  buffer.Resize(5);
  ASSERT_EQ(buffer.Size(), 5u);
  EXPECT_EQ(std::memcmp(buffer.Data(), "abc\0\0", 5), 0);
  buffer.Resize(2);
  ASSERT_EQ(buffer.Size(), 2u);
  EXPECT_EQ(std::memcmp(buffer.Data(), "ab", 2), 0);
  buffer.Resize(0);
  EXPECT_EQ(buffer.Data(), nullptr);
}

TEST(kvBuffer, NullDataWithASizeGivesZeroedBytes) {
  kv::kvBuffer buffer(nullptr, 4);
  ASSERT_EQ(buffer.Size(), 4u);
  EXPECT_EQ(std::memcmp(buffer.Data(), "\0\0\0\0", 4), 0);
  kv::kvBuffer empty(nullptr, 0);
  EXPECT_TRUE(empty.IsEmpty());
}

}  // namespace
