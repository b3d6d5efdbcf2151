// The dispatcher's unit creation and placement steps: a unit's item made at its place and wrapped
// in its display entity (Create), a decoration's item taken over by the unit that stands there
// (CreateUniqUnit), a fortification's invisible fire point (CreateFortFirepoint), and a unit put
// down at a new place at once (AbsolutePlacement). Each finishes in its first step.
#include "dsp/Units/UnitCreationSteps.h"

#include <memory>
#include <numbers>

#include "app/Random/SingletonRandom.h"
#include "dsp/Commands/AbsolutePlacement.h"
#include "dsp/Commands/FirepointItemController.h"
#include "dsp/Commands/FortificationCommands.h"
#include "dsp/Commands/SceneSetUp.h"
#include "dsp/Commands/UnitCommands.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Units/UnitStepSupport.h"
#include "logic/Core/Angles.h"
#include "logic/Movement/MapEntitiesFileData.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitPrototype.h"
#include "zorez/Log/kvLog.h"

namespace dsp {

namespace {

constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;
constexpr int32_t kProgressEvery = 75;
// The clips' restart mode.
constexpr int32_t kRestart = 1;
// Infantry (unit class 1 in the low four bits) chooses among its numbered model variants; the
// other units get their physics file with a kinematic body.
constexpr int32_t kInfantryClass = 1;
constexpr int32_t kItemVariants = 0x10;
constexpr int32_t kItemPhysicsKinematic = 0x01 | 0x02;
constexpr uint32_t kUnitMarkFlags = 1;

int32_t g_creations = 0;

const logic::UnitPrototype* PrototypeOf(int32_t id) { return logic::GetUnitPrototypeByID(static_cast<uint32_t>(id)); }

// How the state's item follows the ground: the state's own, state 0's for a state the prototype
// does not have, the back end's default without any.
int32_t LandOrientationOf(const logic::UnitPrototype& prototype, int32_t state) {
  const auto& states = prototype.m_states;
  if (state >= 0 && static_cast<size_t>(state) < states.size()) return states[static_cast<size_t>(state)].land_orientation;
  return states.empty() ? ItemCreateInfo().m_nLandOrientation : states.front().land_orientation;
}

// The new entity of a created unit around its item (null: none), with its ids, animation subset,
// state, selection radius, creation effects and first clip, registered under the id. The
// dispatcher frees an entity it cannot store, and with it the item, so none stays in the scene
// without an owner. The stored entity, or null.
UnitEntity* BuildUnitEntity(CmdDispatcher& dispatcher, const cmd::Create& command, BaseController* controller,
                            const logic::UnitPrototype* prototype, int32_t id) {
  auto entity = std::make_unique<UnitEntity>();
  entity->SetDispatcher(&dispatcher);
  entity->InitFireRanges(command.m_zPrototypeID);
  entity->m_companyID = command.m_zLogicalCompanyID;
  entity->m_companyPrototypeID = command.m_zCompanyPrototypeID;
  entity->m_combatantID = command.m_zLogicalCombatantID;
  entity->SetItemController(controller);
  // The subset among those of the entity's first state; SetState keeps it within the new one's.
  const UnitAnimationConfig::State* first = entity->getStateAnimations(-1);
  entity->m_Animation.currentSubset =
      app::SingletonRandom::Instance().Next(first != nullptr ? static_cast<int32_t>(first->subsetCount) : 0);
  entity->SetState(command.m_nStateID);
  if (controller != nullptr && prototype != nullptr) controller->SetRadius(prototype->selection_radius);
  entity->PlayMappedEffect(steps::kUeInit, false);
  if (cmd::IsNightScene()) entity->PlayMappedEffect(steps::kUeInitNight, false);
  if (command.m_bHiddenState) {
    if (controller != nullptr) controller->SetWaitAnimation(true);
  } else {
    entity->PlayAnimationKind(steps::kUaDefault, kRestart);
  }
  return dispatcher.AddUnitEntity(std::move(entity), id);
}

}  // namespace

DisplayPlacement ToDisplayPlacement(float x, float y, float heading) {
  return {y, x, logic::WrapAngle(kHalfPi - heading, std::numbers::pi_v<float>)};
}

int32_t& UnitCreationProgress() { return g_creations; }

bool CmdDispatcher::Step(cmd::Create& command) {
  if (++g_creations >= kProgressEvery) {
    g_creations = 0;
    kv::kvLog::MessageOn(kv::kLogChannelStatus, u"Units...");
  }
  const DisplayPlacement at = ToDisplayPlacement(command.m_fPos[0], command.m_fPos[1], command.m_fRotationAngle);
  const logic::UnitPrototype* prototype = PrototypeOf(command.m_zPrototypeID);
  BaseController* controller = nullptr;
  InterfaceGraphic* graphics = GetGraphics();
  if (graphics != nullptr && prototype != nullptr) {
    ItemCreateInfo info;
    info.m_szModel = prototype->model.c_str();
    info.m_nFlags = (prototype->unit_class & 0xF) == kInfantryClass ? kItemVariants : kItemPhysicsKinematic;
    info.m_nLandOrientation = LandOrientationOf(*prototype, command.m_nStateID);
    info.m_nMarkFlags = kUnitMarkFlags;
    controller = graphics->CreateItem(&info);
  }
  if (controller != nullptr) controller->SetPosition2D(at.a, at.b, at.heading, 0);
  BuildUnitEntity(*this, command, controller, prototype, command.m_zLogicalID);
  return true;
}

bool CmdDispatcher::Step(cmd::CreateUniqUnit& command) {
  const logic::UnitPrototype* prototype = PrototypeOf(command.m_zPrototypeID);
  const kv::kvString model = prototype != nullptr ? logic::ModelKeyOf(prototype->model) : kv::kvString();
  const float radius = prototype != nullptr ? prototype->radius : 0.0f;
  // The nearest decoration of the unit's model within its radius, the later key on a tie. Only an
  // item a unit can drive (a unit controller) can become the unit's.
  float best = radius * radius;
  int32_t found = -1;
  UnitController* item = nullptr;
  for (const auto& [id, record] : m_mapEntities) {
    BaseController* controller = record->m_pItemCtrl;
    const crvVec3* p = controller != nullptr ? controller->GetPosition() : nullptr;
    if (p == nullptr) continue;
    const float dy = command.m_fPos[1] - p->z;
    const float dx = command.m_fPos[0] - p->x;
    const float d2 = dy * dy + dx * dx;
    if (d2 > best) continue;
    const logic::MapEntities::ItemData* data = logic::GetMapEntityFileDataByIndex(record->m_prototypeID.m_id);
    if (data == nullptr || logic::MapEntityModelName(*data) != model) continue;
    auto* unit = dynamic_cast<UnitController*>(controller);
    if (unit == nullptr) continue;
    best = d2;
    found = id;
    item = unit;
  }
  if (item == nullptr) {
    kv::kvLog::Error(u"dsp::cmd::CreateUniqUnit: Required decoration (%s) not found near at (%f,%f)", model.c_str(),
                     static_cast<double>(command.m_fPos[0]), static_cast<double>(command.m_fPos[1]));
    return Step(static_cast<cmd::Create&>(command));
  }
  // The decoration's item keeps its place and heading; its record goes, the item stays.
  RemoveMapEntity(found, false);
  BuildUnitEntity(*this, command, item, prototype, command.m_zLogicalID);
  return true;
}

bool CmdDispatcher::Step(cmd::CreateFortFirepoint& command) {
  InterfaceGraphic* graphics = GetGraphics();
  const float ground = graphics != nullptr ? graphics->GetHeight(command.m_Position[0], command.m_Position[1]) : 0.0f;
  auto entity = std::make_unique<UnitEntity>();
  entity->SetDispatcher(this);
  // The ids first: the controller's sound source is found under the unit prototype's name and
  // joins its company's (the firepoint made before them asked for "DummyUnitPrototype").
  entity->InitFireRanges(command.m_zPrototypeID);
  entity->m_companyID = command.m_zLogicalCompanyID;
  entity->m_companyPrototypeID = command.m_zCompanyPrototypeID;
  entity->m_combatantID = command.m_zLogicalCombatantID;
  entity->SetItemController(
      new FirepointItemController(crvVec3{command.m_Position[0], ground + command.m_DeltaH, command.m_Position[1]}));
  AddUnitEntity(std::move(entity), command.m_nLogicID);
  return true;
}

bool CmdDispatcher::Step(cmd::AbsolutePlacement& command) {
  UnitEntity* entity = GetUnitEntity(command.m_zLogicalID);
  // A dying or gone unit stays where it is.
  if (entity == nullptr || entity->m_companyID == -1) return true;
  const DisplayPlacement at = ToDisplayPlacement(command.m_Position[0], command.m_Position[1], command.m_Position[2]);
  entity->SetMoving(false);
  entity->m_FireState.isFiring = false;
  // Whatever moves the unit stops before it is put down, so it cannot carry it on from the old place.
  entity->Stop(0);
  if (BaseController* controller = entity->GetItemController()) controller->SetPosition2D(at.a, at.b, at.heading, 0);
  const float last[3] = {at.a, at.b, at.heading};
  entity->SetSimpleData(0, last, sizeof(last));
  return true;
}

}  // namespace dsp
