/*
 * Turns calls on the display controllers into calls on one engine item controller, the item it
 * holds or an engine service. The display side keeps a borrowed pointer, and the engine side holds
 * a link back as user data; construction and loading set that link, hand-over and destruction
 * clear it. Calls test the pointer or the item first and fall back to a neutral answer. The
 * template bodies are compiled here for four interfaces, and two free functions release an engine
 * controller or find the one behind a BaseController.
 */
#include "dsp/Controllers/CrvController.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Archive/EngineArchive.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Renderer/AnimationClips.h"
#include "engine/Renderer/AnimationSequenceTypeInfo.h"
#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/ShaderParametersSet.h"
#include "engine/Scene/ControlPointController.h"
#include "engine/Scene/ControlPointItem.h"
#include "engine/Scene/DamagingItemLeveled.h"
#include "engine/Scene/GeomNodeCollector.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/ItemController.h"
#include "engine/Scene/ItemControllersManager.h"
#include "engine/Scene/NodeFunctionNames.h"
#include "engine/Scene/Nodes.h"
#include "engine/Scene/PhantomItem.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/crvPhantomCursorNode.h"
#include "engine/Scene/crvProjectedSprite.h"
#include "zorez/Archive/Archive.h"

namespace dsp {
namespace {

// The last node-function code an item keeps a list for.
constexpr int32_t kLastFunction = static_cast<int32_t>(crv::FN_TOTAL) - 1;

// Weapon 0 and negative numbers pick the first list, and every number from 1 up picks the second:
// weapon 5 uses the same list as weapon 1. GunList splits them the same way, so a weapon's tower
// and gun stay paired.
uint32_t TowerList(int32_t weapon) { return weapon <= 0 ? crv::FN_GUNTOWER0 : crv::FN_GUNTOWER1; }
uint32_t GunList(int32_t weapon) { return weapon <= 0 ? crv::FN_ROTATEGUN0 : crv::FN_ROTATEGUN1; }

crv::GeometryNode::Colour ToColour(const ControllerColor& c) { return {c.r, c.g, c.b, c.a}; }
ControllerColor FromColour(const crv::GeometryNode::Colour& c) { return {c.r, c.g, c.b, c.a}; }

// Alpha sits in the top byte but comes last in the result: 0x80FF0000 gives r = 1, g = 0, b = 0
// and a = 128 / 255, about 0.50.
crv::GeometryNode::Colour ArgbColour(uint32_t argb) {
  return {static_cast<float>((argb >> 16) & 0xFFu) / 255.0f, static_cast<float>((argb >> 8) & 0xFFu) / 255.0f,
          static_cast<float>(argb & 0xFFu) / 255.0f, static_cast<float>((argb >> 24) & 0xFFu) / 255.0f};
}

// A direction of item space in world space.
crvVec3 ToWorld(const crv::ItemController& controller, const crvVec3& local) {
  // Sums the rows weighted by the local components and leaves the translation out, because a
  // direction must not change with the item's place. Any scale in the rows carries over into the
  // length of the result.
  const crvMat34& t = controller.getTransform();
  return t.x * local.x + t.y * local.y + t.z * local.z;
}

}  // namespace

template <class T>
CrvController<T>::CrvController(crv::ItemController* controller) : m_pItemController(controller) {
  // The this-> is needed: the member comes from a base that depends on T, and a plain name would
  // not be looked up there.
  this->m_nOwnerTag = 0;
  // Stored as a BaseController pointer, the same type Serialize stores after a load, so a reader
  // of the user data can cast back in one way for every T.
  if (controller != nullptr) controller->setUserData(static_cast<BaseController*>(this));
}

template <class T>
CrvController<T>::~CrvController() {
  if (m_pItemController == nullptr) return;
  // The link back is cleared before the removal starts, so that nothing running during it can
  // reach this half-destroyed object through the user data.
  m_pItemController->setUserData(nullptr);
  ReleaseEngineController(m_pItemController, true, false);
  m_pItemController = nullptr;
}

// After this the destructor finds null and removes nothing, so the caller takes over the duty to
// give the engine controller back, for instance through ReleaseEngineController. A second call
// returns null.
template <class T>
crv::ItemController* CrvController<T>::ReleaseItemController() {
  crv::ItemController* controller = m_pItemController;
  if (controller != nullptr) controller->setUserData(nullptr);
  m_pItemController = nullptr;
  return controller;
}

// Folds two cases into one null, no engine controller and a controller without an item, so the
// methods that work on the item need a single test.
template <class T>
crv::Item* CrvController<T>::Item() const {
  return m_pItemController != nullptr ? m_pItemController->getItem() : nullptr;
}

// ---- BaseController ----

template <class T>
void CrvController<T>::SetRadius(float radius) {
  if (m_pItemController != nullptr) m_pItemController->setSelectionRadius(radius);
}

template <class T>
float CrvController<T>::GetRadius() {
  return m_pItemController != nullptr ? m_pItemController->getSelectionRadius() : 0.0f;
}

template <class T>
void CrvController<T>::SetSelected(bool show, uint32_t color) {
  if (m_pItemController != nullptr) m_pItemController->setSelection(show, color);
}

template <class T>
void CrvController<T>::SetPosition2D(float a, float b, float heading, int32_t /*unused*/) {
  if (m_pItemController == nullptr) return;
  // The models face their +z. A display heading pi/2 - h must point that axis along the logic
  // direction (cos h, sin h), which stands at engine (x, z) = (cos h, sin h): the forward row is
  // (sin heading, 0, cos heading), the turn the engine's own turning nodes make. The transposed
  // rows would show every unit mirrored across the logic y axis, facing away from where it goes.
  const float c = std::cos(heading);
  const float s = std::sin(heading);
  // The rows come from the heading alone, with a level up row, so an earlier tilt is not carried
  // over. Heading 0 gives the identity rows; heading pi/2 gives the forward row (1, 0, 0), which
  // is engine +x.
  crvMat34 t;
  t.x = {c, 0.0f, -s};
  t.y = {0.0f, 1.0f, 0.0f};
  t.z = {s, 0.0f, c};
  // The first coordinate becomes engine z and the second engine x, with the height looked up on
  // the map at that spot: a = 10, b = 4 gives (4, height at (4, 10), 10). GetPosition2D swaps them
  // back in the same way.
  t.translation = {b, corvidEngGetPointMapHeight(b, a), a};
  m_pItemController->placeAt(t);
}

template <class T>
void CrvController<T>::GetPosition2D(float* a, float* b) {
  if (m_pItemController == nullptr) return;
  const crvVec3& p = m_pItemController->getTransform().translation;
  if (a != nullptr) *a = p.z;
  if (b != nullptr) *b = p.x;
}

// Reads back the heading SetPosition2D put in: the angle from engine +z to the forward row seen
// from above, greater than -pi and at most pi. Forward (1, 0, 0) gives acos(0) = pi/2; (-1, 0, 0)
// has the same acos but a negative x, so it gives -pi/2.
template <class T>
float CrvController<T>::GetDirection() {
  if (m_pItemController == nullptr) return 0.0f;
  const crvVec3& f = m_pItemController->getTransform().z;
  // A unit forward row that points almost straight up or down has no usable heading. Leaving here
  // also keeps the division below away from a length near zero.
  if (f.y * f.y >= 0.99999976f) return 0.0f;
  // Rounding can push the quotient just past 1 or -1, where acos would give NaN; the clamp
  // prevents that.
  const float h = std::acos(std::clamp(f.z / std::sqrt(f.x * f.x + f.z * f.z), -1.0f, 1.0f));
  // Float noise in the rows of a half turn must not read back as -pi.
  return f.x < 0.0f && h < std::numbers::pi_v<float> ? -h : h;
}

template <class T>
void CrvController<T>::SetLandOrientation(int32_t mode) {
  if (m_pItemController != nullptr) m_pItemController->setLandOrientationType(mode);
}

template <class T>
int32_t CrvController<T>::GetLandOrientation() {
  return m_pItemController != nullptr ? m_pItemController->getLandOrientationType() : 0;
}

// Expects nine floats, row by row, with the forward row last in r[6] to r[8]. Just the null
// pointer is tested, so the caller must supply all nine.
template <class T>
void CrvController<T>::SetRotation(const float* r) {
  if (m_pItemController == nullptr || r == nullptr) return;
  crvMat33 rotation;
  rotation.x = {r[0], r[1], r[2]};
  rotation.y = {r[3], r[4], r[5]};
  rotation.z = {r[6], r[7], r[8]};
  m_pItemController->setPlacementRotation(rotation);
}

// Gives the address of the first float in the engine's own transform, not of a copy. The values
// can change under the caller, who must copy what has to last; GetPosition and GetTransform hand
// out the same storage.
template <class T>
const float* CrvController<T>::GetRotation() {
  if (m_pItemController == nullptr) return nullptr;
  return &m_pItemController->getTransform().x.x;
}

// Takes engine coordinates as they stand: unlike SetPosition2D it swaps no axes and looks up no
// map height.
template <class T>
void CrvController<T>::SetPosition(const crvVec3* position) {
  if (m_pItemController != nullptr && position != nullptr) m_pItemController->setPosition(*position);
}

template <class T>
const crvVec3* CrvController<T>::GetPosition() {
  return m_pItemController != nullptr ? &m_pItemController->getTransform().translation : nullptr;
}

template <class T>
void CrvController<T>::SetTransform(const crvMat34* transform) {
  if (m_pItemController != nullptr && transform != nullptr) m_pItemController->placeAt(*transform);
}

template <class T>
const crvMat34* CrvController<T>::GetTransform() {
  return m_pItemController != nullptr ? &m_pItemController->getTransform() : nullptr;
}

template <class T>
const crvMat34* CrvController<T>::GetItemTransform() {
  return GetTransform();
}

template <class T>
void CrvController<T>::SetScale(float k) {
  if (m_pItemController != nullptr) m_pItemController->setScale(k);
}

template <class T>
bool CrvController<T>::HasNode(int32_t function, int32_t index) {
  crv::Item* item = Item();
  if (item == nullptr || index < 0) return false;
  // The code is pulled into the range 1 to kLastFunction, so 0 or a negative code asks about list
  // 1 instead of failing. A negative index is refused above, since the cast to size_t would turn
  // it into a huge number.
  return item->getFunctionNode(static_cast<uint32_t>(std::clamp(function, 1, kLastFunction)),
                               static_cast<size_t>(index)) != nullptr;
}

// Without an engine controller out keeps its old contents, and nothing tells the caller so; fill
// it beforehand where that case can occur.
template <class T>
void CrvController<T>::GetNodeWorldTransformation(crvMat34* out, int32_t function, int32_t index) {
  if (m_pItemController == nullptr || out == nullptr) return;
  m_pItemController->getNodeWorldTransformation(*out, function, index);
}

template <class T>
const crvMat34* CrvController<T>::GetNodeLocalTransformation(int32_t function, int32_t index) {
  if (m_pItemController == nullptr) return nullptr;
  return &m_pItemController->getNodeLocalTransformation(function, index);
}

template <class T>
bool CrvController<T>::HasGeometry() {
  crv::Item* item = Item();
  return item != nullptr && item->collector() != nullptr && item->collector()->entryCount() > 0;
}

template <class T>
void CrvController<T>::AttachBox(float dx, float dy, float dz, uint32_t color) {
  if (m_pItemController != nullptr) m_pItemController->insertBoxNode(dx, dy, dz, color);
}

// The result is out itself whether or not it was filled, so a non-null return is no sign of
// success.
template <class T>
crvVec3* CrvController<T>::GetScreenPosition(crvVec3* out) {
  if (m_pItemController != nullptr && out != nullptr) m_pItemController->getScreenPosition(*out);
  return out;
}

template <class T>
void CrvController<T>::PlayEffect(int32_t effect, int32_t param, float startTime) {
  if (m_pItemController == nullptr || effect < 0) return;
  const float now = corvidEngGetGameTime();
  // A start time of exactly 0 means now; any other value is passed on unchanged. Here param
  // shrinks to yes or no, while PlayEffectNow hands the number through and reports the outcome.
  m_pItemController->playEffectAt(effect, param != 0, now, startTime == 0.0f ? now : startTime, nullptr);
}

template <class T>
void CrvController<T>::Serialize(kv::Archive& ar) {
  ar.BaseClass<T>(*this);
  crv::archive::crossReference(ar, m_pItemController);
  // A controller made for loading starts from the default constructor, which has nothing to link,
  // so the link back is made here. It has to follow the cross reference, which fills the pointer,
  // and is left out when the reference was empty.
  if (ar.IsLoading() && m_pItemController != nullptr) {
    m_pItemController->setUserData(static_cast<BaseController*>(this));
  }
}

template <class T>
void CrvController<T>::SetWaitAnimation(bool wait) {
  if (crv::Item* item = Item()) item->SetBoolProperty("WaitAnimation", wait);
}

// Both colours or nothing: a single null pointer cancels the call. Highlight differs, as it
// replaces a null with a default colour and goes on.
template <class T>
void CrvController<T>::SetColors(const ControllerColor* a, const ControllerColor* b) {
  crv::Item* item = Item();
  if (item == nullptr || a == nullptr || b == nullptr) return;
  const crv::GeometryNode::Colour first = ToColour(*a);
  const crv::GeometryNode::Colour second = ToColour(*b);
  item->setMaterialColors(&first, &second);
}

// Either pointer may be null when the caller wants one colour. The outputs are written after the
// item has answered, so on false they keep their old values.
template <class T>
bool CrvController<T>::GetColors(ControllerColor* a, ControllerColor* b) {
  crv::Item* item = Item();
  if (item == nullptr) return false;
  crv::GeometryNode::Colour first;
  crv::GeometryNode::Colour second;
  if (!item->getMaterialColors(&first, &second)) return false;
  if (a != nullptr) *a = FromColour(first);
  if (b != nullptr) *b = FromColour(second);
  return true;
}

template <class T>
void CrvController<T>::Highlight(const ControllerColor* a, const ControllerColor* b, bool restore) {
  crv::Item* item = Item();
  if (item == nullptr) return;
  // Null does not cancel the call but stands for a value-initialised colour, so a caller that just
  // wants to restore need not make up colours.
  const crv::GeometryNode::Colour first = a != nullptr ? ToColour(*a) : crv::GeometryNode::Colour{};
  const crv::GeometryNode::Colour second = b != nullptr ? ToColour(*b) : crv::GeometryNode::Colour{};
  item->setHighlight(&first, &second, restore);
}

template <class T>
void CrvController<T>::GetBoundingBox(crvVec3* min, crvVec3* max, bool local) {
  crv::Item* item = Item();
  if (item == nullptr || min == nullptr || max == nullptr) return;
  crvVec3 low;
  crvVec3 high;
  // The item-space box is fetched in both cases; for a world box it is the input to the corner
  // loop below.
  item->getBoundingBox(&low, &high, true);
  if (local) {
    *min = low;
    *max = high;
    return;
  }
  // The eight corners through the item's transform.
  const crvMat34& t = item->getTransform();
  // Marks that no corner has been taken yet. The first one sets both bounds, since starting from
  // zero would pull the world origin into the box, and starting from the caller's values would mix
  // in old data.
  bool first = true;
  for (int corner = 0; corner < 8; ++corner) {
    // Each bit of the counter picks low or high on one axis: corner 5, binary 101, is high x, low
    // y, high z. All eight are needed because a turn can make any of them the outermost. The
    // result can be larger than the model: a 2 by 2 square turned by 45 degrees about the up axis
    // spans about 2.83 each way.
    const crvVec3 p{(corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y, (corner & 4) ? high.z : low.z};
    const crvVec3 w = t.transform(p);
    if (first) {
      *min = w;
      *max = w;
      first = false;
      continue;
    }
    *min = {std::min(min->x, w.x), std::min(min->y, w.y), std::min(min->z, w.z)};
    *max = {std::max(max->x, w.x), std::max(max->y, w.y), std::max(max->z, w.z)};
  }
}

template <class T>
void CrvController<T>::SetNodeWorldTransformation(const crvMat34* transform, int32_t function, int32_t index) {
  if (m_pItemController != nullptr && transform != nullptr) {
    m_pItemController->setNodeWorldTransformation(*transform, function, index);
  }
}

template <class T>
int32_t CrvController<T>::GetClothStateCount() {
  crv::Item* item = Item();
  return item != nullptr ? item->getVariantCount() : 0;
}

template <class T>
void CrvController<T>::SetClothState(int32_t state) {
  if (crv::Item* item = Item()) item->setVariant(state);
}

template <class T>
void CrvController<T>::SetTransparency(float alpha) {
  if (m_pItemController != nullptr) m_pItemController->setTransparency(alpha, 0);
}

template <class T>
void CrvController<T>::ChangeDistanceAlphaBlend(bool enable, float distance) {
  if (m_pItemController != nullptr) m_pItemController->setDistanceAlphaBlend(enable, distance);
}

template <class T>
void CrvController<T>::SetVisible(bool visible) {
  if (m_pItemController != nullptr) m_pItemController->setHidden(!visible);
}

// ---- Actor and unit vocabulary ----

template <class T>
void CrvController<T>::ReplaceItem(const char16_t* model) {
  crv::SceneManager* scene = crv::SceneManager::instance();
  if (m_pItemController == nullptr || model == nullptr || scene == nullptr) return;
  // The new item is made before the old one is touched, so a model that yields no item leaves the
  // present one in place.
  crv::Item* replacement = scene->createItem(model);
  if (replacement == nullptr) return;
  // The transform and user data must be read before removeItem, after which the old item may be
  // gone. Carrying them over keeps the new model in the same place and with the same link for code
  // that looks at the item's user data. With no old item the new one simply starts with its own
  // values.
  if (crv::Item* old = Item()) {
    replacement->setTransform(old->getTransform());
    replacement->setUserData(old->userData());
    scene->removeItem(old, false);
  }
  // Attached first and inserted second, so that the item already has its controller when it enters
  // the scene.
  m_pItemController->attachItem(replacement);
  scene->insertItem(replacement);
}

// Works on the present item, where ReplaceItem makes a new one and removes the old.
template <class T>
void CrvController<T>::ModifyItem(const char16_t* model) {
  crv::Item* item = Item();
  if (item != nullptr && model != nullptr) corvidEngModifyItem(item, model);
}

template <class T>
void CrvController<T>::SetFireRangeParams(float minRange, float maxRange, float fireSector) {
  if (m_pItemController != nullptr) m_pItemController->setFireRangeParams(minRange, maxRange, fireSector);
}

template <class T>
void CrvController<T>::ShowFireRange(bool show, uint32_t color) {
  if (m_pItemController != nullptr) m_pItemController->showFireRange(show, static_cast<int32_t>(color));
}

template <class T>
void CrvController<T>::AddFireRange(float minRange, float maxRange, float fireSector, uint32_t color) {
  if (m_pItemController != nullptr) {
    m_pItemController->setFireRange(minRange, maxRange, fireSector, static_cast<int32_t>(color));
  }
}

// The range is named by its colour alone, so pass the value given to AddFireRange. Both cast it to
// a signed number in the same way: 0xFF00FF00 becomes the same negative number on each side.
template <class T>
void CrvController<T>::RemoveFireRange(uint32_t color) {
  if (m_pItemController != nullptr) m_pItemController->removeFireRange(static_cast<int32_t>(color));
}

// Zero also stands for no item and for an item without a clip table. GetAnimationName and
// PlayAnimation lean on this: an index below the count proves that controller, item and table
// exist, so they use them without further null tests. Keep that true when changing what is
// counted.
template <class T>
int32_t CrvController<T>::GetAnimationCount() {
  crv::Item* item = Item();
  if (item == nullptr || item->animator().clipTable() == nullptr) return 0;
  return static_cast<int32_t>(item->animator().clipTable()->size());
}

template <class T>
const char16_t* CrvController<T>::GetAnimationName(int32_t index) {
  if (index < 0 || index >= GetAnimationCount()) return nullptr;
  const crv::AnimationSequenceTypeInfo* sequence =
      (*Item()->animator().clipTable())[static_cast<size_t>(index)].sequence();
  // The text belongs to the sequence's own name and is not copied. Null stands for a bad index, a
  // clip without a sequence and a sequence without a name.
  return sequence != nullptr && sequence->name ? sequence->name->c_str() : nullptr;
}

// No item answers -1, because 0 would read as the first animation.
template <class T>
int32_t CrvController<T>::GetCurrentAnimation() {
  crv::Item* item = Item();
  return item != nullptr ? item->getStateIndex() : -1;
}

// Looks at the front of the request queue alone. A request that waits, or is at the front but has
// not started, does not show its speed yet; until then the answer is the normal 1.0, as it is for
// an empty queue or no item.
template <class T>
float CrvController<T>::GetAnimationSpeed() {
  crv::Item* item = Item();
  if (item == nullptr || item->animator().empty()) return 1.0f;
  const crv::itemAnimator::Request& front = item->animator().queue().front();
  return front.started ? front.speed : 1.0f;
}

template <class T>
void CrvController<T>::PlayAnimation(int32_t index, bool immediately, float speed, float fade) {
  if (index < 0 || index >= GetAnimationCount()) return;
  // The engine call wants speed and fade before the flag, unlike this method's own order. Numbers
  // and bools convert silently, so a mix-up could still compile.
  m_pItemController->playAnimation(index, speed, fade, immediately);
}

template <class T>
void CrvController<T>::StopAnimation() {
  if (m_pItemController != nullptr) m_pItemController->stopAnimation();
}

template <class T>
void CrvController<T>::ResetAnimation() {
  if (m_pItemController != nullptr) m_pItemController->clearAnimations();
}

template <class T>
void CrvController<T>::SetAnimationSpeed(float speed) {
  if (m_pItemController != nullptr) m_pItemController->setAnimationSpeed(speed);
}

// Takes the angle from the first tower node's local transform, so the item's own heading is not
// part of it. The answer runs from 0 up to 2 pi, not signed as in GetDirection: forward (-1, 0, 0)
// gives acos(0) = pi/2, and the negative x turns it into 3 pi/2, about 4.71.
template <class T>
float CrvController<T>::GetWeaponYaw(int32_t weapon) {
  crv::Item* item = Item();
  crv::Node1* node = item != nullptr ? item->getFunctionNode(TowerList(weapon), 0) : nullptr;
  if (node == nullptr) return 0.0f;
  const crvVec3& f = node->localTransform().z;
  const float length = std::sqrt(f.x * f.x + f.z * f.z);
  // A tower row with no horizontal part has no yaw, and dividing by its length would give NaN.
  if (length == 0.0f) return 0.0f;
  const float yaw = std::acos(std::clamp(f.z / length, -1.0f, 1.0f));
  return f.x < 0.0f ? 2.0f * std::numbers::pi_v<float> - yaw : yaw;
}

template <class T>
float CrvController<T>::GetWeaponPitch(int32_t weapon) {
  crv::Item* item = Item();
  crv::Node1* node = item != nullptr ? item->getFunctionNode(GunList(weapon), 0) : nullptr;
  if (node == nullptr) return 0.0f;
  const crvVec3& f = node->localTransform().z;
  const float length = std::sqrt(f.x * f.x + f.y * f.y + f.z * f.z);
  if (length == 0.0f) return 0.0f;
  // The angle above the horizontal is pi/2 less the angle from straight up: a forward row of (0,
  // 0.5, 0.866) gives acos(0.5) = pi/3, so the pitch is pi/6. Level gives 0, straight down -pi/2.
  // Dividing by the length takes any scale out of the row first.
  return std::numbers::pi_v<float> / 2 - std::acos(std::clamp(f.y / length, -1.0f, 1.0f));
}

template <class T>
void CrvController<T>::SetWeaponDirection(int32_t weapon, float yaw) {
  if (m_pItemController == nullptr) return;
  // The yaw counts from the item's own forward axis, but aimWeaponAt is given a world direction,
  // hence the turn through ToWorld. With y = 0 the aim is level relative to the item, so on a
  // slope it tilts with it. Yaw 0 yields the item's forward row.
  const crvVec3 world = ToWorld(*m_pItemController, {std::sin(yaw), 0.0f, std::cos(yaw)});
  m_pItemController->aimWeaponAt(weapon, &world);
}

// Acts on the tower list and SetWeaponPitch on the gun list, the same lists GetWeaponYaw and
// GetWeaponPitch read. Both angles are passed as they are, with no turn into world space.
template <class T>
void CrvController<T>::SetWeaponYaw(int32_t weapon, float yaw) {
  if (m_pItemController != nullptr) m_pItemController->setNodesHeadingKeepElevation(TowerList(weapon), yaw);
}

template <class T>
void CrvController<T>::SetWeaponPitch(int32_t weapon, float pitch) {
  if (m_pItemController != nullptr) m_pItemController->setNodesElevationKeepHeading(GunList(weapon), pitch);
}

template <class T>
void CrvController<T>::AimWeaponAngles(int32_t weapon, float yaw, float pitch) {
  if (m_pItemController == nullptr) return;
  const float c = std::cos(pitch);
  // The cosine of the pitch shortens the horizontal part so that the item-space vector keeps
  // length 1: yaw 0 with pitch pi/6 gives (0, 0.5, 0.866).
  const crvVec3 world = ToWorld(*m_pItemController, {c * std::sin(yaw), std::sin(pitch), c * std::cos(yaw)});
  m_pItemController->aimWeaponAt(weapon, &world);
}

template <class T>
void CrvController<T>::SetWheelsTurn(float angle) {
  if (m_pItemController != nullptr) m_pItemController->setWheelsTurn(angle);
}

// Hands both angles to the tower list in one call, where AimWeaponAngles turns them into a world
// direction first.
template <class T>
void CrvController<T>::SetWeaponAngles(int32_t weapon, float yaw, float pitch) {
  if (m_pItemController != nullptr) m_pItemController->setNodesDirection(TowerList(weapon), yaw, pitch);
}

// The direction is in item space and may have any length except zero: (0, 3, 4) has length 5 and
// becomes (0, 0.6, 0.8). A zero vector points nowhere, so the call ends before dividing by it.
template <class T>
void CrvController<T>::AimWeapon(int32_t weapon, const crvVec3* direction) {
  if (m_pItemController == nullptr || direction == nullptr) return;
  const float n = std::sqrt(direction->x * direction->x + direction->y * direction->y + direction->z * direction->z);
  if (n == 0.0f) return;
  const crvVec3 world = ToWorld(*m_pItemController, {direction->x / n, direction->y / n, direction->z / n});
  m_pItemController->aimWeaponAt(weapon, &world);
}

template <class T>
crvVec3* CrvController<T>::GetFirePointPosition(crvVec3* out, int32_t index) {
  crv::Item* item = Item();
  if (item == nullptr || out == nullptr) return out;
  // Index 3 asks for code FN_FIRE0 + 3, so the eight fire codes must stay next to each other in
  // the enumeration. An index outside 0 to 7, or a model without that node, falls back to the
  // item's own position. With no item at all, out is returned as it came.
  crv::Node1* node =
      index >= 0 && index < 8 ? item->getFunctionNode(crv::FN_FIRE0 + static_cast<uint32_t>(index), 0) : nullptr;
  *out = node != nullptr ? node->getWorldTransformation().translation : item->getTransform().translation;
  return out;
}

template <class T>
void CrvController<T>::MoveRoot(const crvVec3* offset, float time, float value, int32_t flag) {
  if (m_pItemController == nullptr || offset == nullptr) return;
  m_pItemController->moveRoot(*offset, time, value, flag != 0);
}

template <class T>
void CrvController<T>::RotateRoot(float angle, float time, float value) {
  if (m_pItemController != nullptr) m_pItemController->rotateRoot(angle, time, value);
}

template <class T>
void CrvController<T>::RotateWeaponSmoothly(int32_t weapon, float angle, float time, float value) {
  if (m_pItemController != nullptr) m_pItemController->rotateWeapon(weapon, angle, time, value);
}

template <class T>
void CrvController<T>::SetDamage(const crvVec3* hitPoint, float radius, float force, float damage) {
  if (m_pItemController == nullptr) return;
  // A missing hit point does not cancel the damage; a value-initialised point takes its place.
  const crvVec3 point = hitPoint != nullptr ? *hitPoint : crvVec3{};
  m_pItemController->applyDamage(point, radius, force, damage);
}

template <class T>
int32_t CrvController<T>::GetDamageLevelFor(float damage) {
  return m_pItemController != nullptr ? m_pItemController->getLevelForPercent(damage) : 0;
}

template <class T>
int32_t CrvController<T>::GetDamageLevel() {
  // The cast gives null for no item and for an item of another kind, and both answer 0. A negative
  // level is raised to 0 as well, so 0 does not tell these cases apart.
  auto* leveled = dynamic_cast<crv::DamagingItemLeveled*>(Item());
  return leveled != nullptr ? std::max(leveled->currentLevel(), 0) : 0;
}

template <class T>
bool CrvController<T>::PlayEffectNow(int32_t effect, int32_t param) {
  return m_pItemController != nullptr && m_pItemController->playEffect(effect, param);
}

// The member bodies are visible in this source alone, so these lines produce the code the header's
// extern declarations promise. A new interface needs a line in both places, or its users will not
// link.
template class CrvController<UnitController>;
template class CrvController<MultiUnitController>;
template class CrvController<ControlPointController>;
template class CrvController<PhantomController>;

void ReleaseEngineController(crv::ItemController* controller, bool withItem, bool keepGeometry) {
  // With the engine gone there is nothing to give back to, so a display controller may be
  // destroyed after the engine without touching it.
  if (controller == nullptr || !corvidEngIsCreated()) return;
  crv::SceneManager* scene = crv::SceneManager::instance();
  const crv::ItemControllersManager* manager = scene != nullptr ? scene->controllersManager() : nullptr;
  // No manager counts as listed. That also covers a missing scene, which leaves manager null: the
  // branch below then returns, so scene is never null where it is used further down.
  const bool listed =
      manager == nullptr || std::any_of(manager->controllers().begin(), manager->controllers().end(),
                                        [controller](const auto& held) { return held.get() == controller; });
  if (listed) {
    if (withItem) {
      corvidEngRemoveWithItemController(controller, keepGeometry);
    } else {
      corvidEngRemoveItemControllerOnly(controller);
    }
    return;
  }
  // The item is reached through the controller, so it has to leave the scene before the reference
  // below is dropped. Without withItem the item is left where it is.
  if (withItem && controller->getItem() != nullptr) scene->removeItem(controller->getItem(), keepGeometry);
  // Nothing else holds it: this last reference frees it.
  const crv::Pointer<crv::ItemController> last(controller);
}

// Each CrvController<T> has its own base and the four share no common template type, so each needs
// its own cast; classes derived from them match too. A further instantiation must be added here,
// or its controllers would answer null. A null argument fails every cast and also gives null.
crv::ItemController* EngineControllerOf(BaseController* controller) {
  if (auto* unit = dynamic_cast<CrvController<UnitController>*>(controller)) return unit->GetItemController();
  if (auto* carrier = dynamic_cast<CrvController<MultiUnitController>*>(controller)) {
    return carrier->GetItemController();
  }
  if (auto* point = dynamic_cast<CrvController<ControlPointController>*>(controller)) return point->GetItemController();
  if (auto* phantom = dynamic_cast<CrvController<PhantomController>*>(controller)) return phantom->GetItemController();
  return nullptr;
}

// ---- Control point ----

namespace {

// One null covers no controller, no item and an item that is not a control point. The setters
// below then do nothing and GetCircleRadius answers 0.
crv::ControlPointItem* PointOf(crv::ItemController* controller) {
  return controller != nullptr ? dynamic_cast<crv::ControlPointItem*>(controller->getItem()) : nullptr;
}

}  // namespace

void CrvControlPointController::SetCircleColors(uint32_t colorA, uint32_t colorB, float k) {
  if (crv::ControlPointItem* point = PointOf(m_pItemController)) point->setRingColors(colorA, colorB, k);
}

void CrvControlPointController::SetCircleParam(float value) {
  if (crv::ControlPointItem* point = PointOf(m_pItemController)) point->setRingHighlight(value);
}

void CrvControlPointController::SetFlag(const char16_t* texture, float raise) {
  if (crv::ControlPointItem* point = PointOf(m_pItemController)) point->setFlag(texture, raise);
}

float CrvControlPointController::GetCircleRadius() {
  crv::ControlPointItem* point = PointOf(m_pItemController);
  return point != nullptr ? point->radius() : 0.0f;
}

void CrvControlPointController::SetCircleRadius(float radius) {
  if (crv::ControlPointItem* point = PointOf(m_pItemController)) point->setRadius(radius);
}

// ---- Phantom ----

void CrvPhantomController::SetColor(uint32_t colorARGB) {
  auto* phantom = m_pItemController != nullptr ? dynamic_cast<crv::PhantomItem*>(m_pItemController->getItem()) : nullptr;
  // Item, cursor node and geometry are tested in that order, each reached through the one before.
  // If one is missing the colour is dropped and not kept for later, so it has to be set again once
  // they exist.
  if (phantom == nullptr || phantom->cursorNode() == nullptr || phantom->cursorNode()->geometry() == nullptr) return;
  const crv::GeometryNode::Colour colour = ArgbColour(colorARGB);
  phantom->cursorNode()->geometry()->setDiffuse(colour);
  // The preview's effect draws in its parameter set's colour (ColorMultiply), not the node's
  // diffuse: without this the footprint shows white whatever its colour.
  if (crv::ShaderParametersSet* parameters = phantom->cursorNode()->parameters()) {
    // Gets the same four values as the diffuse above, so the two stay in step: 0x8000FF00 sends
    // (0, 1, 0, 0.502) to both.
    parameters->setColorVector(colour.r, colour.g, colour.b, colour.a);
  }
}

}  // namespace dsp
