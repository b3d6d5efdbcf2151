#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "zorez/Text/StringId.h"

namespace {

TEST(StringId, MatchesTheStandardCrc32) {
  struct Case {
    const char* name;
    uint32_t id;
  } cases[] = {
      {"abc", 0x352441C2u},
      {"a", 0xE8B7BE43u},
      {"123456789", 0xCBF43926u},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
      {"class kv::kvString", StringId::Of("class kv::kvString")},
  };
  for (const Case& c : cases) {
    StringId id;
    EXPECT_EQ(id.FromName(c.name), c.id) << c.name;
    EXPECT_EQ(id.value, c.id);
    EXPECT_EQ(Crc32(c.name, std::strlen(c.name)), c.id);
    EXPECT_EQ(StringId::Of(c.name), c.id);
  }
}

TEST(StringId, NullAndEmptyNamesAreZero) {
  StringId id{123};
  EXPECT_EQ(id.FromName(nullptr), 0u);
  EXPECT_EQ(id.value, 0u);
  EXPECT_EQ(id.FromName(""), 0u);
  EXPECT_EQ(Crc32("x", 0), 0u);
  EXPECT_EQ(Crc32(nullptr, 4), 0u);
}

TEST(StringId, NamesAreHashedAsBytesSoCaseMatters) {
  EXPECT_NE(StringId::Of("Unit"), StringId::Of("unit"));
  const std::string withHighBytes = "caf\xE9";
  EXPECT_EQ(Crc32(withHighBytes.data(), withHighBytes.size()), StringId::Of(withHighBytes));
  static_assert(StringId::Of("abc") == 0x352441C2u, "ids are usable as constants");
}

}  // namespace
