#pragma once
// logic::Layout: the formation of a group of companies: one owned shape per company id
// (logic/Orders/Shape.h) and one reference position with an angle for the group as a whole.
// Orders and control commands carry a layout, so it travels in commands, replays and saves.
// Moving a layout with its shapes carries every shape rigidly with the reference.
// Rules: no lock, one thread at a time; the layout owns its shapes and copies them by clone.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "logic/Core/Position.h"
#include "logic/Orders/Shape.h"
#include "zorez/Archive/Archive.h"

namespace logic {

class Layout {
 public:
  static constexpr const char* kTypeName = "class logic::Layout";
  Layout() = default;
  Layout(const Layout& other) { copy(other); }
  Layout& operator=(const Layout& other) {
    if (this != &other) copy(other);
    return *this;
  }
  Layout(Layout&&) = default;
  Layout& operator=(Layout&&) = default;
  virtual ~Layout() = default;

  // Empties this layout, then holds a clone of each of the other's shapes and its reference.
  void copy(const Layout& other);
  // Deletes every shape and sets the reference to (0, 0, 0).
  void clear();
  // Takes the shape over as the company's, deleting an earlier one.
  void setShape(int32_t companyID, std::unique_ptr<Shape> shape) { m_shapes[companyID] = std::move(shape); }
  // The company's shape, kept by the layout; null when none.
  Shape* getShape(int32_t companyID) const;
  // Deletes the company's shape; an absent id changes nothing.
  void removeShape(int32_t companyID) { m_shapes.erase(companyID); }
  // Removes the company's entry and hands its shape to the caller; null when none.
  std::unique_ptr<Shape> takeShape(int32_t companyID);
  // Makes `reference` the reference. With moveShapes every anchor keeps its place relative to the
  // reference (moved and turned rigidly, angles not wrapped); without, only the reference changes.
  void transform(const Position& reference, bool moveShapes);
  void transform(float x, float y, float angle, bool moveShapes) { transform(Position{x, y, angle}, moveShapes); }
  // Same formation within 0.01: reference angle and point, then the shapes paired in ascending id
  // (ids and unit counts not compared) by direction, anchor and size; entry counts must match.
  bool isEqual(const Layout& other) const;
  // The reference, then the entry count and (company id, owned shape) pairs in ascending id. A
  // read fails on a value that is not finite or more entries than the cap setting allows.
  virtual void Serialize(kv::Archive& ar);

  const Position& getReference() const { return m_reference; }
  float getX() const { return m_reference.x; }
  float getY() const { return m_reference.y; }
  float getAngle() const { return m_reference.heading; }
  // The company ids with a shape, ascending.
  std::vector<int32_t> getCompanyIds() const;
  size_t size() const { return m_shapes.size(); }
  bool empty() const { return m_shapes.empty(); }

 private:
  std::map<int32_t, std::unique_ptr<Shape>> m_shapes;  // by company id
  Position m_reference;
};

}  // namespace logic
