#pragma once
// logic::Shape and its kinds: where each unit of one company stands. A shape holds an anchor (a
// world position with a direction), the unit count it is laid out for and a rule giving every unit
// index a local offset (local +x forward, local +y to the left). Kinds: the base (every unit at the
// anchor), RectangularShape (rows and columns), ChessShape (every second row shifted by half a
// column), PointedShape (a scaled list of points) and AbsoluteShape (a list of points taken as
// they are, used to freeze units where they stand). Created by name through
// kv::PatternFactory<logic::Shape>; an unknown archived class loads as a plain Shape.
// Rules: a plain object, one thread at a time; copied only through clone.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "logic/Core/PointT.h"
#include "logic/Core/Position.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Factory/PatternFactory.h"

namespace logic {

class Shape : public kv::UsingClassFactory<Shape> {
 public:
  static constexpr const char* kTypeName = "class logic::Shape";
  Shape() = default;
  virtual ~Shape() = default;

  // A new object of the same class with every field copied.
  virtual std::unique_ptr<Shape> clone() const { return std::unique_ptr<Shape>(new Shape(*this)); }
  // The same as clone.
  std::unique_ptr<Shape> duplicate() const { return clone(); }
  // Local offset (x, y, direction) of unit i; the base puts every unit on the anchor.
  virtual Position getLocalOffset(int32_t i) const;
  // Weight of the shape's scale for its users: 1, or 0 for shapes that ignore scale.
  virtual float scaleWeight() const { return 1.0f; }
  // Position, unit count, size, scale, options, positionally.
  virtual void Serialize(kv::Archive& ar);
  // "", "rectangle", "chess", "pointed" or "absolute".
  virtual std::u16string_view getKindName() const { return u""; }

  // Sets the anchor; nothing else changes.
  void setPosition(const Position& anchor) { m_position = anchor; }
  void setPosition(float x, float y, float direction) { m_position = {x, y, direction}; }
  // Factors for local x and local y offsets; the size follows at the next setUnitCount.
  void setScale(float x, float y) { m_scale = {x, y}; }
  // Stores the count and computes the size from the offsets of units 0 .. count - 1, with at
  // least 1.0 per axis before the margin is added on both sides.
  void setUnitCount(uint32_t count, float margin);
  // World position and direction of unit i (the direction is not wrapped).
  Position getUnitPosition(int32_t i) const;

  const Position& getPosition() const { return m_position; }
  float getX() const { return m_position.x; }
  float getY() const { return m_position.y; }
  float getDirection() const { return m_position.heading; }
  uint32_t getUnitCount() const { return m_unitCount; }
  // (depth along local x, width along local y), margins included.
  const common::PointT<float>& getSize() const { return m_size; }
  const common::PointT<float>& getScale() const { return m_scale; }
  int32_t getOptions() const { return m_options; }
  void setOptions(int32_t options) { m_options = options; }

 protected:
  Shape(const Shape&) = default;
  Shape& operator=(const Shape&) = default;
  // Fails the load when a read value is not finite.
  void CheckLoaded(kv::Archive& ar) const;

 private:
  Position m_position;
  uint32_t m_unitCount = 0;
  common::PointT<float> m_size;
  common::PointT<float> m_scale{1.0f, 1.0f};
  int32_t m_options = 0;
};

// Rows of units behind the anchor, alternating to both sides.
class RectangularShape : public Shape {
 public:
  static constexpr const char* kTypeName = "class logic::RectangularShape";
  RectangularShape() = default;
  std::unique_ptr<Shape> clone() const override { return std::unique_ptr<Shape>(new RectangularShape(*this)); }
  Position getLocalOffset(int32_t i) const override;
  // "BaseClass" with the Shape part, then width, space, row_space.
  void Serialize(kv::Archive& ar) override;
  std::u16string_view getKindName() const override { return u"rectangle"; }

  // Units per row: width / space truncated, at least 1 and at most the unit count (at least 1
  // also for no units, a space of 0 or less, or a width or space that is not finite).
  int32_t unitsPerRow() const;

  float width = 10.0f;     // lateral room of one row
  float space = 4.0f;      // lateral distance between neighbours
  float row_space = 3.5f;  // rows lie 1.5 times this apart

 protected:
  RectangularShape(const RectangularShape&) = default;
  // Signed lateral offset before scale, and the row, of unit i.
  float lateral(int32_t i, int32_t& row) const;
};

// A rectangular shape whose odd rows are shifted by half a space to +y.
class ChessShape : public RectangularShape {
 public:
  static constexpr const char* kTypeName = "class logic::ChessShape";
  ChessShape() = default;
  std::unique_ptr<Shape> clone() const override { return std::unique_ptr<Shape>(new ChessShape(*this)); }
  Position getLocalOffset(int32_t i) const override;
  // "BaseClass" with the RectangularShape part.
  void Serialize(kv::Archive& ar) override;
  std::u16string_view getKindName() const override { return u"chess"; }

 private:
  ChessShape(const ChessShape&) = default;
};

// One scaled point per unit index; an index past the list gives (0, 0, 0).
class PointedShape : public Shape {
 public:
  static constexpr const char* kTypeName = "class logic::PointedShape";
  PointedShape() = default;
  std::unique_ptr<Shape> clone() const override { return std::unique_ptr<Shape>(new PointedShape(*this)); }
  Position getLocalOffset(int32_t i) const override;
  // "BaseClass" with the Shape part, then the point list.
  void Serialize(kv::Archive& ar) override;
  std::u16string_view getKindName() const override { return u"pointed"; }

  // Replaces the list by n points (x, y, 0) read pairwise from the numbers of the text (tokens of
  // "-.0123456789"); points without two numbers left stay (0, 0, 0). n below 0 gives none.
  void setPointsFromText(std::u16string_view text, int32_t n);
  const std::vector<Position>& getPoints() const { return m_points; }
  std::vector<Position>& points() { return m_points; }

 private:
  PointedShape(const PointedShape&) = default;
  std::vector<Position> m_points;
};

// One point per unit in the anchor's frame, taken as stored (no scale); an index i past the list
// gives (i, i, i), so surplus units of a company spread out instead of stacking on the anchor.
class AbsoluteShape : public Shape {
 public:
  static constexpr const char* kTypeName = "class logic::AbsoluteShape";
  AbsoluteShape() = default;
  std::unique_ptr<Shape> clone() const override { return std::unique_ptr<Shape>(new AbsoluteShape(*this)); }
  Position getLocalOffset(int32_t i) const override;
  float scaleWeight() const override { return 0.0f; }
  // "BaseClass" with the Shape part, then the point list.
  void Serialize(kv::Archive& ar) override;
  std::u16string_view getKindName() const override { return u"absolute"; }

  // Resizes the list to n points, new ones (0, 0, 0); n below 0 gives none.
  void resizePoints(int32_t n);
  // Stores the world position converted into the current anchor's frame; an index outside the
  // list changes nothing.
  void setUnitPoint(int32_t index, const Position& world);
  // Point index in the anchor's frame; (0, 0, 0) outside the list.
  Position getUnitPoint(size_t index) const { return index < m_points.size() ? m_points[index] : Position{}; }
  size_t getUnitPointCount() const { return m_points.size(); }

 private:
  AbsoluteShape(const AbsoluteShape&) = default;
  std::vector<Position> m_points;
};

}  // namespace logic
