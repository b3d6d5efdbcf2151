#include "engine/Particles/tPS_Effect.h"

#include <string>

#include "engine/Core/LogOutput.h"
#include "engine/Particles/PS_Globals.h"
#include "engine/Particles/ParticleRecords.h"
#include "engine/Particles/tPS_Emitter.h"

namespace crv {
namespace {

float DistanceSquared(const crvVec3& a, const crvVec3& b) {
  const float x = a.x - b.x, y = a.y - b.y, z = a.z - b.z;
  return x * x + y * y + z * z;
}

// Out of time: the children get this lifetime and expire; the element lingers until they are gone.
void ExpireChildren(tPS_list& list, tPS_Element& self) {
  list.SetLifetime(self.Lifetime());
  self.SetLifetime(tPS_Effect::kLingerLifetime);
}

}  // namespace

// ---- effect ----

tPS_Effect::tPS_Effect() : tPS_Element(kEffectCode) {}

tPS_Effect::~tPS_Effect() {
  m_list.Clear();
  m_desc.reset();
}

void tPS_Effect::KeepDescription(const ParticleEffectDesc& desc) {
  m_desc = std::make_unique<ParticleEffectDesc>();
  CopyEffectDesc(desc, *m_desc);
}

void tPS_Effect::AddEmitter(tPS_Element* emitter) {
  if (emitter != nullptr) m_list.Append(emitter);
}

void tPS_Effect::SetPosition(float x, float y, float z) {
  tPS_Element::SetPosition(x, y, z);
  m_list.SetPosition(x, y, z);
}

void tPS_Effect::SetDirection(float x, float y, float z) {
  tPS_Element::SetDirection(x, y, z);
  m_list.SetDirection(x, y, z);
}

void tPS_Effect::SetWorldMatrix(const D3DXMATRIX& matrix) { m_list.SetWorldMatrix(matrix); }

void tPS_Effect::ForwardEvent(int32_t a, int32_t b) { m_list.ForwardEvent(a, b); }

void tPS_Effect::SetFlagRecursive(uint32_t mask, bool on) {
  if (on) {
    SetFlags(mask);
  } else {
    ClearFlags(mask);
  }
  m_list.NotifyFlags(mask, 0, on);
}

void tPS_Effect::FrameMove(float dt, const crvVec3* camera, FrameContext* context) {
  FrameContext local;
  if (context != nullptr) local = *context;
  local.flags = 0;
  if (camera != nullptr) {
    const float d2 = DistanceSquared(Position(), *camera) * PS_Globals().distanceScale2;
    if (d2 < m_near2 || d2 > m_far2) local.flags = FrameContext::kParentOutsideBand;
  }
  if (m_list.Empty()) {
    SetLifetime(-1.0f);
  } else if (Lifetime() <= 0.0f) {
    if ((m_descFlags & 0x100) != 0) {
      m_list.Clear();
    } else {
      ExpireChildren(m_list, *this);
    }
  }
  m_list.FrameMove(dt, camera, &local);
  StepBase(dt);
}

void tPS_Effect::FrameRender(platform::d3d9::Device* device, uint32_t param) { m_list.FrameRender(device, param); }

void tPS_Effect::InvalidateDeviceObjects() { m_list.InvalidateDeviceObjects(); }

void tPS_Effect::RestoreDeviceObjects(platform::d3d9::Device* device) { m_list.RestoreDeviceObjects(device); }

int32_t tPS_Effect::GetParticleCount() const { return m_list.GetParticleCount(); }

intptr_t tPS_Effect::RegisterInBrowser(const PS_BrowserCallback& callback, intptr_t parent) {
  const intptr_t handle = callback(parent, 0x42, u"effect", this);
  for (size_t i = 0; i < m_list.Size(); ++i) {
    if (tPS_Element* child = m_list.At(i)) child->RegisterInBrowser(callback, handle);
  }
  return handle;
}

// ---- LOD effect ----

tPS_Lod_Effect::tPS_Lod_Effect() : tPS_Element(kLodEffectCode) {}

tPS_Lod_Effect::~tPS_Lod_Effect() {
  m_list.Clear();
  m_desc.reset();
}

void tPS_Lod_Effect::KeepDescription(const ParticleLodEffectDesc& desc) {
  m_desc = std::make_unique<ParticleLodEffectDesc>();
  CopyLodEffectDesc(desc, *m_desc);
}

void tPS_Lod_Effect::AddEmitter(tPS_Element* effect) {
  if (effect != nullptr) m_list.Append(effect);
}

void tPS_Lod_Effect::SetPosition(float x, float y, float z) {
  tPS_Element::SetPosition(x, y, z);
  m_list.SetPosition(x, y, z);
}

void tPS_Lod_Effect::SetDirection(float x, float y, float z) {
  tPS_Element::SetDirection(x, y, z);
  m_list.SetDirection(x, y, z);
}

void tPS_Lod_Effect::SetWorldMatrix(const D3DXMATRIX& matrix) { m_list.SetWorldMatrix(matrix); }

void tPS_Lod_Effect::ForwardEvent(int32_t a, int32_t b) { m_list.ForwardEvent(a, b); }

void tPS_Lod_Effect::SetFlagRecursive(uint32_t mask, bool on) {
  if (on) {
    SetFlags(mask);
  } else {
    ClearFlags(mask);
  }
  m_list.NotifyFlags(mask, 0, on);
}

void tPS_Lod_Effect::FrameMove(float dt, const crvVec3* camera, FrameContext* context) {
  if (m_list.Empty()) {
    SetLifetime(-1.0f);
  } else if (Lifetime() <= 0.0f) {
    ExpireChildren(m_list, *this);
  }
  m_list.FrameMove(dt, camera, context);
  StepBase(dt);
}

void tPS_Lod_Effect::FrameRender(platform::d3d9::Device* device, uint32_t param) { m_list.FrameRender(device, param); }

void tPS_Lod_Effect::InvalidateDeviceObjects() { m_list.InvalidateDeviceObjects(); }

void tPS_Lod_Effect::RestoreDeviceObjects(platform::d3d9::Device* device) { m_list.RestoreDeviceObjects(device); }

int32_t tPS_Lod_Effect::GetParticleCount() const { return m_list.GetParticleCount(); }

intptr_t tPS_Lod_Effect::RegisterInBrowser(const PS_BrowserCallback& callback, intptr_t parent) {
  const std::u16string label = u"LOD: " + m_name;
  const intptr_t handle = callback(parent, 0x82, label.c_str(), this);
  for (size_t i = 0; i < m_list.Size(); ++i) {
    if (tPS_Element* child = m_list.At(i)) child->RegisterInBrowser(callback, handle);
  }
  return handle;
}

// ---- construction ----

tPS_Effect* CreateEffectFromDesc(const ParticleEffectDesc* desc, bool keepCopy) {
  if (desc == nullptr) return nullptr;
  auto* effect = new tPS_Effect();
  effect->SetDescFlags(static_cast<uint32_t>(desc->Flags()));
  for (const auto& emitterDesc : desc->emitters) {
    if ((emitterDesc->Flags() & ParticleEmitterDesc::kDisabled) != 0) continue;
    if (tPS_Emitter* emitter = CreateEmitterFromDesc(*emitterDesc)) effect->AddEmitter(emitter);
  }
  effect->SetFlags(tPS_Element::kNoGravity);
  effect->SetLifetime(tPS_Effect::kBuiltLifetime);
  effect->SetBand(desc->block.Get<float>(ParticleEffectDesc::kNearDistance),
                  desc->block.Get<float>(ParticleEffectDesc::kFarDistance));
  if (keepCopy) effect->KeepDescription(*desc);
  return effect;
}

tPS_Lod_Effect* CreateLodEffectFromDesc(const ParticleLodEffectDesc* desc, bool keepCopy) {
  if (desc == nullptr || desc->kind != ParticleLodEffectDesc::kKind) return nullptr;
  auto* lod = new tPS_Lod_Effect();
  if (keepCopy) lod->KeepDescription(*desc);
  lod->SetName(toWideTemp(std::string(desc->name.Text(0, ParticleLodEffectDesc::kNameSize)).c_str()));
  for (const auto& effectDesc : desc->effects) {
    if ((static_cast<uint32_t>(effectDesc->Flags()) & ParticleEffectDesc::kDisabled) != 0) continue;
    if (tPS_Effect* effect = CreateEffectFromDesc(effectDesc.get(), false)) lod->AddEmitter(effect);
  }
  lod->SetFlags(tPS_Element::kNoGravity);
  lod->SetLifetime(tPS_Effect::kBuiltLifetime);
  return lod;
}

}  // namespace crv
