/*
 * Gathers the triangles of many members into a few shared vertex buffers and draws them with one
 * shader set-up. Registering puts a SceneEntry into the scene's frame-update list; its rebuild
 * call makes the node empty its buffers and ask its members to fill them again. For drawing,
 * selectLodBody hands out one BatchBody, whose render call comes back to renderCurrentLod, and
 * that walks the bodies the last rebuild used. The entry holds a counted reference to the node,
 * while the node points back to entry, scene and members with plain pointers, so each side clears
 * those links before it goes.
 */
#include "engine/Landscape/MonoGeomNode.h"

#include <algorithm>

#include "engine/Core/Pointer.h"
#include "engine/Renderer/RenderList.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Renderer/SharedResources.h"
#include "engine/Scene/Camera1.h"
#include "engine/Scene/Nodes.h"
#include "engine/Scene/SceneGraph.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Landscape/CombinedTexture.h"

namespace crv {

// The node's place in the scene manager's frame-update list: a scene node of the same name whose
// per-frame call rebuilds the mono node.
class MonoGeomNode::SceneEntry : public Node1 {
 public:
  explicit SceneEntry(MonoGeomNode* node) : m_node(node) {
    setName(node->getName());
    // It has no transform to recompute: naming it queued it in the live graph, whose saved queue
    // would hold a node of no saved class.
    if (SceneGraph* graph = SceneGraph::instance()) graph->forgetNode(this);
    clearUpdateQueued();
  }
  MonoGeomNode* node() const { return m_node.get(); }
  void rebuild(float /*time*/, float /*elapsed*/, SceneGraph* /*graph*/) override {
    if (m_node) m_node->rebuild();
  }
  // The reference moves to a local first, so the node lives until the end of the call and a nested
  // dispose finds nothing left to do. Entry and scene are cleared before the node's own dispose,
  // so a later unregisterFromScene returns at once.
  void dispose() override {
    Pointer<MonoGeomNode> node = std::move(m_node);
    m_node = nullptr;
    if (node) {
      node->m_entry = nullptr;
      node->m_scene = nullptr;
      node->dispose();
    }
    Node1::dispose();
  }

 private:
  // Counted, so the frame-update list keeps the node alive through its entry; the node's pointer
  // back is plain, which avoids a cycle.
  Pointer<MonoGeomNode> m_node;
};

// The node's body in the render lists: drawn outside the sorted groups, its drawing the node's.
class MonoGeomNode::BatchBody : public GeometryBody {
 public:
  explicit BatchBody(MonoGeomNode* node) : m_node(node) { setFlags(EN_FLAG_SKIP_RENDER_SORTING); }
  void render(Camera1* camera, Renderer* renderer) override {
    if (m_node != nullptr) m_node->renderCurrentLod(camera, renderer);
  }
  // The pass-wise calls stay empty because render already runs the whole effect, its pass
  // included, for all bodies in use.
  void drawAllPasses(Renderer* /*renderer*/) override {}
  void drawInPass(Renderer* /*renderer*/) override {}
  // The body is counted and may be held for longer than the node; after this call its render does
  // nothing instead of following a dead pointer.
  void forget() { m_node = nullptr; }

 private:
  MonoGeomNode* m_node;  // the owner
};

namespace {

// A buffer laid out like `model`: the same quantities and the same stream sets, nothing used.
Vertices* NewBufferLike(const Vertices& model) {
  Vertices* buffer = NewVertices();
  if (buffer == nullptr) return nullptr;
  buffer->setVerticesQuantity(model.GetVerticesQuantity(), false);
  buffer->setTrianglesQuantity(model.GetTrianglesQuantity(), false);
  for (size_t i = 0; i < model.positionSets(); ++i) buffer->addPositionsSet();
  for (size_t i = 0; i < model.normalSets(); ++i) buffer->addNormalsSet();
  for (size_t i = 0; i < model.uvSets(); ++i) buffer->addUVsSet();
  for (size_t i = 0; i < model.colorSets(); ++i) buffer->addColorsSet();
  for (size_t i = 0; i < model.triangleSets(); ++i) buffer->addTrianglesSet();
  buffer->setUsedVertices(0);
  buffer->setUsedTriangles(0);
  return buffer;
}

void ResetBuffer(Vertices& buffer) {
  buffer.setUsedVertices(0);
  buffer.setUsedTriangles(0);
}

bool& TrailsSwitch() {
  static bool on = true;
  return on;
}

}  // namespace

void SetTrailsEnabled(bool on) { TrailsSwitch() = on; }
bool TrailsEnabled() { return TrailsSwitch(); }

// The derived part is gone by now, so removeMember may use only the address and the node pointer
// and must call no virtual method of the member.
MonoGeomMember::~MonoGeomMember() {
  if (m_monoGeomNode != nullptr) m_monoGeomNode->removeMember(this);
}

MonoGeomNode::~MonoGeomNode() {
  forgetMembers();
  // The list is empty: a member that goes now leaves nothing behind.
  m_loadedMembers.clear();
  if (auto* batch = dynamic_cast<BatchBody*>(m_batchBody.get())) batch->forget();
  delete m_combinedTexture;
}

void MonoGeomNode::setCombinedTexture(CombinedTexture* texture) {
  // Without this test, setting the held texture again would delete it and keep the dangling
  // pointer.
  if (texture == m_combinedTexture) return;
  delete m_combinedTexture;
  m_combinedTexture = texture;
}

void MonoGeomNode::releaseLoadedMembers() {
  if (m_loadedMembers.empty()) return;
  // Moved out first, so a call that comes back here while members are being destroyed finds an
  // empty list.
  std::vector<Pointer<Object>> held = std::move(m_loadedMembers);
  m_loadedMembers.clear();
  // A member that goes may hold the last reference to this node, which outlives them here.
  const Pointer<MonoGeomNode> keep(getRefCount() > 0 ? this : nullptr);
  // Cleared by hand because locals are destroyed in reverse order: keep would otherwise be
  // released before the members, and the node could go while they still reach for it.
  held.clear();
}

void MonoGeomNode::addMember(MonoGeomMember* member) {
  if (member == nullptr || std::find(m_members.begin(), m_members.end(), member) != m_members.end()) return;
  // The old node lets go before the pointer is overwritten, since removeMember clears it only
  // while it still names that node.
  if (member->m_monoGeomNode != nullptr) member->m_monoGeomNode->removeMember(member);
  m_members.push_back(member);
  member->m_monoGeomNode = this;
  // Told last, when the list and the member's pointer already agree, so the member may safely ask
  // for its node.
  member->joinedMonoNode(*this);
}

void MonoGeomNode::removeMember(MonoGeomMember* member) {
  if (member == nullptr) return;
  // The remaining members keep their order, which is the order rebuild fills the buffers in.
  if (std::erase(m_members, member) > 0 && member->m_monoGeomNode == this) member->m_monoGeomNode = nullptr;
}

void MonoGeomNode::forgetMembers() {
  for (MonoGeomMember* member : m_members) {
    if (member->m_monoGeomNode == this) member->m_monoGeomNode = nullptr;
  }
  m_members.clear();
}

// The state is reset first, so a node without a usable body 0 ends with no geometry and nothing in
// use. Body 0 must come with its vertices from outside: it is the pattern for the bodies made
// here.
void MonoGeomNode::rebuild() {
  m_hasGeometry = false;
  m_bodiesInUse = 0;
  if (bodies().empty() || !bodies()[0]->vertices) return;
  const GeometryBody& first = *bodies()[0];
  m_bodiesInUse = 1;
  Vertices* current = first.vertices.get();
  ResetBuffer(*current);
  // Copied: a member may leave while it appends.
  const std::vector<MonoGeomMember*> members = m_members;
  for (MonoGeomMember* member : members) {
    member->fillMesh(*current);
    // Tested after the member has appended, so a buffer can end above the limit: at 15000 used
    // vertices a member adding 800 gives 15800 and closes it, while exactly 15500 leaves it open
    // for the next member.
    if (current->getUsedVertices() <= kBodyVertexLimit) continue;
    current->UpdateDirty();
    // With all ten bodies closed, the members still waiting are left out of this frame.
    if (m_bodiesInUse >= kMaxBodies) break;
    // A body made in an earlier, fuller frame is used again before a new one is created.
    if (static_cast<size_t>(m_bodiesInUse) < bodies().size() && bodies()[m_bodiesInUse]->vertices) {
      current = bodies()[m_bodiesInUse]->vertices.get();
      ResetBuffer(*current);
    } else {
      Pointer<Vertices> buffer(NewBufferLike(*current));
      if (!buffer) break;
      Pointer<GeometryBody> body(new GeometryBody());
      body->setVertices(buffer.get());
      body->setShader(first.shader.get());
      body->setShaderParametersSet(first.parameters.get());
      body->setPriority(first.priority);
      addBody(body.get(), first.lodDistance);
      current = buffer.get();
    }
    ++m_bodiesInUse;
  }
  current->UpdateDirty();
  const Vertices& head = *bodies()[0]->vertices;
  // Body 0 alone decides, because a later body is opened only after body 0 has passed the vertex
  // limit.
  m_hasGeometry = head.getUsedVertices() != 0 && head.getUsedTriangles() != 0;
}

const GeometryBody* MonoGeomNode::bodyFor(const Camera1* camera) const {
  if (!TrailsEnabled() || !m_hasGeometry) return nullptr;
  return GeometryNode::bodyFor(camera);
}

GeometryBody* MonoGeomNode::selectLodBody(Camera1* camera) {
  const GeometryBody* first = bodyFor(camera);
  if (camera == nullptr || first == nullptr) return nullptr;
  if (!m_batchBody) m_batchBody = new BatchBody(this);
  GeometryBody& batch = *m_batchBody;
  // Brought in line with body 0 on each call, since its shader, parameters, vertices or priority
  // may have changed since the batch was made.
  if (batch.shader.get() != first->shader.get()) batch.shader = first->shader;
  if (batch.parameters.get() != first->parameters.get()) batch.parameters = first->parameters;
  if (batch.vertices.get() != first->vertices.get()) batch.vertices = first->vertices;
  if (batch.priority != first->priority) batch.setPriority(first->priority);
  // A camera pass for which body 0 has no shader gets no body, matching the early return in
  // renderCurrentLod.
  return batch.getShaderFor(camera->getPassType(), camera->getShaderQuality()) != nullptr ? &batch : nullptr;
}

void MonoGeomNode::renderCurrentLod(Camera1* camera, Renderer* renderer) {
  if (camera == nullptr || renderer == nullptr || !m_hasGeometry || bodies().empty()) return;
  GeometryBody& first = *bodies()[0];
  Shader* shader = first.getShaderFor(camera->getPassType(), camera->getShaderQuality());
  if (shader == nullptr) return;
  renderer->setShader(shader);
  renderer->setTextures(first.parameters.get());
  renderer->setBodyParameters(&first);
  renderer->beginEffect();
  renderer->beginFirstPass();
  // Bodies past this count are not reset by rebuild and still hold triangles of an earlier frame:
  // with three bodies made and one in use, the other two must not be drawn. The minimum guards
  // against a body list that has shrunk since.
  const auto inUse = std::min(static_cast<size_t>(m_bodiesInUse), bodies().size());
  for (size_t i = 0; i < inUse; ++i) {
    GeometryBody& body = *bodies()[i];
    Vertices* buffer = body.vertices.get();
    // The last body can be empty, when the final member closed the buffer before it.
    if (buffer == nullptr || buffer->getUsedTriangles() <= 0 || buffer->getUsedVertices() <= 0) continue;
    renderer->setVertices(buffer);
    renderer->drawBodyInPass(&body, 0, buffer->getUsedTriangles());
  }
  renderer->endPass();
  renderer->endEffect();
}

void MonoGeomNode::dispose() {
  GeometryNode::dispose();
  // Members are detached before the loaded ones are released, so one destroyed there does not call
  // back into the list.
  forgetMembers();
  releaseLoadedMembers();
  m_hasGeometry = false;
}

void MonoGeomNode::registerWithScene(SceneManager* scene) {
  if (scene == nullptr || getName() == nullptr || m_scene != nullptr) return;
  // A node read with the scene is in its global geometry already.
  const SceneGraph* graph = scene->sceneGraph();
  const bool inGraph = graph != nullptr && std::any_of(graph->geometryNodes().begin(), graph->geometryNodes().end(),
                                                       [this](const Pointer<GeometryNode>& g) { return g.get() == this; });
  joinScene(scene, inGraph);
}

void MonoGeomNode::joinScene(SceneManager* scene, bool inGlobalGeometry) {
  // Tested here as well because rejoinScene comes in directly. The entry copies the name when it
  // is made, so the node has to be named before it registers.
  if (scene == nullptr || getName() == nullptr || m_scene != nullptr) return;
  Pointer<SceneEntry> entry(new SceneEntry(this));
  scene->addFrameUpdateNode(entry.get());
  if (!inGlobalGeometry) scene->insertGlobalGeometryNode(this);
  m_scene = scene;
  m_entry = entry.get();
}

void MonoGeomNode::unregisterFromScene() {
  if (m_scene == nullptr) return;
  // The scene's two lists may hold the last references, so the node holds itself until both
  // removals are done.
  const Pointer<MonoGeomNode> keep(this);
  SceneManager* scene = m_scene;
  SceneEntry* entry = m_entry;
  // Cleared before the scene is called, so a removal that leads back here finds the node already
  // unregistered.
  m_scene = nullptr;
  m_entry = nullptr;
  scene->removeGlobalGeometryNode(this);
  if (entry != nullptr) scene->removeFrameUpdateNode(entry);
}

bool MonoGeomNode::isSceneEntry(const Node1* node) { return dynamic_cast<const SceneEntry*>(node) != nullptr; }

void MonoGeomNode::rejoinScene(SceneManager* scene) {
  if (scene == nullptr || scene->sceneGraph() == nullptr) return;
  // Counted copies are collected first, so that releasing members and joining the scene cannot
  // disturb the list being walked or destroy a node still to come.
  std::vector<Pointer<MonoGeomNode>> loaded;
  for (const Pointer<GeometryNode>& geometry : scene->sceneGraph()->geometryNodes()) {
    if (auto* node = dynamic_cast<MonoGeomNode*>(geometry.get())) loaded.emplace_back(node);
  }
  // Each was found in the global geometry, and neither letting go of members nor another node's
  // registration takes a node out of it: no node searches the list again, so a rejoin stays linear
  // in the scene's geometry.
  for (const Pointer<MonoGeomNode>& node : loaded) {
    node->releaseLoadedMembers();
    node->joinScene(scene, true);
  }
}

MonoGeomNode* MonoGeomNode::findInScene(SceneManager* scene, const char16_t* name) {
  if (scene == nullptr) return nullptr;
  // The cast turns away a frame-update node of another kind that happens to have the same name.
  auto* entry = dynamic_cast<SceneEntry*>(scene->findFrameUpdateNode(name));
  return entry != nullptr ? entry->node() : nullptr;
}

}  // namespace crv
