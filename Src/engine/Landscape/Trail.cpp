/*
 * Lays one ground decal where a trail's node stands, ages it, and appends its mesh to a buffer
 * shared by trails with the same parameter set. init picks the direction and joins the shared
 * node; update then drives advance until no block is left, when the trail leaves that node and
 * queues its own removal. fillMesh depends on the totals that advance recounts, so both must
 * describe the same blocks.
 */
#include "engine/Landscape/Trail.h"

#include <algorithm>
#include <cmath>

#include "engine/Core/CosmeticRandom.h"
#include "engine/Core/LogOutput.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Renderer/SharedResources.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Core/ScriptingEngine.h"
#include "zorez/Text/kvString.h"

namespace crv {

namespace {

// The shared buffer every trail of a parameter set appends to.
constexpr int32_t kMonoVertices = 16000;
constexpr int32_t kMonoTriangles = 8000;
constexpr int32_t kMonoPriority = 9;
constexpr float kMonoLodDistance = 10000.0f;
// The decal grid (mode 0 of the ground mesh).
constexpr int32_t kGridMode = 0;

// A horizontal unit direction from two cosmetic draws (x first, then z).
crvVec3 RandomDirection() {
  // Maps a draw of 0 to -1 and a draw of kMax to 1.
  auto draw = [] { return 2.0f * static_cast<float>(CosmeticRandom()) / static_cast<float>(CosmeticRandomSource::kMax) - 1.0f; };
  const float x = draw();
  const float z = draw();
  const float length = std::sqrt(x * x + z * z);
  // Two zero draws would divide by zero, so the zero vector is returned as it is. Otherwise x 0.3
  // and z 0.4 have length 0.5 and give (0.6, 0, 0.8).
  return length != 0.0f ? crvVec3{x / length, 0.0f, z / length} : crvVec3{x, 0.0f, z};
}

// Without a renderer the answer is null, just as for an unknown set, so FindOrRunParameters goes
// on to run the file in that case too.
ShaderParametersSet* FindParameters(const char16_t* name) {
  return Renderer::pRenderer != nullptr ? Renderer::pRenderer->getShaderParametersSet(name) : nullptr;
}

// The parameter set of that name; a file of that name, run once, may make it.
ShaderParametersSet* FindOrRunParameters(const char16_t* name) {
  if (ShaderParametersSet* set = FindParameters(name)) return set;
  if (ScriptingEngine::pScrEng == nullptr) {
    crvLogOutput(u"ScriptingEngine::pScrEng&&\"NULL poiner for \"\"ExecuteFile(pName)\"\" \"");
    return nullptr;
  }
  ScriptingEngine::pScrEng->ExecuteFile(name);
  // This second lookup is the only test of whether the file made the set; the result may still be
  // null.
  return FindParameters(name);
}

// The mono node of the parameter set, made and registered in the scene when there is none.
MonoGeomNode* FindOrMakeMonoNode(const r_TrailDesc& params) {
  SceneManager* scene = SceneManager::instance();
  if (scene == nullptr) return nullptr;
  // Node names are kept in lower case.
  kv::kvString name(std::u16string(Trail::kMonoNodePrefix) + params.shaderParams);
  // The lowered name serves both the search and setName, so parameter names differing only in case
  // share one node.
  name.MakeLower();
  const char16_t* wanted = static_cast<const std::u16string&>(name).c_str();
  // A node found here keeps the shader of the trail that made it; the shaderName in params is then
  // not used.
  if (MonoGeomNode* found = MonoGeomNode::findInScene(scene, wanted)) return found;

  Pointer<Vertices> buffer(NewVertices());
  if (!buffer) return nullptr;
  buffer->setVerticesQuantity(kMonoVertices, false);
  buffer->setTrianglesQuantity(kMonoTriangles, false);
  buffer->addPositionsSet();
  // fillMesh fills these sets by index: normals 0 to 2 take a block's basis vectors, UVs 0 and 1
  // its two coordinate sets.
  for (int32_t i = 0; i < 3; ++i) buffer->addNormalsSet();
  for (int32_t i = 0; i < 2; ++i) buffer->addUVsSet();
  buffer->addTrianglesSet();
  buffer->setUsedVertices(0);
  buffer->setUsedTriangles(0);

  Pointer<GeometryBody> body(new GeometryBody());
  body->setVertices(buffer.get());
  body->setShader(FindOrLoadShader(params.shaderName.c_str()));
  body->setShaderParametersSet(FindOrRunParameters(params.shaderParams.c_str()));
  body->setPriority(kMonoPriority);
  Pointer<MonoGeomNode> node(new MonoGeomNode());
  node->addBody(body.get(), kMonoLodDistance);
  node->localVolume().setFromMinMax({0.0f, 0.0f, 0.0f}, {1024.0f, 200.0f, 1024.0f});
  node->setName(wanted);
  node->registerWithScene(scene);
  // The scene holds it now.
  return node.get();
}

}  // namespace

Trail::Trail() {
  setType(CRV_TRAIL);
  markUpdatesEveryFrame();
}

Trail::~Trail() { leaveMonoNode(); }

// A second call changes node and description but keeps the blocks and m_laid, so a trail that has
// laid its decal does not lay another.
bool Trail::init(const r_TrailDesc* params, bool enabled, const crvVec3* direction) {
  if (!enabled || params == nullptr) return false;
  m_params = *params;
  m_direction = direction != nullptr ? *direction : RandomDirection();
  m_layOnce = true;
  leaveMonoNode();
  m_monoNode = FindOrMakeMonoNode(m_params);
  if (m_monoNode) m_monoNode->addMember(this);
  return m_monoNode != nullptr;
}

void Trail::update(float time, float elapsed, SceneManager* manager) {
  Node1::update(time, elapsed, manager);
  if (!m_monoNode || m_frozen) return;
  advance(elapsed);
  if (!m_blocks.empty()) return;
  // From here m_monoNode is null, so later updates stop at the check above even if no manager was
  // given to remove the trail.
  leaveMonoNode();
  if (manager != nullptr) manager->queueNodeRemoval(this);
}

void Trail::advance(float elapsed) {
  const crvVec3 at = getWorldTransformation().translation;
  m_totalVertices = 0;
  m_totalTriangles = 0;
  if (!m_laid) {
    const float length = m_params.width;
    // Centres the decal on the node: at x = 10 with width 4 and direction (1, 0, 0) it runs from 8
    // to 12.
    const crvVec3 start = at - m_direction * (length * 0.5f);
    const crvVec3 end = start + m_direction * length;
    auto block = std::make_unique<r_TrailBlock>();
    // The direction's length scales the distance from start to end, so the width is scaled alike
    // and the decal stays square.
    const float width = std::sqrt(m_direction.dot(m_direction)) * length;
    block->build(end, start, m_params.lifeTime, m_params.dieTime, width, kGridMode);
    m_blocks.push_back(std::move(block));
    m_lastPosition = end;
    m_laid = true;
  }
  for (auto it = m_blocks.begin(); it != m_blocks.end();) {
    r_TrailBlock& block = **it;
    // A block laid in this same call already ages by `elapsed`.
    block.fade(elapsed);
    if (block.alive) {
      m_totalVertices += block.vertexCount;
      m_totalTriangles += block.triangleCount;
      ++it;
    } else {
      it = m_blocks.erase(it);
    }
  }
  // Tested after laying, so a frozen trail already has its decal; update then returns before
  // advance and the fade time stands still.
  if (ownerItem() != nullptr && m_params.lifeTime > 1.0f) m_frozen = true;
}

void Trail::fillMesh(Vertices& vertices) {
  int32_t v = vertices.getUsedVertices();
  int32_t t = vertices.getUsedTriangles();
  // Growing comes before the edit pointers are fetched, since a resize may move the storage they
  // point into.
  if (vertices.GetVerticesQuantity() < v + m_totalVertices) vertices.setVerticesQuantity(v + m_totalVertices, true);
  if (vertices.GetTrianglesQuantity() < t + m_totalTriangles) vertices.setTrianglesQuantity(t + m_totalTriangles, true);
  crvVec3* positions = vertices.editPosition(0);
  crvVec3* normals[3] = {vertices.editNormal(0), vertices.editNormal(1), vertices.editNormal(2)};
  crvVec2* uv0 = vertices.editUV(0);
  crvVec2* uv1 = vertices.editUV(1);
  crvTriangle16* triangles = vertices.editTriangle(0);
  const int32_t vertexRoom = vertices.GetVerticesQuantity();
  const int32_t triangleRoom = vertices.GetTrianglesQuantity();
  for (const std::unique_ptr<r_TrailBlock>& block : m_blocks) {
    if (!block->hasGeometry()) continue;
    const r_TrailVertices& data = *block->vertices;
    // 16-bit indices: a block whose vertices would be numbered past 65535 waits for a fresh buffer.
    if (v + block->vertexCount > 65536 || v + block->vertexCount > vertexRoom) continue;
    if (triangles != nullptr) {
      for (const crvTriangle16& triangle : block->indices) {
        if (t >= triangleRoom) break;
        // Block indices start at 0 and are shifted behind the vertices already used: with v = 400,
        // triangle (0, 1, 2) becomes (400, 401, 402).
        triangles[t++] = {static_cast<uint16_t>(triangle.a + v), static_cast<uint16_t>(triangle.b + v),
                          static_cast<uint16_t>(triangle.c + v)};
      }
    }
    for (int32_t i = 0; i < block->vertexCount; ++i) {
      const auto at = static_cast<size_t>(i);
      if (positions != nullptr) positions[v + i] = data.positions[at];
      if (normals[1] != nullptr) normals[1][v + i] = data.basis1[at];
      if (normals[0] != nullptr) normals[0][v + i] = data.basis0[at];
      if (normals[2] != nullptr) normals[2][v + i] = data.basis2[at];
      if (uv0 != nullptr) uv0[v + i] = data.uv0[at];
      if (uv1 != nullptr) uv1[v + i] = data.uv1[at];
    }
    // Only copied blocks move v, so a skipped one leaves no gap and a smaller one after it may
    // still fit.
    v += block->vertexCount;
  }
  vertices.setUsedVertices(v);
  vertices.setUsedTriangles(t);
}

bool Trail::hasPendingChildren() {
  bool left = Node1::hasPendingChildren();
  m_frozen = false;
  if (m_blocks.empty()) return left;
  // The decal outlives the item: the trail goes on by itself at the scene root.
  const Pointer<Trail> keep(this);
  // Detaching can drop the parent's reference; `keep` holds the trail alive until the scene has
  // taken it.
  if (Node1* from = parent()) {
    from->detachChild(this);
    left = true;
  }
  setSkeletonRoot(this);
  if (SceneManager* scene = SceneManager::instance()) scene->insertNode(this);
  return left;
}

void Trail::dispose() {
  Node1::dispose();
  leaveMonoNode();
  dropBlocks();
}

// Membership of the mono node stays, unlike in dispose; with the totals at zero the trail adds
// nothing to the buffer.
void Trail::disposeChildren() {
  Node1::disposeChildren();
  dropBlocks();
}

void Trail::leaveMonoNode() {
  // Must precede clearing the pointer, which is needed for the call and may hold the node's last
  // reference.
  if (m_monoNode) m_monoNode->removeMember(this);
  m_monoNode = nullptr;
}

void Trail::dropBlocks() {
  m_blocks.clear();
  m_totalVertices = 0;
  m_totalTriangles = 0;
}

}  // namespace crv
