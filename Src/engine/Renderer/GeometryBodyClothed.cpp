/*
 * Narrows each draw path of the base body to one range of the index stream. stateRange turns the
 * current state into a start and a triangle count, which all three draw methods pass on. The
 * records live in the vertices, so bodies sharing a set share them, while the chosen state is kept
 * per body.
 */
#include "engine/Renderer/GeometryBodyClothed.h"

#include <algorithm>

#include "engine/Core/LogOutput.h"
#include "engine/Renderer/Renderer.h"

namespace crv {

// The added record goes into the set itself, so setting the same set again finds it and logs
// nothing. The clamp stops a negative count from becoming a huge unsigned one.
void GeometryBodyClothed::setVertices(Vertices* set) {
  GeometryBody::setVertices(set);
  if (!vertices || !vertices->clothParams().empty()) return;
  vertices->addClothParams(0, static_cast<uint32_t>(std::max(vertices->getUsedTriangles(), 0)));
  crvLogOutputF(u"GeometryBodyClothed::setVertices(<%s>) -> but Vertices without Clothes!!! Performance PENALTIES!!!",
                vertices->getName() != nullptr ? vertices->getName() : u"");
}

void GeometryBodyClothed::stateRange(int32_t& first, int32_t& count) const {
  first = 0;
  count = usedTriangleCount();
  // The cast turns a negative state into a huge index, so it too falls back to all triangles, as
  // does state 3 with two records.
  if (!vertices || static_cast<size_t>(m_clothState) >= vertices->clothParams().size()) return;
  first = static_cast<int32_t>(vertices->clothParams()[m_clothState].first);
  count = static_cast<int32_t>(vertices->clothParams()[m_clothState].second);
}

void GeometryBodyClothed::render(Camera1* camera, Renderer* renderer) {
  int32_t first = 0;
  int32_t count = 0;
  stateRange(first, count);
  renderRange(camera, renderer, first, count);
}

void GeometryBodyClothed::drawAllPasses(Renderer* renderer) {
  if (renderer == nullptr) return;
  int32_t first = 0;
  int32_t count = 0;
  stateRange(first, count);
  renderer->drawBody(this, first, count);
}

void GeometryBodyClothed::drawInPass(Renderer* renderer) {
  if (renderer == nullptr) return;
  int32_t first = 0;
  int32_t count = 0;
  stateRange(first, count);
  renderer->drawBodyInPass(this, first, count);
}

void GeometryBodyClothed::setClothState(int32_t index) {
  // As unsigned, -1 becomes 4294967295 and fails the comparison. The vertices test is needed
  // because the count is 1 without them, which would let index 0 through.
  if (static_cast<uint32_t>(index) < static_cast<uint32_t>(getClothStateCount()) && vertices) m_clothState = index;
}

int32_t GeometryBodyClothed::getClothStateCount() const {
  return vertices ? static_cast<int32_t>(vertices->clothParams().size()) : 1;
}

}  // namespace crv
