#pragma once
// crv::crvWireframe: coloured points and lines between them in world coordinates, drawn over the
// scene by the wireframe factory, which rebuilds its meshes at the refresh after an edit (`dirty`).
// Interface paths and markers build one with addPoint and addLine and then edit it in place; the
// facade's corvidEngCreateWireframe makes it and registers it with the scene's factory.
// Rules: main thread (the thread of the factory's refresh). Edits never change the number of points
// or lines; an index outside its list is logged and changes nothing.
#include <cstdint>
#include <vector>

#include "engine/Core/Object.h"
#include "engine/Math/crvVec.h"

namespace crv {

class crvWireframe : public Object {
 public:
  static constexpr const char* kTypeName = "class crv::crvWireframe";

  struct Point {
    crvVec3 position;
    uint32_t color = 0;  // ARGB, copied unchanged into the drawn vertices
    float size = 0.0f;
  };
  struct Line {
    int32_t first = 0;   // point indices
    int32_t second = 0;
    float width = 0.0f;  // 0: the thin-line batch; anything else: the wide-line batch
    uint32_t color = 0;
  };

  crvWireframe() = default;
  // Leaves the live scene's wireframe factory, which rebuilds without it at the next frame.
  ~crvWireframe() override;

  // The new point's index.
  int32_t addPoint(const crvVec3& position, float size, uint32_t color);
  // The new line's index, or -1 (nothing added, `dirty` unchanged) when either point index is
  // outside the point list.
  int32_t addLine(int32_t first, int32_t second, float width, uint32_t color);
  // Overwrites point `index` wholly (the argument order is addPoint's).
  void setPoint(int32_t index, const crvVec3& position, float size, uint32_t color);
  // Overwrites the colour of line `index`; its points and width stay.
  void setLineColor(int32_t index, uint32_t color);

  std::vector<Point> points;
  std::vector<Line> lines;
  // Set by every edit; the factory clears it when it rebuilds the drawing geometry.
  bool dirty = false;
};

}  // namespace crv
