/*
 * An editor-facing view of one item: it moves the item relative to the camera, walks its nodes,
 * geometry nodes and bodies, edits what a body draws with, and measures memory. Requests go
 * straight to the item, its nodes or the engine services, so apart from the item pointer there is
 * no state here to keep in step. Missing objects give neutral answers such as 0 or null, in many
 * cases with a log line. Damage methods work only on a levelled item, and choosing a level means
 * dealing it damage.
 */
#include "engine/Items/CItemInterface.h"

#include <cmath>
#include <string>

#include "engine/Core/ClassIds.h"
#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Items/ItemInterfaceTables.h"
#include "engine/Scene/ItemOrientation.h"
#include "engine/Renderer/GeometryBodyClothed.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/ShaderParametersSet.h"
#include "engine/Renderer/Vertices.h"
#include "engine/Scene/DamagingItemLeveled.h"
#include "engine/Scene/GeomNodeCollector.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/Nodes.h"

namespace crv {

namespace {

constexpr float kTurnStep = 0.17453294f;  // 10 degrees

// Logs and answers in one step, so callers can use it as a guard and return their neutral value.
bool CheckGeometry(const GeometryNode* gnode) {
  if (gnode == nullptr) crvLogOutput(u"gnode");
  return gnode != nullptr;
}
bool CheckBody(const GeometryBody* body) {
  if (body == nullptr) crvLogOutput(u"gbody");
  return body != nullptr;
}

// The type tag is tested before the static_cast, which checks nothing itself. Null for any other
// item turns the damage methods into no-ops or zero answers.
DamagingItemLeveled* Leveled(Item* item) {
  return item != nullptr && item->getType() == CRV_ITEM_DAMAGED_LEVELED ? static_cast<DamagingItemLeveled*>(item)
                                                                       : nullptr;
}

// The viewing direction (third row of the camera rotation) on the ground, unit length (left as
// it is when it has no length).
crvVec3 CameraForward() {
  crvMat34 camera;
  crv::EngineServices::callHeld<&crv::EngineServices::getCameraTransformation>(u"getCameraTransformation(Out)",
                                                                               &camera);
  // The y part stays in when f is scaled, and the moves use only x and z. A level view therefore
  // moves the item one unit, while f = (0, -0.8, 0.6) moves it 0.6.
  crvVec3 f = camera.z;
  const float length = std::sqrt(f.dot(f));
  if (length != 0.0f) f = f * (1.0f / length);
  return f;
}

crvVec3 Normalised(const crvVec3& v) {
  const float length = std::sqrt(v.dot(v));
  return length != 0.0f ? v * (1.0f / length) : v;
}

}  // namespace

// The item may be null; the methods that use m_item test it first.
CItemInterface::CItemInterface(Item* item) : m_item(item) {}
CItemInterface::~CItemInterface() = default;

const char16_t* CItemInterface::getName() { return m_item ? m_item->getName() : nullptr; }

// ---- Placement ----

void CItemInterface::lookAtItem() {
  if (!m_item) return;
  crvMat34 camera;
  crv::EngineServices::callHeld<&crv::EngineServices::getCameraTransformation>(u"getCameraTransformation(Out)",
                                                                               &camera);
  // Builds a new camera rotation around d, the line from camera to item, and leaves the camera's
  // position alone. The x row is horizontal and at right angles to d, and the y row is
  // perpendicular to both. For d = (0, 0, 5) the rows are (-1, 0, 0), (0, 1, 0) and (0, 0, 1).
  const crvVec3 d = m_item->getTransform().translation - camera.translation;
  camera.x = Normalised({-d.z, 0.0f, d.x});
  camera.y = Normalised({-d.x * d.y, d.x * d.x + d.z * d.z, -d.y * d.z});
  camera.z = Normalised(d);
  crv::EngineServices::callHeld<&crv::EngineServices::setCameraTransformation>(u"setCameraTransformation(pIn)", camera);
}

float CItemInterface::getDistanceFromCamera() {
  if (!m_item) return 0.0f;
  crvMat34 camera;
  crv::EngineServices::callHeld<&crv::EngineServices::getCameraTransformation>(u"getCameraTransformation(Out)",
                                                                               &camera);
  const crvVec3 d = m_item->getTransform().translation - camera.translation;
  return std::sqrt(d.dot(d));
}

void CItemInterface::moveOnGround(float dx, float dz) {
  if (!m_item) return;
  // Works on a copy; the item changes only through setTransform at the end.
  crvMat34 transform = m_item->getTransform();
  transform.translation.x += dx;
  transform.translation.z += dz;
  // The height is looked up after x and z have moved, so it belongs to the new spot. Without
  // engine services it is 0.
  transform.translation.y =
      (crv::EngineServices::held != nullptr
           ? crv::EngineServices::held->getPointMapHeight_Ext(transform.translation.x, transform.translation.z)
           : 0.0f);
  AlignRotationToGround(transform, transform.translation);
  m_item->setTransform(transform);
}

void CItemInterface::moveForward() {
  const crvVec3 f = CameraForward();
  moveOnGround(f.x, f.z);
}
void CItemInterface::moveBackward() {
  const crvVec3 f = CameraForward();
  moveOnGround(-f.x, -f.z);
}
void CItemInterface::moveLeft() {
  const crvVec3 f = CameraForward();
  // A quarter turn of the view in the ground plane: for f = (0, 0, 1) left is (-1, 0) in x and z,
  // and moveRight takes the opposite.
  moveOnGround(-f.z, f.x);
}
void CItemInterface::moveRight() {
  const crvVec3 f = CameraForward();
  moveOnGround(f.z, -f.x);
}

void CItemInterface::turn(float angle) {
  if (!m_item) return;
  crvMat34 transform = m_item->getTransform();
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  // Rotates the three axis rows about the vertical and leaves the translation out, so the item
  // spins in place. At 90 degrees the row (1, 0, 0) becomes (0, 0, -1). The copy r is needed
  // because the new z is computed from the old x.
  for (crvVec3* row : {&transform.x, &transform.y, &transform.z}) {
    const crvVec3 r = *row;
    *row = {r.x * c + r.z * s, r.y, -r.x * s + r.z * c};
  }
  // Done again after the turn because the ground's slope relative to the item's heading has
  // changed.
  AlignRotationToGround(transform, transform.translation);
  m_item->setTransform(transform);
}

void CItemInterface::turnPlus() { turn(kTurnStep); }
void CItemInterface::turnMinus() { turn(-kTurnStep); }

// ---- Memory ----

uint32_t CItemInterface::getVerticesMemory() {
  // Counts only the geometry nodes the item's collector currently holds. Sizes are added per body,
  // so vertices shared by two bodies count twice.
  uint32_t total = 0;
  const int32_t count = getGeometryNodesCount();
  for (int32_t i = 0; i < count; ++i) {
    const GeometryNode* gnode = getGeometryNode(i);
    if (gnode == nullptr) continue;
    for (const Pointer<GeometryBody>& body : gnode->bodies()) {
      if (!body->vertices) {
        crvLogOutput(u"v && TEXT(\"AssetWorkbench support Direct3d renderrer only.\")");
        continue;
      }
      total += static_cast<uint32_t>(body->vertices->getDeviceMemorySize());
    }
  }
  return total;
}

uint32_t CItemInterface::getTexturesMemory() {
  uint32_t total = 0;
  const int32_t count = getGeometryNodesCount();
  for (int32_t i = 0; i < count; ++i) {
    const GeometryNode* gnode = getGeometryNode(i);
    if (gnode == nullptr) continue;
    for (const Pointer<GeometryBody>& body : gnode->bodies()) {
      // A body without parameters has no textures and is skipped without a log line. As with
      // vertices, a texture used in several slots or bodies is added each time.
      if (!body->parameters) continue;
      for (int32_t slot = 0; slot < kTextureSlots; ++slot) {
        if (Texture* texture = body->parameters->getTexture(slot)) total += static_cast<uint32_t>(texture->GetMemorySize());
      }
    }
  }
  return total;
}

uint32_t CItemInterface::sumOverDamageLevels(uint32_t (CItemInterface::*measure)()) {
  // The measures read the item as it stands, so each level has to be made current before it is
  // measured, and the starting level is selected again afterwards. An item without damage levels
  // has a count of 0, so the loop never runs and the sum is 0.
  const int32_t current = getDamageLevel();
  uint32_t total = 0;
  for (int32_t level = 0; level < getDamageLevelsCount(); ++level) {
    selectDamageLevel(level);
    total += (this->*measure)();
  }
  selectDamageLevel(current);
  return total;
}

uint32_t CItemInterface::getTexturesMemoryAllLevels() {
  return sumOverDamageLevels(&CItemInterface::getTexturesMemory);
}

uint32_t CItemInterface::getVerticesMemoryAllLevels() {
  return sumOverDamageLevels(&CItemInterface::getVerticesMemory);
}

// ---- Nodes ----

int32_t CItemInterface::getRootNodesCount() { return m_item ? static_cast<int32_t>(m_item->roots().size()) : 0; }

Node1* CItemInterface::getRootNode(int32_t index) {
  // Negative indices are stopped here because the cast to size_t would turn -1 into a huge number;
  // the upper bound is left to getNode.
  return m_item && index >= 0 ? m_item->getNode(static_cast<size_t>(index)) : nullptr;
}

int32_t CItemInterface::getChildrenCount(Node1* node) {
  return node != nullptr ? static_cast<int32_t>(node->children().size()) : 0;
}

Node1* CItemInterface::getChild(Node1* node, int32_t index) {
  if (node == nullptr) return nullptr;
  // The negative test comes first for the sake of the cast. The pointer returned below stays owned
  // by the node.
  if (index < 0 || static_cast<size_t>(index) >= node->children().size()) {
    crvLogOutput(u"CItemInterface::getChild: index out of range");
    return nullptr;
  }
  return node->children()[static_cast<size_t>(index)].get();
}

const char16_t* CItemInterface::getNodeName(Node1* node) { return node != nullptr ? node->getName() : nullptr; }

int32_t CItemInterface::getVariantsCount() { return m_item ? m_item->getVariantCount() : 0; }
void CItemInterface::setVariant(int32_t variant) {
  if (m_item) m_item->setVariant(variant);
}
int32_t CItemInterface::getVariant() { return m_item ? m_item->getVariant() : 0; }

int32_t CItemInterface::getNodeGeometriesCount(Node1* node) {
  return node != nullptr ? static_cast<int32_t>(node->geometryNodes().size()) : 0;
}

int32_t CItemInterface::getGeometryNodesCount() {
  // This count and getGeometryNode index the collector's list for the whole item, whereas
  // getNodeGeometriesCount and getNodeGeometry index the list of one node. The two kinds of index
  // must not be mixed.
  const GeomNodeCollector* collector = m_item ? m_item->collector() : nullptr;
  return collector != nullptr ? static_cast<int32_t>(collector->entryCount()) : 0;
}

GeometryNode* CItemInterface::getNodeGeometry(Node1* node, int32_t index) {
  if (node == nullptr) return nullptr;
  if (index < 0 || static_cast<size_t>(index) >= node->geometryNodes().size()) {
    crvLogOutput(u"CItemInterface::getNodeGeometry: index out of range");
    return nullptr;
  }
  return node->geometryNodes()[static_cast<size_t>(index)].get();
}

GeometryNode* CItemInterface::getGeometryNode(int32_t index) {
  const GeomNodeCollector* collector = m_item ? m_item->collector() : nullptr;
  if (collector == nullptr || index < 0) return nullptr;
  return collector->entry(static_cast<uint32_t>(index));
}

const char16_t* CItemInterface::getGeometryNodeName(GeometryNode* gnode) {
  return CheckGeometry(gnode) ? gnode->getName() : nullptr;
}

// ---- Bodies ----

int32_t CItemInterface::getBodiesCount(GeometryNode* gnode) {
  return CheckGeometry(gnode) ? static_cast<int32_t>(gnode->bodies().size()) : 0;
}

void CItemInterface::duplicateBody(GeometryNode* gnode, int32_t index) {
  if (!CheckGeometry(gnode)) return;
  GeometryBody* source = getBody(gnode, index);
  if (!CheckBody(source)) return;
  // The copy keeps the source's kind, clothed or plain. The Pointer holds it until the node has
  // taken it over.
  Pointer<GeometryBody> copy(dynamic_cast<GeometryBodyClothed*>(source) != nullptr ? new GeometryBodyClothed()
                                                                                   : new GeometryBody());
  // Vertices, parameters and shader are looked up by the source's names instead of being cloned. A
  // name that finds nothing of the right type sets null, because dynamic_cast passes null through.
  if (source->vertices) {
    copy->setVertices(dynamic_cast<Vertices*>(crv::EngineServices::callHeld<&crv::EngineServices::getVerticesByName>(
        u"getVerticesByName(pName)", source->vertices->getName())));
  }
  if (source->parameters) {
    copy->setShaderParametersSet(dynamic_cast<ShaderParametersSet*>(
        crv::EngineServices::callHeld<&crv::EngineServices::getShaderParametersSetByName>(
            u"getShaderParametersSetByName(pName)", source->parameters->getName())));
  }
  if (source->shader)
    copy->setShader(dynamic_cast<Shader*>(crv::EngineServices::callHeld<&crv::EngineServices::getShaderByName>(
        u"getShaderByName(pName)", source->shader->getName())));
  copy->glossValue = source->glossValue;
  // The copy is drawn up to the source's distance, right after it.
  gnode->setBody(copy.get(), getBodyDistance(gnode, index), index + 1);
  if (m_item) m_item->setTransform(m_item->getTransform());
}

void CItemInterface::removeBody(GeometryNode* gnode, int32_t index) {
  if (CheckGeometry(gnode)) gnode->removeBody(index);
}

GeometryBody* CItemInterface::getBody(GeometryNode* gnode, int32_t index) {
  if (!CheckGeometry(gnode) || index < 0) return nullptr;
  // The node hands out a const body, but the editor changes it through this pointer.
  return const_cast<GeometryBody*>(gnode->getBody(static_cast<size_t>(index)));
}

float CItemInterface::getBodyDistance(GeometryNode* gnode, int32_t index) {
  if (!CheckGeometry(gnode) || index < 0) return 0.0f;
  // The node's value is a squared distance while setBody is given the plain one, so 2500 is
  // reported as 50. Leaving out the root would push the range outwards each time a distance is
  // read and set again.
  return std::sqrt(gnode->getLodDistance(static_cast<size_t>(index)));
}

void CItemInterface::setBodyDistance(GeometryNode* gnode, int32_t index, float distance) {
  // The node keeps each body once: it leaves its place and comes back with the new distance.
  const Pointer<GeometryBody> body(getBody(gnode, index));
  // Checked before anything is removed, so a bad index leaves the node as it was. The Pointer
  // above keeps the body alive while it is out of the node.
  if (!body) return;
  gnode->removeBody(index);
  gnode->setBody(body.get(), distance, index);
}

const char16_t* CItemInterface::getBodyName(GeometryBody* body) { return CheckBody(body) ? body->getName() : nullptr; }

const char16_t* CItemInterface::getVerticesName(GeometryBody* body) {
  return CheckBody(body) && body->vertices ? body->vertices->getName() : nullptr;
}

const char16_t* CItemInterface::getShaderParametersSetName(GeometryBody* body) {
  return CheckBody(body) && body->parameters ? body->parameters->getName() : nullptr;
}

const char16_t* CItemInterface::getShaderName(GeometryBody* body) {
  return CheckBody(body) && body->shader ? body->shader->getName() : nullptr;
}

int32_t CItemInterface::getClothParamsCount(GeometryBody* body) {
  return CheckBody(body) && body->vertices ? static_cast<int32_t>(body->vertices->clothParams().size()) : 0;
}

int32_t CItemInterface::getTextureSlotsCount() { return kTextureSlots; }

const char16_t* CItemInterface::getTextureNameBySlotName(GeometryBody* body, const char16_t* slotName) {
  return getTextureName(body, TextureSlotFromEditorName(slotName));
}

const char16_t* CItemInterface::getTextureName(GeometryBody* body, int32_t slot) {
  if (!CheckBody(body) || !body->parameters) return nullptr;
  // Also covers slot numbers that getTextureNameBySlotName derives from a slot name.
  if (slot < 0 || slot >= kTextureSlots) return nullptr;
  // The texture object's own name wins; the name stored for the stage is the fallback when there
  // is no texture or it is unnamed. Either way the text belongs to the body's data, so callers
  // should copy it if they need it after the texture changes.
  if (const Texture* texture = body->parameters->getTexture(slot); texture != nullptr && texture->getName() != nullptr) {
    return texture->getName();
  }
  const std::u16string& name = body->parameters->stageTexture(slot);
  return name.empty() ? nullptr : name.c_str();
}

float CItemInterface::getGlossValue(GeometryBody* body) { return CheckBody(body) ? body->glossValue : 0.0f; }

void CItemInterface::setGlossValue(GeometryBody* body, float value) {
  if (CheckBody(body)) body->glossValue = value;
}

void CItemInterface::setTexture(GeometryBody* body, const char16_t* slotName, const char16_t* fileName) {
  if (!CheckBody(body) || !body->parameters || fileName == nullptr) return;
  // Narrow names are kept to the length the texture loaders take.
  std::string narrow = toNarrowTemp(fileName);
  // A longer name is cut, not refused: 300 characters become the first 259.
  if (narrow.size() > 259) narrow.resize(259);
  body->parameters->SetTexture(narrow.c_str(), TextureSlotFromEditorName(slotName), 0);
}

void CItemInterface::reserved(GeometryBody*, const char16_t*) {}

bool CItemInterface::setShader(GeometryBody* body, const char16_t* name) {
  if (!CheckBody(body) || name == nullptr) return false;
  // A shader the engine already knows by this name is used first, and the file is tried only when
  // that fails. The casts also turn an object of another type into null.
  Shader* shader = dynamic_cast<Shader*>(
      crv::EngineServices::callHeld<&crv::EngineServices::getShaderByName>(u"getShaderByName(pName)", name));
  if (shader == nullptr)
    shader = dynamic_cast<Shader*>(
        crv::EngineServices::callHeld<&crv::EngineServices::loadShaderFromFile>(u"loadShaderFromFile(pName)", name));
  // The body is not touched before this point, so on failure it keeps its present shader.
  if (shader == nullptr) return false;
  body->setShader(shader);
  return true;
}

// ---- Priorities ----

int32_t CItemInterface::getRenderPriorityLevelsCount() { return kRenderPriorityLevels; }

const char* CItemInterface::getRenderPriorityLevelName(int32_t level) {
  if (const char* name = RenderPriorityShortName(level)) return name;
  crvLogOutput(u"false && \"CItemInterface::getRenderPriorityLevelName: invalid rendeer priority level\"");
  return kInvalidPriorityName;
}

const char* CItemInterface::getRenderPriorityLevelIdentifier(int32_t level) {
  if (const char* name = RenderPriorityIdentifier(level)) return name;
  crvLogOutput(u"false && \"CItemInterface::getRenderPriorityLevelName: invalid rendeer priority level\"");
  return kInvalidPriorityName;
}

void CItemInterface::setBodyRenderPriorityLevel(GeometryBody* body, int32_t level) {
  if (!CheckBody(body)) return;
  if (level < 0 || level >= kRenderPriorityLevels) {
    crvLogOutput(
        u"level >= 0 && level < EN_PRIOR_TOTAL && \"CItemInterface::setBodyRenderPriorityLevel: invalid rendeer "
        u"priority level\"");
  }
  body->setPriority(level);
}

int32_t CItemInterface::getBodyRenderPriorityLevel(GeometryBody* body) { return CheckBody(body) ? body->priority : 0; }

bool CItemInterface::hasTwoUVSets(GeometryBody* body) {
  return CheckBody(body) && body->vertices && (body->vertices->streamFormat() & VertexStreams::kUV2) != 0;
}

// ---- Damage levels ----

int32_t CItemInterface::getDamageLevel() {
  const DamagingItemLeveled* leveled = Leveled(m_item.get());
  // 0 also stands for an item without damage levels; getDamageLevelsCount tells the two apart,
  // being 0 for such an item.
  return leveled != nullptr ? leveled->currentLevel() : 0;
}

int32_t CItemInterface::getDamageLevelsCount() {
  const DamagingItemLeveled* leveled = Leveled(m_item.get());
  return leveled != nullptr ? static_cast<int32_t>(leveled->levels().size()) : 0;
}

float CItemInterface::getPercentsMax(int32_t level) {
  const DamagingItemLeveled* leveled = Leveled(m_item.get());
  return leveled != nullptr ? leveled->getPercentsMax(level) : 0.0f;
}

const char16_t* CItemInterface::getLevelItemName(int32_t level) {
  const DamagingItemLeveled* leveled = Leveled(m_item.get());
  return leveled != nullptr ? leveled->getItemName(level) : nullptr;
}

void CItemInterface::selectDamageLevel(int32_t level) {
  DamagingItemLeveled* leveled = Leveled(m_item.get());
  // Without the level test, choosing the current level would deal the item damage for nothing.
  if (leveled == nullptr || level == leveled->currentLevel()) return;
  // Together with the halving below this aims at the middle of the level's range, clear of both
  // borders. With maxima of 30 and 60, level 1 gets (30 + 60) * 0.5 = 45 and level 0 gets 30 * 0.5
  // = 15. Level 0 has no level below it, so its range starts at 0.
  const float v = level == 0 ? getPercentsMax(0) : getPercentsMax(level - 1) + getPercentsMax(level);
  // The damage lands at the item's own place; only its percentage picks the level.
  leveled->notifyDamage(leveled->getTransform().translation, 0.0f, 0.0f, v * 0.5f);
}

void CItemInterface::swapLevelsItems(int32_t level1, int32_t level2) {
  // Like the two setters below, does nothing and reports nothing when the item is not levelled;
  // the level numbers are passed on unchecked.
  if (DamagingItemLeveled* leveled = Leveled(m_item.get())) leveled->swapLevelsItems(level1, level2);
}

void CItemInterface::setDamageNotVizibleState(int32_t level, float percents) {
  if (DamagingItemLeveled* leveled = Leveled(m_item.get())) leveled->setDamageNotVizibleState(level, percents);
}

void CItemInterface::setPercentsMax(int32_t level, float value) {
  if (DamagingItemLeveled* leveled = Leveled(m_item.get())) leveled->setPercentsMax(level, value);
}

}  // namespace crv
