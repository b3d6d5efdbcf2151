// The effects factory's particle side: stages that name a particle effect reach the particle
// system through its effect interface; resolved ids are cached in the stages. The stages whose
// class names another kind of file (fluid particles, fluid emitter, force field: physics files;
// shell hole: a crater script) stay out: the particle system would read that file as an effect
// record and log it as broken.
#include <string>

#include "engine/Scene/tPS_Effect_interface.h"
#include "engine/Scene/EffectsFactory.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/ItemController.h"
#include "engine/Scene/ItemControllersManager.h"
#include "zorez/Text/CodePage.h"

namespace crv {

namespace {

// The particle system takes names of at most 511 characters.
constexpr size_t kParticleNameChars = 511;

std::u16string ParticleName(const std::string& sourceName) {
  std::u16string name = kv::NarrowToWide(sourceName);
  if (name.size() > kParticleNameChars) name.resize(kParticleNameChars);
  return name;
}

uint32_t Code(int32_t code) { return EffectStage::listCode(code); }

bool IsParticleStage(const EffectStage& stage) {
  return stage.stageClass < EffectStage::kFluidParticles || stage.stageClass > EffectStage::kShellHole;
}

}  // namespace

bool EffectsFactory::attachParticleEffects(int32_t id, ItemController* controller, int32_t flags) {
  if (id < 0 || static_cast<size_t>(id) >= m_descriptions.size()) return false;
  tPS_Effect_interface* particles = ItemControllersManager::getParticleEffectInterface();
  Item* item = controller != nullptr ? controller->getItem() : nullptr;
  bool everyNode = true;
  for (EffectStage& stage : m_descriptions[static_cast<size_t>(id)]->stages) {
    if (!IsParticleStage(stage)) continue;
    Node1* node = item != nullptr ? item->getFunctionNode(Code(stage.attachTo), 0) : nullptr;
    if (node == nullptr) {
      everyNode = false;
      continue;
    }
    if (stage.particleEffectId < 0 || (flags & tPS_Effect_interface::kReload) != 0) {
      stage.particleEffectId = particles->AttachEffectByName(node, ParticleName(stage.sourceName).c_str(), flags);
    } else {
      particles->AttachEffect(node, stage.particleEffectId, flags);
    }
  }
  return everyNode;
}

bool EffectsFactory::playParticleEffectsAt(int32_t id, const crvVec3& position) {
  if (id < 0 || static_cast<size_t>(id) >= m_descriptions.size()) return false;
  tPS_Effect_interface* particles = ItemControllersManager::getParticleEffectInterface();
  bool every = true;
  for (EffectStage& stage : m_descriptions[static_cast<size_t>(id)]->stages) {
    if (!IsParticleStage(stage)) continue;
    if (stage.particleEffectId >= 0) {
      particles->PlayEffectById(stage.particleEffectId, &position, nullptr);
    } else if (!stage.sourceName.empty()) {
      stage.particleEffectId = particles->PlayEffectByName(ParticleName(stage.sourceName).c_str(), &position);
    } else {
      every = false;
    }
  }
  return every;
}

void EffectsFactory::refreshParticleEffectIds() {
  tPS_Effect_interface* particles = ItemControllersManager::getParticleEffectInterface();
  particles->SetPreloadMode(true);
  for (const std::unique_ptr<EffectDescription>& description : m_descriptions) {
    if (!description) continue;
    for (EffectStage& stage : description->stages) {
      stage.particleEffectId = stage.sourceName.empty() || !IsParticleStage(stage)
                                   ? -1
                                   : particles->FindEffectId(ParticleName(stage.sourceName).c_str());
    }
  }
  particles->SetPreloadMode(false);
}

}  // namespace crv
