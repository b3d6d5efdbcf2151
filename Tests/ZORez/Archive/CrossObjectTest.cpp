// Shared-object nodes over a raw pointer (kv::CrossObject) and counted buffers (kv::StringManip)
// in the binary archive, with classes of the test's own: written once and named by id after,
// cycles, and buffers bounded by the bytes left (the engine's archive tests cover the rest).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "tests/Support/LogCapture.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Archive/CrossObject.h"
#include "zorez/Archive/StringManip.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

struct Cell {
  static constexpr const char* kTypeName = "struct test::Cell";
  void Serialize(kv::Archive& ar) { ar.Unnamed(value).Unnamed(kv::CrossObject(next)); }
  int32_t value = 0;
  Cell* next = nullptr;
};

struct Pair {
  Cell* first = nullptr;
  Cell* second = nullptr;
  void Serialize(kv::Archive& ar) { ar.Unnamed(kv::CrossObject(first)).Unnamed(kv::CrossObject(second)); }
};

template <class Root>
std::vector<uint8_t> Save(Root& root) {
  BinaryArchive archive;
  kv::kvMemStream stream;
  EXPECT_TRUE(kv::SaveRoot(archive, stream, root));
  return stream.ToBytes();
}

template <class Root>
bool Load(std::vector<uint8_t> bytes, Root& root) {
  BinaryArchive archive;
  kv::kvMemStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  return kv::LoadRoot(archive, stream, root);
}

TEST(CrossObject, AnObjectMetTwiceIsWrittenOnceAndComesBackAsOne) {
  Cell shared{7, nullptr};
  Pair saved{&shared, &shared};
  Pair loaded;
  ASSERT_TRUE(Load(Save(saved), loaded));
  ASSERT_NE(loaded.first, nullptr);
  EXPECT_EQ(loaded.second, loaded.first);
  EXPECT_EQ(loaded.first->value, 7);
  delete loaded.first;
}

TEST(CrossObject, ACycleComesBackAsTheSameObjects) {
  Cell a{1, nullptr};
  Cell b{2, &a};
  a.next = &b;
  Pair saved{&a, nullptr};
  Pair loaded;
  ASSERT_TRUE(Load(Save(saved), loaded));
  ASSERT_NE(loaded.first, nullptr);
  ASSERT_NE(loaded.first->next, nullptr);
  EXPECT_EQ(loaded.first->next->value, 2);
  EXPECT_EQ(loaded.first->next->next, loaded.first);
  EXPECT_EQ(loaded.second, nullptr);
  delete loaded.first->next;
  delete loaded.first;
}

TEST(StringManip, ABufferCountBeyondTheBytesLeftFailsBeforeAnyAllocation) {
  struct Holder {
    std::unique_ptr<int32_t[]> values;
    uint32_t count = 0;
    void Serialize(kv::Archive& ar) { ar.Unnamed(kv::StringManip<int32_t>(values, count)); }
  };
  Holder saved;
  saved.count = 3;
  saved.values.reset(new int32_t[3]{4, 5, 6});
  std::vector<uint8_t> bytes = Save(saved);
  Holder loaded;
  ASSERT_TRUE(Load(bytes, loaded));
  ASSERT_EQ(loaded.count, 3u);
  EXPECT_EQ(loaded.values[2], 6);

  // The count (the first value inside the buffer's node) raised far beyond the file.
  const uint8_t count3[] = {3, 0, 0, 0};
  for (size_t i = 0; i + 4 <= bytes.size(); ++i) {
    if (std::equal(count3, count3 + 4, bytes.begin() + static_cast<ptrdiff_t>(i))) {
      bytes[i + 3] = 0x7F;
      break;
    }
  }
  test::LogCapture log;
  Holder refused;
  EXPECT_FALSE(Load(bytes, refused));
  EXPECT_EQ(refused.values, nullptr);
  EXPECT_EQ(refused.count, 0u);
}

}  // namespace
