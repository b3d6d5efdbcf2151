// The dispatcher's share of the control-point commands: the points' entities with their rings and
// flags. Channel 0 of an entity is the capture animation, channel 1 the highlight fade; game time
// drives the capture, real time the highlight.
#include <memory>

#include "app/Hooks/AppTime.h"
#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/ControlPointCommands.h"
#include "dsp/Commands/GameTweakables.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/EffectMapper.h"
#include "logic/Game/CombatProfile.h"

namespace dsp {

namespace {

constexpr int32_t kCaptureChannel = 0;
constexpr int32_t kHighlightChannel = 1;
// The decoration effect the ring plays when it is made: the init kind of "ControlPoints".
constexpr const char16_t* kEffectModel = u"ControlPoints";
constexpr int32_t kDeInit = 1;
// Seconds after a full (or empty) ring before the flag is set to its final height.
constexpr float kFlagSettleSeconds = 1.0f;

uint32_t ColorOf(const logic::CombatProfile& profile, int32_t combatant) {
  return static_cast<uint32_t>(profile.GetControlPointColor(combatant));
}

float Raised(int32_t owner) { return owner == -1 ? 0.0f : 1.0f; }

// A capture is under way while the ring is partly filled.
bool CaptureUnderWay(const ControlPointEntity& entity) { return entity.progress > 0.0f && entity.progress < 1.0f; }

}  // namespace

// A new ring in the capturer and owner colours, at the entity's place, without highlight, with the
// init effect and the flag; false when the back end made none (the entity keeps no controller).
bool CmdDispatcher::MakeControlPointItem(ControlPointEntity& entity, int32_t flagOwner) {
  InterfaceGraphic* graphics = GetGraphics();
  BaseController* made = graphics != nullptr ? graphics->CreateControlPointController(entity.radius) : nullptr;
  auto* controller = dynamic_cast<ControlPointController*>(made);
  if (controller == nullptr) {
    // Something that is no ring cannot show the point.
    if (made != nullptr) graphics->RemoveController(made, false);
    return false;
  }
  entity.itemCtrl = controller;
  controller->SetCircleColors(entity.newColor, entity.oldColor, 0.0f);
  controller->SetPosition(&entity.position);
  controller->SetCircleParam(0.0f);
  controller->PlayEffect(GetEffectMapper().GetDecorationEffect(kEffectModel, kDeInit), 0, 0.0f);
  controller->SetFlag(entity.flagTexture.c_str(), Raised(flagOwner));
  return true;
}

bool CmdDispatcher::Step(cmd::CreateControlPoint& command) {
  if (m_pCombatProfile == nullptr) return false;
  auto entity = std::make_unique<ControlPointEntity>();
  entity->oldColor = entity->newColor = ColorOf(*m_pCombatProfile, command.m_combatantID);
  entity->id = command.m_pointID;
  entity->radius = command.m_radius;
  entity->position = crvVec3{command.m_point.x, 0.0f, command.m_point.y};
  entity->isSelection = false;
  entity->progress = entity->shProgress = 0.0f;
  entity->flagTexture = kv::kvString(command.m_flagTexture);
  if (!MakeControlPointItem(*entity, command.m_combatantID)) return true;
  entity->Set(kCaptureChannel, nullptr);
  // A refused id leaves the entity with the caller: it goes, with its ring.
  if (!AddControlPointEntity(entity.get(), command.m_pointID)) {
    ReleaseControlPointItem(*entity);
    return true;
  }
  entity.release();
  return true;
}

void CmdDispatcher::ReleaseControlPointItem(ControlPointEntity& entity) {
  BaseController* controller = entity.itemCtrl;
  entity.itemCtrl = nullptr;
  if (controller == nullptr) return;
  if (InterfaceGraphic* graphics = GetGraphics()) {
    graphics->RemoveController(controller, true);
  } else {
    // Without a back end nothing else would ever free the controller.
    delete controller;
  }
}

bool CmdDispatcher::Step(cmd::ShowControlPoint& command) {
  ControlPointEntity* entity = GetControlPointEntity(command.m_pointID);
  if (entity == nullptr) return true;
  if (command.m_isHide) {
    ReleaseControlPointItem(*entity);
    return true;
  }
  if (entity->itemCtrl != nullptr) return true;
  entity->isSelection = false;
  entity->progress = entity->shProgress = 0.0f;
  // Picked again as the same point.
  if (MakeControlPointItem(*entity, command.m_combatantID)) TagControlPointItem(*entity);
  return true;
}

bool CmdDispatcher::Step(cmd::ProcessControlPoint& command) {
  ControlPointEntity* entity = GetControlPointEntity(command.m_pointID);
  if (entity == nullptr) return true;
  if (entity->itemCtrl == nullptr) {
    entity->Release(kCaptureChannel, &command);
    return true;
  }
  const float now = GetTimeSeconds(false);
  if (command.m_bFirstRun) {
    if (m_pCombatProfile == nullptr) return false;
    entity->oldColor = ColorOf(*m_pCombatProfile, command.m_oldCombatantID);
    entity->newColor = ColorOf(*m_pCombatProfile, command.m_newCombatantID);
    command.m_lastTime = now;
    entity->Set(kCaptureChannel, &command);
    CmdQueue::getInstance()->PushLocked(
        new cmd::SelectionControlPoint(cmd::SelectionControlPoint::kModeCapture, command.m_pointID));
    if (command.m_newCombatantID != -1) entity->flagTexture = kv::kvString(command.m_newFlagTexture);
    command.m_bFirstRun = false;
    // The progress stays: a reversed capture goes on from where the ring stands.
  }
  if (entity->GetOtherHolder(kCaptureChannel, &command) != nullptr) return true;
  ControlPointController& ring = *entity->itemCtrl;
  if (command.m_isEnd != 0.0f) {
    if (!(now > command.m_endTime)) return false;
    const int32_t decides = command.m_isMinus ? command.m_oldCombatantID : command.m_newCombatantID;
    ring.SetFlag(entity->flagTexture.c_str(), Raised(decides));
    entity->Release(kCaptureChannel, &command);
    entity->progress = 0.0f;
    return true;
  }
  // A capture time that is not above 0 (a saved 0 among them) is over at once: its step would be
  // 0/0 and a NaN progress would never reach either end.
  const bool instant = !(command.m_captureTime > 0.0f);
  const float step = instant ? 0.0f : (now - command.m_lastTime) / command.m_captureTime;
  command.m_lastTime = now;
  const bool neutralising = command.m_newCombatantID == -1;
  float& progress = entity->progress;
  float height = 0.0f;
  bool ended = false;
  if (command.m_isMinus) {
    progress = instant ? 0.0f : progress - step;
    ended = instant || progress < 0.0f;
    const bool left = progress > 0.0f;
    ring.SetCircleColors(entity->newColor, entity->oldColor, left ? progress : 0.0f);
    height = neutralising ? (left ? 1.0f - progress : 1.0f) : (left ? progress : 0.0f);
  } else {
    progress = instant ? 1.0f : progress + step;
    ended = instant || progress >= 1.0f;
    const bool short_ = progress < 1.0f;
    ring.SetCircleColors(entity->newColor, entity->oldColor, short_ ? progress : 1.0f);
    height = neutralising ? (short_ ? 1.0f - progress : 0.0f) : (short_ ? progress : 1.0f);
  }
  ring.SetFlag(entity->flagTexture.c_str(), height);
  if (ended) {
    command.m_isEnd = 1.0f;
    command.m_endTime = now + kFlagSettleSeconds;
    progress = 0.0f;
    entity->flagTexture = kv::kvString(command.m_isMinus ? command.m_oldFlagTexture : command.m_newFlagTexture);
  }
  return false;
}

bool CmdDispatcher::Step(cmd::ChangePlayerControlPoint& command) {
  ControlPointEntity* entity = GetControlPointEntity(command.m_pointID);
  if (entity == nullptr || entity->itemCtrl == nullptr) return true;
  if (m_pCombatProfile == nullptr) return false;
  entity->oldColor = ColorOf(*m_pCombatProfile, command.m_oldCombatantID);
  entity->newColor = ColorOf(*m_pCombatProfile, command.m_newCombatantID);
  // The logic sends no flag: the point keeps the one its capture put on the pole.
  if (!command.m_flagTexture.empty()) entity->flagTexture = kv::kvString(command.m_flagTexture);
  entity->itemCtrl->SetCircleColors(entity->newColor, entity->oldColor, 1.0f);
  entity->itemCtrl->SetFlag(entity->flagTexture.c_str(), Raised(command.m_newCombatantID));
  return true;
}

bool CmdDispatcher::Step(cmd::SelectionControlPoint& command) {
  using Selection = cmd::SelectionControlPoint;
  ControlPointEntity* entity = GetControlPointEntity(command.m_pointID);
  if (entity == nullptr) return true;
  if (entity->itemCtrl == nullptr) {
    entity->Release(kHighlightChannel, &command);
    return true;
  }
  const float now = GetTimeSeconds(true);
  if (command.m_isFirstRun) {
    if (command.m_mode == Selection::kModeOut) entity->isSelection = false;
    if (command.m_mode == Selection::kModeIn) entity->isSelection = true;
    // A capture shows its own highlight; the point's selected state waits for its end.
    if (CaptureUnderWay(*entity) && command.m_mode != Selection::kModeCapture) return true;
    entity->Set(kHighlightChannel, &command);
    command.m_isFirstRun = false;
    command.m_lastTime = now;
  }
  if (entity->GetOtherHolder(kHighlightChannel, &command) != nullptr) return true;
  const GameTweakables& tweakables = GetGameTweakables();
  const float dt = now - command.m_lastTime;
  float& highlight = entity->shProgress;
  switch (command.m_mode) {
    case Selection::kModeOut:
      highlight -= dt / tweakables.m_fSelectionFadeOut;
      break;
    case Selection::kModeIn:
      highlight += dt / tweakables.m_fSelectionFadeIn;
      break;
    case Selection::kModeCapture:
      if (CaptureUnderWay(*entity)) {
        if (highlight < 1.0f) highlight += dt / tweakables.m_fSelectionFadeIn;
        if (highlight > 1.0f) highlight = 1.0f;
      } else {
        command.m_mode = entity->isSelection ? Selection::kModeIn : Selection::kModeOut;
      }
      break;
    default:
      entity->Release(kHighlightChannel, &command);
      return true;
  }
  ControlPointController& ring = *entity->itemCtrl;
  ring.SetCircleParam(highlight);
  command.m_lastTime = now;
  if (command.m_mode == Selection::kModeCapture) return false;
  if (command.m_mode == Selection::kModeIn ? highlight < 1.0f : highlight > 0.0f) return false;
  highlight = command.m_mode == Selection::kModeIn ? 1.0f : 0.0f;
  ring.SetCircleParam(highlight);
  entity->Release(kHighlightChannel, &command);
  return true;
}

}  // namespace dsp
