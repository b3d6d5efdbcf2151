#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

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

TEST(StringId, Crc32OfLongAndUnalignedBuffersMatchesTheBytewiseDefinition) {
  // The routine reads several bytes a step: every length around its step sizes and every start
  // offset must give what the byte-at-a-time definition gives.
  std::string bytes(70000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
  for (size_t length : {1u, 3u, 7u, 8u, 15u, 16u, 31u, 32u, 63u, 64u, 65u, 1000u, 65536u, 69990u}) {
    for (size_t offset = 0; offset < 4; ++offset) {
      const std::string_view piece(bytes.data() + offset, length);
      EXPECT_EQ(Crc32(piece.data(), piece.size()), StringId::Of(piece)) << "length " << length << " offset " << offset;
    }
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
