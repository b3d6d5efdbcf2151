#pragma once
// FirepointItemController (so named, outside the display namespace: the name reaches saved games
// and the controller factory): the controller of a fortification's fire point, which has no
// engine item. It holds one fixed transform and answers placement from it: the transform, its
// rotation and translation, every node's world transform and every muzzle point. Everything else
// is a plain unit controller's default (it shows nothing and plays no effect).
// Rules: main thread, like every controller.
#include "dsp/Commands/BaseController.h"

class FirepointItemController : public dsp::UnitController {
 public:
  static constexpr const char* kTypeName = "class FirepointItemController";
  static constexpr const char* kRegisteredName = "FirepointItemController";

  // The factory's: all twelve floats 0 until a saved transform is read.
  FirepointItemController();
  // At that place: identity rotation, translation position.
  explicit FirepointItemController(const crvVec3& position);

  const float* GetRotation() override { return &m_Transformation.x.x; }
  const crvVec3* GetPosition() override { return &m_Transformation.translation; }
  const crvMat34* GetTransform() override { return &m_Transformation; }
  const crvMat34* GetItemTransform() override { return &m_Transformation; }
  // A copy of the stored transform whatever the node.
  void GetNodeWorldTransformation(crvMat34* out, int32_t function, int32_t index) override;
  // The stored translation whatever the muzzle.
  crvVec3* GetFirePointPosition(crvVec3* out, int32_t index) override;
  // A firepoint has no item to show an effect on.
  void PlayEffect(int32_t /*effect*/, int32_t /*param*/, float /*startTime*/) override {}
  // "m_Transformation" only (no base part): the rows, then the translation.
  void Serialize(kv::Archive& ar) override;

  crvMat34 m_Transformation;
};
