#pragma once
// dsp::CrvMultiUnitController: the controller of an engine item that carries other units on its
// nodes (a gun its crew, a vehicle its passengers). Each carried unit keeps its own controller
// and item; the carrier keeps them on their nodes whenever it moves or turns a weapon (flag bit
// 0x1), plays its animations on them in step (group bits 0x100 to 0x800: clip i + g·N, N the
// carrier's own clip count) and owns them while they are attached.
// Rules: main thread. Made by the graphics back end from an engine-bound unit controller, whose
// engine controller and owner tag it takes over.
#include <cstdint>
#include <map>
#include <vector>

#include "dsp/Controllers/CrvController.h"

namespace dsp {

class CrvMultiUnitController : public CrvController<MultiUnitController> {
 public:
  static constexpr const char* kTypeName = "class dsp::CrvMultiUnitController";
  static constexpr const char* kRegisteredName = "dsp::CrvMultiUnitController";

  static constexpr int32_t kFollowsNode = 0x1;

  struct AttachedUnit_t {
    BaseController* m_pUnit = nullptr;  // owned while attached
    int32_t m_nFlags = 0;
    crvMat34 m_localTransform;  // relative to the node
  };

  using CrvController<MultiUnitController>::CrvController;
  // Destroys every unit still attached, then releases its own item.
  ~CrvMultiUnitController() override;

  int32_t AttachUnit(BaseController* unit, int32_t nodeFunction, int32_t flags, const crvMat34* local) override;
  // An index outside the list does nothing; the unit is not destroyed.
  void DetachUnit(int32_t nodeFunction, int32_t index) override;
  BaseController* GetAttachedUnit(int32_t nodeFunction, int32_t index, crvMat34* outLocal) override;
  int32_t GetAttachedUnitCount(int32_t nodeFunction) override;

  void SetPosition2D(float a, float b, float heading, int32_t unused) override;
  void SetRotation(const float* rotation) override;
  void SetPosition(const crvVec3* position) override;
  void SetTransform(const crvMat34* transform) override;
  void SetWeaponDirection(int32_t weapon, float yaw) override;
  void SetWeaponYaw(int32_t weapon, float yaw) override;
  void SetWeaponPitch(int32_t weapon, float pitch) override;
  void AimWeaponAngles(int32_t weapon, float yaw, float pitch) override;
  void SetWheelsTurn(float angle) override;
  void SetWeaponAngles(int32_t weapon, float yaw, float pitch) override;
  void AimWeapon(int32_t weapon, const crvVec3* direction) override;
  void PlayAnimation(int32_t index, bool immediately, float speed, float fade) override;
  void StopAnimation() override;
  void ResetAnimation() override;
  void SetWaitAnimation(bool wait) override;

  // The carrier's part, then the map: its size, and per node function (ascending) the function,
  // the count and each entry (the unit as an owned object, its flags, its local transform).
  void Serialize(kv::Archive& ar) override;

 private:
  // Puts every following unit on its node.
  void UpdateAttachedUnits();
  // Gives the carrier's item and every attached engine item one fade radius (the largest
  // half-diagonal of their local boxes), with the height check on when the group's highest top
  // lies below the scene's distance-blend height.
  void ShareLevelOfDetailRadius();
  // The animation group of an entry's flags (0 to 3), -1 without one.
  static int32_t Group(int32_t flags);
  void DestroyAll();

  std::map<int32_t, std::vector<AttachedUnit_t>> m_attachedUnits;
};

}  // namespace dsp
