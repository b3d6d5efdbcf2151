// Formation shapes: the offset tables of every kind, sizes, scale, absolute points, points text,
// clones, and the archive form with its hostile-input checks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "logic/Combat/BattleRules.h"
#include "logic/Orders/Shape.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

using logic::Position;
using logic::Shape;
using Bytes = std::vector<uint8_t>;

// The archive root for these tests. Holding the shape through a base pointer makes the archive
// record which class it is, so loading has to recreate the derived class.
struct ShapeHolder {
  static constexpr const char* kTypeName = "struct ShapeHolder";
  std::unique_ptr<Shape> shape;
  void Serialize(kv::Archive& ar) { ar.Member("shape", shape); }
};

// Takes the shape over, so tests that still need the original pass a clone. A failed write gives
// an empty result.
Bytes Save(std::unique_ptr<Shape> shape) {
  ArchiveHolder h;
  ShapeHolder root{std::move(shape)};
  kv::kvMemStream stream;
  if (!kv::SaveRoot(*h.CreateBinary(), stream, root)) return {};
  return stream.ToBytes();
}

// Null means that the read as a whole was refused; a partly read shape is never returned.
std::unique_ptr<Shape> Load(Bytes bytes) {
  ArchiveHolder h;
  ShapeHolder root;
  kv::kvMemStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  if (!kv::LoadRoot(*h.CreateBinary(), stream, root)) return nullptr;
  return std::move(root.shape);
}

template <class T>
std::unique_ptr<T> Rect(float width, float space, uint32_t count) {
  auto s = std::make_unique<T>();
  s->width = width;
  s->space = space;
  // Comes after width and space, since the layout of the rows and the size depend on them.
  s->setUnitCount(count, 0.0f);
  return s;
}

std::vector<float> Lateral(const Shape& s) {
  std::vector<float> ys;
  for (uint32_t i = 0; i < s.getUnitCount(); ++i) ys.push_back(s.getLocalOffset(static_cast<int32_t>(i)).y);
  return ys;
}

TEST(ShapeOffsets, RowsByUnitsPerRow) {
  struct Case {
    float width;
    uint32_t count;
    std::vector<float> ys;
  };
  // Units per row is width / space rounded down: 10 / 4 gives 2. Units fill a row from the centre
  // outwards, odd indices to the positive side and even ones to the negative. With 3 per row,
  // indices 1 and 2 give 4, -4, while 4 and 5 give -4, 4.
  const Case cases[] = {
      {4.0f, 3, {0, 0, 0}},                          // 1 per row: a file on the centre line
      {10.0f, 4, {-2, 2, -2, 2}},                    // 2 per row
      {12.0f, 6, {0, 4, -4, 0, -4, 4}},              // 3 per row: the second row mirrors by parity
      {32.0f, 8, {-2, 2, -6, 6, -10, 10, -14, 14}},  // 8 per row
  };
  for (const Case& c : cases) {
    auto s = Rect<logic::RectangularShape>(c.width, 4.0f, c.count);
    EXPECT_EQ(Lateral(*s), c.ys) << "width " << c.width;
  }
  auto three = Rect<logic::RectangularShape>(12.0f, 4.0f, 6);
  // With three per row, unit 2 still stands in the front row and unit 3 opens the next. The
  // distance 5.25 is 1.5 * 3.5.
  EXPECT_EQ(three->getLocalOffset(2).x, 0.0f);
  EXPECT_FLOAT_EQ(three->getLocalOffset(3).x, -5.25f) << "rows lie 1.5 * row_space apart, behind";
  // 2 / 4 rounds down to 0, which is raised to 1 because the row number is found by dividing by
  // it.
  EXPECT_EQ(Rect<logic::RectangularShape>(2.0f, 4.0f, 3)->unitsPerRow(), 1) << "width below space: a column";
}

TEST(ShapeOffsets, ChessShiftsOddRowsByHalfASpace) {
  auto s = Rect<logic::ChessShape>(12.0f, 4.0f, 6);
  // The second row would be 0, -4, 4; moved by half the space of 4 it becomes 2, -2, 6.
  EXPECT_EQ(Lateral(*s), (std::vector<float>{0, 4, -4, 2, -2, 6}));
}

TEST(ShapeOffsets, UnitsPerRowIsAtLeastOneForDegenerateInput) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float width, space;
    uint32_t count;
  };
  // Each case spoils one input: no units, a zero or negative space, an infinite width, or a NaN.
  // Converting such a quotient to an integer unchecked would give no usable row length.
  for (const Case& c : {Case{10, 4, 0}, Case{10, 0, 3}, Case{10, -4, 3}, Case{inf, 4, 3}, Case{nan, 4, 3}, Case{10, nan, 3}}) {
    auto s = Rect<logic::ChessShape>(c.width, c.space, c.count);
    EXPECT_EQ(s->unitsPerRow(), 1) << c.width << " / " << c.space << " for " << c.count;
    // A value differs from itself only when it is NaN, which is what this comparison rules out.
    EXPECT_EQ(s->getLocalOffset(2).x, s->getLocalOffset(2).x) << "a finite row position";
  }
  auto none = Rect<logic::RectangularShape>(10.0f, 4.0f, 0);
  // One unit per row puts index 5 in the sixth row, five row distances behind the front: -26.25.
  EXPECT_EQ(none->getLocalOffset(5).x, -5.0f * 5.25f) << "unit count 0 asked for an offset: no division by zero";
}

TEST(ShapeOffsets, HalfLateralScaleOnEveryKindButAbsolute) {
  std::vector<std::unique_ptr<Shape>> shapes;
  shapes.push_back(Rect<logic::RectangularShape>(12.0f, 4.0f, 0));
  shapes.push_back(Rect<logic::ChessShape>(12.0f, 4.0f, 0));
  auto pointed = std::make_unique<logic::PointedShape>();
  pointed->setPointsFromText(u"0 0, 3 -2, 3 2, 1 8", 4);
  shapes.push_back(std::move(pointed));
  auto absolute = std::make_unique<logic::AbsoluteShape>();
  absolute->resizePoints(4);
  for (int32_t i = 0; i < 4; ++i) absolute->setUnitPoint(i, {1.0f * i, 3.0f * i, 0.0f});
  shapes.push_back(std::move(absolute));
  for (auto& s : shapes) {
    // Every kind gets the same count first, so the unscaled offsets recorded next serve as the
    // reference for the scaled ones.
    s->setUnitCount(4, 0.0f);
    std::vector<Position> full;
    for (int32_t i = 0; i < 4; ++i) full.push_back(s->getLocalOffset(i));
    s->setScale(1.0f, 0.5f);
    // The count is set again after the scale so that the offsets are worked out anew with it.
    s->setUnitCount(4, 0.0f);
    // A weight of 0 marks the kind that ignores the scale, the absolute shape, whose points must
    // stay where they were put.
    const float factor = s->scaleWeight() == 0.0f ? 1.0f : 0.5f;
    for (int32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(s->getLocalOffset(i).x, full[static_cast<size_t>(i)].x) << std::string(s->getKindName().begin(), s->getKindName().end());
      // Exact comparison works because halving a float of this size loses no bits.
      EXPECT_EQ(s->getLocalOffset(i).y, factor * full[static_cast<size_t>(i)].y);
    }
  }
}

TEST(ShapeSize, CountZeroAndOneKeepTheFloorPlusMargins) {
  auto s = Rect<logic::RectangularShape>(10.0f, 4.0f, 0);
  s->setUnitCount(0, 1.5f);
  // The floor is 1 in each direction, and the margin of 1.5 counts on both sides: 1 + 2 * 1.5 = 4.
  EXPECT_EQ(s->getSize(), (common::PointT<float>{4.0f, 4.0f}));
  s->setUnitCount(1, 1.5f);
  EXPECT_EQ(s->getSize(), (common::PointT<float>{4.0f, 4.0f}));
  s->setUnitCount(4, 1.0f);
  // Four units stand two by two: 5.25 between the rows and 4 between the units of a row, each with
  // twice the margin of 1 added.
  EXPECT_EQ(s->getSize(), (common::PointT<float>{5.25f + 2.0f, 4.0f + 2.0f}));
}

TEST(AbsoluteShape, PointsComeBackExactlyUntilTheAnchorMovesThenMoveRigidly) {
  logic::AbsoluteShape s;
  // The anchor is set before the points because each point is stored relative to it; moving it
  // afterwards carries the points along.
  s.setPosition(10.0f, 20.0f, 0.7f);
  const std::vector<Position> world = {{13.5f, 18.25f, 1.0f}, {7.0f, 22.0f, -2.5f}, {10.0f, 20.0f, 0.7f}};
  s.resizePoints(3);
  for (int32_t i = 0; i < 3; ++i) s.setUnitPoint(i, world[static_cast<size_t>(i)]);
  s.setUnitPoint(3, {99.0f, 99.0f, 0.0f});
  EXPECT_EQ(s.getUnitPointCount(), 3u) << "an index past the list changes nothing";
  s.setUnitCount(3, 0.5f);
  for (int32_t i = 0; i < 3; ++i) {
    // Going to local offsets and back costs some rounding, so the comparison allows a small
    // tolerance.
    const Position p = s.getUnitPosition(i);
    const Position& w = world[static_cast<size_t>(i)];
    EXPECT_NEAR(p.x, w.x, 1e-5f);
    EXPECT_NEAR(p.y, w.y, 1e-5f);
    EXPECT_NEAR(p.heading, w.heading, 1e-6f);
  }
  s.setPosition(0.0f, 0.0f, 0.7f + 1.5707963f);
  // Turned a quarter about the new anchor: the distance between units stays.
  const Position a = s.getUnitPosition(0), b = s.getUnitPosition(1);
  // Units 0 and 1 lie about 7.504 apart before and after the move, which shows a turn without
  // stretching.
  EXPECT_NEAR(std::hypot(a.x - b.x, a.y - b.y), std::hypot(13.5f - 7.0f, 18.25f - 22.0f), 1e-4f);
  EXPECT_NEAR(a.heading, 1.0f + 1.5707963f, 1e-5f);
  EXPECT_EQ(s.getLocalOffset(3), (Position{3.0f, 3.0f, 3.0f})) << "past the list: the index in every field";
  EXPECT_EQ(s.getLocalOffset(5), (Position{5.0f, 5.0f, 5.0f}));
}

TEST(PointedShape, PointsFromText) {
  logic::PointedShape s;
  s.setPointsFromText(u"0 0, 3 -2, 3 2", 3);
  EXPECT_EQ(s.getPoints(), (std::vector<Position>{{0, 0, 0}, {3, -2, 0}, {3, 2, 0}}));
  // The count decides the length of the list: three points in the text and a count of 5 leave two
  // zero points at the end.
  s.setPointsFromText(u"0 0, 3 -2, 3 2", 5);
  EXPECT_EQ(s.getPoints(), (std::vector<Position>{{0, 0, 0}, {3, -2, 0}, {3, 2, 0}, {0, 0, 0}, {0, 0, 0}}));
  // Past its list this kind answers with a zero offset, whereas the absolute shape answers with
  // the index in every field.
  EXPECT_EQ(s.getLocalOffset(7), (Position{}));
  // A negative count is taken as none and also clears the points of the previous call.
  s.setPointsFromText(u"1 2", -3);
  EXPECT_TRUE(s.getPoints().empty());
}

TEST(ShapeClone, CopiesTheClassAndTheListDeeply) {
  logic::PointedShape source;
  // Commas are optional: four plain numbers make two points.
  source.setPointsFromText(u"1 2 3 4", 2);
  source.setOptions(1);
  std::unique_ptr<Shape> copy = source.clone();
  auto* pointed = dynamic_cast<logic::PointedShape*>(copy.get());
  ASSERT_NE(pointed, nullptr);
  EXPECT_EQ(pointed->getOptions(), 1);
  // Writes through the copy; a shared list would change the source's point as well.
  pointed->points()[0].x = 50.0f;
  EXPECT_EQ(source.getPoints()[0].x, 1.0f);
  EXPECT_NE(dynamic_cast<logic::ChessShape*>(logic::ChessShape().duplicate().get()), nullptr);
}

TEST(ShapeArchive, EveryKindComesBackWithEveryField) {
  // The fields get values other than those of a new shape, so one that was not stored would come
  // back different.
  auto chess = Rect<logic::ChessShape>(20.0f, 3.0f, 0);
  chess->row_space = 2.0f;
  chess->setScale(1.0f, 0.5f);
  // Set after spacing and scale, so that the saved size matches them and can be compared with the
  // loaded one.
  chess->setUnitCount(7, 1.25f);
  chess->setPosition(5.0f, -6.0f, 0.25f);
  chess->setOptions(1);
  const Bytes bytes = Save(chess->clone());
  std::unique_ptr<Shape> loaded = Load(bytes);
  auto* back = dynamic_cast<logic::ChessShape*>(loaded.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->getPosition(), chess->getPosition());
  EXPECT_EQ(back->getUnitCount(), 7u);
  EXPECT_EQ(back->getSize(), chess->getSize());
  EXPECT_EQ(back->getScale(), chess->getScale());
  EXPECT_EQ(back->getOptions(), 1);
  EXPECT_EQ(back->width, 20.0f);
  EXPECT_EQ(back->space, 3.0f);
  EXPECT_EQ(back->row_space, 2.0f);

  auto absolute = std::make_unique<logic::AbsoluteShape>();
  absolute->resizePoints(2);
  // Only the second point is written; the count checked below shows that the first, untouched one
  // is stored too.
  absolute->setUnitPoint(1, {4.0f, 5.0f, 6.0f});
  loaded = Load(Save(absolute->clone()));
  auto* abs = dynamic_cast<logic::AbsoluteShape*>(loaded.get());
  ASSERT_NE(abs, nullptr);
  EXPECT_EQ(abs->getUnitPoint(1), absolute->getUnitPoint(1));
  EXPECT_EQ(abs->getUnitPointCount(), 2u);
}

// A class the factory does not know travels as a plain shape.
struct UnknownShape : Shape {
  static constexpr const char* kTypeName = "struct UnknownShape";
};

TEST(ShapeArchive, AnUnknownClassLoadsAsAPlainShape) {
  auto odd = std::make_unique<UnknownShape>();
  odd->setPosition(1.0f, 2.0f, 3.0f);
  std::unique_ptr<Shape> loaded = Load(Save(std::move(odd)));
  ASSERT_NE(loaded, nullptr);
  // Compares the exact class, since a cast to Shape would succeed for every derived class as well.
  EXPECT_EQ(typeid(*loaded), typeid(Shape));
  EXPECT_EQ(loaded->getPosition(), (Position{1.0f, 2.0f, 3.0f}));
}

TEST(ShapeArchive, NonFiniteValuesAndTooManyPointsFailTheRead) {
  auto rect = std::make_unique<logic::RectangularShape>();
  rect->space = std::numeric_limits<float>::infinity();
  // Writing does not object to the infinity; the check belongs to the read, which fails altogether
  // instead of replacing the value.
  EXPECT_EQ(Load(Save(std::move(rect))), nullptr);
  auto shape = std::make_unique<Shape>();
  shape->setPosition(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f);
  EXPECT_EQ(Load(Save(std::move(shape))), nullptr);
  auto nanPoint = std::make_unique<logic::AbsoluteShape>();
  nanPoint->resizePoints(1);
  // The values inside the point list are checked as well, not just the shape's own fields.
  nanPoint->setUnitPoint(0, {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f});
  EXPECT_EQ(Load(Save(std::move(nanPoint))), nullptr);

  // The limit is inclusive: a list of exactly this length loads, one more point makes the read
  // fail.
  constexpr int32_t cap = logic::BattleRules::m_nMaxShapePoints;
  auto pointed = std::make_unique<logic::PointedShape>();
  pointed->setPointsFromText(u"", cap);
  EXPECT_NE(Load(Save(pointed->clone())), nullptr) << "at the cap";
  pointed->setPointsFromText(u"", cap + 1);
  EXPECT_EQ(Load(Save(pointed->clone())), nullptr) << "above the cap";
}

}  // namespace
