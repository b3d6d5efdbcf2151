#pragma once
// dsp::CrvController<T>: a display controller that drives one engine item through its engine item
// controller (crv::ItemController). T is one of the engine-free controller interfaces of
// dsp/Commands/BaseController.h; every operation forwards to the engine controller, its item or the
// engine's effect and fire-range services and keeps no state of its own. The actor and unit
// vocabulary is declared here for every T: for the unit interfaces it overrides theirs, for the
// control-point and phantom interfaces it is added after theirs.
//
// Concrete classes: dsp::CrvBaseController (units and plain items, the type the back end looks for
// when it removes a controller or hands an item to physics), dsp::CrvControlPointController (the
// ground circle and flag) and dsp::CrvPhantomController (the placement preview's colour).
//
// A controller without an engine controller comes only from a damaged save whose reference is
// empty: it answers every operation as dsp::BaseController does (0, -1, false, null, nothing).
// Rules: main thread. The engine controller is borrowed from the scene; the display controller
// releases it (with its item) only when it is destroyed while still holding it.
#include <cstdint>

#include "dsp/Commands/BaseController.h"

namespace crv {
class Item;
class ItemController;
}  // namespace crv

namespace dsp {

template <class T>
class CrvController : public T {
 public:
  // Default: no engine controller yet (the factory's, when a game is loaded).
  CrvController() = default;
  // Links the engine item back to this controller so that engine picks give it.
  explicit CrvController(crv::ItemController* controller);
  // Removes the engine controller and its item (geometry not kept) when it still holds one.
  ~CrvController() override;

  crv::ItemController* GetItemController() const { return m_pItemController; }
  // Hands the engine controller over (the back end's removals, the carrier taking over a unit's);
  // the item forgets this controller.
  crv::ItemController* ReleaseItemController();

  // ---- BaseController ----
  void SetRadius(float radius) override;
  float GetRadius() override;
  void SetSelected(bool show, uint32_t color) override;
  void SetPosition2D(float a, float b, float heading, int32_t unused) override;
  void GetPosition2D(float* a, float* b) override;
  float GetDirection() override;
  void SetLandOrientation(int32_t mode) override;
  int32_t GetLandOrientation() override;
  void SetRotation(const float* rotation) override;
  const float* GetRotation() override;
  void SetPosition(const crvVec3* position) override;
  const crvVec3* GetPosition() override;
  void SetTransform(const crvMat34* transform) override;
  const crvMat34* GetTransform() override;
  const crvMat34* GetItemTransform() override;
  void SetScale(float k) override;
  bool HasNode(int32_t function, int32_t index) override;
  void GetNodeWorldTransformation(crvMat34* out, int32_t function, int32_t index) override;
  const crvMat34* GetNodeLocalTransformation(int32_t function, int32_t index) override;
  bool HasGeometry() override;
  void AttachBox(float dx, float dy, float dz, uint32_t color) override;
  crvVec3* GetScreenPosition(crvVec3* out) override;
  void PlayEffect(int32_t effect, int32_t param, float startTime) override;
  // The interface's part in a "BaseClass" node, then the engine controller as a cross reference.
  void Serialize(kv::Archive& ar) override;
  void SetWaitAnimation(bool wait) override;
  void SetColors(const ControllerColor* a, const ControllerColor* b) override;
  bool GetColors(ControllerColor* a, ControllerColor* b) override;
  void Highlight(const ControllerColor* a, const ControllerColor* b, bool restore) override;
  void GetBoundingBox(crvVec3* min, crvVec3* max, bool local) override;
  void SetNodeWorldTransformation(const crvMat34* transform, int32_t function, int32_t index) override;
  int32_t GetClothStateCount() override;
  void SetClothState(int32_t state) override;
  void SetTransparency(float alpha) override;
  void ChangeDistanceAlphaBlend(bool enable, float distance) override;
  void SetVisible(bool visible) override;

  // ---- Actor and unit vocabulary (overrides for the unit interfaces, added for the others) ----
  // One template serves interfaces that declare these and interfaces that do not, so they carry no
  // `override`; clang's check that a class marks all its overrides or none does not fit them.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Winconsistent-missing-override"
#endif
  virtual void ReplaceItem(const char16_t* model);
  virtual void ModifyItem(const char16_t* model);
  virtual void SetFireRangeParams(float minRange, float maxRange, float fireSector);
  virtual void ShowFireRange(bool show, uint32_t color);
  virtual void AddFireRange(float minRange, float maxRange, float fireSector, uint32_t color);
  virtual void RemoveFireRange(uint32_t color);
  virtual int32_t GetAnimationCount();
  virtual const char16_t* GetAnimationName(int32_t index);
  virtual int32_t GetCurrentAnimation();
  virtual float GetAnimationSpeed();
  virtual void PlayAnimation(int32_t index, bool immediately, float speed, float fade);
  virtual void StopAnimation();
  virtual void ResetAnimation();
  virtual void SetAnimationSpeed(float speed);
  virtual float GetWeaponYaw(int32_t weapon);
  virtual float GetWeaponPitch(int32_t weapon);
  virtual void SetWeaponDirection(int32_t weapon, float yaw);
  virtual void SetWeaponYaw(int32_t weapon, float yaw);
  virtual void SetWeaponPitch(int32_t weapon, float pitch);
  virtual void AimWeaponAngles(int32_t weapon, float yaw, float pitch);
  virtual void SetWheelsTurn(float angle);
  virtual void SetWeaponAngles(int32_t weapon, float yaw, float pitch);
  virtual void AimWeapon(int32_t weapon, const crvVec3* direction);
  virtual crvVec3* GetFirePointPosition(crvVec3* out, int32_t index);
  virtual void MoveRoot(const crvVec3* offset, float time, float value, int32_t flag);
  virtual void RotateRoot(float angle, float time, float value);
  virtual void RotateWeaponSmoothly(int32_t weapon, float angle, float time, float value);
  virtual void SetDamage(const crvVec3* hitPoint, float radius, float force, float damage);
  virtual int32_t GetDamageLevelFor(float damage);
  virtual int32_t GetDamageLevel();
  virtual bool PlayEffectNow(int32_t effect, int32_t param);
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

 protected:
  crv::Item* Item() const;

  crv::ItemController* m_pItemController = nullptr;
};

class CrvBaseController : public CrvController<UnitController> {
 public:
  static constexpr const char* kTypeName = "class dsp::CrvBaseController";
  static constexpr const char* kRegisteredName = "dsp::CrvBaseController";
  using CrvController<UnitController>::CrvController;
};

class CrvControlPointController : public CrvController<ControlPointController> {
 public:
  static constexpr const char* kTypeName = "class dsp::CrvControlPointController";
  static constexpr const char* kRegisteredName = "dsp::CrvControlPointController";
  using CrvController<ControlPointController>::CrvController;

  // The circle shader's colours (ARGB bytes over 255) and its third parameter 4·k.
  void SetCircleColors(uint32_t colorA, uint32_t colorB, float k) override;
  void SetCircleParam(float value) override;
  // An empty or null texture hides the flag.
  void SetFlag(const char16_t* texture, float raise) override;
  float GetCircleRadius() override;
  void SetCircleRadius(float radius) override;
};

class CrvPhantomController : public CrvController<PhantomController> {
 public:
  static constexpr const char* kTypeName = "class dsp::CrvPhantomController";
  static constexpr const char* kRegisteredName = "dsp::CrvPhantomController";
  using CrvController<PhantomController>::CrvController;

  // The phantom's colour as (r, g, b, a) = the bytes over 255.
  void SetColor(uint32_t colorARGB) override;
};

// Gives an engine controller back: with its item (its geometry kept when asked) or alone. One the
// engine's list holds goes through the engine's removals; one made for its caller (strategic
// arrows, game borders), which that list never holds and its removals would leave alone, leaves
// the scene here and is freed with its last reference. Nothing without an engine.
void ReleaseEngineController(crv::ItemController* controller, bool withItem, bool keepGeometry);

// The engine controller of any engine-bound controller (unit, carrier, control point, phantom);
// null for any other controller or one that holds none.
crv::ItemController* EngineControllerOf(BaseController* controller);

extern template class CrvController<UnitController>;
extern template class CrvController<MultiUnitController>;
extern template class CrvController<ControlPointController>;
extern template class CrvController<PhantomController>;

}  // namespace dsp
