/*
 * Turns a unit index into a place on the field. Each kind of shape answers getLocalOffset in the
 * anchor's frame, and the base class builds on that virtual call twice: setUnitCount measures the
 * extent of the layout, and getUnitPosition rotates an offset by the anchor's heading and adds the
 * anchor. Rectangular and chess layouts compute their offsets from the stored unit count, while
 * pointed and absolute ones look them up in a list. Loading rejects coordinates that are not
 * finite.
 */
#include "logic/Orders/Shape.h"

#include <cmath>
#include <string>

#include "logic/Combat/BattleRules.h"
#include "engine/Math/FloatMath.h"
#include "zorez/Archive/ArchiveItems.h"

namespace logic {

namespace {

bool Finite(float v) { return std::isfinite(v); }
bool Finite(const Position& p) { return Finite(p.x) && Finite(p.y) && Finite(p.heading); }

// Reads or writes a point list; a read list longer than the cap or with a value that is not
// finite fails the load.
void SerializePoints(kv::Archive& ar, std::vector<Position>& points, const char* where) {
  ar.Member("points", points);
  if (!ar.IsLoading() || ar.Failed()) return;
  // The cap is checked only after the whole list has been read; a rejected list is emptied, so no
  // partly valid points stay behind.
  const auto cap = static_cast<size_t>(BattleRules::m_nMaxShapePoints);
  if (points.size() > cap) {
    points.clear();
    ar.MarkFailed(where, "more points than a shape may hold");
    return;
  }
  for (const Position& p : points) {
    if (!Finite(p)) {
      points.clear();
      ar.MarkFailed(where, "a point is not a finite number");
      return;
    }
  }
}

}  // namespace

// ---- Shape ----

Position Shape::getLocalOffset(int32_t) const { return {}; }

void Shape::setUnitCount(uint32_t count, float margin) {
  // Stored before the loop because rectangular offsets depend on it through unitsPerRow.
  m_unitCount = count;
  // Starting from zero keeps the anchor inside the extent even when every unit stands to one side
  // of it.
  float maxX = 0.0f, maxY = 0.0f, minX = 0.0f, minY = 0.0f;
  for (uint32_t i = 0; i < count; ++i) {
    const Position p = getLocalOffset(static_cast<int32_t>(i));
    maxX = std::max(maxX, p.x);
    minX = std::min(minX, p.x);
    maxY = std::max(maxY, p.y);
    minY = std::min(minY, p.y);
  }
  // With the default rectangle, three units reach x -5.25 and y -2 to 2, so a margin of 1 gives a
  // size of 7.25 by 6.
  m_size.x = std::max(FloatAbs(maxX - minX), 1.0f) + 2.0f * margin;
  m_size.y = std::max(FloatAbs(maxY - minY), 1.0f) + 2.0f * margin;
}

Position Shape::getUnitPosition(int32_t i) const {
  const Position local = getLocalOffset(i);
  const float c = FloatCos(m_position.heading);
  const float s = FloatSin(m_position.heading);
  // Standard rotation by the heading: at a quarter turn the local offset (-5.25, 2) becomes (-2,
  // -5.25) in the world.
  return {m_position.x + c * local.x - s * local.y, m_position.y + s * local.x + c * local.y,
          m_position.heading + local.heading};
}

void Shape::Serialize(kv::Archive& ar) {
  ar.Member("position", m_position)
      .Member("unit_count", m_unitCount)
      .Member("size", m_size)
      .Member("scale", m_scale)
      .Member("options", m_options);
  if (ar.IsLoading() && !ar.Failed()) CheckLoaded(ar);
}

void Shape::CheckLoaded(kv::Archive& ar) const {
  if (!Finite(m_position) || !Finite(m_size.x) || !Finite(m_size.y) || !Finite(m_scale.x) || !Finite(m_scale.y))
    ar.MarkFailed("logic::Shape::Serialize", "a value is not a finite number");
}

// ---- RectangularShape ----

int32_t RectangularShape::unitsPerRow() const {
  const float ratio = width / space;
  int32_t c = 1;
  // A ratio that is not finite or below 1 (space 0 or less included) gives single files.
  if (std::isfinite(ratio) && ratio >= 1.0f) c = ratio >= 2147483520.0f ? 2147483647 : static_cast<int32_t>(ratio);
  const uint32_t count = getUnitCount();
  // A lone unit must get a row of one, which puts it on the centre line; with a capacity of two it
  // would stand half a space aside.
  if (static_cast<uint32_t>(c) > count) c = static_cast<int32_t>(count);
  return c < 1 ? 1 : c;  // no units still gives a row capacity: no division by zero
}

float RectangularShape::lateral(int32_t i, int32_t& row) const {
  const int32_t c = unitsPerRow();
  row = i / c;
  const int32_t j = i % c;
  const float fc = static_cast<float>(c);
  // Distance from the centre line, growing with every pair of columns. For five columns it runs 0,
  // 1, 1, 2, 2 spaces; for four it runs 0.5, 0.5, 1.5, 1.5, so an even row leaves the centre free.
  const float m = space * ((fc + 1.0f) / 2.0f - FloatFloor((fc - static_cast<float>(j) + 1.0f) / 2.0f));
  // The parity of the overall index picks the side, so with an odd row length the sides swap from
  // one row to the next.
  const float side = (i % 2 != 0) ? 1.0f : -1.0f;
  return side * m;
}

Position RectangularShape::getLocalOffset(int32_t i) const {
  int32_t row = 0;
  const float y = lateral(i, row);
  return {-static_cast<float>(row) * (1.5f * row_space) * getScale().x, y * getScale().y, 0.0f};
}

void RectangularShape::Serialize(kv::Archive& ar) {
  ar.BaseClass<Shape>(*this).Member("width", width).Member("space", space).Member("row_space", row_space);
  if (ar.IsLoading() && !ar.Failed() && !(std::isfinite(width) && std::isfinite(space) && std::isfinite(row_space)))
    ar.MarkFailed("logic::RectangularShape::Serialize", "a value is not a finite number");
}

// ---- ChessShape ----

Position ChessShape::getLocalOffset(int32_t i) const {
  int32_t row = 0;
  float y = lateral(i, row);
  // Shifted before scaling, so the stagger grows with the lateral scale. With the defaults, row 1
  // stands at 0 and 4 instead of -2 and 2.
  if (row % 2 != 0) y += space / 2.0f;
  return {-static_cast<float>(row) * (1.5f * row_space) * getScale().x, y * getScale().y, 0.0f};
}

void ChessShape::Serialize(kv::Archive& ar) { ar.BaseClass<RectangularShape>(*this); }

// ---- PointedShape ----

Position PointedShape::getLocalOffset(int32_t i) const {
  if (i < 0 || static_cast<size_t>(i) >= m_points.size()) return {};
  const Position& p = m_points[static_cast<size_t>(i)];
  return {getScale().x * p.x, getScale().y * p.y, p.heading};
}

void PointedShape::Serialize(kv::Archive& ar) {
  ar.BaseClass<Shape>(*this);
  SerializePoints(ar, m_points, "logic::PointedShape::Serialize");
}

void PointedShape::setPointsFromText(std::u16string_view text, int32_t n) {
  m_points.assign(static_cast<size_t>(std::max(0, n)), Position{});
  constexpr std::u16string_view kNumberChars = u"-.0123456789";
  size_t at = 0;
  // The next token as a number; false when none is left.
  auto next = [&](float& value) {
    while (at < text.size() && kNumberChars.find(text[at]) == std::u16string_view::npos) ++at;
    if (at >= text.size()) return false;
    std::string token;
    while (at < text.size() && kNumberChars.find(text[at]) != std::u16string_view::npos)
      token.push_back(static_cast<char>(text[at++]));
    // Numbers need a separator between them: "1-2" is a single token, from which strtof takes just
    // the 1.
    value = std::strtof(token.c_str(), nullptr);
    return true;
  };
  for (Position& p : m_points) {
    float x = 0.0f, y = 0.0f;
    // A point is stored only once both numbers are found: "1,2;3" with n = 2 gives (1, 2) and
    // leaves the second at zero.
    if (!next(x) || !next(y)) break;
    p = {x, y, 0.0f};
  }
}

// ---- AbsoluteShape ----

Position AbsoluteShape::getLocalOffset(int32_t i) const {
  if (i < 0 || static_cast<size_t>(i) >= m_points.size()) {
    const float f = static_cast<float>(i);
    return {f, f, f};
  }
  return m_points[static_cast<size_t>(i)];
}

void AbsoluteShape::Serialize(kv::Archive& ar) {
  ar.BaseClass<Shape>(*this);
  SerializePoints(ar, m_points, "logic::AbsoluteShape::Serialize");
}

void AbsoluteShape::resizePoints(int32_t n) { m_points.resize(static_cast<size_t>(std::max(0, n))); }

void AbsoluteShape::setUnitPoint(int32_t index, const Position& world) {
  if (index < 0 || static_cast<size_t>(index) >= m_points.size()) return;
  const float h = getDirection();
  const float c = FloatCos(h);
  const float s = FloatSin(h);
  const float dx = world.x - getX();
  const float dy = world.y - getY();
  // The inverse of getUnitPosition, which returns the same world point while the anchor is
  // unchanged. Set the anchor first; moving it afterwards carries the stored points along.
  m_points[static_cast<size_t>(index)] = {c * dx + s * dy, -s * dx + c * dy, world.heading - h};
}

}  // namespace logic
