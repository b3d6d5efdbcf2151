/*
 * Plays an effect description on a controller's item, or at a fixed position when there is no
 * controller. start() stores the controller and walks the stages; applyStage() finds the stage's
 * node on the item, lets replaceGroup() keep or remove what the same group already has there, and
 * then dispatches on the action type. Controller and description are plain pointers kept after
 * start() returns, so both must outlive their use or be dropped through dispose(). stopSpins()
 * works on that remembered pair and does nothing without it.
 */
#include "engine/Scene/Effect.h"

#include "engine/Core/LogOutput.h"
#include "engine/Scene/EffectDescription.h"
#include "engine/Scene/EffectsFactory.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/ItemController.h"
#include "engine/Scene/Nodes.h"

namespace crv {

namespace {

Item* ItemOf(ItemController* controller) { return controller != nullptr ? controller->getItem() : nullptr; }

Node1* FirstRoot(Item* item) {
  return item != nullptr && !item->roots().empty() ? item->roots().front().get() : nullptr;
}

// Callers treat a result of 0 as no list and start no animation for it.
uint32_t Code(int32_t code) { return EffectStage::listCode(code); }

}  // namespace

Effect::Effect(EffectDescription* description, const crvVec3& position, const crvMat33* orientation)
    : m_description(description), m_position(position) {
  if (orientation != nullptr) m_orientation = std::make_unique<crvMat33>(*orientation);
}

void Effect::dispose() {
  m_controller = nullptr;
  m_description = nullptr;
}

crvVec3 Effect::direction(const crvVec3& fallback) const { return m_orientation ? m_orientation->x : fallback; }

void Effect::start(int32_t id, bool stopFlag, EffectDescription* description, ItemController* controller, float time,
                   const AnimationInstanceParams* params) {
  if (description != nullptr) m_description = description;
  // Replaced even when the new controller is null or the check below ends the call, so an earlier
  // controller never lingers.
  m_controller = controller;
  if (m_description == nullptr) return;
  // The count is read again after every stage.
  for (size_t i = 0; i < m_description->stages.size(); ++i) {
    applyStage(m_description->stages[i], id, stopFlag, time, params);
  }
}

// Looks only at direct children of the stage's group. With children of IDs 7 and 9 in that group,
// playing 9 detaches 7, keeps 9 and answers true; with the stop flag both go, whatever their ID,
// and the answer is false.
bool Effect::replaceGroup(Node1* node, const EffectStage& stage, int32_t id, bool stopFlag) {
  size_t i = 0;
  while (i < node->children().size()) {
    Node1* child = node->children()[i].get();
    if (child->effectGroup() != stage.groupID) {
      ++i;
      continue;
    }
    if (child->effectId() == id && !stopFlag) return true;
    // The index stays put, because the next child moves into the freed place; advancing would skip
    // it.
    node->detachChild(child);
  }
  return false;
}

void Effect::applyStage(EffectStage& stage, int32_t id, bool stopFlag, float time,
                        const AnimationInstanceParams* params) {
  Item* item = ItemOf(m_controller);
  Node1* node = item != nullptr ? item->getFunctionNode(Code(stage.attachTo), 0) : nullptr;
  // This must come before the stop check: a stop play removes the group's nodes here and then
  // leaves without starting anything. Stages with a group of 0 or less are neither replaced nor
  // removed this way.
  if (stage.groupID > 0 && node != nullptr && replaceGroup(node, stage, id, stopFlag)) return;
  if (stopFlag) return;
  // Without a controller the direction counts as forward; it only sets the sign of the spin speeds
  // below.
  const bool forward = m_controller == nullptr || m_controller->isForward();
  switch (stage.actionType) {
    case EffectStage::kMakeThing:
      makeThing(stage, node, id);
      break;
    case EffectStage::kSpinX:
      spin(stage, forward ? 180.0f : -180.0f, {1.0f, 0.0f, 0.0f},
           u"false && \"EAT_PLAY_ANIMATION without itemController\"");
      break;
    case EffectStage::kSpinZ:
      spin(stage, forward ? 60.0f : -60.0f, {0.0f, 0.0f, 1.0f}, u"false && \"EAT_PLAY_ANIMATION without itemController\"");
      break;
    case EffectStage::EAT_ANIMATION_TRANSLATE:
      if (m_controller == nullptr) {
        crvLogOutput(u"false && \"EAT_ANIMATION_TRANSLATE without itemController\"");
      } else if (params != nullptr && FirstRoot(item) != nullptr && Code(stage.attachTo) != 0) {
        FirstRoot(item)->startTranslateInstances(Code(stage.attachTo), *params, time);
      }
      break;
    case EffectStage::EAT_ANIMATION_ROTATE:
      if (params == nullptr) {
        crvLogOutput(u"false && \"EAT_ANIMATION_ROTATE without pExprams\"");
      } else if (m_controller == nullptr) {
        crvLogOutput(u"false && \"EAT_ANIMATION_ROTATE without itemController\"");
      } else if (FirstRoot(item) != nullptr && Code(stage.attachTo) != 0) {
        FirstRoot(item)->startRotateInstances(Code(stage.attachTo), *params, time);
      }
      break;
    case EffectStage::kTilt:
    case EffectStage::kShift:
      tiltOrShift(stage, time);
      break;
    case EffectStage::kApplication:
      callApplication(stage);
      break;
    default:
      break;
  }
}

void Effect::spin(const EffectStage& stage, float degreesPerSecond, const crvVec3& axis, const char16_t* missingText) {
  if (m_controller == nullptr) {
    crvLogOutput(missingText);
    return;
  }
  Node1* root = FirstRoot(ItemOf(m_controller));
  // The spin is started on the item's first root, with the list code telling which nodes it is
  // for.
  if (root != nullptr && Code(stage.attachTo) != 0) {
    root->startRotateAnimations(Code(stage.attachTo), axis, degreesPerSecond, 0.0f);
  }
}

void Effect::stopSpins() {
  if (m_description == nullptr || ItemOf(m_controller) == nullptr) return;
  Node1* root = FirstRoot(ItemOf(m_controller));
  if (root == nullptr) return;
  for (const EffectStage& stage : m_description->stages) {
    // A spin is halted by starting it again on the same list and axis at zero degrees per second.
    if (stage.actionType == EffectStage::kSpinX && Code(stage.attachTo) != 0) root->startRotateAnimations(Code(stage.attachTo), {1.0f, 0.0f, 0.0f}, 0.0f, 0.0f);
  }
}

void Effect::tiltOrShift(const EffectStage& stage, float time) {
  Item* item = ItemOf(m_controller);
  if (item == nullptr) return;
  AnimationInstanceParams request;
  request.value = stage.width;
  request.beginTime = time;
  // With time 20 and a lifeTime of 3, the request runs from 20 to 23.
  request.endTime = time + stage.lifeTime;
  request.turnMode = true;
  request.orientType = 2;
  crvVec3 axis{1.0f, 0.0f, 0.0f};
  if (stage.actionType == EffectStage::kTilt) {
    // A tilt turns all its nodes about one shared axis, the reference node's world x; without a
    // reference node the fixed x axis stays.
    if (Node1* reference = item->getFunctionNode(Code(stage.relativeTo), 0)) axis = reference->getWorldTransformation().x;
  }
  const size_t count = item->functionNodes(Code(stage.attachTo)).size();
  for (size_t i = 0; i < count; ++i) {
    Node1* node = item->getFunctionNode(Code(stage.attachTo), i);
    if (node == nullptr) continue;
    // A shift takes each node's own local z instead, so the axis has to be set again on every
    // pass.
    if (stage.actionType == EffectStage::kShift) axis = node->localTransform().z;
    request.x = axis.x;
    request.y = axis.y;
    request.z = axis.z;
    if (stage.actionType == EffectStage::kTilt) {
      node->startTiltInstance(request, time);
    } else {
      node->startShiftInstance(request, time);
    }
  }
}

void Effect::callApplication(const EffectStage& stage) {
  EffectsFactory* factory = EffectsFactory::instance();
  if (factory == nullptr || factory->appEffectCallback() == nullptr) return;
  AppEffectRecord record;
  record.appEffectType = stage.appEffectType;
  // These pointers belong to the stage's strings and are valid only while those strings live
  // unchanged.
  record.param1 = stage.param1.c_str();
  record.param2 = stage.param2.c_str();
  Item* item = ItemOf(m_controller);
  // The item's current place wins; the position given at construction serves only when there is no
  // item.
  record.position = item != nullptr ? item->getTransform().translation : m_position;
  factory->appEffectCallback()(record);
}

}  // namespace crv
