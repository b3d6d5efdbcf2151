// Map entities on screen going down: thrown through the physics simulation and released once they
// lie still, felled (the forest's trees, or items carrying wires), or shown in two damage stages
// before the record goes and the ruin stays in the scene; destroyed at once, the ruin left standing
// without a controller; and line segments of the logic drawn over the ground as wireframes until
// the next such display replaces them.
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "app/Random/SingletonRandom.h"
#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/MapEntityCommands.h"
#include "dsp/Commands/MissionCommands.h"
#include "dsp/Commands/SceneSetUp.h"
#include "dsp/Commands/WeaponHitCommands.h"
#include "dsp/Controllers/CrvController.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/EffectMapper.h"
#include "dsp/Units/DestructionSteps.h"
#include "dsp/Units/UnitStepSupport.h"
#include "engine/Archive/EngineArchive.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Landscape/crvWireFactory.h"
#include "engine/Landscape/crvWireframe.h"
#include "engine/Scene/ItemController.h"
#include "logic/Movement/MapEntitiesFileData.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/WeaponPrototype.h"
#include "zorez/Archive/ArchiveItems.h"

namespace dsp {

namespace {

using cmd::DestroyMapEntity;

constexpr int32_t kDeFinalDeath = 5;
// A thrown entity lies still once it moves less than this between frames...
constexpr float kStillDistance = 0.001f;
// ...and is looked at from 5 s after its push, released at 15 s at the latest.
constexpr int32_t kThrownSettleMs = 5000;
constexpr int32_t kThrownLongestMs = 15000;
// A record not there yet is waited for this long after the command was made.
constexpr int32_t kRecordWaitMs = 30000;
constexpr int32_t kSecondStageMs = 11500;
constexpr int32_t kRemoveAfterMs = 15000;
constexpr float kFirstStageDamage = 85.0f;
constexpr float kLastStageDamage = 99.9f;
// The fortification bit a destroyed entity loses.
constexpr int32_t kFortFlagStanding = 0x100000;
// Segments are drawn this far above the ground.
constexpr float kSegmentLift = 0.5f;

// Milliseconds since the phase began (negative before it).
int32_t Since(uint32_t start) { return steps::MsSince(steps::NowMs(), start); }

// The runtime library's kind of draw, 0 to 32767, from the main thread's generator.
int32_t Draw15() {
  app::SingletonRandom& random = app::SingletonRandom::Instance();
  random.Advance();
  return static_cast<int32_t>(random.Value() & 0x7FFFu);
}

crvVec3 ItemPosition(BaseController& controller) {
  const crvVec3* at = controller.GetPosition();
  return at != nullptr ? *at : crvVec3{0.0f, 0.0f, 0.0f};
}

float DamagePower(float destructiveness) {
  const cmd::DamageDisplaySettings& s = cmd::GetDamageDisplaySettings();
  return s.damage_range_power_begin + (s.damage_range_power_end - s.damage_range_power_begin) * destructiveness;
}

// The decoration's model name, empty without its file record.
bool ModelName(const MapEntityData& record, kv::kvString& out) {
  const logic::MapEntities::ItemData* file = logic::GetMapEntityFileDataByIndex(record.m_prototypeID.m_id);
  if (file == nullptr) return false;
  out = logic::MapEntityModelName(*file);
  return true;
}

// The wireframes on screen, one per segment of the current display: the class's list.
std::vector<crv::crvWireframe*>& ShownFrames() { return cmd::ShowMapEntities::s_listFrames; }

void ClearShownFrames() {
  // Taken first: a release may end in code that looks at the list.
  std::vector<crv::crvWireframe*> frames = std::move(ShownFrames());
  ShownFrames().clear();
  for (crv::crvWireframe* frame : frames) {
    if (frame != nullptr) frame->release();
  }
}

// The list as a count and its wireframes as owned engine objects with their class names. A load
// replaces the list (the wireframes it held are released): an object of another class is deleted
// and leaves a null entry, a wireframe is kept with one reference. A failed load keeps the list.
void ArchiveShownFrames(kv::Archive& ar) {
  std::vector<std::unique_ptr<crv::Object>> objects;
  if (ar.IsSaving()) {
    for (crv::crvWireframe* frame : ShownFrames()) objects.emplace_back(frame);
    ar.Member("s_listFrames", objects);
    // The list keeps them: the archive only read them.
    for (std::unique_ptr<crv::Object>& object : objects) (void)object.release();
    return;
  }
  ar.Member("s_listFrames", objects);
  if (ar.Failed()) return;
  ClearShownFrames();
  for (std::unique_ptr<crv::Object>& object : objects) {
    auto* frame = dynamic_cast<crv::crvWireframe*>(object.get());
    if (frame != nullptr) {
      (void)object.release();
      frame->retain();
    }
    ShownFrames().push_back(frame);
  }
}

// The class's operations on its wireframes, from the start of the program: a saved game may be
// loaded before any segment display has run.
const bool kFrameOperations = (cmd::ShowMapEntities::SetFrameOperations(&ClearShownFrames, &ArchiveShownFrames), true);

}  // namespace

const std::vector<crv::crvWireframe*>& CmdDispatcher::GetSegmentFrames() { return ShownFrames(); }

bool CmdDispatcher::Step(cmd::DestroyMapEntity& command) {
  const int32_t id = command.m_zLogicalID;
  InterfaceGraphic* graphics = GetGraphics();
  MapEntityData* record = GetMapEntity(id);
  BaseController* controller = record != nullptr ? record->m_pItemCtrl : nullptr;
  if (command.m_Phase == 0) {
    command.m_Phase = DestroyMapEntity::kPhaseDestroy;
    if ((command.m_entityProperties & DestroyMapEntity::kPropertyThrown) != 0) command.m_Phase = DestroyMapEntity::kPhaseThrow;
    if ((command.m_entityProperties & DestroyMapEntity::kPropertyFelled) != 0) command.m_Phase = DestroyMapEntity::kPhaseFell;
  }
  const float fx = command.m_ForceVector[0];
  const float fy = command.m_ForceVector[1];
  switch (command.m_Phase) {
    case DestroyMapEntity::kPhaseThrow: {
      if (controller == nullptr) return true;
      const float strength = std::sqrt(fx * fx + fy * fy);
      const crvVec3 push{fx, strength * static_cast<float>(Draw15()) * 6.1037e-5f, fy};
      if (graphics != nullptr) graphics->ApplyForce(controller, &push);
      command.m_Phase = DestroyMapEntity::kPhaseThrown;
      command.m_InitialTime = steps::NowMs();
      return false;
    }
    case DestroyMapEntity::kPhaseThrown: {
      if (controller == nullptr) return true;
      const int32_t waited = Since(command.m_InitialTime);
      if (waited < kThrownSettleMs) return false;
      const float moved = graphics != nullptr ? graphics->GetIntegralDistanceDelta(controller) : -1.0f;
      if (waited < kThrownLongestMs && moved > kStillDistance) return false;
      if (graphics != nullptr) graphics->RemoveFromSimulation(controller);
      RemoveMapEntity(id, true);
      return true;
    }
    case DestroyMapEntity::kPhaseFell: {
      float length = std::sqrt(fx * fx + fy * fy);
      const crvVec3 direction = length > 0.0f ? crvVec3{fx / length, 0.0f, fy / length} : crvVec3{fx, 0.0f, fy};
      const int32_t tree = GetSpeedTreeEntity(id);
      if (tree > 0) {
        const logic::UnitWeaponInfo* weapon = command.m_nWeaponPrototypeID >= 0
            ? logic::GetWeaponPrototypeByID(static_cast<uint32_t>(command.m_nWeaponPrototypeID))
            : nullptr;
        const float chance = weapon != nullptr ? weapon->burn_chance : 0.0f;
        const bool burning = static_cast<float>(Draw15()) / 32768.0f < chance;
        if (graphics != nullptr) graphics->HitTrees(tree, &direction, burning);
        RemoveSpeedTreeEntity(id);
        return true;
      }
      if (record != nullptr) {
        if (auto* engineBound = dynamic_cast<CrvBaseController*>(controller)) {
          crv::crvWireFactory* wires = corvidEngGetWireFactory();
          crv::ItemController* item = engineBound->GetItemController();
          if (wires != nullptr && item != nullptr && item->getItem() != nullptr) wires->onItemDestroyed(item->getItem(), direction);
        }
        record->m_pItemCtrl = nullptr;
        RemoveMapEntity(id, false);
        // The item stays in the scene, falling; its controller is done with.
        if (controller != nullptr) {
          if (graphics != nullptr) {
            graphics->RemoveControllerOnly(controller);
          } else {
            delete controller;
          }
        }
        record = nullptr;
        controller = nullptr;
      }
      command.m_Phase = DestroyMapEntity::kPhaseDestroy;
      [[fallthrough]];
    }
    case DestroyMapEntity::kPhaseDestroy: {
      if (record == nullptr) return Since(command.m_createCmdTime) >= kRecordWaitMs;
      if (controller == nullptr) return true;
      if (kv::kvString model; ModelName(*record, model)) {
        const int32_t effect = GetEffectMapper().GetDecorationEffect(model.c_str(), kDeFinalDeath);
        if (effect >= 0) {
          controller->PlayEffect(effect, 1, 0.0f);
          controller->PlayEffect(effect, 0, 0.0f);
        }
        cmd::WeaponHitME::PlayDamageStateEffects(this, controller, model.c_str(), kFirstStageDamage);
      }
      command.m_Phase = 31;
      command.m_InitialTime = steps::NowMs();
      return false;
    }
    case 31: {
      if (Since(command.m_InitialTime) < cmd::GetDamageDisplaySettings().event_delay_after_effect_for_map_entity)
        return false;
      if (controller == nullptr) return true;
      record->m_fortFlags &= ~kFortFlagStanding;
      app::SingletonRandom& random = app::SingletonRandom::Instance();
      crvVec3 point = ItemPosition(*controller);
      point.x += static_cast<float>(random.NextInRange(-3, 3));
      point.y += 1.0f;
      point.z += static_cast<float>(random.NextInRange(-3, 3));
      controller->SetVisible(false);
      if (auto* actor = dynamic_cast<ActorController*>(controller))
        actor->SetDamage(&point, command.m_rWeaponRadius, DamagePower(command.m_Destructiveness), kFirstStageDamage);
      command.m_Phase = 32;
      command.m_InitialTime = steps::NowMs();
      return false;
    }
    case 32: {
      if (Since(command.m_InitialTime) < kSecondStageMs) return false;
      if (controller != nullptr) {
        controller->SetVisible(true);
        const crvVec3 point = ItemPosition(*controller);
        if (auto* actor = dynamic_cast<ActorController*>(controller))
          actor->SetDamage(&point, command.m_rWeaponRadius, DamagePower(command.m_Destructiveness), kLastStageDamage);
      }
      command.m_Phase = 33;
      command.m_InitialTime = steps::NowMs();
      return false;
    }
    case 33:
      if (Since(command.m_InitialTime) < kRemoveAfterMs) return false;
      RemoveMapEntity(id, true);
      return true;
    default:
      return true;
  }
}

bool CmdDispatcher::Step(cmd::DestroyMapEntityInstantly& command) {
  MapEntityData* record = GetMapEntity(command.m_zLogicalID);
  if (record == nullptr) return true;
  BaseController* controller = record->m_pItemCtrl;
  if (kv::kvString model; controller != nullptr && ModelName(*record, model))
    cmd::WeaponHitME::PlayDamageStateEffects(this, controller, model.c_str(), kLastStageDamage);
  // The record goes; the caller keeps its controller.
  record->m_pItemCtrl = nullptr;
  RemoveMapEntity(command.m_zLogicalID, false);
  if (controller == nullptr) return true;
  const crvVec3 point = ItemPosition(*controller);
  if (auto* actor = dynamic_cast<ActorController*>(controller)) {
    actor->SetDamage(&point, 1.0f, DamagePower(0.5f), kLastStageDamage);
    if (const int32_t clips = actor->GetAnimationCount(); clips > 0)
      actor->PlayAnimation(app::SingletonRandom::Instance().Next(clips), true, 1.0f, 0.0f);
  }
  if (InterfaceGraphic* graphics = GetGraphics()) {
    graphics->RemoveControllerOnly(controller);
  } else {
    delete controller;
  }
  return true;
}

bool CmdDispatcher::Step(cmd::ShowMapEntities& command) {
  uint32_t& global = cmd::ShowMapEntities::s_nGlobalShowMapEntitiesCommandCounter;
  if (command.m_nLocalCommandCounter == global) return false;
  if (global - command.m_nLocalCommandCounter == 1) return true;
  ClearShownFrames();
  if (command.m_listSegmentsInfo.empty()) return true;
  command.m_nLocalCommandCounter = ++global;
  InterfaceGraphic* graphics = GetGraphics();
  for (const cmd::ShowMapEntities::StSegmentInfo& segment : command.m_listSegmentsInfo) {
    crv::crvWireframe* frame = corvidEngCreateWireframe();
    if (frame == nullptr) continue;
    frame->retain();
    const cmd::ShowMapEntities::LineSegment& s = segment.logicSegment;
    const float h1 = graphics != nullptr ? graphics->GetHeight(s.x1, s.y1) : 0.0f;
    const float h2 = graphics != nullptr ? graphics->GetHeight(s.x2, s.y2) : 0.0f;
    const int32_t first = frame->addPoint(crvVec3{s.x1, h1 + kSegmentLift, s.y1}, 0.0f, segment.dwColor);
    const int32_t second = frame->addPoint(crvVec3{s.x2, h2 + kSegmentLift, s.y2}, 0.0f, segment.dwColor);
    frame->addLine(first, second, 0.0f, segment.dwColor);
    ShownFrames().push_back(frame);
  }
  command.m_listSegmentsInfo.clear();
  return false;
}

}  // namespace dsp
