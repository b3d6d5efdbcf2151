// The dispatcher's paratrooper step: the trooper waits for the plane to pass over his landing
// point, appears there hanging under a parachute (the parachute's item carries his at its root
// node), sinks to the ground in his fall time, is set down standing, and the parachute collapses
// and goes.
#include <cmath>

#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/ParatrooperCommand.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Units/UnitCreationSteps.h"
#include "dsp/Units/UnitStepSupport.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitPrototype.h"
#include "zorez/Log/kvLog.h"

namespace dsp {

namespace {

constexpr uint32_t kPhaseNew = 0;
constexpr uint32_t kPhaseWaiting = 1;
constexpr uint32_t kPhaseFalling = 10;
constexpr uint32_t kPhaseLanding = 15;
constexpr uint32_t kPhaseCollapsing = 20;
// Unit animation kinds (UA_) and their modes.
constexpr int32_t kAnimationDefault = 1;
constexpr int32_t kAnimationParachute1 = 22;
constexpr int32_t kAnimationParachute2 = 23;
constexpr int32_t kRestart = 1;
constexpr int32_t kBlend = 2;
// The parachute's clips: 0 hanging, 1 collapsing, 2 opening.
constexpr int32_t kClipHanging = 0;
constexpr int32_t kClipCollapse = 1;
constexpr int32_t kClipOpen = 2;
// The parachute's root node, which carries the trooper, following it.
constexpr int32_t kNodeRoot = 4;
constexpr int32_t kFollowNode = 1;
constexpr int32_t kLandAsGiven = 2;
constexpr uint32_t kMarkFlags = 1;
// The drop height when the plane is gone.
constexpr float kNoPlaneHeight = 100.0f;

int32_t NowMs() { return static_cast<int32_t>(steps::Now() * 1000.0f); }

void PlaceOnLandingPoint(const Paratrooper& command, BaseController& controller) {
  const DisplayPlacement at = ToDisplayPlacement(command.m_fPos[0], command.m_fPos[1], command.m_fRotationAngle);
  controller.SetPosition2D(at.a, at.b, at.heading, 0);
}

// The parachute's item where the trooper's is, opening; null when the back end makes none.
BaseController* MakeParachute(InterfaceGraphic& graphics, BaseController& trooper) {
  const logic::UnitPrototype* prototype = logic::GetUnitPrototype(u"PARACHUTE", true);
  if (prototype == nullptr) return nullptr;
  ItemCreateInfo info;
  info.m_szModel = prototype->model.c_str();
  info.m_nLandOrientation = kLandAsGiven;
  info.m_nMarkFlags = kMarkFlags;
  if (const crvMat34* at = trooper.GetItemTransform()) info.m_transform = *at;
  BaseController* parachute = graphics.CreateItem(&info);
  if (parachute == nullptr) return nullptr;
  if (auto* actor = dynamic_cast<ActorController*>(parachute)) {
    actor->PlayAnimation(kClipOpen, true, 1.0f, 0.0f);
    actor->PlayAnimation(kClipHanging, false, 1.0f, 1.0f);
  }
  return parachute;
}

// The jump: the trooper's unit is made at his landing point and hung under his parachute, which
// starts h above the ground (h a share of the plane's height there). False when he has no unit
// or no parachute can carry him: he then stands at his landing point.
bool Jump(CmdDispatcher& dispatcher, Paratrooper& command) {
  dispatcher.Step(static_cast<cmd::Create&>(command));
  UnitEntity* entity = dispatcher.GetUnitEntity(command.m_zLogicalID);
  if (entity == nullptr) return false;
  entity->PlayAnimationKind(kAnimationParachute1, kRestart);
  InterfaceGraphic* graphics = dispatcher.GetGraphics();
  BaseController* trooper = entity->GetItemController();
  if (graphics == nullptr || trooper == nullptr) return false;
  BaseController* parachute = MakeParachute(*graphics, *trooper);
  if (parachute == nullptr) return false;
  auto* pair = dynamic_cast<MultiUnitController*>(graphics->CreateMultiUnitController(parachute));
  if (pair == nullptr) {
    // The parachute stays a controller of its own when no carrier took it over.
    graphics->RemoveController(parachute, false);
    return false;
  }
  entity->SetItemController(pair);
  pair->AttachUnit(trooper, kNodeRoot, kFollowNode, nullptr);

  float height = kNoPlaneHeight;
  UnitEntity* plane = dispatcher.GetUnitEntity(command.m_nPlaneID);
  BaseController* planeItem = plane != nullptr ? plane->GetItemController() : nullptr;
  const crvVec3* planeAt = planeItem != nullptr ? planeItem->GetPosition() : nullptr;
  const crvVec3* pairAt = pair->GetPosition();
  if (planeAt != nullptr && pairAt != nullptr) {
    height = (planeAt->y - pairAt->y) * command.m_fHeightFactor;
  } else {
    kv::kvLog::Error(u"No plane for falling paratroopers.");
  }
  const float vertical = std::fabs(command.m_vVelocity[1]);
  const float seconds = static_cast<float>(command.m_nFallDuration) * 0.001f;
  if (vertical > 0.0f && seconds > 0.0f) {
    const float k = height / seconds / vertical;
    for (float& v : command.m_vVelocity) v *= k;
  } else {
    // Without a way down or a time for it the trooper lands at once.
    command.m_nFallDuration = 0;
    command.m_nStartTime = NowMs() - 1;
  }
  return true;
}

}  // namespace

bool CmdDispatcher::Step(Paratrooper& command) {
  switch (command.m_Phase) {
    case kPhaseNew:
      command.m_nStartTime = NowMs();
      [[fallthrough]];
    case kPhaseWaiting: {
      command.m_Phase = kPhaseWaiting;
      if (NowMs() < command.m_nStartTime + command.m_nDelay) return false;
      command.m_nDelay = 0;
      command.m_nStartTime = NowMs();
      if (!Jump(*this, command)) {
        UnitEntity* entity = GetUnitEntity(command.m_zLogicalID);
        if (entity != nullptr && entity->GetItemController() != nullptr)
          PlaceOnLandingPoint(command, *entity->GetItemController());
        return true;
      }
      command.m_Phase = kPhaseFalling;
      return Step(command);
    }
    case kPhaseFalling: {
      const int32_t now = NowMs();
      if (command.m_nStartTime + command.m_nFallDuration < now) {
        command.m_Phase = kPhaseLanding;
        return Step(command);
      }
      UnitEntity* entity = GetUnitEntity(command.m_zLogicalID);
      BaseController* pair = entity != nullptr ? entity->GetItemController() : nullptr;
      if (pair == nullptr) return true;
      const float left = static_cast<float>(command.m_nStartTime + command.m_nFallDuration) * 0.001f - steps::Now();
      PlaceOnLandingPoint(command, *pair);
      if (const crvVec3* ground = pair->GetPosition()) {
        const crvVec3 at{ground->x - command.m_vVelocity[0] * left, ground->y - command.m_vVelocity[1] * left,
                         ground->z - command.m_vVelocity[2] * left};
        pair->SetPosition(&at);
      }
      return false;
    }
    case kPhaseLanding: {
      UnitEntity* entity = GetUnitEntity(command.m_zLogicalID);
      auto* pair = entity != nullptr ? dynamic_cast<MultiUnitController*>(entity->GetItemController()) : nullptr;
      if (pair == nullptr) return true;
      PlaceOnLandingPoint(command, *pair);
      if (pair->GetAttachedUnitCount(kNodeRoot) == 0) return true;
      BaseController* trooper = pair->GetAttachedUnit(kNodeRoot, 0, nullptr);
      pair->DetachUnit(kNodeRoot, 0);
      if (trooper == nullptr) return true;
      delete command.m_pParachute;
      command.m_pParachute = entity->SetItemController(trooper);
      if (auto* actor = dynamic_cast<ActorController*>(command.m_pParachute))
        actor->PlayAnimation(kClipCollapse, true, 1.0f, 0.0f);
      entity->PlayAnimationKind(kAnimationParachute2, kRestart);
      entity->PlayAnimationKind(kAnimationDefault, kBlend);
      command.m_Phase = kPhaseCollapsing;
      return false;
    }
    case kPhaseCollapsing: {
      if (command.m_pParachute == nullptr) return true;
      auto* actor = dynamic_cast<ActorController*>(command.m_pParachute);
      if (actor != nullptr && actor->GetCurrentAnimation() >= 0) return false;
      if (InterfaceGraphic* graphics = GetGraphics())
        graphics->RemoveController(command.m_pParachute, false);
      else
        delete command.m_pParachute;
      command.m_pParachute = nullptr;
      return true;
    }
    default:
      return true;
  }
}

}  // namespace dsp
