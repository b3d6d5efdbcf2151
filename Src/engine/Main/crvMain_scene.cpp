// crvMain's scene helpers: the two height maps, the sky box, the debug shapes and the cursor.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include "engine/Core/LogOutput.h"
#include "engine/Core/Pointer.h"
#include "engine/Landscape/HeightMap.h"
#include "engine/Scene/crvCursorNode.h"
#include "engine/Scene/crvSelectionNode.h"
#include "engine/Main/crvMain.h"
#include "engine/Physics/TerrainHeightsCopy.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/SharedResources.h"
#include "engine/Renderer/SkyBox.h"
#include "engine/Scene/SceneManager.h"
#include "zorez/Text/kvString.h"

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// Every debug shape is drawn up to this distance.
constexpr float kShapeLodDistance = 10000.0f;
// The ring's outer edge lies this far beyond the circle's radius, so a radius of 1 gives a band
// from 1.0 to 1.2.
constexpr float kRingWidth = 0.2f;
// Target arc length of one segment at the circle's radius: the segment count is the circumference
// divided by the step, so larger circles get more segments of about equal length.
constexpr float kRingStep = 0.2f;
constexpr float kDiscStep = 0.33f;
constexpr int32_t kRingPriority = 14;
constexpr int32_t kDiscPriority = 13;
constexpr int32_t kBoxPriority = 8;

// The text must not be null and must end in a zero. The length leaves that zero out, so one more
// unit is allocated and copied; otherwise the result could not be read as a string.
std::unique_ptr<char16_t[]> CopyText(const char16_t* text) {
  const size_t length = std::char_traits<char16_t>::length(text);
  auto copy = std::make_unique<char16_t[]>(length + 1);
  std::copy(text, text + length + 1, copy.get());
  return copy;
}

// The renderer's vertex set of that name, or a new empty one the renderer keeps under it; null
// (with the class-id factory's text) while the vertex class has no creator.
crv::Vertices* SharedVertices(crvMain& engine, crv::Renderer& renderer, const char16_t* name, bool& isNew) {
  // Set before any return, so the caller reads a defined value on the null path too.
  isNew = false;
  // A set found by name comes back as it is and isNew stays false, so callers fill a set only
  // once. Whatever shapes the mesh therefore has to be part of the name.
  if (crv::Vertices* existing = renderer.getVertices(name)) return existing;
  crv::Object* object = engine.createCorvidClass(crv::CRV_VERTICES);
  // The cast gives null both for a missing object and for one of another class. The test below
  // tells them apart, since only the second has to be logged and deleted.
  auto* vertices = dynamic_cast<crv::Vertices*>(object);
  if (vertices == nullptr) {
    if (object != nullptr) {
      crvLogOutputF(u"%S: class id %d makes no vertex set", "crvMain::createCircleNode",
                    static_cast<int32_t>(crv::CRV_VERTICES));
      delete object;
    }
    return nullptr;
  }
  vertices->setName(name);
  renderer.addVerticesToContainer(vertices);
  isNew = true;
  return vertices;
}

// The parameter set of that name, made (class id 40) with the texture when missing.
crv::ShaderParametersSet* SharedParameters(const char16_t* name, const char16_t* texture) {
  bool isNew = false;
  crv::ShaderParametersSet* set = crv::FindOrNewParametersSet(name, isNew);
  // The texture is written only into a set made by this call; one that already existed keeps its
  // own. A null texture leaves the new set's field alone.
  if (set != nullptr && isNew && texture != nullptr) set->texture = texture;
  return set;
}

// A geometry node with one body of level 0.
crv::GeometryNode* ShapeNode(crv::Vertices* vertices, crv::Shader* shader, crv::ShaderParametersSet* parameters,
                             int32_t priority) {
  auto* node = new crv::GeometryNode();
  auto* body = new crv::GeometryBody();
  body->vertices = vertices;
  body->shader = shader;
  body->parameters = parameters;
  body->priority = priority;
  node->addBody(body, kShapeLodDistance);
  return node;
}

// A debug shape's mesh before it is written into a vertex set.
struct ShapeMesh {
  // Positions, UVs and colours run in parallel, one entry per vertex, and the triangles index into
  // them.
  std::vector<crvVec3> positions;
  std::vector<crvVec2> uvs;
  std::vector<uint32_t> colours;
  std::vector<crv::crvTriangle16> triangles;
};

// One position, UV, colour and triangle set holding the mesh, all of it used.
void WriteShape(crv::Vertices& vertices, const ShapeMesh& mesh) {
  // The vertex count comes from the positions alone. UVs and colours must have the same length, as
  // the copies below run over each whole vector.
  const auto count = static_cast<int32_t>(mesh.positions.size());
  const auto triangles = static_cast<int32_t>(mesh.triangles.size());
  vertices.create(count, triangles, crv::Vertices::kPosition1 | crv::Vertices::kUV1 | crv::Vertices::kColor1);
  crvVec3* positions = vertices.editPosition(0);
  crvVec2* uvs = vertices.editUV(0);
  uint32_t* colours = vertices.editColor(0);
  crv::crvTriangle16* corners = vertices.editTriangle(0);
  // Nothing is copied unless all four buffers are there, so a mesh is never written in part.
  if (positions == nullptr || uvs == nullptr || colours == nullptr || corners == nullptr) return;
  std::copy(mesh.positions.begin(), mesh.positions.end(), positions);
  std::copy(mesh.uvs.begin(), mesh.uvs.end(), uvs);
  std::copy(mesh.colours.begin(), mesh.colours.end(), colours);
  std::copy(mesh.triangles.begin(), mesh.triangles.end(), corners);
}

// Two triangles per segment between pair i (vertices 2i, 2i + 1) and the next, the last
// segment joining the last pair to the first.
void ClosedStrip(ShapeMesh& mesh, int32_t pairs) {
  for (int32_t i = 0; i < pairs; ++i) {
    const auto a = static_cast<uint16_t>(2 * i);
    const auto b = static_cast<uint16_t>(2 * i + 1);
    // The modulo closes the strip. With 4 pairs, segment 3 has a = 6 and b = 7, and c wraps from 8
    // to 0, so d is 1. At the callers' limit of 32767 pairs the highest index is 65533, which
    // still fits 16 bits.
    const auto c = static_cast<uint16_t>(2 * ((i + 1) % pairs));
    const auto d = static_cast<uint16_t>(c + 1);
    mesh.triangles.push_back({a, b, c});
    mesh.triangles.push_back({c, b, d});
  }
}

// Builds a flat band around the y axis. Each pair holds the inner vertex first, then the outer
// one, as ClosedStrip expects; v runs from 0 inside to 1 outside, and u grows by 0.25 per segment.
void FillRing(crv::Vertices& vertices, float radius, float height, uint32_t colour, int32_t segments) {
  ShapeMesh mesh;
  for (int32_t i = 0; i < segments; ++i) {
    // The angle stops one step short of the full turn. ClosedStrip joins the last pair to the
    // first, so no vertex is repeated at 2 pi.
    const float angle = kTwoPi * static_cast<float>(i) / static_cast<float>(segments);
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    mesh.positions.push_back({radius * c, height, radius * s});
    mesh.positions.push_back({(radius + kRingWidth) * c, height, (radius + kRingWidth) * s});
    mesh.uvs.push_back({0.25f * static_cast<float>(i), 0.0f});
    mesh.uvs.push_back({0.25f * static_cast<float>(i), 1.0f});
    mesh.colours.insert(mesh.colours.end(), {colour, colour});
  }
  ClosedStrip(mesh, segments);
  WriteShape(vertices, mesh);
}

// Builds a filled circle from the same pairs as the ring, with the centre as the first vertex of
// each. ClosedStrip's triangle {a, b, c} then has the centre twice and no area, and {c, b, d}
// alone covers the segment.
void FillDisc(crv::Vertices& vertices, float radius, float height, uint32_t colour, int32_t segments) {
  ShapeMesh mesh;
  for (int32_t i = 0; i < segments; ++i) {
    const float angle = kTwoPi * static_cast<float>(i) / static_cast<float>(segments);
    mesh.positions.push_back({0.0f, height, 0.0f});
    mesh.positions.push_back({radius * std::cos(angle), height, radius * std::sin(angle)});
    mesh.uvs.push_back({0.5f, 0.5f});
    // Maps the rim onto the circle inscribed in the texture's 0 to 1 square: angle 0 gives (1,
    // 0.5), a quarter turn gives (0.5, 1).
    mesh.uvs.push_back({0.5f + 0.5f * std::cos(angle), 0.5f + 0.5f * std::sin(angle)});
    mesh.colours.insert(mesh.colours.end(), {colour, colour});
  }
  ClosedStrip(mesh, segments);
  WriteShape(vertices, mesh);
}

}  // namespace

void crvMain::setHeightMap(const char16_t* name, float xSize, float zSize) { loadHeightMap(false, name, xSize, zSize); }

void crvMain::setHeightMap_Ext(const char16_t* name, float xSize, float zSize) {
  loadHeightMap(true, name, xSize, zSize);
}

void crvMain::loadHeightMap(bool extended, const char16_t* name, float xSize, float zSize) {
  // A reference to the chosen member, so both maps go through the same steps below.
  std::unique_ptr<char16_t[]>& stored = extended ? m_heightMapExtName : m_heightMapName;
  // The comparison is by pointer, not by text: handing in the stored buffer itself does nothing,
  // while equal text in another buffer loads the map again. Null is ruled out before the first
  // character is read.
  if (name == nullptr || pSceneManager == nullptr || name == stored.get() || name[0] == u'\0') return;
  // From here on the stored copy is used instead of the caller's pointer.
  stored = CopyText(name);
  (extended ? m_heightMapExtX : m_heightMapX) = static_cast<int32_t>(xSize);
  (extended ? m_heightMapExtZ : m_heightMapZ) = static_cast<int32_t>(zSize);

  auto map = std::make_unique<crv::HeightMap>();
  uint8_t* bytes = nullptr;
  int32_t size = 0;
  // An unreadable file leaves the map without heights (logged); the scene still gets it.
  if (getFile(stored.get(), &bytes, &size) < 0) size = 0;
  // The map receives the sizes as floats, while the members above keep them cut to whole numbers,
  // 512.5 as 512.
  map->loadFromFileData(bytes, static_cast<size_t>(size), xSize, zSize, stored.get());
  // The file's bytes belong to this method and go once the map has been loaded from them. If
  // getFile left the pointer null, the delete does nothing.
  delete[] bytes;
  if (extended) {
    pSceneManager->setHeightMap_Ext(std::move(map));
  } else {
    pSceneManager->setHeightMap(std::move(map));
  }
  // Comes after the scene has taken the new map, and runs for either of the two maps.
  copyBattleHeights();
}

void crvMain::copyBattleHeights() {
  // Without a physics manager nothing is installed.
  if (crv::PhysicsManager* physics = getPhysicsManager()) crv::BattleTerrainHeights::install(physics->copyHeightMaps());
}

void crvMain::createSkyBox(const crvVec3& position, float radius, const char16_t* texture, int32_t segments) {
  // Radius and position are kept before anything can fail, so they hold the requested values even
  // when no sky box is inserted.
  m_skyBoxRadius = radius;
  m_skyBoxPosition = position;
  crv::Pointer<crv::Node1> node(new crv::Node1());
  if (pRenderer != nullptr) pRenderer->setSkyParams(position, radius);
  crv::Pointer<crv::SkyBox> sky(new crv::SkyBox());
  // A sky box that cannot be built goes with its node: nothing is inserted.
  if (!sky->build(radius, texture, segments) || pSceneManager == nullptr) return;
  node->attachGeometry(sky.get(), crv::Node1::kRigid);
  node->setPosition(position);
  // The node goes into the scene last, with its geometry and position already set.
  pSceneManager->insertNode(node.get());
}

// Returns a node in every case, but an empty one without a renderer. Otherwise it holds up to two
// geometry nodes, a ring in the given colour and a disc of colour 0, which share one parameter
// set.
crv::Node1* crvMain::createCircleNode(float radius, uint32_t colour) {
  auto* node = new crv::Node1();
  if (pRenderer == nullptr) return node;
  // Radii are told apart by whole hundredths: 1.251 and 1.259 both give 125 and so share the mesh
  // that was made first.
  const auto hundredths = static_cast<int32_t>(radius * 100.0f);
  // The shape's height grows with the radius up to a cap: radius 1 gives 1.4 * 0.3 = 0.42, and
  // from radius 1.6 on it stays at 0.6.
  const float height = std::min((radius + 0.4f) * 0.3f, 0.6f);
  crv::ShaderParametersSet* parameters =
      SharedParameters(u"circle shape params", u"data\\selection.dds");

  struct Part {
    uint32_t colour;
    int32_t segments;
    int32_t priority;
    const char16_t* shader;
    bool ring;
  };
  // For radius 1 the circumference is about 6.28, which gives the ring 31 + 1 = 32 segments and
  // the disc 19.
  const Part parts[] = {
      {colour, static_cast<int32_t>(kTwoPi * radius / kRingStep) + 1, kRingPriority, u"data\\shaders\\selection.fx", true},
      {0u, static_cast<int32_t>(kTwoPi * radius / kDiscStep), kDiscPriority, u"data\\shaders\\selection2.fx", false},
  };
  for (const Part& part : parts) {
    // Vertex indices are 16 bits: a circle too large for them, or too small for a triangle, is left out.
    if (part.segments < 2 || part.segments > 32767) continue;
    const kv::kvString name =
        kv::kvString::Format(u"circle shape%d%4i", hundredths, static_cast<int32_t>(part.colour));
    bool isNew = false;
    crv::Vertices* vertices = SharedVertices(*this, *pRenderer, name.c_str(), isNew);
    // A part without a vertex set is skipped and the loop goes on, so the node may end up with one
    // part or none.
    if (vertices == nullptr) continue;
    if (isNew) {
      if (part.ring) {
        FillRing(*vertices, radius, height, part.colour, part.segments);
      } else {
        FillDisc(*vertices, radius, height, part.colour, part.segments);
      }
    }
    node->addGeometryNode(ShapeNode(vertices, crv::FindOrLoadShader(part.shader), parameters, part.priority));
  }
  return node;
}

crv::Node1* crvMain::createBoxNode(float dX, float dY, float dZ, uint32_t colour) {
  auto* node = new crv::Node1();
  if (pRenderer == nullptr) return node;
  // Half sizes, because the box is centred on the node's origin.
  const float hx = dX / 2.0f;
  const float hy = dY / 2.0f;
  const float hz = dZ / 2.0f;
  // Half sizes and colour together identify the mesh, so equal boxes share one vertex set. Sizes
  // that agree to three decimals count as equal.
  const kv::kvString name = kv::kvString::Format(u"box_shape%.3f_%.3f_%.3f_%#X", static_cast<double>(hx),
                                                 static_cast<double>(hy), static_cast<double>(hz), colour);
  bool isNew = false;
  crv::Vertices* vertices = SharedVertices(*this, *pRenderer, name.c_str(), isNew);
  if (vertices == nullptr) return node;
  if (isNew) {
    // Lower corners (y = -dY/2) 0-3 without alpha, upper corners 4-7 with the full colour.
    const uint32_t lower = colour & 0x00FFFFFFu;
    ShapeMesh mesh;
    // The lower ring must come first: the triangle table relies on corner k + 4 lying straight
    // above corner k.
    for (int32_t top = 0; top < 2; ++top) {
      const float y = top != 0 ? hy : -hy;
      // The pair's second value is a z coordinate, although the field is called y.
      for (const crvVec2 corner : {crvVec2{-hx, -hz}, crvVec2{hx, -hz}, crvVec2{hx, hz}, crvVec2{-hx, hz}}) {
        mesh.positions.push_back({corner.x, y, corner.y});
        mesh.uvs.push_back({0.0f, 0.0f});
        mesh.colours.push_back(top != 0 ? colour : lower);
      }
    }
    // Two triangles per face: bottom, top, then the sides at -hz, +hx, +hz and -hx. All twelve
    // wind the same way, so swapping two corners of one would turn it against the rest.
    mesh.triangles = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                      {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    WriteShape(*vertices, mesh);
  }
  crv::ShaderParametersSet* parameters = SharedParameters(u"box shape params", nullptr);
  node->addGeometryNode(
      ShapeNode(vertices, crv::FindOrLoadShader(u"data\\shaders\\flat_a_color.fx"), parameters, kBoxPriority));
  return node;
}

crv::crvSelectionNode* crvMain::createSelectionNode(float radius, uint32_t colour) {
  auto* node = new crv::crvSelectionNode();
  node->initialize(radius, colour);
  return node;
}

crv::Item* crvMain::createCursorItem(int32_t brushSize, crv::Texture* texture, int32_t bitmapSize) {
  // Checked before the node is made, so nothing is created without a scene.
  if (pSceneManager == nullptr) return nullptr;
  // Held while the scene wraps it: the item keeps its own reference, and without an item the node
  // goes again here.
  const crv::Pointer<crv::crvCursorNode> node(new crv::crvCursorNode());
  // The brush is set up before the scene wraps the node in an item.
  node->initAsBrushCursor(brushSize, texture, bitmapSize);
  return pSceneManager->createCursorItem(node.get());
}
