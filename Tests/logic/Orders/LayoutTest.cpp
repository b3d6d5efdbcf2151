// Layouts: deep copies, ownership hand-over, rigid transforms, the tolerant comparison and the
// archive form with its hostile-input checks.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "logic/Combat/BattleRules.h"
#include "logic/Orders/Layout.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

using logic::Layout;
using logic::Position;
using logic::Shape;
using Bytes = std::vector<uint8_t>;

std::unique_ptr<Shape> At(float x, float y, float h, uint32_t count = 4) {
  auto s = std::make_unique<logic::RectangularShape>();
  s->setUnitCount(count, 0.5f);
  s->setPosition(x, y, h);
  return s;
}

Bytes Save(Layout& layout) {
  ArchiveHolder h;
  kv::kvMemStream stream;
  if (!kv::SaveRoot(*h.CreateBinary(), stream, layout)) return {};
  return stream.ToBytes();
}

bool Load(Bytes bytes, Layout& layout) {
  ArchiveHolder h;
  kv::kvMemStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  return kv::LoadRoot(*h.CreateBinary(), stream, layout);
}

TEST(Layout, TransformMovesRigidlyOrOnlyReanchors) {
  Layout layout;
  layout.setShape(7, At(1.0f, 0.0f, 0.0f));
  layout.transform(Position{10.0f, 0.0f, 1.5707964f}, true);
  const Shape& s = *layout.getShape(7);
  EXPECT_NEAR(s.getX(), 10.0f, 1e-5f);
  EXPECT_NEAR(s.getY(), 1.0f, 1e-5f);
  EXPECT_NEAR(s.getDirection(), 1.5707964f, 1e-6f);

  layout.transform(Position{0.0f, 0.0f, 0.0f}, false);
  EXPECT_NEAR(s.getX(), 10.0f, 1e-5f) << "only the reference moved";
  layout.transform(Position{5.0f, 0.0f, 0.0f}, true);
  EXPECT_NEAR(s.getX(), 15.0f, 1e-5f) << "moved relative to the new reference";
  EXPECT_NEAR(s.getDirection(), 1.5707964f, 1e-6f);
}

TEST(Layout, IsEqualWithinTolerances) {
  struct Case {
    Position refA, refB;
    int extraShapes;
    bool equal;
  };
  const Case cases[] = {
      {{0, 0, 3.14f}, {0, 0, -3.14f}, 0, true},
      {{0, 0, 0}, {0.008f, 0.008f, 0}, 0, false},
      {{0, 0, 0}, {0.01f, 0, 0}, 0, true},
      {{1, 2, 0.5f}, {1, 2, 0.5f}, 1, false},
  };
  for (const Case& c : cases) {
    Layout a, b;
    a.setShape(1, At(3.0f, 4.0f, 0.2f));
    b.setShape(99, At(3.0f, 4.0f, 0.2f));  // ids are not compared
    if (c.extraShapes) b.setShape(100, At(0, 0, 0));
    a.transform(c.refA, false);
    b.transform(c.refB, false);
    EXPECT_EQ(a.isEqual(b), c.equal) << c.refB.x << " " << c.refB.heading;
  }
  Layout a, b;
  a.setShape(1, At(0, 0, 0, 4));
  b.setShape(1, At(0, 0, 0, 9));
  EXPECT_FALSE(a.isEqual(b)) << "sizes differ";
}

TEST(Layout, CopiesAreDeepAndTakenShapesOutliveTheLayout) {
  std::unique_ptr<Shape> taken;
  Layout source;
  source.setShape(3, At(1, 1, 0));
  {
    auto layout = std::make_unique<Layout>(source);
    EXPECT_NE(layout->getShape(3), source.getShape(3));
    layout->setShape(4, At(2, 2, 0));
    taken = layout->takeShape(4);
    EXPECT_EQ(layout->getShape(4), nullptr);
    EXPECT_EQ(layout->takeShape(4), nullptr);
    layout->removeShape(42);
  }
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->getX(), 2.0f);
  EXPECT_EQ(source.getShape(3)->getX(), 1.0f);
  source.clear();
  EXPECT_TRUE(source.empty());
  EXPECT_EQ(source.getReference(), (Position{}));
}

TEST(Layout, ArchiveKeepsReferenceIdsClassesAndFields) {
  Layout out;
  auto pointed = std::make_unique<logic::PointedShape>();
  pointed->setPointsFromText(u"1 2 3 4", 2);
  pointed->setUnitCount(2, 0.0f);
  out.setShape(12, std::move(pointed));
  out.setShape(-3, At(5, 6, 0.5f));
  out.transform(Position{1.0f, 2.0f, 0.3f}, false);
  Layout in;
  ASSERT_TRUE(Load(Save(out), in));
  EXPECT_EQ(in.getCompanyIds(), (std::vector<int32_t>{-3, 12}));
  EXPECT_EQ(in.getReference(), out.getReference());
  ASSERT_NE(dynamic_cast<logic::PointedShape*>(in.getShape(12)), nullptr);
  EXPECT_EQ(dynamic_cast<logic::PointedShape*>(in.getShape(12))->getPoints().size(), 2u);
  EXPECT_TRUE(in.isEqual(out));
}

TEST(Layout, ReadFailsOnNonFiniteReferenceOrTooManyShapes) {
  constexpr int32_t cap = logic::BattleRules::m_nMaxLayoutShapes;
  Layout out;
  for (int32_t id = 1; id <= cap; ++id) out.setShape(id, At(0, 0, 0));
  Layout full;
  EXPECT_TRUE(Load(Save(out), full)) << "at the cap";
  EXPECT_EQ(full.getCompanyIds().size(), static_cast<size_t>(cap));
  out.setShape(cap + 1, At(0, 0, 0));
  Layout in;
  EXPECT_FALSE(Load(Save(out), in)) << "above the cap";
  EXPECT_TRUE(in.empty());
  out.transform(Position{std::numeric_limits<float>::infinity(), 0.0f, 0.0f}, false);
  Layout again;
  EXPECT_FALSE(Load(Save(out), again));
}

}  // namespace
