// crv::GrassBody: construction, the load-time set-up (grass area, shared cell table, offsets and
// the tuft copies), drawing and the sway input of the shaders.
#include "engine/Vegetation/GrassBody.h"

#include <algorithm>
#include <cmath>

#include "engine/Core/LogOutput.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/SharedResources.h"
#include "engine/Vegetation/GrassManager.h"

namespace crv {
namespace {

// One flag for the process, not one per body: render, drawAllPasses and drawInPass all test it,
// and resetGrassFrameState clears it.
bool& DrawnThisFrame() {
  static bool drawn = false;
  return drawn;
}

// The four diagonals have length √2 until the constructor normalises them to components of
// ±0.7071; another number gets +z.
crvVec3 DirectionOf(int32_t quadrant) {
  switch (quadrant) {
    case 0: return {1.0f, 0.0f, 1.0f};
    case 1: return {1.0f, 0.0f, -1.0f};
    case 2: return {-1.0f, 0.0f, 1.0f};
    case 3: return {-1.0f, 0.0f, -1.0f};
    default: return {0.0f, 0.0f, 1.0f};
  }
}

crvVec3 Normalised(const crvVec3& v) {
  const float length = std::sqrt(v.dot(v));
  // A zero vector is returned as it is, which avoids dividing by zero.
  return length > 0.0f ? v * (1.0f / length) : v;
}

}  // namespace

// A quadrant outside 0 to 3 is stored as -1. Such a body can be constructed, but buildOffsets
// makes no offsets for it, so setup ends in a GrassLoadError.
GrassBody::GrassBody(int32_t quadrant)
    : m_quadrant(quadrant >= 0 && quadrant <= 3 ? quadrant : -1), m_direction(Normalised(DirectionOf(quadrant))) {
  if (GrassManager* manager = GrassManager::instance()) manager->registerBody(this);
}

// The manager is looked up again instead of being remembered, since it may not exist at this
// point.
GrassBody::~GrassBody() {
  if (GrassManager* manager = GrassManager::instance()) manager->unregisterBody(this);
}

bool GrassBody::drawnThisFrame() { return DrawnThisFrame(); }
void GrassBody::setDrawnThisFrame(bool drawn) { DrawnThisFrame() = drawn; }

// Gives up only this body's hold on the cell table; the table lives on while another shared_ptr
// refers to it.
void GrassBody::freeCells() {
  m_offsets.clear();
  m_cells.reset();
  m_flags &= ~kSharedCells;
  m_tuft.clear();
  m_tuftVertices = 0;
  m_tuftTriangles = 0;
  m_cellCount = 0;
  m_columns = 0;
}

// The first body set up with an empty `shared` places the cells and publishes the table there;
// later ones adopt it and don't read densities from their texels, though these must still be
// given. The order is fixed: buildOffsets needs m_columns from the table, and buildMeshCopies
// needs one copy per offset. Spacing has to be above 0, as it is a divisor.
void GrassBody::setup(const Vertices& mesh, ShaderParametersSet* meshTextures, const uint32_t* texels, int32_t width,
                      int32_t height, float radius, float spacing, std::shared_ptr<CellTable>& shared) {
  freeCells();
  m_mapMin = {0.0f, 0.0f, 0.0f};
  m_mapMax = {1024.0f, 300.0f, 1024.0f};
  m_mapWidth = 1024.0f;
  m_mapDepth = 1024.0f;
  if (texels == nullptr || width <= 0 || height <= 0) {
    crvLogOutput(u"false&&\"Loading Grass:: NO FILE NAMES!!!\"");
    throw GrassLoadError("no grass map texels");
  }
  setShaderParametersSet(meshTextures);
  m_radius = radius;
  m_spacing = spacing;
  m_drawnCells = 0;
  if (shared) {
    m_flags |= kSharedCells;
    m_cells = shared;
    m_columns = m_cells->columns;
    m_cellCount = static_cast<int32_t>(m_cells->cells.size());
  } else {
    // The density of a texel is its lowest byte (blue of X8R8G8B8); the pitch is not used.
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<float> densities(count);
    // A low byte of 255 gives density 1 and 51 gives 0.2; the higher bytes are masked off.
    for (size_t i = 0; i < count; ++i) densities[i] = static_cast<float>(texels[i] & 0xFFu) / 255.0f;
    placeCells(densities, width, height);
    shared = m_cells;
  }
  buildOffsets();
  buildMeshCopies(mesh);
}

// Lists the cells of one quarter circle as index differences from a centre cell, so adding an
// entry to a cell's index gives the neighbour. With radius 10, spacing 2 and 100 columns, c is 5:
// dx = -3, dy = -4 lies just on the circle (25 <= 25) and gives -403, while dx = dy = -4 is
// dropped. The offsets depend on m_columns and go stale if the table changes.
void GrassBody::buildOffsets() {
  m_offsets.clear();
  const auto c = static_cast<int32_t>(m_radius / m_spacing);
  // The area of a circle one cell wider. A quarter holds at most (c + 1)² cells, which is less, so
  // the reserve suffices.
  const auto e = static_cast<size_t>(static_cast<float>((c + 1) * (c + 1)) * 3.1415926f);
  m_offsets.reserve(e);
  const auto add = [&](int32_t dx, int32_t dy) {
    if (m_offsets.size() < e && dx * dx + dy * dy <= c * c) m_offsets.push_back(dy * m_columns + dx);
  };
  // Each case walks from the outer corner of its quarter in towards the centre, so farther rows
  // come earlier in m_offsets.
  switch (m_quadrant) {
    case 0:
      for (int32_t dy = -c; dy <= 0; ++dy) {
        for (int32_t dx = -c; dx <= 0; ++dx) add(dx, dy);
      }
      break;
    case 1:
      for (int32_t dy = c; dy >= 0; --dy) {
        for (int32_t dx = -c; dx <= -1; ++dx) add(dx, dy);
      }
      break;
    case 2:
      for (int32_t dy = -c; dy <= 0; ++dy) {
        for (int32_t dx = c; dx >= 0; --dx) add(dx, dy);
      }
      break;
    case 3:
      for (int32_t dy = c; dy >= 0; --dy) {
        for (int32_t dx = c; dx >= 0; --dx) add(dx, dy);
      }
      break;
    default:
      break;
  }
}

// Builds one vertex buffer holding a copy of the tuft for each offset, so a single triangle range
// can draw many tufts. A mesh without UVs is accepted; one without positions, triangles or height
// throws.
void GrassBody::buildMeshCopies(const Vertices& mesh) {
  const int32_t v = mesh.GetVerticesQuantity();
  const int32_t t = mesh.GetTrianglesQuantity();
  const crvVec3* positions = mesh.positionSets() > 0 ? mesh.getPosition(0) : nullptr;
  const crvVec2* uvs = mesh.uvSets() > 0 ? mesh.getUV(0) : nullptr;
  const crvTriangle16* triangles = mesh.triangleSets() > 0 ? mesh.getTriangle(0) : nullptr;
  if (v <= 0 || t <= 0 || positions == nullptr || triangles == nullptr) {
    crvLogOutput(u"false&&\"Loading Grass:: mesh without vertices!\"");
    throw GrassLoadError("tuft mesh without vertices");
  }
  float lowest = positions[0].y;
  float highest = positions[0].y;
  for (int32_t i = 1; i < v; ++i) {
    lowest = std::min(lowest, positions[i].y);
    highest = std::max(highest, positions[i].y);
  }
  // The negated comparison also refuses a NaN height in the first vertex, and it keeps `range`, a
  // divisor below, above zero.
  if (!(highest > lowest) || highest == 0.0f) {
    crvLogOutput(u"false&&\"Loading Grass:: mesh without height!\"");
    throw GrassLoadError("tuft mesh without height");
  }
  const auto copies = static_cast<int64_t>(m_offsets.size());
  // 16-bit corners: every copy's vertices must stay numbered below 65536.
  if (copies == 0 || static_cast<int64_t>(v) * copies > Vertices::kMaxVertices) {
    crvLogOutput(u"false&&\"Loading Grass:: too many tuft vertices!\"");
    throw GrassLoadError("tuft copies beyond 16-bit indices");
  }
  m_tuft.assign(positions, positions + v);
  m_tuftVertices = v;
  m_tuftTriangles = t;

  // The buffer is filled completely before setVertices attaches it, so a throw on the way leaves
  // the body's former vertices in place.
  Pointer<Vertices> buffer(NewVertices());
  if (!buffer) throw GrassLoadError("no vertices resource");
  const auto k = static_cast<int32_t>(copies);
  buffer->setVerticesQuantity(v * k, false);
  buffer->setTrianglesQuantity(t * k, false);
  buffer->addPositionsSet();
  buffer->addTrianglesSet();
  buffer->addNormalsSet();
  buffer->addUVsSet();
  // The pointers are fetched only after the quantities are set and the sets added, since they
  // point into that storage.
  crvVec3* outPositions = buffer->editPosition(0);
  crvVec3* outNormals = buffer->editNormal(0);
  crvVec2* outUVs = buffer->editUV(0);
  crvTriangle16* outTriangles = buffer->editTriangle(0);
  if (outPositions == nullptr || outNormals == nullptr || outUVs == nullptr || outTriangles == nullptr) {
    throw GrassLoadError("tuft copies not sized");
  }
  const float range = highest - lowest;
  for (int32_t copy = 0; copy < k; ++copy) {
    // Fits 16 bits because of the limit checked above. With 8 vertices per tuft, copy 3 has base
    // 24 and triangle {0, 1, 2} becomes {24, 25, 26}.
    const auto base = static_cast<uint16_t>(v * copy);
    for (int32_t i = 0; i < v; ++i) {
      const size_t at = static_cast<size_t>(copy) * static_cast<size_t>(v) + static_cast<size_t>(i);
      outPositions[at] = positions[i];
      // The height fraction drives the sway in the shader.
      outNormals[at] = {(positions[i].y - lowest) / range, 0.0f, 0.0f};
      outUVs[at] = uvs != nullptr ? uvs[i] : crvVec2{};
    }
    for (int32_t i = 0; i < t; ++i) {
      const crvTriangle16& in = triangles[i];
      outTriangles[static_cast<size_t>(copy) * static_cast<size_t>(t) + static_cast<size_t>(i)] = {
          static_cast<uint16_t>(in.a + base), static_cast<uint16_t>(in.b + base), static_cast<uint16_t>(in.c + base)};
    }
  }
  // The buffer keeps its full size but counts as empty, so frameTriangles returns 0 and nothing is
  // drawn until a frame's tufts are entered.
  buffer->setUsedVertices(0);
  buffer->setUsedTriangles(0);
  setVertices(buffer.get());
}

// The copies hold the frame's tufts in their stream sets: their used triangles are the frame's.
int32_t GrassBody::frameTriangles() const { return vertices ? vertices->getUsedTriangles() : 0; }

void GrassBody::render(Camera1* camera, Renderer* renderer) {
  if (drawnThisFrame()) renderRange(camera, renderer, 0, frameTriangles());
}

// Draws the same range as render, from triangle 0 to the frame's used count, but through the
// renderer; without one it does nothing.
void GrassBody::drawAllPasses(Renderer* renderer) {
  if (drawnThisFrame() && renderer != nullptr) renderer->drawBody(this, 0, frameTriangles());
}

void GrassBody::drawInPass(Renderer* renderer) {
  if (drawnThisFrame() && renderer != nullptr) renderer->drawBodyInPass(this, 0, frameTriangles());
}

// Each axis swings on its own cosine, starting at full amplitude when m_elapsed is 0; frequencies
// are in radians per unit of m_elapsed. The fourth value isn't motion but the grass radius.
std::array<float, 4> GrassBody::motion() const {
  const float t = m_elapsed;
  return {m_amplitude.x * std::cos(m_frequency.x * t), m_amplitude.y * std::cos(m_frequency.y * t),
          m_amplitude.z * std::cos(m_frequency.z * t), m_radius};
}

namespace {

std::array<float, 4>& LastMotion() {
  static std::array<float, 4> last{};
  return last;
}

}  // namespace

// A body that isn't grass, or a null one, fails the cast and gets the motion of the last grass
// body asked for. The result therefore depends on the order of calls.
std::array<float, 4> getGrassMotion(const GeometryBody* body) {
  if (const auto* grass = dynamic_cast<const GrassBody*>(body)) LastMotion() = grass->motion();
  return LastMotion();
}

// Until the next grass body is asked for its motion, getGrassMotion returns four zeros, radius
// included.
void resetGrassFrameState() {
  LastMotion() = {};
  DrawnThisFrame() = false;
}

}  // namespace crv
