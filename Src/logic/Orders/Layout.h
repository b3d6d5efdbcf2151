#pragma once
// logic::Shape, logic::AbsoluteShape and logic::Layout: where the companies of a group stand in an
// order's formation. A shape is one company's place (an anchor point and a direction); an absolute
// shape also keeps its units' points in the shape's own frame; a layout holds one shape per company
// id with a reference point and angle. Only what the combat state's group and firing-point
// operations use is here yet; the shape tables and the layout manager come with the orders
// subsystem.
// Rules: logic thread only; a layout owns its shapes.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "logic/Units/Position.h"

namespace logic {

class Shape {
 public:
  Shape() = default;
  virtual ~Shape() = default;
  // A new copy of the shape, of its own kind.
  virtual std::unique_ptr<Shape> clone() const { return std::unique_ptr<Shape>(new Shape(*this)); }
  // Sets the anchor and the direction (radians).
  void setPosition(float x, float y, float direction) {
    m_x = x;
    m_y = y;
    m_direction = direction;
  }
  float getX() const { return m_x; }
  float getY() const { return m_y; }
  float getDirection() const { return m_direction; }

 protected:
  Shape(const Shape&) = default;
  Shape& operator=(const Shape&) = default;

 private:
  float m_x = 0.0f;
  float m_y = 0.0f;
  float m_direction = 0.0f;
};

// A shape with a point per unit, kept in the shape's frame (origin at the anchor, x along the
// direction).
class AbsoluteShape : public Shape {
 public:
  AbsoluteShape() = default;
  std::unique_ptr<Shape> clone() const override { return std::unique_ptr<Shape>(new AbsoluteShape(*this)); }
  // Stores unit point index (growing the list as needed) from a world point and heading,
  // converted into the shape's frame.
  void setUnitPoint(size_t index, float x, float y, float heading);
  // Unit point index in the shape's frame; (0, 0, 0) for one never set.
  Position getUnitPoint(size_t index) const {
    return index < m_unitPoints.size() ? m_unitPoints[index] : Position{};
  }
  size_t getUnitPointCount() const { return m_unitPoints.size(); }

 private:
  AbsoluteShape(const AbsoluteShape&) = default;
  std::vector<Position> m_unitPoints;
};

class Layout {
 public:
  Layout() = default;
  Layout(const Layout& other);
  Layout& operator=(const Layout& other);
  Layout(Layout&&) = default;
  Layout& operator=(Layout&&) = default;

  // The company's shape; null when none.
  Shape* getShape(int32_t companyID) const;
  // Takes the shape over as the company's, replacing (deleting) an earlier one.
  void setShape(int32_t companyID, std::unique_ptr<Shape> shape) { m_shapes[companyID] = std::move(shape); }
  // Makes (x, y, angle) the reference. With moveShapes every shape is moved and turned along with
  // the reference (its place relative to the reference is kept); without, only the reference is
  // set.
  void transform(float x, float y, float angle, bool moveShapes);
  float getX() const { return m_x; }
  float getY() const { return m_y; }
  float getAngle() const { return m_angle; }
  // The company ids with a shape, ascending.
  std::vector<int32_t> getCompanyIds() const;

 private:
  std::map<int32_t, std::unique_ptr<Shape>> m_shapes;  // by company id
  float m_x = 0.0f;
  float m_y = 0.0f;
  float m_angle = 0.0f;
};

}  // namespace logic
