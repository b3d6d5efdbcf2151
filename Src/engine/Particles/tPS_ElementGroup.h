#pragma once
// crv::tPS_ElementGroup is an element that owns a list of child elements and passes placement,
// events, drawing and device changes on to them: the common half of an effect (a group of
// emitters) and a LOD effect (a group of effects).
// Rules: main thread; the group owns its children.
#include <cstdint>

#include "engine/Particles/tPS_Element.h"
#include "engine/Particles/tPS_list.h"

namespace crv {

class tPS_ElementGroup : public tPS_Element {
 public:
  // A group outlives its running-out by this while its children expire.
  static constexpr float kLingerLifetime = 10000.0f;

  ~tPS_ElementGroup() override;

  void AddEmitter(tPS_Element* child) override;
  void SetPosition(float x, float y, float z) override;
  void SetDirection(float x, float y, float z) override;
  void SetWorldMatrix(const D3DXMATRIX& matrix) override;
  void ForwardEvent(int32_t a, int32_t b) override;
  void FrameRender(platform::d3d9::Device* device, uint32_t param) override;
  void InvalidateDeviceObjects() override;
  void RestoreDeviceObjects(platform::d3d9::Device* device) override;
  int32_t GetParticleCount() const override;
  // Sets or clears the bits on this group only (its children are told, and keep theirs).
  virtual void SetFlagRecursive(uint32_t mask, bool on);

 protected:
  explicit tPS_ElementGroup(int32_t classCode) : tPS_Element(classCode) {}
  // Registers this group under `parent` with its browser kind and label, then its children under it.
  intptr_t RegisterGroupInBrowser(const PS_BrowserCallback& callback, intptr_t parent, int32_t kind,
                                  const char16_t* label);
  // Out of time: the children get this group's lifetime and expire; the group lingers until they
  // are gone.
  void ExpireChildren();

  tPS_list m_list;
};

}  // namespace crv
