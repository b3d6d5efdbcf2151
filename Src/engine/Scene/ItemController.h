#pragma once
// crv::ItemController: the handle through which everything outside the engine drives one scene
// item. The display layer never touches the item itself: it places it on the land, reads and sets
// node transformations by node-function code, shows its selection ring and fire ranges and plays
// effects on it. The controller forwards to the item and adds three things of its own: the land
// orientation rule applied to every placement, a queue of effects scheduled for a later game time,
// and the built-in move-root, rotate-root and rotate-weapon effect scripts.
// Controllers are made and owned by the item controllers manager (ItemControllersManager.h).
// Rules: main thread only; reference counted; the item is borrowed, never released. Node-function
// codes are clamped to 1..63.
#include <cstdint>
#include <list>

#include "engine/Core/Object.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvVec.h"
#include "engine/Scene/AnimationInstanceParams.h"

namespace kv {
class Archive;
}

namespace crv {

class Item;
class Node1;

class ItemController : public Object {
 public:
  static constexpr const char* kTypeName = "class crv::ItemController";

  // How a placement is fitted to the land.
  static constexpr int32_t kUpright = 0;
  static constexpr int32_t kAlignedWithLand = 1;
  static constexpr int32_t kFree = 2;

  // The controller effect scripts, by these names exactly (doubled separators included).
  static constexpr const char16_t* kMoveRootScript = u"data//SpecialEffects//descriptions//moveroot.lua";
  static constexpr const char16_t* kRotateRootScript = u"data//SpecialEffects//descriptions//rotateroot.lua";
  static constexpr const char16_t* kRotateWeapon0Script = u"data//SpecialEffects//descriptions//rotateweapon0.lua";
  static constexpr const char16_t* kRotateWeapon1Script = u"data//SpecialEffects//descriptions//rotateweapon1.lua";

  // A request to start an effect description on the controlled item at a later engine time; the
  // controller keeps its requests by value in a list. Owns nothing.
  struct rEffectInfo final {
    static constexpr const char* kTypeName = "class crv::ItemController::rEffectInfo";

    // Archived: effectId, startTime, params as an embedded value, stopFlag.
    virtual void serialize(kv::Archive& ar);

    // An effect description of the effects factory.
    int32_t effectId = 0;
    // Engine game time at which the effect starts; 0 once started.
    float startTime = 0.0f;
    // Passed to the effect's stages; params.reserved is set when the request carries them.
    AnimationInstanceParams params;
    // Passed to the effect start. Always initialised, so a default request archives a known value.
    bool stopFlag = false;
  };

  ItemController() = default;
  // Empties the queue without starting anything and forgets the item.
  ~ItemController() override;

  // Archives the object part, forwardDirection, the queue (count, then each request), the item
  // (a cross reference), selectionRadius, landOrientationType and fireRangeParams.
  void serialize(kv::Archive& ar) override;
  // Once per frame with the game time: starts the queued effects that are due, in queue order,
  // then advances a levelled damaging item's fade.
  virtual void update(float time);

  // ---- Attachment and plain access ----
  // Items, cloth items and damaging items take a selection radius of 10, then their first root's
  // subtree radius when its volume is not empty; other kinds keep the radius.
  void attachItem(Item* item);
  Item* getItem() const { return m_item; }
  bool isForward() const { return m_forwardDirection; }
  int32_t getLandOrientationType() const { return m_landOrientationType; }
  float getSelectionRadius() const { return m_selectionRadius; }
  void setSelectionRadius(float radius) { m_selectionRadius = radius; }
  void setFireRangeParams(float a, float b, float c) { m_fireRangeParams = {a, b, c}; }
  const crvVec3& getFireRangeParams() const { return m_fireRangeParams; }
  // The item's transform (the identity without an item).
  const crvMat34& getTransform() const;
  void setUserData(void* data);
  // ORs the flags into the controller's word when none is set yet, then into the item's.
  void markByFlag(uint32_t flags);

  // ---- Placement: each applies the land orientation rule, except setScale ----
  void setPosition(const crvVec3& position);
  void placeAt(const crvMat34& transform);
  void setScale(float factor);
  void setPlacementRotation(const crvMat33& rotation);
  // Re-places an item already in the scene so that the new rule takes effect.
  void setLandOrientationType(int32_t type);
  // The rule on a copy of a transform: upright (0), aligned with the land normal (1), free (2);
  // any other type is logged and leaves the transform as it is.
  static crvMat34 applyLandOrientation(const crvMat34& transform, int32_t type);

  // ---- Node transformations by node-function code (clamped to 1..63) and list index ----
  // The identity (the missing bone reported) when there is no such node.
  void getNodeWorldTransformation(crvMat34& out, int32_t code, int32_t index);
  const crvMat34& getNodeLocalTransformation(int32_t code, int32_t index);
  void setNodeWorldTransformation(const crvMat34& transformation, int32_t code, int32_t index);
  // "%s: can't find bone %s for %s" with the caller, the code's name and the object's name.
  static void reportMissingBone(const char16_t* caller, int32_t code, const Object* object);

  // ---- Aiming and wheels (angles in radians; fn is a node-function list) ----
  // Every node of the list turned to the world heading.
  void setNodesHeading(uint32_t fn, float heading);
  // Every node of the list keeps the other angle of its local forward axis and takes this one.
  void setNodesHeadingKeepElevation(uint32_t fn, float heading);
  void setNodesElevationKeepHeading(uint32_t fn, float elevation);
  // The gun tower (FN_GUNTOWER1 for a weapon above 0, else FN_GUNTOWER0) aimed at the world
  // direction of the heading and elevation.
  void aimWeapon(int32_t weapon, float heading, float elevation);
  // Both turning-wheel lists take the heading.
  void setWheelsTurn(float angle);
  // Every node of the list takes the local heading and elevation as they are.
  void setNodesDirection(uint32_t fn, float heading, float elevation);
  // The gun tower aimed along a world direction, expressed in each node's parent frame; nothing
  // without a direction.
  void aimWeaponAt(int32_t weapon, const crvVec3* direction);

  // ---- Animation clips ----
  // Only a state of the item's clip table (0 .. count - 1) is played.
  void playAnimation(int32_t index, float speed, float blendTime, bool immediate);
  void stopAnimation();
  void clearAnimations();
  void setAnimationSpeed(float speed);
  // A debug box under the item.
  void insertBoxNode(float dX, float dY, float dZ, uint32_t colour);

  // ---- The screen ----
  // The item's translation in pixels of the renderer's screen (x, y) and its depth (z), through
  // the current camera's matrices; zero without an item or a renderer.
  void getScreenPosition(crvVec3& out) const;

  // ---- Visibility ----
  // Hiding empties the item's clip queue first.
  void setHidden(bool hidden);
  void setDistanceAlphaBlend(bool enable, float distance);
  void setTransparency(float alpha, int32_t mode);

  // ---- Damage (ItemController_damage.cpp) ----
  // The item's notifyDamage (damaging items act on it); nothing without an item.
  void applyDamage(const crvVec3& point, float a, float b, float percent);
  // A levelled damaging item's first level whose threshold is at least the percent; else 0.
  int32_t getLevelForPercent(float percent) const;

  // ---- Selection ring and fire ranges ----
  // Shows (making it once, then re-animating it) or hides the ring of node 0 of FN_SELECTION.
  void setSelection(bool show, uint32_t colour);
  void showFireRange(bool show, int32_t cluster);
  void setFireRange(float a, float b, float c, int32_t cluster);
  // The fire-range node goes with its last cluster.
  void removeFireRange(int32_t cluster);

  // ---- Effects ----
  // Attaches the description's particle effects to the item's nodes; true when every stage found
  // its node.
  bool playEffect(int32_t effectId, int32_t flags);
  // Starts the effect now (currentTime >= startTime) or queues it; params may be null.
  void playEffectAt(int32_t effectId, bool stopFlag, float currentTime, float startTime,
                    const AnimationInstanceParams* params);
  void moveRoot(const crvVec3& target, float beginTime, float endTime, bool forward);
  void rotateRoot(float heading, float beginTime, float endTime);
  // Weapon 0 and 1 name their scripts; any other value is taken as the description's ID.
  void rotateWeapon(int32_t weapon, float heading, float beginTime, float endTime);
  const std::list<rEffectInfo>& pendingEffects() const { return m_pendingEffects; }

 private:
  // Update's last step: a levelled damaging item's running fade moves on to the time.
  void advanceDamageFade(float time);
  // The node of list `code` (clamped) at `index`, or null.
  Node1* functionNode(int32_t code, int32_t index) const;
  // Applies the orientation rule and sets the item's transform.
  void setOriented(const crvMat34& transform);
  // The fire-range node, made under the first root when `create` and there is none.
  Node1* fireRangeNode(bool create);
  // A controller script's parameters: the axis (or the slide's target), the value, the mode, the
  // times, and the controller's land orientation type.
  AnimationInstanceParams scriptParams(const crvVec3& axisOrTarget, float value, bool turnMode, float beginTime,
                                       float endTime) const;
  // Plays a controller script (none for a negative ID) from the parameters' begin time.
  void playScript(int32_t effectId, const AnimationInstanceParams& params);

  bool m_forwardDirection = true;
  std::list<rEffectInfo> m_pendingEffects;
  Item* m_item = nullptr;
  float m_selectionRadius = 1.0f;
  int32_t m_landOrientationType = 0;
  crvVec3 m_fireRangeParams;
};

// The point (x, y, z, 1) through the view matrix times the projection matrix (rows as vectors),
// then to pixels: x = trunc(width · (X/W + 1) / 2), y = trunc(height · (1 − Y/W) / 2), z = Z/W.
// A W of 0 or a result that is not finite gives 0 for that coordinate.
void projectToScreen(crvVec3& out, const crvVec3& point, const STRIDE_FLOAT16& view, const STRIDE_FLOAT16& projection,
                     uint32_t width, uint32_t height);

}  // namespace crv
