#include <gtest/gtest.h>

#include "ArchiveTestTypes.h"

namespace {

using namespace archive_test;
using Bytes = std::vector<uint8_t>;

class PassEdgeCases : public testing::TestWithParam<Kind> {};

TEST_P(PassEdgeCases, AnEmptyByteBufferDoesNotSwallowTheNextOne) {
  struct Buffers {
    std::vector<uint8_t> first, second, third;
    int32_t after = 0;
    void Serialize(kv::Archive& ar) {
      ar.Member("first", first).Member("second", second).Member("third", third).Member("after", after);
    }
  } saved, loaded;
  saved.second = {1, 2, 3};
  saved.after = 12;
  loaded.third = {9};
  ArchiveHolder h;
  const Bytes bytes = Save(*Make(h, GetParam()), saved);
  ASSERT_TRUE(Load(*Make(h, GetParam()), bytes, loaded));
  EXPECT_TRUE(loaded.first.empty());  // read into a vector that had no memory yet
  EXPECT_EQ(loaded.second, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_TRUE(loaded.third.empty());
  EXPECT_EQ(loaded.after, 12);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, PassEdgeCases,
                         testing::Values(Kind::Simple, Kind::Binary, Kind::BinaryUnnamed, Kind::BinaryDebug),
                         [](const auto& info) { return std::string(KindName(info.param)); });

// Newer data whose skipped trailing members hold objects with ids of their own: the objects
// stored after them still load.
struct NewerHolder {
  int32_t a = 0;
  std::unique_ptr<Shape> extraOwned;
  std::shared_ptr<Shape> extraShared;
  Shape* extraCross = nullptr;
  void Serialize(kv::Archive& ar) {
    ar.Member("a", a)
        .Member("Owner(extraOwned)", extraOwned)
        .Member("extraShared", extraShared)
        .Member("Cross(extraCross)", kv::Cross(extraCross));
  }
};
struct OlderHolder {
  int32_t a = 0;
  void Serialize(kv::Archive& ar) { ar.Member("a", a); }
};
template <class Item>
struct WithLaterObjects {
  Item item;
  std::unique_ptr<Shape> later;
  Shape* cross = nullptr;
  void Serialize(kv::Archive& ar) {
    ar.Member("item", item).Member("Owner(later)", later).Member("Cross(cross)", kv::Cross(cross));
  }
};

class SkippedIds : public testing::TestWithParam<Kind> {};

TEST_P(SkippedIds, ObjectsAfterSkippedMembersWithIdsStillLoad) {
  Scene warm;
  FillScene(warm);  // registers the shapes
  WithLaterObjects<NewerHolder> saved;
  saved.item.a = 3;
  saved.item.extraOwned = std::make_unique<Shape>();
  saved.item.extraShared = std::make_shared<Shape>();
  saved.item.extraCross = saved.item.extraShared.get();
  saved.later = std::make_unique<Shape>();
  saved.later->id = 77;
  saved.cross = saved.later.get();
  ArchiveHolder h;
  const Bytes bytes = Save(*Make(h, GetParam()), saved);
  WithLaterObjects<OlderHolder> loaded;
  ASSERT_TRUE(Load(*Make(h, GetParam()), bytes, loaded));
  EXPECT_EQ(loaded.item.a, 3);
  ASSERT_NE(loaded.later, nullptr);
  EXPECT_EQ(loaded.later->id, 77);
  EXPECT_EQ(loaded.cross, loaded.later.get());
}

INSTANTIATE_TEST_SUITE_P(TaggedKinds, SkippedIds,
                         testing::Values(Kind::Binary, Kind::BinaryUnnamed, Kind::BinaryDebug),
                         [](const auto& info) { return std::string(KindName(info.param)); });

}  // namespace
