/*
 * Drives one particle effect that the particle root owns, through a pointer that either side can
 * clear. Attach links the two by giving the effect the address of m_effect, and LetGo undoes the
 * link. Position updates run through Refresh, which moves a live effect or, with kRestart, builds
 * a new one from the stored description. The free functions at the end start effects from the
 * effects factory, one returning a controller and the other only playing them at a point.
 */
#include "dsp/Controllers/ParticeSystemController.h"

#include <string>

#include "engine/Particles/PS_Resources.h"
#include "engine/Particles/PS_WorldMatrix.h"
#include "engine/Particles/ParticleDescriptions.h"
#include "engine/Particles/ParticleRecords.h"
#include "engine/Particles/aPS_Effect_interface.h"
#include "engine/Particles/tPS_Effect.h"
#include "engine/Particles/tPS_main.h"
#include "engine/Scene/EffectDescription.h"
#include "engine/Scene/EffectsFactory.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/CodePage.h"

namespace dsp {

namespace {

// Effect file names reach the particle system with at most this many characters.
constexpr size_t kEffectNameChars = 511;

// A LOD effect of the resource that keeps its description, handed to the root; null when the
// resource holds no LOD record.
crv::tPS_Lod_Effect* StartLodEffect(const crv::ParticleResource& resource) {
  // InitDefaults runs before the record is read into the same object. The true passed to
  // CreateLodEffectFromDesc makes the effect keep its description, which AttachWithDescription
  // later copies.
  crv::ParticleLodEffectDesc desc;
  desc.InitDefaults();
  if (crv::ReadLodEffectRecord(resource.bytes.data(), resource.bytes.size(), desc) == 0) return nullptr;
  crv::tPS_Lod_Effect* effect = crv::CreateLodEffectFromDesc(&desc, true);
  if (effect != nullptr) effect->SetEffectId(resource.id);
  return effect;
}

}  // namespace

ParticeSystemController::ParticeSystemController(int32_t options) : m_options(options) {}

// The effect holds the address of a member of this object, so the link must be cut before the
// memory goes away.
ParticeSystemController::~ParticeSystemController() { LetGo(true); }

// The unchecked cast holds because Attach is the only place that stores a non-null effect, and it
// takes a tPS_Lod_Effect.
crv::tPS_Lod_Effect* ParticeSystemController::Effect() const { return static_cast<crv::tPS_Lod_Effect*>(m_effect); }

void ParticeSystemController::LetGo(bool end) {
  if (m_effect == nullptr) return;
  // The watcher is cleared before the lifetime is changed, so an effect that ends afterwards no
  // longer writes into this controller.
  m_effect->SetWatcher(nullptr);
  if (end) m_effect->SetLifetime(-1.0f);
  m_effect = nullptr;
}

void ParticeSystemController::SetPosition(const crvVec3* position) {
  if (position == nullptr) return;
  m_transform.translation = *position;
  // Going through Refresh makes this the call that can bring back an ended effect, which
  // SetTransform does not do.
  Refresh();
}

void ParticeSystemController::SetTransform(const crvMat34* transform) {
  if (transform == nullptr) return;
  m_transform = *transform;
  if (m_effect != nullptr) m_effect->SetWorldMatrix(crv::PS_WorldMatrix(m_transform));
}

void ParticeSystemController::Serialize(kv::Archive& ar) {
  if (!ar.IsLoading()) return;
  // The effect belongs to the particle state, which is loaded on its own: it is only forgotten,
  // and no longer points back at this controller.
  LetGo(false);
  // Without a description Refresh cannot restart anything, even with kRestart, until
  // AttachWithDescription supplies a new one. Options and transform are kept.
  m_description.reset();
}

void ParticeSystemController::Attach(crv::tPS_Lod_Effect* effect) {
  // The old effect must be released first: once m_effect is overwritten, its watcher slot could no
  // longer be cleared and its end would null the pointer to the new effect.
  LetGo(true);
  m_effect = effect;
  if (m_effect != nullptr) m_effect->SetWatcher(&m_effect);
}

void ParticeSystemController::AttachWithDescription(crv::tPS_Lod_Effect* effect) {
  Attach(effect);
  if ((m_options & kRestart) == 0 || effect == nullptr || effect->KeptDescription() == nullptr) return;
  // The kept description belongs to the effect, and a restart happens after that effect is gone,
  // so the controller needs a copy of its own.
  auto copy = std::make_unique<crv::ParticleLodEffectDesc>();
  crv::CopyLodEffectDesc(*effect->KeptDescription(), *copy);
  m_description = std::move(copy);
}

void ParticeSystemController::Refresh() {
  if (m_effect != nullptr) {
    m_effect->SetWorldMatrix(crv::PS_WorldMatrix(m_transform));
    return;
  }
  // Reached when no effect is attached, for instance after the watcher cleared m_effect. If the
  // creation below fails, the description stays and the next Refresh tries again.
  crv::tPS_main* root = crv::PS_Root();
  if ((m_options & kRestart) == 0 || m_description == nullptr || root == nullptr) return;
  // The new effect need not keep its description, since the controller already holds the copy for
  // later restarts.
  crv::tPS_Lod_Effect* effect = crv::CreateLodEffectFromDesc(m_description.get(), false);
  if (effect == nullptr) return;
  Attach(effect);
  root->AddEmitter(effect);
}

ParticeSystemController* PS_CreateControllerForDescription(int32_t descriptionIndex, int32_t options) {
  crv::aPS_Effect_interface* particles = crv::PS_EffectInterface();
  crv::EffectsFactory* factory = crv::EffectsFactory::instance();
  if (crv::PS_IsFrameMovePaused() || particles == nullptr || factory == nullptr) return nullptr;
  if (descriptionIndex < 0 || static_cast<size_t>(descriptionIndex) >= factory->descriptionCount()) return nullptr;
  crv::EffectDescription* description = factory->getDescription(descriptionIndex);
  if (description == nullptr) return nullptr;
  ParticeSystemController* controller = nullptr;
  for (crv::EffectStage& stage : description->stages) {
    if (stage.stageClass != crv::EffectStage::kParticleEffect) continue;
    // Only a stage that produced a controller counts as the first. If stage one cannot be built,
    // stage two gets the controller, and a third particle stage then triggers the message.
    if (controller != nullptr) {
      kv::kvLog::ErrorA("dsp::PS_CreateControllerForDescription: the effect description %d has a second "
                        "particle effect; one controller takes only the first",
                        static_cast<int>(descriptionIndex));
      break;
    }
    // The stage is taken by reference, so the id found is stored in the factory's description and
    // later calls skip the name lookup. A name that is not found leaves the id negative and is
    // looked up again next time.
    if (stage.particleEffectId < 0) {
      std::u16string name = kv::NarrowToWide(stage.sourceName);
      // A name of 600 characters is cut to its first 511 before the lookup.
      if (name.size() > kEffectNameChars) name.resize(kEffectNameChars);
      stage.particleEffectId = particles->GetEffectId(name.c_str());
    }
    if (stage.particleEffectId < 0) continue;
    const crv::ParticleResource* resource = crv::PS_Root()->Resources().ById(stage.particleEffectId);
    if (resource == nullptr) continue;
    crv::tPS_Lod_Effect* effect = StartLodEffect(*resource);
    if (effect == nullptr) continue;
    // The controller is made only once the effect exists, so the failed stages above leave nothing
    // to delete.
    controller = new ParticeSystemController(options);
    controller->AttachWithDescription(effect);
    crv::PS_Root()->AddEmitter(effect);
  }
  return controller;
}

bool PS_PlayEffectDescription(int32_t descriptionIndex, const crvVec3& position) {
  crv::EffectsFactory* factory = crv::EffectsFactory::instance();
  // No controller comes back from this path, so the caller cannot move or end the effects through
  // it.
  if (crv::PS_IsFrameMovePaused() || factory == nullptr) return false;
  return factory->playParticleEffectsAt(descriptionIndex, position);
}

}  // namespace dsp
