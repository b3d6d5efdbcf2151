#pragma once
// crv::Effect: one play of an effect description. It applies the description's stages either to
// the item of an item controller or at a world position: particle effects, trails, shell holes,
// physics fluids and force fields, procedural animations of the item's nodes, and the
// application's callback (the sound system's). Nodes a stage attaches carry the effect group and
// the effect ID, so that a later play of the same group on the same node replaces them and a play
// with the stop flag removes them. The effects factory makes every effect (Effect_start.cpp holds
// the stages).
// Rules: main thread; reference counted; the controller and description are borrowed.
#include <cstdint>
#include <memory>

#include "engine/Core/Object.h"
#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvVec.h"
#include "engine/Scene/AnimationInstanceParams.h"

namespace crv {

class ItemController;
class Node1;
struct EffectDescription;
struct EffectStage;

class Effect : public Object {
 public:
  static constexpr const char* kTypeName = "class crv::Effect";

  // An effect at a position (the origin when none is given), turned by a copy of the orientation.
  Effect(EffectDescription* description, const crvVec3& position, const crvMat33* orientation);
  Effect() = default;

  // Forgets the controller and the description.
  void dispose() override;

  // Applies every stage in order. A description given replaces the effect's own; the controller
  // always replaces it (none allowed); params may be null.
  void start(int32_t id, bool stopFlag, EffectDescription* description, ItemController* controller, float time,
             const AnimationInstanceParams* params);
  // Stops the spins the description's spin stages started on the controller's item.
  void stopSpins();

  ItemController* controller() const { return m_controller; }
  EffectDescription* description() const { return m_description; }
  const crvVec3& position() const { return m_position; }
  const crvMat33* orientation() const { return m_orientation.get(); }

 private:
  // One stage; false when the stage was skipped because the effect already plays on its node.
  void applyStage(EffectStage& stage, int32_t id, bool stopFlag, float time, const AnimationInstanceParams* params);
  // Group replacement on the node's children; true when the effect already plays there.
  static bool replaceGroup(Node1* node, const EffectStage& stage, int32_t id, bool stopFlag);
  void makeThing(EffectStage& stage, Node1* node, int32_t id);
  void makeParticleEffect(EffectStage& stage, Node1* node, int32_t id);
  // Fluid bursts, fluid emitters and force fields go to the scene's physics manager.
  void makePhysicsThing(const EffectStage& stage, Node1* node);
  void makeTrail(const EffectStage& stage, Node1* node, int32_t id);
  void spin(const EffectStage& stage, float degreesPerSecond, const crvVec3& axis, const char16_t* missingText);
  void tiltOrShift(const EffectStage& stage, float time);
  void callApplication(const EffectStage& stage);
  // The first axis of the orientation, or the fallback without one.
  crvVec3 direction(const crvVec3& fallback) const;

  ItemController* m_controller = nullptr;
  EffectDescription* m_description = nullptr;
  crvVec3 m_position;
  std::unique_ptr<crvMat33> m_orientation;
};

}  // namespace crv
