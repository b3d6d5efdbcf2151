/*
 * Builds trees of LOD effects, effects and emitters from descriptions, and steps them frame by
 * frame. The Create functions skip disabled entries and set flags and lifetime; each FrameMove
 * then checks its own lifetime, moves its children and steps its base last. A group whose list is
 * empty sets its lifetime to -1, and one whose time has run out lets its children expire first.
 */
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

}  // namespace

// ---- effect ----

tPS_Effect::tPS_Effect() : tPS_ElementGroup(kEffectCode) {}

// The children go before the description they were built from.
tPS_Effect::~tPS_Effect() { m_list.Clear(); }

void tPS_Effect::KeepDescription(const ParticleEffectDesc& desc) {
  m_desc = std::make_unique<ParticleEffectDesc>();
  CopyEffectDesc(desc, *m_desc);
}

void tPS_Effect::FrameMove(float dt, const crvVec3* camera, FrameContext* context) {
  FrameContext local;
  if (context != nullptr) local = *context;
  // Works on a copy, so the caller's context stays untouched, and flags handed down from above do
  // not reach the emitters.
  local.flags = 0;
  if (camera != nullptr) {
    // Compares squares, which saves a root: at scale 1, with m_near2 at 100 and m_far2 at 10000, a
    // camera 5 units away gives 25 and sets the flag. Without a camera the flag stays clear.
    const float d2 = DistanceSquared(Position(), *camera) * PS_Globals().distanceScale2;
    if (d2 < m_near2 || d2 > m_far2) local.flags = FrameContext::kParentOutsideBand;
  }
  if (m_list.Empty()) {
    SetLifetime(-1.0f);
  } else if (Lifetime() <= 0.0f) {
    // This description bit drops the children at once; otherwise they are told to expire and the
    // effect lives on until its list is empty.
    if ((m_descFlags & 0x100) != 0) {
      m_list.Clear();
    } else {
      ExpireChildren();
    }
  }
  m_list.FrameMove(dt, camera, &local);
  StepBase(dt);
}

intptr_t tPS_Effect::RegisterInBrowser(const PS_BrowserCallback& callback, intptr_t parent) {
  return RegisterGroupInBrowser(callback, parent, 0x42, u"effect");
}

// ---- LOD effect ----

tPS_Lod_Effect::tPS_Lod_Effect() : tPS_ElementGroup(kLodEffectCode) {}

tPS_Lod_Effect::~tPS_Lod_Effect() { m_list.Clear(); }

void tPS_Lod_Effect::KeepDescription(const ParticleLodEffectDesc& desc) {
  m_desc = std::make_unique<ParticleLodEffectDesc>();
  CopyLodEffectDesc(desc, *m_desc);
}

void tPS_Lod_Effect::FrameMove(float dt, const crvVec3* camera, FrameContext* context) {
  if (m_list.Empty()) {
    SetLifetime(-1.0f);
  } else if (Lifetime() <= 0.0f) {
    ExpireChildren();
  }
  // The context passes through unchanged, since each child effect tests its own distance band.
  m_list.FrameMove(dt, camera, context);
  StepBase(dt);
}

intptr_t tPS_Lod_Effect::RegisterInBrowser(const PS_BrowserCallback& callback, intptr_t parent) {
  const std::u16string label = u"LOD: " + m_name;
  return RegisterGroupInBrowser(callback, parent, 0x82, label.c_str());
}

// ---- construction ----

tPS_Effect* CreateEffectFromDesc(const ParticleEffectDesc* desc, bool keepCopy) {
  if (desc == nullptr) return nullptr;
  auto* effect = new tPS_Effect();
  effect->SetDescFlags(static_cast<uint32_t>(desc->Flags()));
  for (const auto& emitterDesc : desc->emitters) {
    if ((emitterDesc->Flags() & ParticleEmitterDesc::kDisabled) != 0) continue;
    // A description that yields no emitter is skipped. An effect left with none is still returned,
    // and its first FrameMove sets its lifetime to -1.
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
  // The kind is checked as well as the pointer, so a description of another kind builds nothing.
  if (desc == nullptr || desc->kind != ParticleLodEffectDesc::kKind) return nullptr;
  auto* lod = new tPS_Lod_Effect();
  if (keepCopy) lod->KeepDescription(*desc);
  lod->SetName(toWideTemp(std::string(desc->name.Text(0, ParticleLodEffectDesc::kNameSize)).c_str()));
  for (const auto& effectDesc : desc->effects) {
    if ((static_cast<uint32_t>(effectDesc->Flags()) & ParticleEffectDesc::kDisabled) != 0) continue;
    // Nested effects keep no copy of their own, even when the LOD effect keeps the full
    // description.
    if (tPS_Effect* effect = CreateEffectFromDesc(effectDesc.get(), false)) lod->AddEmitter(effect);
  }
  lod->SetFlags(tPS_Element::kNoGravity);
  lod->SetLifetime(tPS_Effect::kBuiltLifetime);
  return lod;
}

}  // namespace crv
