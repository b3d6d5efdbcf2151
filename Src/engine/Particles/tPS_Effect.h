#pragma once
// crv::tPS_Effect groups the emitters built from one effect description and shows them only within
// a band of camera distances; crv::tPS_Lod_Effect groups several effects, normally one per band,
// so that a different effect shows near and far. Outside its band an effect's emitters keep
// moving and emitting, but nothing of them is drawn.
// Rules: main thread; each owns its list of children.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Particles/tPS_ElementGroup.h"

namespace crv {

struct ParticleEffectDesc;
struct ParticleLodEffectDesc;

class tPS_Effect : public tPS_ElementGroup {
 public:
  // The lifetime of a built effect.
  static constexpr float kBuiltLifetime = 14400.0f;

  tPS_Effect();
  ~tPS_Effect() override;

  void FrameMove(float dt, const crvVec3* camera, FrameContext* context) override;
  intptr_t RegisterInBrowser(const PS_BrowserCallback& callback, intptr_t parent) override;
  // After the element block: the band, the emitter list and the kept description (a flag, then
  // its length and record).
  void Save(PS_StateWriter& writer) override;
  bool Load(PS_StateReader& reader) override;

  void SetBand(float nearDistance, float farDistance) {
    m_near2 = nearDistance * nearDistance;
    m_far2 = farDistance * farDistance;
  }
  float NearDistance2() const { return m_near2; }
  float FarDistance2() const { return m_far2; }
  uint32_t DescFlags() const { return m_descFlags; }
  void SetDescFlags(uint32_t flags) { m_descFlags = flags; }
  tPS_list& Emitters() { return m_list; }
  const ParticleEffectDesc* KeptDescription() const { return m_desc.get(); }
  void KeepDescription(const ParticleEffectDesc& desc);

 private:
  float m_near2 = 225.0f;
  float m_far2 = 62500.0f;
  std::unique_ptr<ParticleEffectDesc> m_desc;
  uint32_t m_descFlags = 0;
};

class tPS_Lod_Effect : public tPS_ElementGroup {
 public:
  static constexpr size_t kMaxName = 63;

  tPS_Lod_Effect();
  ~tPS_Lod_Effect() override;

  void FrameMove(float dt, const crvVec3* camera, FrameContext* context) override;
  intptr_t RegisterInBrowser(const PS_BrowserCallback& callback, intptr_t parent) override;
  // After the element block: the effect list, then the name (64, 128 bytes). In a list the block
  // stands inside the LOD resource block, which carries the description it is rebuilt from.
  void Save(PS_StateWriter& writer) override;
  bool Load(PS_StateReader& reader) override;

  tPS_list& Effects() { return m_list; }
  const std::u16string& Name() const { return m_name; }
  void SetName(const std::u16string& name) { m_name = name.substr(0, kMaxName); }
  const ParticleLodEffectDesc* KeptDescription() const { return m_desc.get(); }
  void KeepDescription(const ParticleLodEffectDesc& desc);

 private:
  std::unique_ptr<ParticleLodEffectDesc> m_desc;
  std::u16string m_name;
};

// A new effect of the description's enabled emitters (null for a null description); with
// keepCopy the effect keeps a copy of the description.
tPS_Effect* CreateEffectFromDesc(const ParticleEffectDesc* desc, bool keepCopy);
// A new LOD effect of the description's enabled effects; null for another record kind.
tPS_Lod_Effect* CreateLodEffectFromDesc(const ParticleLodEffectDesc* desc, bool keepCopy);

}  // namespace crv
