/*
 * Gathers the points and lines of all registered wireframes into three batches of overlay meshes:
 * points, wide lines and thin lines. On a frame-move event, handleEvent rebuilds all three if a
 * wireframe was removed or one of them is dirty; otherwise the frame costs only the check. Each
 * build method flattens its records into one list and hands buildChunks a writer, and buildChunks
 * splits the list over chunks that it reuses from one rebuild to the next. A record takes four
 * vertices and two triangles in each batch.
 */
#include "engine/Landscape/crvWireframeFactory.h"

#include <algorithm>
#include <cmath>

#include "engine/Core/LogOutput.h"
#include "engine/Landscape/OverlayResources.h"
#include "engine/Landscape/crvWireframe.h"
#include "engine/Renderer/RendererResources.h"

namespace crv {
namespace {

// The streams a kind's chunks are made with.
enum Stream : uint32_t { kPositions = 1, kUVs = 2, kNormals = 4, kColours = 8, kTriangles = 16 };

// Each bit adds one set. Thin lines pass 1 + 8 + 16 = 25 and so get positions, colours and
// triangles; a writer should ask only for streams its batch was made with.
void AddStreams(Vertices& vertices, uint32_t streams) {
  if ((streams & kPositions) != 0) vertices.addPositionsSet();
  if ((streams & kUVs) != 0) vertices.addUVsSet();
  if ((streams & kNormals) != 0) vertices.addNormalsSet();
  if ((streams & kColours) != 0) vertices.addColorsSet();
  if ((streams & kTriangles) != 0) vertices.addTrianglesSet();
}

// One line with the wireframe whose points it joins.
struct LineRecord {
  const crvWireframe* wireframe;
  const crvWireframe::Line* line;
};

// Counts in 64 bits and signed, so negative indices compare correctly. No line passes for a
// wireframe without points.
bool JoinsPoints(const crvWireframe& wireframe, const crvWireframe::Line& line) {
  const auto count = static_cast<int64_t>(wireframe.points.size());
  return line.first >= 0 && line.first < count && line.second >= 0 && line.second < count;
}

// The four corners of record j start at vertex t = 4 j.
uint16_t FirstVertex(size_t j) { return static_cast<uint16_t>(4 * j); }

}  // namespace

crvWireframe* crvWireframeFactory::createWireframe() {
  auto* wireframe = new crvWireframe();
  addWireframe(wireframe);
  return wireframe;
}

bool crvWireframeFactory::holds(const crvWireframe* wireframe) const {
  return std::find(m_wireframes.begin(), m_wireframes.end(), wireframe) != m_wireframes.end();
}

// A second entry for the same wireframe would draw it twice and would outlive removeWireframe,
// which erases one entry. m_changed stays as it is: the wireframe's own `dirty` brings its content
// in.
void crvWireframeFactory::addWireframe(crvWireframe* wireframe) {
  if (wireframe != nullptr && !holds(wireframe)) m_wireframes.push_back(wireframe);
}

void crvWireframeFactory::removeWireframe(crvWireframe* wireframe) {
  const auto found = std::find(m_wireframes.begin(), m_wireframes.end(), wireframe);
  if (found == m_wireframes.end()) return;
  m_wireframes.erase(found);
  // The removed wireframe takes its `dirty` flag with it, so the factory needs this one to drop
  // the old geometry at the next frame move.
  m_changed = true;
}

void crvWireframeFactory::handleEvent(int32_t kind, int32_t /*subCommand*/, void* /*userData*/) {
  if (kind != EngineEvent::kFrameMove) return;
  // A removal is tested first: the wireframes' own flags then survive into one more rebuild.
  if (!m_changed && !takeChanges()) return;
  m_changed = false;
  buildPoints();
  buildLines(false);
  buildLines(true);
}

bool crvWireframeFactory::takeChanges() {
  bool any = false;
  // The exchange stands on the left so that it runs for each wireframe. With the operands swapped,
  // the loop would stop clearing flags after the first dirty one, and the rest would force another
  // rebuild.
  for (crvWireframe* wireframe : m_wireframes) any = std::exchange(wireframe->dirty, false) || any;
  return any;
}

// The pointers reach into the wireframes' own lists and are used up within this call, so those
// lists must not change while it runs.
void crvWireframeFactory::buildPoints() {
  std::vector<const crvWireframe::Point*> points;
  for (const crvWireframe* wireframe : m_wireframes) {
    for (const crvWireframe::Point& point : wireframe->points) points.push_back(&point);
  }
  buildChunks(m_pointChunks, kPointsEffect, kPositions | kUVs | kColours | kTriangles, points.size(),
              [&](Vertices& vertices, size_t first, size_t count) {
                crvVec3* positions = vertices.editPosition(0);
                crvVec2* uvs = vertices.editUV(0);
                uint32_t* colours = vertices.editColor(0);
                crvTriangle16* triangles = vertices.editTriangle(0);
                for (size_t j = 0; j < count; ++j) {
                  const crvWireframe::Point& point = *points[first + j];
                  const uint16_t t = FirstVertex(j);
                  const float s = point.size;
                  // All four vertices sit on the point itself, and the square's extent is carried
                  // in the UVs. The size is half the side: 2 gives corners from (-2, -2) to (2,
                  // 2).
                  const crvVec2 corners[4] = {{-s, -s}, {s, -s}, {s, s}, {-s, s}};
                  for (uint16_t c = 0; c < 4; ++c) {
                    positions[t + c] = point.position;
                    uvs[t + c] = corners[c];
                    colours[t + c] = point.color;
                  }
                  // The corners go round the square, so both triangles start at t: record 3 has t
                  // = 12 and gives (12, 13, 14) and (12, 14, 15).
                  triangles[2 * j] = {t, static_cast<uint16_t>(t + 1), static_cast<uint16_t>(t + 2)};
                  triangles[2 * j + 1] = {t, static_cast<uint16_t>(t + 2), static_cast<uint16_t>(t + 3)};
                }
              });
}

// Handles one of the two line batches, so handleEvent calls it twice. A width of exactly 0 puts a
// line in the thin batch, and any other width in the wide one.
void crvWireframeFactory::buildLines(bool thin) {
  std::vector<LineRecord> lines;
  for (const crvWireframe* wireframe : m_wireframes) {
    for (const crvWireframe::Line& line : wireframe->lines) {
      // The point lists are public: a line whose points are gone is not drawn.
      if ((line.width == 0.0f) == thin && JoinsPoints(*wireframe, line)) lines.push_back({wireframe, &line});
    }
  }
  const uint32_t streams = thin ? kPositions | kColours | kTriangles : kPositions | kUVs | kNormals | kColours | kTriangles;
  buildChunks(thin ? m_thinLineChunks : m_wideLineChunks, thin ? kThinLinesEffect : kWideLinesEffect, streams,
              lines.size(), [&](Vertices& vertices, size_t first, size_t count) {
                crvVec3* positions = vertices.editPosition(0);
                uint32_t* colours = vertices.editColor(0);
                crvTriangle16* triangles = vertices.editTriangle(0);
                // Thin chunks are made without UV and normal sets, so these pointers stay null and
                // the loop leaves before using them.
                crvVec2* uvs = thin ? nullptr : vertices.editUV(0);
                crvVec3* normals = thin ? nullptr : vertices.editNormal(0);
                for (size_t j = 0; j < count; ++j) {
                  const LineRecord& record = lines[first + j];
                  const crvWireframe::Line& line = *record.line;
                  // Read now: a moved point moves its lines at this rebuild.
                  const crvVec3 from = record.wireframe->points[static_cast<size_t>(line.first)].position;
                  const crvVec3 to = record.wireframe->points[static_cast<size_t>(line.second)].position;
                  const uint16_t t = FirstVertex(j);
                  const crvVec3 ends[4] = {from, from, to, to};
                  for (uint16_t c = 0; c < 4; ++c) {
                    positions[t + c] = ends[c];
                    colours[t + c] = line.color;
                  }
                  // Here the corners run in pairs, two at `from` and two at `to`, so the second
                  // triangle is (t+2, t+1, t+3), unlike the point squares.
                  triangles[2 * j] = {t, static_cast<uint16_t>(t + 1), static_cast<uint16_t>(t + 2)};
                  triangles[2 * j + 1] = {static_cast<uint16_t>(t + 2), static_cast<uint16_t>(t + 1),
                                          static_cast<uint16_t>(t + 3)};
                  if (thin) continue;
                  const crvVec3 d = to - from;
                  const float length = std::sqrt(d.dot(d));
                  // Two points at the same place have no direction; the test avoids a division by
                  // zero that would put NaNs into the normals.
                  const crvVec3 direction = length > 0.0f ? d * (1.0f / length) : crvVec3{};
                  const float h = line.width / 2.0f;
                  // The two vertices at each end get opposite offsets of half the width: a width
                  // of 3 gives -1.5 and 1.5.
                  const crvVec2 across[4] = {{-h, -h}, {h, h}, {-h, -h}, {h, h}};
                  for (uint16_t c = 0; c < 4; ++c) {
                    normals[t + c] = direction;
                    uvs[t + c] = across[c];
                  }
                }
              });
}

// Fills chunks in order, making new ones at the end of the list as needed, and removes those left
// over. `write` gets the first record and the count for a chunk and numbers vertices from 0 within
// it, which keeps the 16-bit corners small however many records there are.
template <class Write>
void crvWireframeFactory::buildChunks(Chunks& chunks, const char16_t* effect, uint32_t streams, size_t records,
                                      Write&& write) {
  const size_t perChunk = kRecordsPerChunk;
  // Rounds up: with 100 records a chunk, 250 records need (250 + 99) / 100 = 3 chunks, holding
  // 100, 100 and 50. No records need none.
  const size_t used = (records + perChunk - 1) / perChunk;
  for (size_t k = 0; k < used; ++k) {
    if (k == chunks.size()) {
      Pointer<WireframeGeometryNode> made = WireframeGeometryNode::create(effect);
      if (!made) {
        crvLogOutputF(u"crv::crvWireframeFactory::buildChunks: no chunk with the effect %s; %d records are not drawn",
                      effect, static_cast<int32_t>(records - k * perChunk));
        // Chunks before k are already filled and stay drawn. Since k equals the list's size here,
        // there are no surplus chunks to remove.
        return;
      }
      chunks.push_back(made);
    }
    Vertices* vertices = chunks[k]->vertices();
    vertices->setVerticesQuantity(WireframeGeometryNode::kVertices, false);
    vertices->setTrianglesQuantity(WireframeGeometryNode::kTriangles, false);
    // A reused chunk already has its streams; adding them again would pile up sets at each
    // rebuild.
    if (vertices->positionSets() == 0) AddStreams(*vertices, streams);
    const size_t first = k * perChunk;
    const size_t count = std::min(perChunk, records - first);
    write(*vertices, first, count);
    // The set keeps its full capacity, so the used counts are what hide records left from an
    // earlier, fuller rebuild.
    vertices->setUsedVertices(static_cast<int32_t>(4 * count));
    vertices->setUsedTriangles(static_cast<int32_t>(2 * count));
    chunks[k]->fitVolume();
  }
  // Surplus chunks must be taken out of the drawn overlay before resize drops this list's pointers
  // to them. When the last record is gone, used is 0 and the whole batch goes.
  for (size_t k = used; k < chunks.size(); ++k) RemoveOverlayGeometry(chunks[k].get());
  chunks.resize(used);
}

// Forgets the wireframes without touching them; one destroyed later is no longer found by
// removeWireframe, which then does nothing.
void crvWireframeFactory::clear() {
  m_wireframes.clear();
  for (Chunks* chunks : {&m_pointChunks, &m_wideLineChunks, &m_thinLineChunks}) {
    for (const Pointer<WireframeGeometryNode>& chunk : *chunks) RemoveOverlayGeometry(chunk.get());
    chunks->clear();
  }
}

}  // namespace crv
