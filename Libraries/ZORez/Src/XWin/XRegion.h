#pragma once
// kv::XRegion: a hit region in a control's own coordinates (the point relative to the control's
// top-left corner): a circle, an ellipse, a rounded rectangle or a polygon, so that a control takes
// clicks only inside that shape. Buttons make them from their region description.
// kv::XTimeCyclicBlock: whether a blinking element (a caret) is in the visible phase of its cycle,
// over a cycle record its user owns; kv::GUITimeManager is the timer's process-wide singleton.
// Rules: main thread only. Regions are values the owner clones and deletes. The ellipse's products
// are taken in 64 bits, so no shape overflows for any 32-bit input.
#include <cstdint>
#include <vector>

#include "zorez/XWin/XWin.h"

namespace kv {

class XRegion {
 public:
  virtual ~XRegion() = default;
  virtual bool Contains(XPoint point) const = 0;
  // A new region of the same shape and values; the caller owns it.
  virtual XRegion* Clone() const = 0;
};

class XCircleRegion : public XRegion {
 public:
  XCircleRegion(int32_t centreX, int32_t centreY, int32_t radius) : m_x(centreX), m_y(centreY), m_radius(radius) {}
  bool Contains(XPoint point) const override;
  XRegion* Clone() const override { return new XCircleRegion(*this); }

 private:
  int32_t m_x;
  int32_t m_y;
  int32_t m_radius;
};

class XEllipseRegion : public XRegion {
 public:
  // The ellipse inside the rectangle (note the order: top first).
  XEllipseRegion(int32_t top, int32_t left, int32_t right, int32_t bottom);
  bool Contains(XPoint point) const override;
  XRegion* Clone() const override { return new XEllipseRegion(*this); }

 private:
  int32_t m_x;
  int32_t m_y;
  int32_t m_radiusX;
  int32_t m_radiusY;
};

class XRectRegion : public XRegion {
 public:
  // The rectangle (top first) with corners rounded by the radius; 0 gives sharp corners.
  XRectRegion(int32_t top, int32_t left, int32_t right, int32_t bottom, int32_t cornerRadius);
  bool Contains(XPoint point) const override;
  XRegion* Clone() const override { return new XRectRegion(*this); }

 private:
  int32_t m_x;
  int32_t m_y;
  int32_t m_halfWidth;
  int32_t m_halfHeight;
  int32_t m_radius;
};

class XPolygonRegion : public XRegion {
 public:
  // x0, y0, x1, y1, ...; an odd last value is ignored. The outline is not closed: a closed one
  // repeats its first vertex at the end.
  explicit XPolygonRegion(const std::vector<int32_t>& coordinates);
  // By the even-odd rule; fewer than two vertices hold no point.
  bool Contains(XPoint point) const override;
  XRegion* Clone() const override { return new XPolygonRegion(*this); }

 private:
  std::vector<XPoint> m_vertices;
};

// A blink cycle: on and off phases in seconds, the start of the running cycle on the wall clock.
struct XBlinkCycle {
  float on = 0.5f;
  float off = 0.5f;
  float start = 0.0f;
};

class GUITimeManager {
 public:
  virtual ~GUITimeManager() = default;
  // Made on first use, freed at exit.
  static GUITimeManager& Instance();
};

class XTimeCyclicBlock {
 public:
  explicit XTimeCyclicBlock(XBlinkCycle& cycle);
  virtual ~XTimeCyclicBlock();
  XTimeCyclicBlock(const XTimeCyclicBlock&) = delete;
  XTimeCyclicBlock& operator=(const XTimeCyclicBlock&) = delete;

  // True in the on phase. The first query after a whole cycle starts the next one (and is on).
  bool IsOn();

 private:
  XBlinkCycle& m_cycle;
};

}  // namespace kv
