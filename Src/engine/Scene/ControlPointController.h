#pragma once
// crv::ControlPointController: the display layer's handle on a control point item; each operation
// is a plain forward to the item, and the radius is read back from it. Placements through the
// controller take the transform unchanged (land orientation 2, free).
// Rules: main thread. The controller does not own the item (the scene does).
#include <cstdint>

#include "engine/Scene/ControlPointItem.h"
#include "engine/Scene/ItemController.h"

namespace crv {

class ControlPointController : public ItemController {
 public:
  static constexpr const char* kTypeName = "class crv::ControlPointController";
  // Saved: the crv::ItemController part only.
  void serialize(kv::Archive& ar) override;
  static constexpr int32_t kLandOrientationFree = 2;

  explicit ControlPointController(ControlPointItem* item = nullptr) : m_point(item) {
    setLandOrientationType(kLandOrientationFree);
    attachItem(item);
  }

  void setColors(uint32_t a, uint32_t b, float progress) {
    if (m_point != nullptr) m_point->setRingColors(a, b, progress);
  }
  void setHighlight(float level) {
    if (m_point != nullptr) m_point->setRingHighlight(level);
  }
  void setFlag(const char16_t* texture, float fraction) {
    if (m_point != nullptr) m_point->setFlag(texture, fraction);
  }
  void setRadius(float radius) {
    if (m_point != nullptr) m_point->setRadius(radius);
  }
  float radius() const { return m_point != nullptr ? m_point->radius() : 0.0f; }
  ControlPointItem* controlPoint() const { return m_point; }

 private:
  ControlPointItem* m_point;
};

}  // namespace crv
