#pragma once
// dsp::ParticeSystemController (so spelled: the name reaches saved games and the factory): the
// controller of a particle effect that hangs on no scene node. It drives one level-of-detail
// effect, which the particle root owns, and moves it with the controller's position and
// transform. With kRestart it keeps the effect's description and starts a new effect from it on
// the first position update after the old one has ended.
// The controller writes the address of its effect field into the effect's watcher slot, so an
// effect that ends by itself clears the controller's pointer.
// Rules: main thread; the display layer owns the controllers it makes or gets from the entry
// points below.
#include <cstdint>
#include <memory>

#include "dsp/Commands/BaseController.h"

namespace crv {
struct ParticleLodEffectDesc;
class tPS_Element;
class tPS_Lod_Effect;
}  // namespace crv

namespace dsp {

class ParticeSystemController : public BaseController {
 public:
  static constexpr const char* kTypeName = "class ParticeSystemController";
  static constexpr const char* kRegisteredName = "ParticeSystemController";
  // Option bit: keep the description and restart the effect once it has ended.
  static constexpr int32_t kRestart = 0x1;

  explicit ParticeSystemController(int32_t options = 0);
  // A running effect expires (lifetime -1) and forgets the controller.
  ~ParticeSystemController() override;

  // Stores the position, then refreshes.
  void SetPosition(const crvVec3* position) override;
  // Stores the transform and hands its matrix to a running effect; never restarts.
  void SetTransform(const crvMat34* transform) override;
  const crvMat34* GetTransform() override { return &m_transform; }
  // Loading: the effect is forgotten (it keeps running) and the description dropped; the
  // particle state comes back on its own. Saving writes nothing.
  void Serialize(kv::Archive& ar) override;

  // Ends the current effect, if any, and drives the new one (null: none).
  void Attach(crv::tPS_Lod_Effect* effect);
  // Attach; with kRestart, a copy of the description the effect keeps becomes the controller's.
  void AttachWithDescription(crv::tPS_Lod_Effect* effect);
  // A running effect takes the transform's matrix; without one, with kRestart and a description,
  // a new effect starts (its matrix comes with the next refresh).
  void Refresh();

  crv::tPS_Lod_Effect* Effect() const;
  int32_t Options() const { return m_options; }
  const crv::ParticleLodEffectDesc* Description() const { return m_description.get(); }

 private:
  void LetGo(bool end);

  crvMat34 m_transform;
  std::unique_ptr<crv::ParticleLodEffectDesc> m_description;
  // Not owned; cleared by the effect when it is destroyed.
  crv::tPS_Element* m_effect = nullptr;
  int32_t m_options = 0;
};

// A controller for the particle entry of the engine effect description with that index, or null
// (the particle system paused or without effect interface, no such description, no particle
// entry that builds a LOD effect). A description with two particle entries logs a warning and
// gets the first one's controller.
ParticeSystemController* PS_CreateControllerForDescription(int32_t descriptionIndex, int32_t options);
// Plays every entry of the engine effect description at the position; false while the particle
// system is paused, and as the effects factory answers.
bool PS_PlayEffectDescription(int32_t descriptionIndex, const crvVec3& position);

}  // namespace dsp
