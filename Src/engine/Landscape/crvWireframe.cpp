/*
 * Edits a wireframe's point and line lists and raises `dirty` when something was changed, which is
 * how the factory learns that it has to rebuild. Indices are checked against the lists first, so a
 * refused edit causes no rebuild. Points must be added before the lines that join them.
 */
#include "engine/Landscape/crvWireframe.h"

#include "engine/Core/LogOutput.h"
#include "engine/Landscape/crvWireframeFactory.h"
#include "engine/Scene/SceneManager.h"

namespace crv {
namespace {

bool InList(int32_t index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

}  // namespace

crvWireframe::~crvWireframe() {
  // The factory lists this object by address, so the entry has to go before the memory does.
  // Without a live scene there is no list to leave.
  if (SceneManager* scene = SceneManager::instance()) scene->getWireframeFactory()->removeWireframe(this);
}

int32_t crvWireframe::addPoint(const crvVec3& position, float size, uint32_t color) {
  points.push_back({position, color, size});
  dirty = true;
  return static_cast<int32_t>(points.size() - 1);
}

int32_t crvWireframe::addLine(int32_t first, int32_t second, float width, uint32_t color) {
  if (!InList(first, points.size()) || !InList(second, points.size())) return -1;
  lines.push_back({first, second, width, color});
  dirty = true;
  return static_cast<int32_t>(lines.size() - 1);
}

void crvWireframe::setPoint(int32_t index, const crvVec3& position, float size, uint32_t color) {
  if (!InList(index, points.size())) {
    crvLogOutputF(u"crvWireframe::setPoint: point %d is not in the list of %d; nothing changed", index,
                  static_cast<int32_t>(points.size()));
    return;
  }
  // Lines refer to points by index, so those that end at this point follow it at the next rebuild.
  points[static_cast<size_t>(index)] = {position, color, size};
  dirty = true;
}

void crvWireframe::setLineColor(int32_t index, uint32_t color) {
  if (!InList(index, lines.size())) {
    crvLogOutputF(u"crvWireframe::setLineColor: line %d is not in the list of %d; nothing changed", index,
                  static_cast<int32_t>(lines.size()));
    return;
  }
  lines[static_cast<size_t>(index)].color = color;
  dirty = true;
}

}  // namespace crv
