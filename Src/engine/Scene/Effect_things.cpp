// The things an effect stage of action type 0 makes: particle effects, trails, shell holes, fluid
// bursts, fluid emitters and force fields.
#include <string>

#include "engine/Core/LogOutput.h"
#include "engine/Landscape/MonoGeomNode.h"
#include "engine/Landscape/Trail.h"
#include "engine/Scene/tPS_Effect_interface.h"
#include "engine/Scene/Effect.h"
#include "engine/Scene/EffectDescription.h"
#include "engine/Scene/FlashLights.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/ItemController.h"
#include "engine/Scene/ItemControllersManager.h"
#include "engine/Scene/Nodes.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/crvShellHoleMap.h"
#include "engine/Vegetation/GrassManager.h"
#include "zorez/Text/CodePage.h"

namespace crv {

namespace {

// The scene's shell-hole map decides whether the crater fits and runs its script.
bool placeShellHole(const std::string& script, const crvVec3& position, const crvVec3& direction, float size) {
  // Without a scene there is no shell-hole map, so no crater is made and the result is false.
  SceneManager* scene = SceneManager::instance();
  if (scene == nullptr) return false;
  const std::u16string file = kv::NarrowToWide(script);
  return scene->shellHoleMap().placeShellHole(file.c_str(), position, direction, size);
}

// Both kinds of grass give way around trails and holes: the close-range tufts and the
// instanced layers' planting bits.
void removeGrassAround(float x, float z, float radius) {
  crvRemoveGrassAround(x, z, radius);
  // The tufts are cleared even when no scene exists; the instanced layers are reached through the
  // scene manager, so they are skipped then.
  if (SceneManager* scene = SceneManager::instance()) scene->grassHandler().removeGrassAround(x, z, radius);
}

}  // namespace

// The stage's class picks the maker, and a class without a case, such as the default 0, makes
// nothing. The stage comes in writable because makeParticleEffect stores the resolved particle ID
// in it; the other makers only read it. A null node is let through, since each maker decides for
// itself what to do without one.
void Effect::makeThing(EffectStage& stage, Node1* node, int32_t id) {
  switch (stage.stageClass) {
    case EffectStage::kParticleEffect:
      makeParticleEffect(stage, node, id);
      break;
    case EffectStage::kTrail:
      // With trails switched off the whole stage is skipped, so its grass clearing and its flash
      // do not happen either.
      if (TrailsEnabled()) makeTrail(stage, node, id);
      break;
    case EffectStage::kShellHole: {
      // Half the width goes to the crater, and three quarters of that half clear the grass: a
      // width of 4 gives size 2 and a grass radius of 1.5. The hole sits at the effect's own
      // position even when a node was passed.
      const float size = stage.width * 0.5f;
      placeShellHole(stage.sourceName, m_position, direction({1.0f, 0.0f, 0.0f}), size);
      removeGrassAround(m_position.x, m_position.z, 0.75f * size);
      break;
    }
    case EffectStage::kFluidParticles:
    case EffectStage::kFluidEmitter:
    case EffectStage::kForceField:
      makePhysicsThing(stage, node);
      break;
    default:
      break;
  }
}

// Does nothing without a scene or its physics manager. makeThing calls it for three classes only,
// so the last branch takes a force field for granted; another class routed here would be attached
// as a force field too.
void Effect::makePhysicsThing(const EffectStage& stage, Node1* node) {
  SceneManager* scene = SceneManager::instance();
  PhysicsManager* physics = scene != nullptr ? scene->getPhysicsManager() : nullptr;
  if (physics == nullptr) return;
  // The results are not needed: a refused file makes nothing.
  if (stage.stageClass == EffectStage::kFluidParticles) {
    // A burst needs only a point: the node's world position at this moment, or the effect's
    // position without a node. Emitters and force fields are given the node itself instead.
    physics->spawnFluidParticles(stage.sourceName.c_str(),
                                 node != nullptr ? node->getWorldTransformation().translation : m_position);
  } else if (stage.stageClass == EffectStage::kFluidEmitter) {
    physics->attachFluidEmitter(stage.sourceName.c_str(), node);
  } else {
    physics->attachForceField(stage.sourceName.c_str(), node);
  }
}

// With a node the particle effect becomes a child of it; without one it is played at the effect's
// position. Either way a stage whose ID is still negative goes by name and stores the ID it gets,
// and later runs use that ID directly.
void Effect::makeParticleEffect(EffectStage& stage, Node1* node, int32_t id) {
  tPS_Effect_interface* particles = ItemControllersManager::getParticleEffectInterface();
  if (particles == nullptr) return;
  const std::u16string name = kv::NarrowToWide(stage.sourceName);
  if (node != nullptr) {
    Node1* made = nullptr;
    if (stage.particleEffectId < 0) {
      // Starts at -1 so that a call that leaves it untouched keeps the stage unresolved, and the
      // next run tries the name again.
      int32_t resolved = -1;
      made = particles->CreateEffectNodeByName(name.c_str(), &resolved, 0);
      stage.particleEffectId = resolved;
    } else {
      made = particles->CreateEffectNode(stage.particleEffectId, 0);
    }
    if (made == nullptr) return;
    Pointer<Node1> effectNode(made);
    effectNode->setEffectTag(stage.groupID, id);
    node->attachChild(effectNode.get());
    return;
  }
  if (stage.particleEffectId < 0) {
    stage.particleEffectId = particles->PlayEffectByName(name.c_str(), &m_position);
  } else {
    particles->PlayEffectById(stage.particleEffectId, &m_position, m_orientation.get());
  }
}

// The trail is set up first and placed afterwards: under a node when the effect has a controller,
// otherwise loose in the scene. Until then only the local pointer here holds it, so an early
// return lets go of it.
void Effect::makeTrail(const EffectStage& stage, Node1* node, int32_t id) {
  r_TrailDesc params;
  params.shaderParams = kv::NarrowToWide(stage.shaderParams);
  params.shaderName = kv::NarrowToWide(stage.shaderName);
  params.width = stage.width;
  params.lifeTime = stage.lifeTime;
  params.dieTime = stage.dieTime;
  const crvVec3 trailDirection = direction({});
  Pointer<Trail> trail(new Trail());
  // The direction is computed in any case but passed on only when the effect has an orientation;
  // otherwise init gets null rather than a direction nobody set.
  if (!trail->init(&params, stage.addFlag == 0, m_orientation ? &trailDirection : nullptr)) return;
  trail->setEffectTag(stage.groupID, id);
  Item* item = m_controller != nullptr ? m_controller->getItem() : nullptr;
  if (m_controller != nullptr) {
    // An effect with a controller needs both the item and a node. If either is missing the trail
    // is given up with a log entry; it does not fall back to the free placement below.
    if (node == nullptr || item == nullptr) {
      crvLogOutput(u"\"can't find node to attach effect to\" && pNode");
      const std::u16string file = m_description != nullptr ? m_description->name : std::u16string();
      if (m_description != nullptr) {
        crvLogOutputF(u"Effect with shader:%S, fnd shaderParams:%S, file:%s ", stage.shaderName.c_str(),
                      stage.shaderParams.c_str(), file.c_str());
      } else {
        crvLogOutputF(u"Effect with shader:%S, fnd shaderParams:%S,", stage.shaderName.c_str(), stage.shaderParams.c_str());
      }
      return;
    }
    item->addChildNode(node, trail.get());
    trail->update(0.0f, 0.0f, SceneManager::instance());
    const crvVec3 at = node->getWorldTransformation().translation;
    // The factor equals the shell hole's 0.75 of a half: a trail of size 4 clears a radius of 1.5.
    removeGrassAround(at.x, at.z, 0.375f * trail->size());
    return;
  }
  trail->setPosition(m_position);
  if (SceneManager* scene = SceneManager::instance()) scene->insertNode(trail.get());
  removeGrassAround(m_position.x, m_position.z, 0.375f * trail->size());
  // Only a free trail flashes, as one on an item has returned above. Size 4 gives a range of 8,
  // and over the 5 frames the red part shows as 0.7, 0.14, 0.028 and so on.
  addFlashLight({m_position.x, m_position.y + 1.0f, m_position.z}, {0.7f, 0.36f, 0.09f}, 2.0f * trail->size(), 5);
}

}  // namespace crv
