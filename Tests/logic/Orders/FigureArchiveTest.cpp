// Figures through the archives: every kind comes back by its class with every field, and a
// polygon whose stored point count is hostile fails the read cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "logic/Combat/BattleRules.h"
#include "logic/Orders/Figure.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

using logic::Figure;
using logic::FigureSegment;
using Bytes = std::vector<uint8_t>;

// An owner of one figure, as the grid and the commands hold them.
struct FigureHolder {
  static constexpr const char* kTypeName = "struct FigureHolder";
  std::unique_ptr<Figure> figure;
  // The one member function serves both directions: SaveRoot and LoadRoot each take a holder, and
  // neither has another description of its fields.
  void Serialize(kv::Archive& ar) { ar.Member("figure", figure); }
};

// A failed write comes back as an empty vector, which callers can tell from a real archive by
// empty() or by the marker not being found.
Bytes Save(kv::Archive& ar, FigureHolder& root) {
  kv::kvMemStream stream;
  if (!kv::SaveRoot(ar, stream, root)) return {};
  return stream.ToBytes();
}

// The bytes are taken by value, so the stream works on a buffer of its own that lives until the
// read is done, and the caller can load the same archive again.
bool Load(kv::Archive& ar, Bytes bytes, FigureHolder& root) {
  kv::kvMemStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
  return kv::LoadRoot(ar, stream, root);
}

// Each segment gives two points, so this polygon has n = 4; the hostile test passes that 4 to
// ForgeCount. The segments need a named vector because the constructor empties the list it is
// given.
std::unique_ptr<Figure> Wall() {
  std::vector<FigureSegment> segments = {{0, 0, 10, 0}, {10, 0, 10, 5}};
  auto polygon = std::make_unique<logic::Polygon>(segments, 1.5f);
  // It replaces the sign worked out by the constructor. With four equal bytes the marker looks the
  // same in either byte order.
  polygon->sign = 0x5A5A5A5A;  // a marker the hostile test finds in the bytes
  return polygon;
}

void ExpectSameBase(const Figure& a, const Figure& b) {
  EXPECT_EQ(a.small_obstacle, b.small_obstacle);
  EXPECT_EQ(a.radius, b.radius);
  EXPECT_EQ(a.tempflag, b.tempflag);
  EXPECT_EQ(a.box.minX, b.box.minX);
  EXPECT_EQ(a.box.maxY, b.box.maxY);
  EXPECT_EQ(a.box.maxX, b.box.maxX);
  EXPECT_EQ(a.box.minY, b.box.minY);
}

class FigureArchive : public testing::TestWithParam<int> {
 protected:
  kv::Archive* Create(ArchiveHolder& h) { return GetParam() == 0 ? h.CreateBinary() : h.CreateSimple(); }
};

TEST_P(FigureArchive, EveryKindComesBackWithEveryField) {
  auto circle = std::make_unique<logic::Circle>(3.0f, 4.0f, 2.0f);
  // 0.5 differs from the constructor's 2, so a read that mixes up radius and baseradius, or leaves
  // one at its default, shows.
  circle->setRadius(0.5f);
  circle->tempflag = 77;
  auto inner = std::make_unique<logic::InnerCircle>(-1.0f, 2.0f, 6.0f);
  inner->small_obstacle = true;
  std::vector<std::unique_ptr<Figure>> figures;
  figures.push_back(std::move(circle));
  figures.push_back(std::move(inner));
  figures.push_back(Wall());
  figures.push_back(std::make_unique<logic::Polygon>());
  figures.push_back(std::make_unique<Figure>());
  for (auto& saved : figures) {
    // The figure moves into the holder and its slot in the list is left null, so each figure can
    // be saved only once.
    FigureHolder out{std::move(saved)};
    ArchiveHolder h;
    const Bytes bytes = Save(*Create(h), out);
    ASSERT_FALSE(bytes.empty());
    FigureHolder in;
    ASSERT_TRUE(Load(*Create(h), bytes, in));
    ASSERT_NE(in.figure, nullptr);
    // The kinds must match before going on, because the casts of the loaded figure below are
    // dereferenced without a null check.
    ASSERT_EQ(in.figure->getKind(), out.figure->getKind());
    ExpectSameBase(*in.figure, *out.figure);
    if (auto* c = dynamic_cast<logic::Circle*>(out.figure.get())) {
      auto* back = dynamic_cast<logic::Circle*>(in.figure.get());
      EXPECT_EQ(back->baseradius, c->baseradius);
      EXPECT_EQ(back->center.x, c->center.x);
      EXPECT_EQ(back->center.y, c->center.y);
    }
    if (auto* p = dynamic_cast<logic::Polygon*>(out.figure.get())) {
      auto* back = dynamic_cast<logic::Polygon*>(in.figure.get());
      EXPECT_EQ(back->n, p->n);
      EXPECT_EQ(back->sign, p->sign);
      // Asserted rather than expected, since the loop indexes the loaded points by the saved size.
      ASSERT_EQ(back->points.size(), p->points.size());
      for (size_t i = 0; i < p->points.size(); ++i) {
        EXPECT_EQ(back->points[i].x, p->points[i].x);
        EXPECT_EQ(back->initp[i].y, p->initp[i].y);
      }
      for (size_t i = 0; i < p->lines.size(); ++i) {
        EXPECT_EQ(back->lines[i].c, p->lines[i].c);
        EXPECT_EQ(back->lines1[i].a, p->lines1[i].a);
        EXPECT_EQ(back->lines2[i].c, p->lines2[i].c);
      }
      EXPECT_EQ(back->isInside(5.0f, 0.5f), p->isInside(5.0f, 0.5f));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BinaryAndSimple, FigureArchive, testing::Values(0, 1));

// Replaces the int32 n stored before the marked sign by value.
bool ForgeCount(Bytes& bytes, int32_t n, int32_t value) {
  const uint8_t marker[4] = {0x5A, 0x5A, 0x5A, 0x5A};
  const auto at = std::search(bytes.begin(), bytes.end(), marker, marker + 4);
  if (at == bytes.end()) return false;
  uint8_t stored[4];
  std::memcpy(stored, &n, 4);
  // Walks back from the marker a byte at a time, so the gap between count and sign need not be
  // known; the match nearest the marker wins. With the marker at 40 it tries bytes 36 to 39, then
  // 35 to 38. The bound keeps it - 4 inside the buffer.
  for (auto it = at; it - bytes.begin() >= 4; --it) {
    if (std::equal(stored, stored + 4, it - 4)) {
      std::memcpy(&*(it - 4), &value, 4);
      return true;
    }
  }
  return false;
}

TEST(FigureArchiveHostile, AHostilePointCountFailsTheReadAndLeavesNoPolygonBehind) {
  // The lowest int32 is written as a difference because 2147483648 does not fit an int, and the
  // list needs elements of one type.
  for (const int32_t hostile : {-1, -2147483647 - 1, 2147483647, 1000000}) {
    FigureHolder out{Wall()};
    ArchiveHolder h;
    Bytes bytes = Save(*h.CreateBinary(), out);
    // Without this assertion an archive left unchanged would reach Load, and the refusal expected
    // below would say nothing about the count.
    ASSERT_TRUE(ForgeCount(bytes, 4, hostile)) << hostile;
    FigureHolder in;
    EXPECT_FALSE(Load(*h.CreateBinary(), bytes, in)) << hostile;
    if (auto* polygon = dynamic_cast<logic::Polygon*>(in.figure.get())) {
      EXPECT_EQ(polygon->n, 0);
      EXPECT_FALSE(polygon->isInside(5.0f, 0.5f));
    }
  }
}

TEST(FigureArchiveHostile, APolygonWhoseReadStopsAnywhereIsLeftWithoutPoints) {
  // Cut after the count, inside the sign, inside the arrays: the count never outlives its arrays.
  for (const bool simple : {false, true}) {
    FigureHolder out{Wall()};
    ArchiveHolder h;
    const Bytes whole = Save(simple ? *h.CreateSimple() : *h.CreateBinary(), out);
    const uint8_t marker[4] = {0x5A, 0x5A, 0x5A, 0x5A};
    // If the marker is missing this equals whole.size(), which the next assertion catches before
    // any cut is made from it.
    const size_t sign = static_cast<size_t>(std::search(whole.begin(), whole.end(), marker, marker + 4) - whole.begin());
    ASSERT_LT(sign, whole.size());
    for (const size_t cut : {sign, sign + 2, sign + 4, sign + 20, sign + 60}) {
      SCOPED_TRACE(testing::Message() << (simple ? "simple" : "binary") << ", cut at " << cut);
      FigureHolder in;
      EXPECT_FALSE(Load(simple ? *h.CreateSimple() : *h.CreateBinary(), Bytes(whole.begin(), whole.begin() + cut), in));
      auto* polygon = dynamic_cast<logic::Polygon*>(in.figure.get());
      // A read may also stop with no polygon in the holder; then there is nothing to inspect.
      if (polygon == nullptr) continue;
      EXPECT_EQ(polygon->n, 0);
      // points holds n + 1 entries, the last repeating the first to close the outline, so a count
      // of 0 goes with one entry.
      EXPECT_EQ(polygon->points.size(), 1u);
      EXPECT_FALSE(polygon->isInsideConvex(5.0f, 0.5f));
      EXPECT_FALSE(polygon->isInside(5.0f, 0.5f));
    }
  }
}

// A marked polygon of the given even number of points: the outline of half as many segments.
std::unique_ptr<Figure> Outline(int32_t points) {
  std::vector<FigureSegment> segments;
  for (int32_t i = 0; i < points / 2; ++i) {
    const auto x = static_cast<float>(i);
    segments.push_back({x, 0.0f, x, 1.0f});
  }
  auto polygon = std::make_unique<logic::Polygon>(segments, 0.5f);
  polygon->sign = 0x5A5A5A5A;
  return polygon;
}

TEST(FigureArchiveHostile, APolygonWithMorePointsThanAFigureMayHoldFailsTheRead) {
  constexpr int32_t cap = logic::BattleRules::m_nMaxFigurePoints;
  // Outline halves the number it is given, so an odd cap would yield one point too few and miss
  // the exact limit.
  static_assert(cap % 2 == 0, "outlines have an even number of points");
  for (const bool simple : {false, true}) {
    SCOPED_TRACE(simple ? "simple" : "binary");
    ArchiveHolder h;
    const auto archive = [&]() -> kv::Archive& { return simple ? *h.CreateSimple() : *h.CreateBinary(); };
    FigureHolder full{Outline(cap)};
    FigureHolder in;
    EXPECT_TRUE(Load(archive(), Save(archive(), full), in)) << "as many as allowed";
    // Outlines come in pairs of points: a count one above the cap comes only from outside.
    FigureHolder over{Outline(cap + 2)};
    // The count cap + 1 is forged into an archive that holds cap + 2 points. Enough data follows
    // it, so the refusal cannot be put down to the stream running out. The count cap + 2 goes in
    // as saved, with count and arrays in agreement.
    for (const int32_t count : {cap + 1, cap + 2}) {
      Bytes bytes = Save(archive(), over);
      if (count != cap + 2) {
        ASSERT_TRUE(ForgeCount(bytes, cap + 2, count));
      }
      FigureHolder refused;
      EXPECT_FALSE(Load(archive(), bytes, refused)) << count;
      if (auto* polygon = dynamic_cast<logic::Polygon*>(refused.figure.get())) {
        EXPECT_EQ(polygon->n, 0) << count;
      }
    }
  }
}

}  // namespace
