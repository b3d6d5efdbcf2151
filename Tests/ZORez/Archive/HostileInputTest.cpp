#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/ZORez/Archive/ArchiveTestTypes.h"
#include "zorez/Stream/kvCompressStream.h"

namespace {

using namespace archive_test;
using Bytes = std::vector<uint8_t>;

// Replaces the first occurrence of a 32-bit little-endian value at or after 'from'.
bool Patch(Bytes& bytes, uint32_t oldValue, uint32_t newValue, size_t from = 0) {
  uint8_t o[4], n[4];
  std::memcpy(o, &oldValue, 4);
  std::memcpy(n, &newValue, 4);
  auto it = std::search(bytes.begin() + static_cast<long>(from), bytes.end(), o, o + 4);
  if (it == bytes.end()) return false;
  std::copy(n, n + 4, it);
  return true;
}

// A factory whose base is not registered: unknown classes cannot fall back.
struct Gadget : kv::UsingClassFactory<Gadget> {
  static constexpr const char* kTypeName = "class test::Gadget";
  virtual ~Gadget() = default;
  int32_t v = 0;
  virtual void Serialize(kv::Archive& ar) { ar.Member("v", v); }
};
struct Widget : Gadget {
  static constexpr const char* kTypeName = "class test::Widget";
};
const bool g_widget = kv::PatternFactory<Gadget>::getInstance().Register<Widget>("Widget");

struct GadgetHolder {
  std::unique_ptr<Gadget> owned;
  int32_t after = 0;
  void Serialize(kv::Archive& ar) { ar.Member("Owner(owned)", owned).Member("after", after); }
};

class HostileInput : public testing::TestWithParam<Kind> {};

TEST_P(HostileInput, DataNamingAnUnknownClassFailsTheLoadAndLeavesThePointerNull) {
  ASSERT_TRUE(g_widget);
  GadgetHolder saved;
  saved.owned = std::make_unique<Widget>();
  saved.after = 4;
  ArchiveHolder h;
  Bytes bytes = Save(*Make(h, GetParam()), saved);
  ASSERT_TRUE(Patch(bytes, StringId::Of("Widget"), 0xDEADBEEF));
  GadgetHolder loaded;
  loaded.owned = std::make_unique<Widget>();
  EXPECT_FALSE(Load(*Make(h, GetParam()), bytes, loaded));
  EXPECT_EQ(loaded.owned, nullptr);
}

// In a run of owned objects of one class, an element whose class id names no class: the pass
// fails there, the elements read before it keep their objects, it and the rest stay null.
TEST_P(HostileInput, AnUnknownClassInsideARunFailsTheLoadAtThatElement) {
  ASSERT_TRUE(g_widget);
  struct Gadgets {
    std::vector<std::unique_ptr<Gadget>> all;
    void Serialize(kv::Archive& ar) { ar.Member("m_all", all); }
  };
  Gadgets saved;
  for (int32_t v : {1, 2, 3}) {
    saved.all.push_back(std::make_unique<Widget>());
    saved.all.back()->v = v;
  }
  ArchiveHolder h;
  Bytes bytes = Save(*Make(h, GetParam()), saved);
  const uint32_t widget = StringId::Of("Widget");
  const auto first = std::search(bytes.begin(), bytes.end(), reinterpret_cast<const uint8_t*>(&widget),
                                 reinterpret_cast<const uint8_t*>(&widget) + 4);
  ASSERT_NE(first, bytes.end());
  ASSERT_TRUE(Patch(bytes, widget, 0xDEADBEEF, static_cast<size_t>(first - bytes.begin()) + 4));  // the second
  Gadgets loaded;
  EXPECT_FALSE(Load(*Make(h, GetParam()), bytes, loaded));
  ASSERT_EQ(loaded.all.size(), 3u);
  ASSERT_NE(loaded.all[0], nullptr);
  EXPECT_EQ(loaded.all[0]->v, 1);
  EXPECT_EQ(loaded.all[1], nullptr);
  EXPECT_EQ(loaded.all[2], nullptr);
}

TEST_P(HostileInput, HugeCountsAreRefusedBeforeAnythingIsSized) {
  struct Lists {
    std::vector<int32_t> numbers{10, 20, 30};
    std::string text = "abc";
    std::vector<uint8_t> blob{9, 9, 9};
    void Serialize(kv::Archive& ar) { ar.Member("n", numbers).Member("t", text).Member("b", blob); }
  };
  ArchiveHolder h;
  Lists saved;
  const Bytes bytes = Save(*Make(h, GetParam()), saved);
  // Each count is the first 3 after the previous one; patch them one at a time.
  size_t searchFrom = 0;
  for (int which = 0; which < 3; ++which) {
    Bytes hostile = bytes;
    size_t from = searchFrom;
    uint8_t three[4] = {3, 0, 0, 0};
    auto it = std::search(hostile.begin() + static_cast<long>(from), hostile.end(), three, three + 4);
    ASSERT_NE(it, hostile.end());
    searchFrom = static_cast<size_t>(it - hostile.begin()) + 4;
    const uint32_t huge = 0x7FFFFFF0;
    std::memcpy(&*it, &huge, 4);
    Lists loaded;
    EXPECT_FALSE(Load(*Make(h, GetParam()), hostile, loaded)) << which;
  }
}

TEST_P(HostileInput, ACrossIdOfAnotherClassFailsAndLeavesThePointerNull) {
  struct Saved {
    std::unique_ptr<Shape> owned;
    Shape* cross = nullptr;
    void Serialize(kv::Archive& ar) { ar.Member("Owner(o)", owned).Member("Cross(c)", kv::Cross(cross)); }
  } saved;
  Scene warm;
  FillScene(warm);
  saved.owned = std::make_unique<Square>();
  saved.cross = saved.owned.get();
  struct Confused {
    std::unique_ptr<Shape> owned;
    Circle* cross = nullptr;  // the id names a Square
    void Serialize(kv::Archive& ar) { ar.Member("Owner(o)", owned).Member("Cross(c)", kv::Cross(cross)); }
  } loaded;
  ArchiveHolder h;
  const Bytes bytes = Save(*Make(h, GetParam()), saved);
  EXPECT_FALSE(Load(*Make(h, GetParam()), bytes, loaded));
  EXPECT_EQ(loaded.cross, nullptr);

  struct Fine {
    std::unique_ptr<Shape> owned;
    Shape* cross = nullptr;
    void Serialize(kv::Archive& ar) { ar.Member("Owner(o)", owned).Member("Cross(c)", kv::Cross(cross)); }
  } fine;
  ASSERT_TRUE(Load(*Make(h, GetParam()), bytes, fine));
  EXPECT_EQ(fine.cross, fine.owned.get());
}

TEST_P(HostileInput, AnIdRegisteredTwiceFailsTheLoad) {
  struct Two {
    std::unique_ptr<Shape> first = std::make_unique<Shape>();
    std::unique_ptr<Shape> second = std::make_unique<Shape>();
    void Serialize(kv::Archive& ar) { ar.Member("a", first).Member("b", second); }
  } saved, loaded;
  Scene warm;
  FillScene(warm);
  ArchiveHolder h;
  Bytes bytes = Save(*Make(h, GetParam()), saved);
  // Ids: 1 the root, 2 the first shape, 3 the second. Make the second claim id 2.
  const uint32_t code = StringId::Of("Shape");
  uint8_t pattern[8];
  const uint32_t three = 3;
  std::memcpy(pattern, &three, 4);
  std::memcpy(pattern + 4, &code, 4);
  auto it = std::search(bytes.begin(), bytes.end(), pattern, pattern + 8);
  ASSERT_NE(it, bytes.end());
  *it = 2;
  EXPECT_FALSE(Load(*Make(h, GetParam()), bytes, loaded));
}

// A map's data with one key twice (a vector of pairs stores the same bytes): reading the second
// value in place would delete the first one's object while a pointer inside it still waits for an
// object that never comes. The load fails instead, and nothing is written into freed memory.
TEST_P(HostileInput, AMapKeyStoredTwiceFailsTheLoad) {
  struct Pairs {
    std::vector<std::pair<int32_t, kv::OwnerPtr<Circle>>> m;
    void Serialize(kv::Archive& ar) { ar.Member("m", m); }
  };
  struct Map {
    std::map<int32_t, kv::OwnerPtr<Circle>> m;
    void Serialize(kv::Archive& ar) { ar.Member("m", m); }
  };
  Circle elsewhere;  // never stored: the first circle's pointer waits to the end of the pass
  Pairs saved;
  saved.m.emplace_back(1, std::make_unique<Circle>());
  saved.m.emplace_back(1, std::make_unique<Circle>());
  saved.m[0].second->neighbour = &elsewhere;
  ArchiveHolder h;
  const Bytes bytes = Save(*Make(h, GetParam()), saved);
  Map loaded;
  EXPECT_FALSE(Load(*Make(h, GetParam()), bytes, loaded));
  ASSERT_EQ(loaded.m.size(), 1u);
  EXPECT_EQ(loaded.m.at(1)->neighbour, nullptr);
}

TEST_P(HostileInput, EveryTruncationAndCorruptionFailsCleanly) {
  Scene saved;
  FillScene(saved);
  ArchiveHolder h;
  const Bytes bytes = Save(*Make(h, GetParam()), saved);
  for (size_t cut = 0; cut < bytes.size(); cut += 1 + cut / 16) {
    Bytes prefix(bytes.begin(), bytes.begin() + static_cast<long>(cut));
    Scene loaded;
    EXPECT_FALSE(Load(*Make(h, GetParam()), prefix, loaded)) << "cut at " << cut;
  }
  // Flipped bytes must never crash or leak, whatever the outcome.
  uint32_t seed = 12345;
  for (int round = 0; round < 300; ++round) {
    Bytes damaged = bytes;
    seed = seed * 1103515245u + 12345u;
    damaged[seed % damaged.size()] ^= static_cast<uint8_t>(1u << ((seed >> 16) % 8));
    Scene loaded;
    Load(*Make(h, GetParam()), damaged, loaded);
  }
}

INSTANTIATE_TEST_SUITE_P(AllKinds, HostileInput,
                         testing::Values(Kind::Simple, Kind::Binary, Kind::BinaryUnnamed, Kind::BinaryDebug),
                         [](const auto& info) { return std::string(KindName(info.param)); });

TEST(HostileInput, BinaryReadsNeverDeliverMoreThanThePendingChunk) {
  struct Blob {
    std::vector<uint8_t> data{1, 2, 3, 4};
    int32_t after = 17;
    void Serialize(kv::Archive& ar) { ar.Member("d", data).Member("a", after); }
  } saved;
  ArchiveHolder h;
  const Bytes bytes = Save(*h.CreateBinary(), saved);
  Bytes copy = bytes;
  kv::kvMemStream stream(copy.data(), static_cast<uint32_t>(copy.size()), true);
  kv::Archive* ar = h.CreateBinary();
  BinaryArchive::Rebind(ar, &stream, true);
  kv::ArchiveScope scope(*ar);
  kv::ArchiveNode root(kv::Chunk::TypeCrossValue, 0, "");
  ar->OpenCrossValueNode(root);
  struct NoSlot : kv::PointerSlot {
    uintptr_t Key() const override { return 0; }
  } slot;
  root.pointer = &slot;
  ASSERT_TRUE(ar->BeginObject(root));
  kv::ArchiveNode value(kv::Chunk::TypeValueClass, 1, "");
  ar->OpenNode(value);
  ASSERT_TRUE(ar->BeginObject(value));
  kv::ArchiveNode member(kv::Chunk::TypeMember, 1, "d");
  ar->OpenNode(member);
  kv::ArchiveNode inner(kv::Chunk::TypeValueClass, 1, "");
  ar->OpenNode(inner);
  ASSERT_TRUE(ar->BeginObject(inner));
  EXPECT_EQ(ar->ReadBinary(nullptr, 0), 4u);
  uint8_t buffer[64] = {};
  EXPECT_EQ(ar->ReadBinary(buffer, sizeof buffer), 4u);
  EXPECT_EQ(buffer[3], 4);
  EXPECT_EQ(buffer[4], 0);
  EXPECT_FALSE(ar->Failed());
}

}  // namespace

namespace {

// Streams of unknown size (compressed data) are bounded by the limits alone.
TEST(HostileInput, CountsFromStreamsOfUnknownSizeAreBoundedByTheLimits) {
  struct Numbers {
    std::vector<int64_t> values{1, 2};
    void Serialize(kv::Archive& ar) { ar.Member("v", values); }
  } saved;
  const kv::ArchiveLimits defaults = kv::GetArchiveLimits();
  for (uint32_t claimed : {0x7FFFFFF0u, 5000u}) {
    ArchiveHolder h;
    Bytes raw = archive_test::Save(*h.CreateSimple(), saved);
    ASSERT_TRUE(Patch(raw, 2, claimed, 4));  // the element count behind the root id
    kv::kvMemStream packed;
    {
      kv::kvCompressStream z(&packed);
      ASSERT_TRUE(z.Write(raw.data(), static_cast<uint32_t>(raw.size())));
    }
    packed.Seek(0, kv::kvSeekBegin);
    kv::ArchiveLimits small = defaults;
    small.maxElements = 1000;
    kv::SetArchiveLimits(small);
    kv::kvCompressStream z(&packed);
    Numbers loaded;
    EXPECT_FALSE(kv::LoadRoot(*h.CreateSimple(), z, loaded)) << claimed;
    kv::SetArchiveLimits(defaults);
  }
}

}  // namespace
