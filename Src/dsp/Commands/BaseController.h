#pragma once
// The item controllers' vocabulary: the one virtual interface through which a display entity
// places, turns, animates, tints, shows, hides and damages what it shows, and reads where it is.
// Every operation has a harmless default here (0, -1, false, null or nothing), and each controller
// class overrides what it can carry out. The graphics back end (dsp/Commands/InterfaceGraphic.h)
// makes controllers and takes them back; saved display states make them again by class name
// through the controller factory (kv::PatternFactory<dsp::BaseController>).
//
// The classes here need no engine: dsp::BaseController, dsp::ActorController (animation, damage,
// model), dsp::UnitController (fire ranges, weapons), dsp::MultiUnitController (attached units),
// dsp::ControlPointController (ground circle and flag) and dsp::PhantomController (placement
// preview colour). The order of the virtual operations is part of the interface: later classes
// add theirs after their base's.
//
// Conventions: a 2D display point (a, b) is placed by the engine-bound controllers at engine
// x = b, z = a (engine y up); a heading h turns the item about the vertical so that its forward
// row (its +z, the models' front) is (sin h, 0, cos h). Transforms are crvMat34 (rotation rows
// right, up, forward, then the translation). Node functions are the
// engine's 1-based codes (1 none, 2 fire range, 3 selection, 4 root, ...); a weapon number w
// selects the first (w <= 0) or second (w > 0) node of a pair. Colours are ARGB words where an
// operation takes a uint32_t, else a ControllerColor.
// Rules: main thread; a controller is owned by whoever made it (a display entity, another
// controller it is attached to, the back end) and destroyed through the back end.
#include <cstdint>

#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvVec.h"
#include "zorez/Factory/PatternFactory.h"

namespace kv {
class Archive;
}

namespace dsp {

// A material colour as four floats.
struct ControllerColor {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;
  friend bool operator==(const ControllerColor&, const ControllerColor&) = default;
};

// Kinds of display entity in the top four bits of an owner tag; the low 28 bits are the id.
constexpr int32_t kOwnerTagKindShift = 28;
constexpr int32_t kOwnerTagIdMask = 0x0FFFFFFF;
constexpr int32_t kOwnerKindUnit = 0x1;
constexpr int32_t kOwnerKindMapEntity = 0x2;
constexpr int32_t kOwnerKindControlPoint = 0x3;

class BaseController : public kv::UsingClassFactory<BaseController> {
 public:
  static constexpr const char* kTypeName = "class dsp::BaseController";
  static constexpr const char* kRegisteredName = "dsp::BaseController";

  BaseController() = default;
  virtual ~BaseController() = default;
  BaseController(const BaseController&) = delete;
  BaseController& operator=(const BaseController&) = delete;

  // Radius of the selection marker.
  virtual void SetRadius(float /*radius*/) {}
  virtual float GetRadius() { return 0.0f; }
  // Shows the selection marker in that colour, or removes it.
  virtual void SetSelected(bool /*show*/, uint32_t /*color*/) {}
  // No class answers anything but -1.
  virtual int32_t GetId() { return -1; }
  // Stands the item on the terrain at the display point (a, b), turned to the heading; the last
  // argument is not read.
  virtual void SetPosition2D(float /*a*/, float /*b*/, float /*heading*/, int32_t /*unused*/) {}
  // The item's display point; nothing written here.
  virtual void GetPosition2D(float* /*a*/, float* /*b*/) {}
  // The heading.
  virtual float GetDirection() { return 0.0f; }
  // How the item follows the ground: 0 straight, 1 along the normal, 2 absolute y.
  virtual void SetLandOrientation(int32_t /*mode*/) {}
  virtual int32_t GetLandOrientation() { return 0; }
  // Replaces the rotation (9 floats, rows), keeps the position.
  virtual void SetRotation(const float* /*rotation*/) {}
  // The rotation: the first 9 floats of the transform; null here.
  virtual const float* GetRotation() { return nullptr; }
  // Replaces the position, keeps the rotation.
  virtual void SetPosition(const crvVec3* /*position*/) {}
  virtual const crvVec3* GetPosition() { return nullptr; }
  // Replaces rotation and position.
  virtual void SetTransform(const crvMat34* /*transform*/) {}
  virtual const crvMat34* GetTransform() { return nullptr; }
  // The engine item's own transform record; null without an engine item.
  virtual const crvMat34* GetItemTransform() { return nullptr; }
  // Multiplies the current rotation by k.
  virtual void SetScale(float /*k*/) {}
  // Whether the item has the node of that function and index.
  virtual bool HasNode(int32_t /*function*/, int32_t /*index*/) { return false; }
  // The node's world transform into out; nothing written here.
  virtual void GetNodeWorldTransformation(crvMat34* /*out*/, int32_t /*function*/, int32_t /*index*/) {}
  virtual const crvMat34* GetNodeLocalTransformation(int32_t /*function*/, int32_t /*index*/) { return nullptr; }
  // Whether the item's geometry is loaded and not empty.
  virtual bool HasGeometry() { return false; }
  // Gives the item a coloured box of those half sizes as its node tree.
  virtual void AttachBox(float /*dx*/, float /*dy*/, float /*dz*/, uint32_t /*color*/) {}
  // The item's position in screen pixels (x, y) and depth (z) into out; out unchanged here.
  virtual crvVec3* GetScreenPosition(crvVec3* out) { return out; }
  // Starts an effect description on the item (start time 0: now).
  virtual void PlayEffect(int32_t /*effect*/, int32_t /*param*/, float /*startTime*/) {}
  // The owner tag as one unnamed int.
  virtual void Serialize(kv::Archive& ar);
  // The item's "WaitAnimation" property.
  virtual void SetWaitAnimation(bool /*wait*/) {}
  // The item's two material colours.
  virtual void SetColors(const ControllerColor* /*a*/, const ControllerColor* /*b*/) {}
  // Reads them; false when the item has none.
  virtual bool GetColors(ControllerColor* /*a*/, ControllerColor* /*b*/) { return false; }
  // Tints the item, or (restore) puts back the colours saved at the tint.
  virtual void Highlight(const ControllerColor* /*a*/, const ControllerColor* /*b*/, bool /*restore*/) {}
  // The bounding box in item (local) or world space; nothing written here.
  virtual void GetBoundingBox(crvVec3* /*min*/, crvVec3* /*max*/, bool /*local*/) {}
  // Places a node in world space.
  virtual void SetNodeWorldTransformation(const crvMat34* /*transform*/, int32_t /*function*/, int32_t /*index*/) {}
  // Number of clothing variants of the model (1 for a plain item).
  virtual int32_t GetClothStateCount() { return 0; }
  virtual void SetClothState(int32_t /*state*/) {}
  // Below 1 fades the item; 1 or more restores it.
  virtual void SetTransparency(float /*alpha*/) {}
  // Fade-out with the camera distance.
  virtual void ChangeDistanceAlphaBlend(bool /*enable*/, float /*distance*/) {}
  virtual void SetVisible(bool /*visible*/) {}

  // The display entity that owns the controller (kind << 28 | id), 0 for none; set when the
  // dispatcher registers the owner. Saved by this class's Serialize.
  int32_t m_nOwnerTag = 0;
};

class ActorController : public BaseController {
 public:
  static constexpr const char* kTypeName = "class dsp::ActorController";
  static constexpr const char* kRegisteredName = "dsp::ActorController";

  virtual int32_t GetAnimationCount() { return 0; }
  // The clip's name; null for none.
  virtual const char16_t* GetAnimationName(int32_t /*index*/) { return nullptr; }
  virtual int32_t GetCurrentAnimation() { return 0; }
  virtual float GetAnimationSpeed() { return 1.0f; }
  virtual void SetAnimationSpeed(float /*speed*/) {}
  virtual void PlayAnimation(int32_t /*index*/, bool /*immediately*/, float /*speed*/, float /*fade*/) {}
  virtual void StopAnimation() {}
  virtual void ResetAnimation() {}
  // A hit at the point with that radius, force and damage.
  virtual void SetDamage(const crvVec3* /*hitPoint*/, float /*radius*/, float /*force*/, float /*damage*/) {}
  // The model's damage level for a damage value, and the current one.
  virtual int32_t GetDamageLevelFor(float /*damage*/) { return 0; }
  virtual int32_t GetDamageLevel() { return 0; }
  // Replaces the item by another model.
  virtual void ReplaceItem(const char16_t* /*modelName*/) {}

  // The base part inside a "BaseClass" node.
  void Serialize(kv::Archive& ar) override;
};

class UnitController : public ActorController {
 public:
  static constexpr const char* kTypeName = "class dsp::UnitController";
  static constexpr const char* kRegisteredName = "dsp::UnitController";

  // The primary fire-range ring: ranges and half sector (radians).
  virtual void SetFireRangeParams(float /*minRange*/, float /*maxRange*/, float /*fireSector*/) {}
  virtual void ShowFireRange(bool /*show*/, uint32_t /*color*/) {}
  // Further rings, told apart by their colour.
  virtual void AddFireRange(float /*minRange*/, float /*maxRange*/, float /*fireSector*/, uint32_t /*color*/) {}
  virtual void RemoveFireRange(uint32_t /*color*/) {}
  // The muzzle point of that index into out; out unchanged here.
  virtual crvVec3* GetFirePointPosition(crvVec3* out, int32_t /*index*/) { return out; }
  virtual float GetWeaponYaw(int32_t /*weapon*/) { return 0.0f; }
  virtual void SetWeaponDirection(int32_t /*weapon*/, float /*yaw*/) {}
  virtual void SetWeaponYaw(int32_t /*weapon*/, float /*yaw*/) {}
  virtual void SetWeaponPitch(int32_t /*weapon*/, float /*pitch*/) {}
  virtual void AimWeaponAngles(int32_t /*weapon*/, float /*yaw*/, float /*pitch*/) {}
  virtual void SetWheelsTurn(float /*angle*/) {}
  virtual void AimWeapon(int32_t /*weapon*/, const crvVec3* /*direction*/) {}

  // The actor part inside a "BaseClass" node.
  void Serialize(kv::Archive& ar) override;
};

class MultiUnitController : public UnitController {
 public:
  static constexpr const char* kTypeName = "class dsp::MultiUnitController";
  static constexpr const char* kRegisteredName = "dsp::MultiUnitController";

  // Carries another unit's controller on a node of this item (local: its place there, may be
  // null); the index it got.
  virtual int32_t AttachUnit(BaseController* /*unit*/, int32_t /*nodeFunction*/, int32_t /*flags*/,
                             const crvMat34* /*local*/) {
    return 0;
  }
  virtual void DetachUnit(int32_t /*nodeFunction*/, int32_t /*index*/) {}
  // The attached controller (its local place into outLocal when not null); null here.
  virtual BaseController* GetAttachedUnit(int32_t /*nodeFunction*/, int32_t /*index*/, crvMat34* /*outLocal*/) {
    return nullptr;
  }
  virtual int32_t GetAttachedUnitCount(int32_t /*nodeFunction*/) { return 0; }

  // Saves nothing, not even the base part.
  void Serialize(kv::Archive& ar) override;
};

class ControlPointController : public BaseController {
 public:
  static constexpr const char* kTypeName = "class dsp::ControlPointController";
  static constexpr const char* kRegisteredName = "dsp::ControlPointController";

  // Colours of the ground circle and a shader parameter (taken four times).
  virtual void SetCircleColors(uint32_t /*colorA*/, uint32_t /*colorB*/, float /*k*/) {}
  // The circle's second shader parameter.
  virtual void SetCircleParam(float /*value*/) {}
  // The flag's texture (empty or null hides it) and how far it is raised (0 to 1).
  virtual void SetFlag(const char16_t* /*texture*/, float /*raise*/) {}
  virtual float GetCircleRadius() { return 0.0f; }
  // Rebuilds the circle with a new radius.
  virtual void SetCircleRadius(float /*radius*/) {}

  bool HasGeometry() override { return true; }
  // Saves nothing.
  void Serialize(kv::Archive& ar) override;
};

class PhantomController : public BaseController {
 public:
  static constexpr const char* kTypeName = "class dsp::PhantomController";
  static constexpr const char* kRegisteredName = "dsp::PhantomController";

  // The colour of the placement preview.
  virtual void SetColor(uint32_t /*colorARGB*/) {}

  bool HasGeometry() override { return true; }
  // Saves nothing.
  void Serialize(kv::Archive& ar) override;
};

// The controller factory.
using ControllerFactory = kv::PatternFactory<BaseController>;

}  // namespace dsp
