#pragma once
// crv::aPS_Effect_interface: the particle system's effect interface, installed in the engine when
// the particles service starts (ItemControllersManager::setParticleEffectInterface). It plays
// effects by name or id at a place, hangs LOD effects on scene nodes through effect nodes
// (PS_effect_control_node.h) and forwards fog settings. Every operation tolerates a missing root
// and a paused particle system and then returns its failure value (-1, null or nothing).
// Rules: main thread.
#include "engine/Scene/tPS_Effect_interface.h"

namespace crv {

class aPS_Effect_interface : public tPS_Effect_interface {
 public:
  // Becomes the particle system's instance (PS_EffectInterface).
  aPS_Effect_interface();
  ~aPS_Effect_interface() override;

  int32_t PlayEffectByName(const char16_t* name, const crvVec3* position) override;
  void PlayEffectById(int32_t id, const crvVec3* position, const crvMat33* orientation) override;
  int32_t AttachEffect(Node1* node, int32_t id, int32_t flags) override;
  int32_t AttachEffectByName(Node1* node, const char16_t* name, int32_t flags) override;
  int32_t GetEffectId(const char16_t* name) override;
  int32_t FindEffectId(const char16_t* name) override;
  Node1* CreateEffectNode(int32_t id, int32_t flags) override;
  Node1* CreateEffectNodeByName(const char16_t* name, int32_t* id, int32_t flags) override;
  void SetFogDistances(float nearDistance, float farDistance) override;
  void SetFogColor(float r, float g, float b) override;
  void SetPreloadMode(bool on) override;
};

// The particle system's interface instance, null when none exists.
aPS_Effect_interface* PS_EffectInterface();

}  // namespace crv
