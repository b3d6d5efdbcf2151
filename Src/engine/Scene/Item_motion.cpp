// crv::Item's node motion: the angle helpers, aiming and turning function nodes, attaching an item
// to a function node, and rolling wheels and shaking tracks by the item's travel.
#include <cmath>
#include <limits>

#include "engine/Core/EngineConsoleVariables.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/Camera1.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/SceneGraph.h"

namespace crv {
namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;
// A lastPosition whose x equals this value has not been recorded yet; y and z are not tested.
constexpr float kNeverRecorded = std::numeric_limits<float>::max();
// Items further than this behind the camera plane roll nothing.
constexpr float kRollBehind = -10.0f;
// A track node shakes only when its distance from the origin changed by more than this (squared).
constexpr float kTrackStep = 2.3841858e-7f;

// A zero vector comes back unchanged, which avoids a division by zero.
crvVec3 Normalised(const crvVec3& v) {
  const float length = std::sqrt(v.dot(v));
  return length > 0.0f ? v * (1.0f / length) : v;
}

// The direction taken into the parent's frame (the inverse of its world rotation; the identity
// when that rotation is singular).
crvVec3 IntoParentFrame(Node1& node, const crvVec3& direction) {
  Node1* parent = node.parent();
  if (parent == nullptr) return direction;
  crvMat34 rotation = parent->getWorldTransformation();
  // A direction has no place, so only the parent's rotation may act on it; with the translation
  // left in, the result would shift with the parent's position.
  rotation.translation = {};
  return inverse(rotation).transform(direction);
}

// Heading 0 points along +z and grows towards +x, and positive elevation points up: elevation 0
// with a heading of a quarter turn gives (1, 0, 0).
crvVec3 Direction(float elevation, float heading) {
  return {std::cos(elevation) * std::sin(heading), std::sin(elevation), std::cos(elevation) * std::cos(heading)};
}

}  // namespace

float headingAngle(const crvVec3* v) {
  if (v == nullptr) return 0.0f;
  const float horizontal = std::sqrt(v->x * v->x + v->z * v->z);
  // A vertical (or zero) vector has no heading of its own: it counts as a quarter turn.
  if (horizontal == 0.0f) return kHalfPi;
  // The clamp keeps rounding from pushing the ratio outside acos's domain, which would give NaN.
  // Acos covers only half a turn, so the sign of x picks the side: (1, 0, 0) gives a quarter turn,
  // (-1, 0, 0) three quarters.
  const float angle = std::acos(std::fmax(-1.0f, std::fmin(1.0f, v->z / horizontal)));
  return v->x < 0.0f ? kTwoPi - angle : angle;
}

float elevationAngle(const crvVec3* v) {
  if (v == nullptr) return 0.0f;
  const float length = std::sqrt(v->dot(*v));
  if (length == 0.0f) return 0.0f;
  // Acos measures from straight up, so the result runs from minus to plus a quarter turn: (0, 1,
  // 0) gives kHalfPi and (0, 0, 1) gives 0.
  return kHalfPi - std::acos(std::fmax(-1.0f, std::fmin(1.0f, v->y / length)));
}

void orientNode(Node1* node, float elevation, float heading) {
  if (node == nullptr) return;
  const crvVec3 forward = Normalised(Direction(elevation, heading));
  // Up is the same direction raised by a further quarter turn, so it stays perpendicular to
  // forward even when the node points straight up, where a cross product with a fixed vertical
  // would vanish. Both angles 0 give forward (0, 0, 1), up (0, 1, 0) and right (1, 0, 0).
  const float tilt = elevation + kHalfPi;
  const crvVec3 up = Normalised({std::cos(tilt) * std::sin(heading + kTwoPi), std::sin(tilt),
                                 std::cos(tilt) * std::cos(heading + kTwoPi)});
  crvMat33 rotation;
  rotation.x = up.cross(forward);
  rotation.y = up;
  rotation.z = forward;
  node->setLocalRotation(rotation);
}

void Item::applyMotion(uint32_t fn, float elevation, float heading, bool compensateParent) {
  for (const Pointer<Node1>& node : functionNodes(fn)) {
    if (!compensateParent) {
      orientNode(node.get(), elevation, heading);
      continue;
    }
    // With compensation the angles are meant in world space. They are made into a vector, turned
    // into the parent's frame and read back as angles, because orientNode sets a rotation local to
    // the parent.
    const crvVec3 direction = IntoParentFrame(*node, Direction(elevation, heading));
    orientNode(node.get(), elevationAngle(&direction), headingAngle(&direction));
  }
}

void Item::aimFunctionNodes(uint32_t fn, float elevation, float heading) { applyMotion(fn, elevation, heading, true); }

// Same path as aimFunctionNodes, but from a vector of any length. A zero direction stays zero and
// ends as elevation 0 with a quarter-turn heading.
void Item::aimFunctionNodesAlong(uint32_t fn, const crvVec3& direction) {
  const crvVec3 world = Normalised(direction);
  for (const Pointer<Node1>& node : functionNodes(fn)) {
    if (!node) continue;
    const crvVec3 local = IntoParentFrame(*node, world);
    orientNode(node.get(), elevationAngle(&local), headingAngle(&local));
  }
}

void Item::orientFunctionNodes(uint32_t fn, float elevation, float heading) {
  applyMotion(fn, elevation, heading, false);
}

// The elevation is set to level in world space, not kept; setFunctionNodesHeading is the one that
// keeps it.
void Item::turnFunctionNodes(uint32_t fn, float heading) { applyMotion(fn, 0.0f, heading, true); }

// The heading is relative to the parent, with no compensation; the elevation is read back from the
// node's current local forward axis.
void Item::setFunctionNodesHeading(uint32_t fn, float heading) {
  for (const Pointer<Node1>& node : functionNodes(fn)) {
    const crvVec3 forward = node->localTransform().z;
    orientNode(node.get(), elevationAngle(&forward), heading);
  }
}

void Item::setFunctionNodesElevation(uint32_t fn, float elevation) {
  for (const Pointer<Node1>& node : functionNodes(fn)) {
    // If the node points straight up or down, headingAngle reports a quarter turn, so that becomes
    // its heading.
    const crvVec3 forward = node->localTransform().z;
    orientNode(node.get(), elevation, headingAngle(&forward));
  }
}

void Item::attachItemToNode(Item* other, uint32_t fn) {
  if (other == nullptr || m_roots.empty()) return;
  // Only the first root's subtree is searched for the carrying node.
  Node1* root = m_roots.front().get();
  Node1* node = root->findNthWithFunction(fn, 0);
  if (node == nullptr) return;
  SceneGraph* graph = SceneGraph::instance();
  root->collectRenderables(graph != nullptr ? graph->geometryManager() : nullptr);
  const crvMat34 world = node->getWorldTransformation();
  crvMat34 worldRotation = world;
  worldRotation.translation = {};
  const crvMat34 inverseRotation = inverse(worldRotation);
  crvMat34 otherRotation = other->getTransform();
  // Saved before it is cleared below, because the rotations are composed without translations and
  // this one is added back afterwards.
  const crvVec3 otherTranslation = otherRotation.translation;
  otherRotation.translation = {};
  crvMat34 placed = compose(otherRotation, inverseRotation);
  // Both composed matrices had their translations cleared, so transform only rotates the negated
  // node position here. The sum is formed before it is assigned to placed.translation.
  placed.translation = otherTranslation + placed.transform(world.translation * -1.0f);
  other->setTransform(placed);
  if (Node1* carried = other->getNode(0)) node->attachChild(carried);
}

void Item::rollWheelsAndTracks() {
  Renderer* renderer = Renderer::instance();
  // The camera the frame is drawn from, which need not be the main one.
  Camera1* camera = renderer != nullptr ? renderer->getCurrentCamera() : nullptr;
  if (camera == nullptr) return;
  const crvMat34 view = camera->getWorldTransformation();
  // Signed distance along the camera's forward axis: an item 12 units behind the camera plane
  // gives -12 and is skipped. Skipped items do not update their wheels' last positions, so the
  // next roll measures from the last one recorded.
  const float ahead = view.z.dot(m_transform.translation - view.translation);
  const auto range = static_cast<float>(GetEngineConsoleVariables().RotateWheelsDistance.Get());
  if (ahead < kRollBehind || ahead > range) return;
  float largestTravel = 0.0f;
  // Must run before the texture loop, which shifts every collected geometry by the travel found
  // here.
  rollWheels(largestTravel);
  shakeTracks();
  if (!m_collector) return;
  for (uint32_t i = 0; i < m_collector->entryCount(); ++i) {
    if (GeometryNode* geometry = m_collector->entry(i)) geometry->changeTextureOffset(largestTravel);
  }
}

void Item::rollWheels(float& largestTravel) {
  for (const uint32_t fn : {FN_SIMPLEWHEEL, FN_TURNWHEEL0, FN_TURNWHEEL1}) {
    for (const Pointer<Node1>& node : m_functionNodes[fn]) {
      Node1::WheelInfo_t* wheel = node->editWheelInfo();
      if (wheel == nullptr) continue;
      const crvVec3 position = node->getWorldTransformation().translation;
      // The first pass has no earlier position and only records one. A wheel that has not moved
      // needs no turn, and a zero radius would divide by zero below.
      if (wheel->lastPosition.x != kNeverRecorded && !(wheel->lastPosition == position) && wheel->radius != 0.0f) {
        const crvVec3 delta = position - wheel->lastPosition;
        // Sideways travel turns the wheels too: both projections add up.
        const float travel = delta.dot(m_transform.z) + delta.dot(m_transform.x);
        // Compares magnitudes but keeps the sign: travels of 0.2 and -0.5 leave -0.5.
        if (std::fabs(travel) > std::fabs(largestTravel)) largestTravel = travel;
        // Arc length over radius gives radians: a travel of 0.5 on a radius of 0.25 makes a = -2.
        const float a = -(travel / wheel->radius);
        const float c = std::cos(a);
        const float s = std::sin(a);
        const float t = 1.0f - c;
        const crvVec3 axis = node->localTransform().x;
        const float x = axis.x, y = axis.y, z = axis.z;
        // These rows are the axis-angle matrix in transposed form, which turns by -a. With the
        // minus sign in a, the wheel turns by +travel / radius about its local x axis, so the top
        // moves forward on forward travel. Changing one sign alone reverses the roll.
        const crvVec3 row0{c + x * x * t, x * y * t + z * s, x * z * t - y * s};
        const crvVec3 row1{x * y * t - z * s, c + y * y * t, y * z * t + x * s};
        const crvVec3 row2{x * z * t + y * s, y * z * t - x * s, c + z * z * t};
        const crvMat34& old = node->localTransform();
        // Each axis is normalised again, so rounding does not build up in a rotation that is fed
        // back on every pass.
        const auto turn = [&](const crvVec3& column) {
          return Normalised({row0.dot(column), row1.dot(column), row2.dot(column)});
        };
        crvMat33 rotation;
        rotation.x = turn(old.x);
        rotation.y = turn(old.y);
        rotation.z = turn(old.z);
        // Written only after all three axes are computed, since old refers to the node's own
        // transform.
        node->setLocalRotation(rotation);
      }
      // Recorded even when no turn was made, which gives the next pass its starting point.
      wheel->lastPosition = position;
    }
  }
}

// The wheel record has another use here: lastPosition holds the node's local rest position and
// radius its last distance from the world origin.
void Item::shakeTracks() {
  for (uint32_t fn = FN_EF_WINDOWCOMBUSTION0; fn <= FN_EF_WINDOWCOMBUSTION3; ++fn) {
    for (const Pointer<Node1>& node : m_functionNodes[fn]) {
      Node1::WheelInfo_t* track = node->editWheelInfo();
      if (track == nullptr) continue;
      const crvVec3 world = node->getWorldTransformation().translation;
      // Taken once, before the first shake moves the node, so it stays the rest position.
      if (track->lastPosition.x == kNeverRecorded) track->lastPosition = node->localTransform().translation;
      const float m = std::sqrt(world.dot(world));
      const float change = m - track->radius;
      // Squaring makes the test independent of direction; the threshold equals a change of about
      // 0.0005 units.
      if (change * change > kTrackStep) {
        track->radius = m;
        const float shake = std::cos(5.6f * m) * std::sin(3.1f * m + 0.2f) * 0.05f;
        // The offset, at most 0.05 along the node's local y axis, is added to the rest position
        // and not the current one, so shakes do not add up.
        node->setPosition(track->lastPosition + node->localTransform().y * shake);
      }
    }
  }
}

}  // namespace crv
