// Paths through the archives: a path saved half built loads by its class and continues building
// exactly as the original, and damaged or nested paths fail the load cleanly.
#include <gtest/gtest.h>

#include <limits>
#include <list>
#include <memory>
#include <vector>

#include "logic/Movement/Path.h"
#include "tests/Support/LogCapture.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

using logic::Path;
using logic::PathSegment;
using Bytes = std::vector<uint8_t>;

// An owner of one path segment, as movers hold their paths.
struct PathHolder {
  static constexpr const char* kTypeName = "struct PathHolder";
  // Held by its base class, so a load has to find and create the right derived class from the
  // archive alone.
  std::unique_ptr<PathSegment> path;
  // One function serves both directions: it writes the member when saving and fills it when
  // loading.
  void Serialize(kv::Archive& ar) { ar.Member("path", path); }
};

// Runs its tests once per archive format, with the parameter choosing the format for Save and Load
// alike. A test saves a holder to bytes, loads them into an empty holder and compares the two.
class PathArchive : public testing::TestWithParam<int> {
 protected:
  kv::Archive* Create(ArchiveHolder& h) { return GetParam() == 0 ? h.CreateBinary() : h.CreateSimple(); }
  Bytes Save(PathHolder& root) {
    ArchiveHolder h;
    kv::kvMemStream stream;
    // A failed save gives empty bytes, so a test that needs a good save checks for that before
    // loading.
    if (!kv::SaveRoot(*Create(h), stream, root)) return {};
    return stream.ToBytes();
  }
  bool Load(Bytes bytes, PathHolder& root) {
    ArchiveHolder h;
    kv::kvMemStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
    return kv::LoadRoot(*Create(h), stream, root);
  }
  static std::unique_ptr<Path> Route() {
    // The legs are 10, 10, 15 and 15 long, 50 in all before any rounding of corners. The same list
    // is passed twice, so the corners can also be looked up as check points.
    const std::list<common::PointT<float>> corners{{0, 0}, {10, 0}, {10, -10}, {25, -10}, {25, 5}};
    return std::make_unique<Path>(corners, corners, 3.0f);
  }
};

TEST_P(PathArchive, AHalfBuiltPathLoadsAndContinuesBuildingIdentically) {
  PathHolder saved{Route()};
  auto& original = static_cast<Path&>(*saved.path);
  // Called only for its side effect: asking for distance 12 builds the path a little past the
  // first corner and leaves later points unused, which the next line makes sure of.
  original.getPointAt(12.0f, 0.0f);
  ASSERT_FALSE(original.m_unusedPoints.empty());
  const Bytes bytes = Save(saved);
  ASSERT_FALSE(bytes.empty());
  PathHolder loaded;
  ASSERT_TRUE(Load(bytes, loaded));
  auto* copy = dynamic_cast<Path*>(loaded.path.get());
  ASSERT_NE(copy, nullptr);
  // Must come before the getPointAt calls below, because those build further and change what would
  // be saved.
  EXPECT_EQ(Save(loaded), bytes) << "saved again, the same bytes";
  EXPECT_EQ(copy->getCheckPointDistance({10, 0}), original.getCheckPointDistance({10, 0}));
  // The growing distances make both paths build on from the saved state; 60 lies beyond the 50 of
  // the straight legs and so asks past the end.
  for (const float d : {5.0f, 20.0f, 33.0f, 60.0f}) {
    const common::PointT<float> a = original.getPointAt(d, 0.5f);
    const common::PointT<float> b = copy->getPointAt(d, 0.5f);
    EXPECT_EQ(a, b) << d;
  }
  EXPECT_EQ(copy->m_x, original.m_x);
  EXPECT_EQ(copy->getCheckPointDistance({25, 5}), original.getCheckPointDistance({25, 5}));
  // Without this, the comparison above would also pass if both paths gave zero for the last
  // corner.
  EXPECT_GT(copy->getCheckPointDistance({25, 5}), 0.0f);
}

TEST_P(PathArchive, EveryElementKindComesBackByItsClass) {
  std::vector<std::unique_ptr<PathSegment>> elements;
  elements.push_back(std::make_unique<logic::LineSegment>(common::PointT<float>{1, 2}, common::PointT<float>{4, 6}));
  elements.push_back(std::make_unique<logic::CircularSegment>(common::PointT<float>{1, 1}, 2.0f, 3.0f, 1.0f));
  for (auto& element : elements) {
    // End and length are read now because the element is moved into the holder below and its
    // pointer is null afterwards.
    const common::PointT<float> end = element->getEndPoint();
    const float length = element->getLength();
    PathHolder saved{std::move(element)};
    PathHolder loaded;
    ASSERT_TRUE(Load(Save(saved), loaded));
    ASSERT_NE(loaded.path, nullptr);
    EXPECT_EQ(typeid(*loaded.path), typeid(*saved.path));
    EXPECT_EQ(loaded.path->getEndPoint(), end);
    EXPECT_EQ(loaded.path->getLength(), length);
  }
}

TEST_P(PathArchive, DistancesThatDoNotMatchTheSegmentsOrANestedPathFailTheLoad) {
  PathHolder saved{Route()};
  auto& original = static_cast<Path&>(*saved.path);
  original.getPointAt(12.0f, 0.0f);
  // One distance more than there are segments, so the two lists no longer match.
  original.m_x.push_back(99.0f);
  {
    test::LogCapture log;
    PathHolder loaded;
    EXPECT_FALSE(Load(Save(saved), loaded));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find(u"Path::Serialize"), std::u16string::npos);
  }
  original.m_x.pop_back();
  original.m_segments.push_back(Route());
  // Repeating the last distance keeps the lists equally long after the extra segment, so the
  // nested path is what the load has to refuse.
  original.m_x.push_back(original.m_x.back());
  PathHolder loaded;
  test::LogCapture log;
  EXPECT_FALSE(Load(Save(saved), loaded));
}

INSTANTIATE_TEST_SUITE_P(BinaryAndSimple, PathArchive, testing::Values(0, 1));

}  // namespace
