/*
 * Keeps billboards in lists keyed by type and texture, where each list owns one global scene node
 * with one body. addBillboard finds or creates the list and returns an id, and the other calls
 * find the record again by searching the lists for that id. Changes touch only the records; the
 * vertices follow when the frame event reaches updateVisible, which culls each record against the
 * camera's side planes and rewrites every list's buffer. Water decals also share one water level,
 * which is applied when they are placed and again whenever the level is refreshed.
 */
#include "engine/Vegetation/crvBillboardFactory.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Archive/EngineArchive.h"
#include "engine/Core/ClassIds.h"
#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Renderer/SharedResources.h"
#include "engine/Scene/Camera1.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Core/ScriptReader.h"
#include "zorez/Text/kvString.h"

namespace crv {

namespace {

constexpr int32_t kEngineFlagsChanged = 18;
constexpr uint32_t kWaterPassAOffFlag = 64;
constexpr float kListLodDistance = 10000.0f;
constexpr float kWorldExtent = 1000000.0f;
// Parameter set names are cut to this many characters.
constexpr size_t kMaxSetName = 63;
// Forest billboards keep their angle for turns smaller than this.
constexpr float kSmallestForestTurn = 0.001f;
// Rays whose direction is this close to a billboard's plane are skipped in picking, which keeps
// the division by that component away from zero.
constexpr float kParallel = 0.0001f;

// Null for an unknown type makes getOrCreateList fail, and addBillboard then answers 0.
const char16_t* ShaderOf(int32_t type) {
  switch (type) {
    case crvBillboardFactory::kForest:
      return u"data\\shaders\\forest_bb.fx";
    case crvBillboardFactory::kWaterDecal:
      return u"water_decal.msd";
    default:
      return nullptr;
  }
}

float LargerHalf(float width, float height) { return std::max(width, height) * 0.5f; }

crvVec3 Unit(const crvVec3& v) {
  const float length = std::sqrt(v.dot(v));
  // A zero vector comes back unchanged instead of being divided by its length.
  return length != 0.0f ? v * (1.0f / length) : v;
}

// v turned about the unit axis k by a (right-hand rule).
crvVec3 Rotate(const crvVec3& k, float a, const crvVec3& v) {
  const float c = std::cos(a);
  const float s = std::sin(a);
  return v * c + k.cross(v) * s + k * (k.dot(v) * (1.0f - c));
}

}  // namespace

// ---- Body and node ----

BillboardGeometryBody::BillboardGeometryBody() {
  setType(CRV_BILLBOARD);
  setPriority(kPriority);
}

// A list with no visible billboard has zero used triangles and so offers no body, as does a
// disabled or forgotten factory.
const GeometryBody* BillboardGeometryNode::bodyFor(const Camera1* camera) const {
  if (m_factory == nullptr || !m_factory->enabled()) return nullptr;
  const GeometryBody* first = getBody(0);
  if (first == nullptr || !first->vertices || first->vertices->getUsedTriangles() == 0) return nullptr;
  return GeometryNode::bodyFor(camera);
}

// ---- Key ----

void crvBillboardFactory::BBType::serialize(kv::Archive& ar) {
  if (!ar.Failed()) ar.Unnamed(name);
  archive::enumMember(ar, kind);
}

bool crvBillboardFactory::BBTypeCmp::operator()(const BBType& a, const BBType& b) const {
  // The type decides first; names matter only within one type. Names differing only in letter case
  // give equal keys, so their billboards share one list.
  if (a.kind != b.kind) return a.kind < b.kind;
  // Both lower-cased by the framework's case tables, then compared unit by unit.
  kv::kvString left(a.name);
  kv::kvString right(b.name);
  left.MakeLower();
  right.MakeLower();
  return static_cast<const std::u16string&>(left) < static_cast<const std::u16string&>(right);
}

// ---- Lists ----

void crvBillboardFactory::BBList::release() {
  billboards.clear();
  if (!node) return;
  // The node is reference counted and may outlive the list, so it drops its factory pointer before
  // leaving the scene.
  node->forgetFactory();
  if (SceneManager* scene = SceneManager::instance()) scene->removeGlobalGeometryNode(node.get());
  node = nullptr;
}

// Writes the billboards that pass the culling to the front of the buffer, six vertices each, and
// sets the used counts to match. Records are not changed, so a culled billboard can return in the
// next frame.
void crvBillboardFactory::BBList::rebuild(const BillboardPlane (&planes)[4]) {
  if (!node || node->bodies().empty()) return;
  GeometryBody& body = *node->bodies()[0];
  if (!body.vertices) {
    Pointer<Vertices> made(NewVertices());
    if (!made) return;
    body.setVertices(made.get());
  }
  Vertices& vertices = *body.vertices;
  if (billboards.empty()) {
    // Zero counts are needed here: otherwise the billboards drawn last would remain visible after
    // the final one was removed.
    vertices.setUsedVertices(0);
    vertices.setUsedTriangles(0);
    return;
  }
  // Room is made for all records, visible or not, so the loop can't write past the end whatever
  // the culling decides.
  vertices.setVerticesQuantity(static_cast<int32_t>(6 * billboards.size()), false);
  if (vertices.positionSets() == 0) {
    vertices.addPositionsSet();
    for (int32_t i = 0; i < 3; ++i) vertices.addUVsSet();
  }
  crvVec3* positions = vertices.editPosition(0);
  crvVec2* texture = vertices.editUV(0);
  crvVec2* corners = vertices.editUV(1);
  crvVec2* turns = vertices.editUV(2);
  if (positions == nullptr || texture == nullptr || corners == nullptr || turns == nullptr) return;
  int32_t written = 0;
  for (const BillboardRecord& record : billboards) {
    const bool outside = std::any_of(std::begin(planes), std::end(planes), [&record](const BillboardPlane& plane) {
      // The planes face outwards, so a positive distance lies outside. With radius 2, a centre 3
      // beyond a plane is skipped, while one 1 beyond it still reaches into view and is kept.
      return record.radius < plane.n.dot(record.position) + plane.d;
    });
    if (outside) continue;
    // The index advances only for billboards that are kept, leaving no gaps: the third one kept
    // starts at vertex 12.
    const int32_t at = 6 * written++;
    const float w = record.width * record.scale * 0.5f;
    const crvVec2 uv[6] = {{record.u, record.v},
                           {record.u + record.du, record.v},
                           {record.u, record.v + record.dv},
                           {record.u, record.v + record.dv},
                           {record.u + record.du, record.v},
                           {record.u + record.du, record.v + record.dv}};
    crvVec2 corner[6];
    if (type == kForest) {
      const float h = record.height * record.scale;
      // Forest quads stand on their position while decals are centred on it. At scale 1, a 4 by 6
      // billboard spans -2 to 2 across in both cases, but 0 to 6 in height for the forest and -3
      // to 3 for a decal.
      const crvVec2 forest[6] = {{-w, h}, {w, h}, {-w, 0.0f}, {-w, 0.0f}, {w, h}, {w, 0.0f}};
      std::copy(std::begin(forest), std::end(forest), corner);
    } else {
      const float h = record.height * record.scale * 0.5f;
      const crvVec2 decal[6] = {{-w, -h}, {w, -h}, {-w, h}, {-w, h}, {w, -h}, {w, h}};
      std::copy(std::begin(decal), std::end(decal), corner);
    }
    for (int32_t i = 0; i < 6; ++i) {
      // All six vertices carry the same position; the corner offset and the sine and cosine of the
      // angle travel in the second and third UV sets.
      positions[at + i] = record.position;
      texture[at + i] = uv[i];
      corners[at + i] = corner[i];
      turns[at + i] = {record.sinAngle, record.cosAngle};
    }
  }
  vertices.setUsedVertices(6 * written);
  vertices.setUsedTriangles(2 * written);
}

// ---- Factory ----

crvBillboardFactory::crvBillboardFactory() { updateWaterLevel(); }

// Clearing takes the nodes out of the scene and cuts their pointers back to this factory.
crvBillboardFactory::~crvBillboardFactory() { clear(); }

void crvBillboardFactory::handleEvent(int32_t kind, int32_t /*subCommand*/, void* /*userData*/) {
  if (kind == EngineEvent::kFrameMoveSceneUpdated) {
    updateVisible();
  } else if (kind == kEngineFlagsChanged) {
    updateWaterLevel();
  }
}

crvBillboardFactory::BBList* crvBillboardFactory::getOrCreateList(int32_t type, const std::u16string& texture) {
  const BBType key{type, texture};
  // An existing list is returned before any shader is looked up. On the failing paths below
  // nothing has been added to the scene or the map yet.
  if (const auto found = m_lists.find(key); found != m_lists.end()) return found->second.get();
  const char16_t* shaderName = ShaderOf(type);
  if (shaderName == nullptr) return nullptr;
  Shader* shader = FindOrLoadShader(shaderName);
  if (shader == nullptr) return nullptr;

  std::u16string setName = u"BB_";
  for (char digit : std::to_string(type)) setName.push_back(static_cast<char16_t>(digit));
  setName += u"_";
  setName += texture;
  if (setName.size() > kMaxSetName) setName.resize(kMaxSetName);
  bool isNew = false;
  ShaderParametersSet* parameters = FindOrNewParametersSet(setName.c_str(), isNew);
  // The texture is bound only when the set is new; a set found under the same name keeps what it
  // has.
  if (parameters != nullptr && isNew) parameters->setTextureByName(texture.c_str(), 0);

  Pointer<BillboardGeometryNode> node(new BillboardGeometryNode(this));
  if (SceneManager* scene = SceneManager::instance()) scene->insertGlobalGeometryNode(node.get());
  Pointer<BillboardGeometryBody> body(new BillboardGeometryBody());
  body->setShader(shader);
  body->setShaderParametersSet(parameters);
  node->addBody(body.get(), kListLodDistance);
  // The node's bounds are huge, as visibility is decided for each billboard in rebuild.
  node->localVolume().setFromMinMax({-kWorldExtent, -kWorldExtent, -kWorldExtent},
                                    {kWorldExtent, kWorldExtent, kWorldExtent});

  auto list = std::make_unique<BBList>();
  list->type = type;
  list->node = node;
  // The map owns the list through a unique_ptr, so this pointer survives both the move and later
  // insertions, until clear.
  BBList* made = list.get();
  m_lists.emplace(key, std::move(list));
  return made;
}

// The new record gets no position here; setBillboardTransform supplies it. An answer of 0 means
// that no list could be made.
int32_t crvBillboardFactory::addBillboard(const BILLBOARD_INFO& info) {
  BBList* list = getOrCreateList(info.type, info.texture);
  if (list == nullptr) return 0;
  BillboardRecord record;
  record.width = info.width;
  record.height = info.height;
  record.u = info.uv[0];
  record.v = info.uv[1];
  record.du = info.uv[2];
  record.dv = info.uv[3];
  record.id = ++m_lastId;
  record.angle = info.rotation;
  record.sinAngle = std::sin(info.rotation);
  record.cosAngle = std::cos(info.rotation);
  record.heightOffset = info.heightOffset;
  // Half the larger side, before any scale: a 4 by 6 billboard gets radius 3.
  record.radius = LargerHalf(info.width, info.height);
  list->billboards.push_back(record);
  return record.id;
}

// A linear search through all lists. Either output may be null; on failure those given become null
// and -1.
bool crvBillboardFactory::findBillboard(int32_t id, BBList** list, int32_t* index) const {
  for (const auto& [key, entry] : m_lists) {
    const std::vector<BillboardRecord>& records = entry->billboards;
    for (size_t i = 0; i < records.size(); ++i) {
      if (records[i].id != id) continue;
      if (list != nullptr) *list = entry.get();
      if (index != nullptr) *index = static_cast<int32_t>(i);
      return true;
    }
  }
  if (list != nullptr) *list = nullptr;
  if (index != nullptr) *index = -1;
  return false;
}

BillboardRecord* crvBillboardFactory::find(int32_t id) const {
  BBList* list = nullptr;
  int32_t index = -1;
  if (!findBillboard(id, &list, &index)) return nullptr;
  // Points into the list's vector, so adding to or removing from that list can invalidate it.
  return &list->billboards[static_cast<size_t>(index)];
}

void crvBillboardFactory::setBillboardTransform(int32_t id, const crvVec3& position, float angle, float scale) {
  BBList* list = nullptr;
  int32_t index = -1;
  if (!findBillboard(id, &list, &index)) return;
  BillboardRecord& record = list->billboards[static_cast<size_t>(index)];
  const bool decal = list->type == kWaterDecal;
  record.position = position;
  // Decals ignore the caller's height: at water level 10 with a height offset of 0.5, y becomes
  // 10.5.
  if (decal) record.position.y = m_waterLevel;
  record.position.y += record.heightOffset;
  // A forest billboard given an angle below the threshold, 0 included, keeps its earlier one; a
  // decal takes any angle.
  if (decal || std::fabs(angle) >= kSmallestForestTurn) record.angle = angle;
  record.sinAngle = std::sin(record.angle);
  record.cosAngle = std::cos(record.angle);
  record.scale = scale;
  // Computed from the unscaled sides, so repeated calls don't compound the scale.
  record.radius = scale * LargerHalf(record.width, record.height);
}

void crvBillboardFactory::getBillboardTransform(int32_t id, crvVec3* position, float* angle, float* scale) const {
  const BillboardRecord* record = find(id);
  if (record == nullptr) return;
  // The offset is taken off again, so a forest billboard returns the height it was given and a
  // decal the water level. For an unknown id the outputs stay untouched.
  if (position != nullptr) *position = {record->position.x, record->position.y - record->heightOffset, record->position.z};
  if (angle != nullptr) *angle = record->angle;
  if (scale != nullptr) *scale = record->scale;
}

float crvBillboardFactory::getBillboardRadius(int32_t id) const {
  const BillboardRecord* record = find(id);
  return record != nullptr ? record->radius : 1.0f;
}

void crvBillboardFactory::removeBillboard(int32_t id) {
  BBList* list = nullptr;
  int32_t index = -1;
  if (!findBillboard(id, &list, &index)) return;
  // Later records move down by one, so indices from findBillboard go stale while ids stay valid.
  list->billboards.erase(list->billboards.begin() + index);
}

void crvBillboardFactory::pickBillboards(const crvVec3& origin, const crvVec3& direction,
                                         std::vector<int32_t>& ids) const {
  ids.clear();
  crvMat34 camera;
  if (Renderer::pRenderer != nullptr) Renderer::pRenderer->getCameraTransformation(camera);
  const crvVec3& right = camera.x;
  const crvVec3& up = camera.y;
  const crvVec3& forward = camera.z;
  for (const auto& [key, list] : m_lists) {
    for (const BillboardRecord& record : list->billboards) {
      bool hit = false;
      if (list->type == kForest) {
        const float facing = forward.dot(direction);
        if (std::fabs(facing) < kParallel) continue;
        // Meets the ray with the plane through the billboard's position that faces the camera. A
        // negative t lies behind the origin.
        const float t = (forward.dot(record.position) - forward.dot(origin)) / facing;
        if (t < 0.0f) continue;
        const crvVec3 h = origin + direction * t - record.position;
        const float across = right.dot(h);
        const float along = up.dot(h);
        const float w = record.width * record.scale;
        hit = -w <= across && across <= w && 0.0f <= along && along <= record.height * record.scale;
      } else {
        if (!(std::fabs(direction.y) > kParallel)) continue;
        // Decals lie flat, so the ray is met with a horizontal plane: from y = 10 with direction y
        // = -2, a decal at 0 gives t = 5.
        const float t = (record.position.y - origin.y) / direction.y;
        if (t < 0.0f) continue;
        const crvVec3 h = origin + direction * t - record.position;
        // Squared lengths avoid a root. With radius 3, a point 2 away hits (4 < 9) and one exactly
        // 3 away does not.
        hit = h.dot(h) < record.radius * record.radius;
      }
      if (hit) ids.push_back(record.id);
    }
  }
}

int32_t crvBillboardFactory::runBillboardScript(const char16_t* file) {
  auto* vm = dynamic_cast<ScriptReader*>(ScriptingEngine::pScrEng);
  if (vm == nullptr) {
    crvLogOutput(u"ScriptingEngine::pScrEng&&\"NULL poiner for \"\"ExecuteFile(pName)\"\" \"");
    return -1;
  }
  // A number an earlier file left behind is no answer for this one.
  vm->ExecuteStringA("billboard = nil");
  vm->ExecuteFile(file);
  // The script answers through the global billboard. Without a number there the result is -1, and
  // a fraction is cut, so 7.9 gives 7.
  return static_cast<int32_t>(vm->getNumber("billboard", -1.0f));
}

void crvBillboardFactory::clear() {
  // Each list must release its node before the map drops it, or the scene would keep the node.
  for (auto& [key, list] : m_lists) list->release();
  m_lists.clear();
}

void crvBillboardFactory::updateWaterLevel() {
  // Without an engine there is no water: the decals lie at 0.
  m_waterLevel = Renderer::pRenderer != nullptr ? Renderer::pRenderer->water().height : 0.0f;
  if (EngineServices::running != nullptr && EngineServices::running->checkDebugFlag(kWaterPassAOffFlag))
    m_waterLevel += kWaterPassOffLift;
  for (auto& [key, list] : m_lists) {
    if (list->type != kWaterDecal) continue;
    // The height is rebuilt from level and offset, not shifted by the change, so repeated updates
    // don't drift.
    for (BillboardRecord& record : list->billboards) record.position.y = m_waterLevel + record.heightOffset;
  }
}

void crvBillboardFactory::sidePlanes(const crvMat34& world, float left, float right, float bottom, float top,
                                     float nearZ, BillboardPlane (&planes)[4]) {
  const crvVec3& x = world.x;
  const crvVec3& y = world.y;
  const crvVec3& p = world.translation;
  const crvVec3 upAxis = Unit(y);
  const crvVec3 downRightAxis = Unit(x) * -1.0f;
  const crvVec3 normals[4] = {Rotate(upAxis, std::atan(left / nearZ), x * -1.0f),
                              Rotate(upAxis, std::atan(right / nearZ), x),
                              Rotate(downRightAxis, std::atan(bottom / nearZ), y * -1.0f),
                              Rotate(downRightAxis, std::atan(top / nearZ), y)};
  // This d makes n·p + d zero at the camera's position, which lies on all four planes.
  for (int32_t i = 0; i < 4; ++i) planes[i] = {normals[i], -normals[i].dot(p)};
}

void crvBillboardFactory::updateVisible() {
  if (!m_enabled) return;
  Renderer* renderer = Renderer::pRenderer;
  Camera1* camera = renderer != nullptr ? renderer->getCurrentCamera() : nullptr;
  // Without a camera the buffers keep the vertices of the last rebuild.
  if (camera == nullptr) return;
  if (camera->orthographic()) crvLogOutput(u"!pCamera->IsOrtogonal()");
  const Camera1::ProjectionBounds bounds = camera->getProjectionBounds();
  BillboardPlane planes[4];
  sidePlanes(camera->getWorldTransformation(), bounds.left, bounds.right, bounds.bottom, bounds.top, bounds.nearZ,
             planes);
  for (auto& [key, list] : m_lists) list->rebuild(planes);
}

}  // namespace crv
