/*
 * Carries out script requests for one combatant along two paths. The creation calls build a shape,
 * wrap it in a CreateCompany command and send it to the game client at once, returning a tag for
 * each command. The Do calls check their arguments, fill in an action object and queue it for a
 * group in m_GroupsActions, which Update then runs against the current battle and client. Script
 * directions arrive in degrees and are converted here, while positions from group records already
 * hold radians.
 */
#include "logic/AI/AIHelper.h"

#include "logic/AI/AIActions.h"
#include "logic/AI/AIDataTypes.h"
#include "logic/AI/ScriptGroups.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/CombatState.h"
#include "logic/Core/DataLock.h"
#include "engine/Math/FloatMath.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Orders/CompanyCreation.h"
#include "logic/Orders/LayoutManager.h"
#include "logic/Orders/Shape.h"
#include "logic/Orders/TransportOrders.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitPrototype.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMQuery.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Data/kvDataTypes.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/CodePage.h"

namespace logic {

namespace {

// Units whose class value in bits 8-11 is 1 ride in transports (infantry, anti-aircraft, guns).
bool NeedsTransport(const UnitPrototype& unit) { return ((unit.unit_class >> 8) & 0xF) == 1; }

// Degrees to radians as the script functions store directions.
float Radians(float degrees) { return degrees * 0.017453292f; }

// The race index of the combatant in the current battle; the dummy race's without one.
int32_t RaceOf(int32_t combatantId) {
  const CombatState* state = GetCurrentCombatState();
  const Combatant* combatant = state != nullptr ? state->GetCombatant(combatantId) : nullptr;
  return combatant != nullptr ? combatant->GetRaceId() : GetDummyRacePrototype()->prototypeID;
}

// The scenario's GROUP record of that name, or null. The caller frees it with the type's destroyer.
void* LoadGroupRecord(const std::u16string& name) {
  const CombatState* state = GetCurrentCombatState();
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (state == nullptr || data == nullptr) return nullptr;
  kv::kvString query;
  // A name that Build refuses is treated like a group that does not exist.
  if (!kv::kvDMQuery::Build(query, u"objects/groups/group[@name='%s']", {std::u16string_view(name)})) return nullptr;
  // The lock covers both the node lookup and the building of the record, and ends with this
  // function; callers work on the finished record without it.
  DataLock lock(*data);
  kv::kvDMNode* scenario = data->GetNodeById(state->m_scenarioNodeId);
  kv::kvDMNode* node = scenario != nullptr ? scenario->GetNode(query) : nullptr;
  return node != nullptr ? kv::kvDataManager::CreateObject(node, u"GROUP") : nullptr;
}

}  // namespace

AIHelper::AIHelper(int32_t combatantId, CommonAIData* aiData)
    : m_nCombatantID(combatantId), m_pCommonAIData(aiData) {}

AIHelper::~AIHelper() = default;

void AIHelper::Update() {
  CombatState* battle = GetCombatState();
  GameClient* client = GetCurrentGameClient();
  if (battle == nullptr || client == nullptr) {
    // With no battle or client there is nothing to run actions against, so waiting candidates are
    // dropped rather than kept for a later step.
    m_GroupsActions.ClearCandidates();
    return;
  }
  m_GroupsActions.Update({*battle, *client, m_pCommonAIData, m_nCombatantID});
}

// The tag counter is saved too, so commands sent after a load continue the numbering instead of
// reusing earlier tags.
void AIHelper::Serialize(kv::Archive& ar) { ar.Member("m_GroupsActions", m_GroupsActions).Member("m_nTags", m_nTags); }

void AIHelper::Send(std::unique_ptr<cmd::control::ControlBase> command) {
  // Without a client the command is destroyed here and the caller is not told, so a returned tag
  // does not prove that a command went out.
  if (GameClient* client = GetCurrentGameClient()) client->SendControl(std::move(command));
}

// --- creation ------------------------------------------------------------------------------------

int32_t AIHelper::CreateCompanyEx(const AICompanyParams& params) {
  // Each refusal in this method returns -1 and comes before SendCreateCompany, so it uses up no
  // tag.
  if (!OnTheMap(params.x, params.y, u"CreateCompany") || !FiniteDirection(params.direct, u"CreateCompany"))
    return -1;
  const CompanyPrototype* prototype = logic::GetCompanyPrototype(params.prototype);
  if (prototype == nullptr || prototype->m_pPrimaryUnit == nullptr) return -1;
  const UnitPrototype& unit = *prototype->m_pPrimaryUnit;
  // An empty shape name selects the layout called creation.
  const std::u16string_view layout = params.shape.empty() ? std::u16string_view(u"creation")
                                                          : std::u16string_view(params.shape.c_str());
  std::unique_ptr<Shape> shape;
  // This stays null when no transport is asked for, when the unit is not of the riding class, or
  // when no transport prototype is found; the layout is then made for the units themselves.
  const CompanyPrototype* transport =
      params.transport && NeedsTransport(unit)
          ? order::TransportLoading::getTransportCompanyPrototype(prototype, RaceOf(m_nCombatantID))
          : nullptr;
  if (transport != nullptr && transport->m_pPrimaryUnit != nullptr) {
    // The layout here places vehicles, not soldiers: for a count of 3 it gets 3 places spaced by
    // the vehicle's radius. A negative count becomes 0, because the cast to unsigned would turn it
    // into a huge number.
    const int32_t vehicles = order::TransportLoading::calcTransportCount(prototype, prototype->units_count);
    shape = rule::LayoutManager::CreateShape(transport->prototypeID, layout,
                                             static_cast<uint32_t>(vehicles > 0 ? vehicles : 0),
                                             transport->m_pPrimaryUnit->radius);
  } else {
    shape = rule::LayoutManager::CreateShape(prototype->prototypeID, layout,
                                             static_cast<uint32_t>(prototype->units_count > 0 ? prototype->units_count : 0),
                                             unit.radius);
  }
  if (shape == nullptr) return -1;
  // Degrees to radians with pi as acos(-1), in single precision as every client computes it.
  const float pi = FloatAcos(-1.0f);
  // The last factor is 1/180, so 90 degrees gives about 1.5708.
  shape->setPosition(params.x, params.y, params.direct * pi * 0.0055555557f);
  // With transport asked for, the shape may count vehicles, so -1 tells SendCreateCompany to take
  // the number of units from the prototype; 0 lets it count the shape's units.
  return SendCreateCompany(params.id, *prototype, std::move(shape), params.transport ? -1 : 0, 0);
}

// The count has three meanings: 0 takes the number of units from the shape, a positive value is
// used as it is, and a negative one stands for the prototype's units_count. A null shape with
// count 0 gives 0 units.
int32_t AIHelper::SendCreateCompany(int32_t requestedId, const CompanyPrototype& prototype,
                                    std::unique_ptr<Shape> shape, int32_t count, int32_t extraFlags) {
  auto command = std::make_unique<cmd::control::CreateCompany>();
  command->m_combatantID = m_nCombatantID;
  command->m_companyID = requestedId;
  command->m_sPrototypeName = prototype.name;
  ++m_nTags;
  // The combatant fills the upper 16 bits and the counter the lower 16: combatant 3 with counter 5
  // gives 196613. Only the counter's low half is used, so a combatant's tags repeat after 65536
  // commands.
  const int32_t tag = static_cast<int32_t>(((static_cast<uint32_t>(m_nCombatantID) & 0xFFFFu) << 16) |
                                           (static_cast<uint32_t>(m_nTags) & 0xFFFFu));
  command->m_nTag = tag;
  command->m_nFlags = extraFlags;
  if (count == 0)
    command->m_nUnitCount = shape != nullptr ? static_cast<int32_t>(shape->getUnitCount()) : 0;
  else
    command->m_nUnitCount = count > 0 ? count : prototype.units_count;
  // A shape without units marks a start inside a fortification. It must be tested before the
  // count, because a fort entry of size 4 also passes count 4 and would otherwise be flagged as
  // arriving in transports.
  if (shape != nullptr && shape->getUnitCount() == 0)
    command->m_nFlags |= cmd::control::CreateCompany::kOccupyFort | cmd::control::CreateCompany::kPlaceExactly;
  else if (count != 0)
    command->m_nFlags |= cmd::control::CreateCompany::kInTransport;
  // The shape is handed over last, since the unit count and the flags above still read it.
  command->m_pShape = std::move(shape);
  Send(std::move(command));
  return tag;
}

// Returns one tag per command sent, in the order of the record. Skipped entries leave no gap, so a
// group of three with one unknown prototype gives two tags, which cannot be matched to entries by
// position. An unknown group gives an empty list.
std::vector<int32_t> AIHelper::CreateGroup(const std::string& name) {
  std::vector<int32_t> tags;
  const std::u16string wideName = kv::NarrowToWide(name);
  void* record = LoadGroupRecord(wideName);
  if (record == nullptr) return tags;
  for (const COMPANY& entry : static_cast<const GROUP*>(record)->companies) {
    const CompanyPrototype* prototype = logic::GetCompanyPrototype(entry.prototype);
    if (prototype == nullptr) {
      kv::kvLog::MessageOn(kLogChannels, u"CreateGroup: 'Can't find company prototype in group %s", wideName.c_str());
      continue;
    }
    const UnitPrototype* unit = prototype->GetPrimaryUnitPrototype();
    std::unique_ptr<Shape> shape;
    int32_t count = 0;
    // A fortification wins over unit places given in the same entry. The shape then carries just
    // the fort's point, and the size travels as the count.
    if (entry.fortification.size >= 1) {
      shape = std::make_unique<Shape>();
      shape->setPosition(entry.fortification.point.x, entry.fortification.point.y, 0.0f);
      count = entry.fortification.size;
    } else {
      // Without unit places the company would have no place at all.
      if (entry.shape.empty()) {
        kv::kvLog::MessageOn(kLogChannels, u"CreateGroup: a company of group %s has no shape", wideName.c_str());
        continue;
      }
      float margin = unit->radius;
      if (NeedsTransport(*unit)) {
        // The data's number is passed on as the count: 8 means eight units in transports, -1 the
        // prototype's full number, and 0 a start on foot with one unit per place. For units that
        // do not ride, the count stays 0 whatever the entry says.
        count = entry.transport;
        if (entry.transport > 0) {
          const CompanyPrototype* transport =
              order::TransportLoading::getTransportCompanyPrototype(prototype, RaceOf(m_nCombatantID));
          // When a transport prototype is found, its vehicle's radius replaces the unit's own as
          // the margin.
          if (transport != nullptr) margin = transport->GetPrimaryUnitPrototype()->radius;
        }
      }
      shape = MakeGroupShape(entry.shape, margin);
    }
    tags.push_back(SendCreateCompany(entry.id, *prototype, std::move(shape), count,
                                     entry.indisputable != 0 ? cmd::control::CreateCompany::kPlaceExactly : 0));
  }
  // The record was made by the data manager as a GROUP, so it is freed by that type's destroyer.
  // The loop skips entries with continue and never returns; a return added there would leak the
  // record.
  kv::kvDataManager::GetType(u"GROUP")->destroy(&record);
  return tags;
}

// Gives null for an empty list, as there is no first position to serve as anchor.
std::unique_ptr<AbsoluteShape> AIHelper::MakeGroupShape(const std::list<Position>& positions, float margin) {
  if (positions.empty()) return nullptr;
  auto shape = std::make_unique<AbsoluteShape>();
  shape->setPosition(positions.front());
  // The points must exist before they are set by index: four positions make room for indices 0 to
  // 3, filled in list order.
  shape->resizePoints(static_cast<int32_t>(positions.size()));
  int32_t index = 0;
  for (const Position& position : positions) shape->setUnitPoint(index++, position);
  shape->setUnitCount(static_cast<uint32_t>(positions.size()), margin);
  return shape;
}

// --- queued actions ------------------------------------------------------------------------------

bool AIHelper::Queue(const AIGroup& group, aiaction::IAction* action) {
  // On success the queue keeps the action. On refusal it is released here, so callers must not
  // touch the action after this call, whatever the answer.
  if (m_GroupsActions.AddCandidate(group, action)) return true;
  action->Release();
  return false;
}

bool AIHelper::DoMove(const AIGroup& group, float x, float y, float direct, bool ignoreEnemy) {
  AIMoveParams params;
  params.x = x;
  params.y = y;
  params.direct = direct;
  params.ignore = ignoreEnemy;
  return DoMoveEx(group, params);
}

// A move answers true even when nothing was queued: scripts read its result as "asked". A point off
// the map, or a direction that is no finite number, is refused (false); a move along a path goes to
// the path's end and takes no point, and (kNoValue, kNoValue) is the mark of a move without one.
bool AIHelper::DoMoveEx(const AIGroup& group, const AIMoveParams& params) {
  // With path 3 the point is not checked at all. With path -1 both coordinates must be kNoValue to
  // mean no point; if just one is, the pair is checked against the map like any other.
  const bool noPoint = params.path != -1 || (params.x == kNoValue && params.y == kNoValue);
  if (!noPoint && !OnTheMap(params.x, params.y, u"DoMove")) return false;
  // The direction is checked for moves along a path too, as it is stored in the action either way.
  if (!FiniteDirection(params.direct, u"DoMove")) return false;
  auto* move = new aiaction::ActionMove();
  // Copied even when there is no point, so that the kNoValue pair reaches the action as its mark.
  move->point = {params.x, params.y};
  move->direction = Radians(params.direct);
  move->bIgnoreEnemy = params.ignore;
  move->pathID = params.path;
  move->sTempShape = params.shape_moving;
  move->sFinalShape = params.shape_final;
  move->fSpeedLimit = params.speed;
  Queue(group, move);
  return true;
}

bool AIHelper::DoAttack(const AttackGroup& group, const std::list<int32_t>& enemies, bool ignoreEnemy,
                        bool leaveFortification) {
  // Refused before the action is allocated, so there is nothing to release.
  if (enemies.empty()) return false;
  auto* attack = new aiaction::ActionAttack();
  attack->lstEnemies = enemies;
  attack->bIgnoreEnemy = ignoreEnemy;
  attack->bLeaveFortification = leaveFortification;
  return Queue(group, attack);
}

bool AIHelper::DoAttackGround(const AttackGroup& group, float x, float y, bool ignoreEnemy) {
  // The check comes before the allocation here as well; after it, the answer is whether the queue
  // took the action.
  if (!OnTheMap(x, y, u"DoAttackGround")) return false;
  auto* attack = new aiaction::ActionAttackGround();
  attack->point = {x, y};
  attack->bIgnoreEnemy = ignoreEnemy;
  return Queue(group, attack);
}

bool AIHelper::DoGuardZone(const AIGroup& group, int32_t zone) {
  auto* guard = new aiaction::ActionGuardZone();
  guard->zoneID = zone;
  return Queue(group, guard);
}

bool AIHelper::DoLoadTransport(const AIGroup& group) {
  auto* load = new aiaction::TransportLoad();
  // One action class serves loading and both kinds of unloading. This is the one call that sets
  // bLoading, so the other two rely on its default.
  load->bLoading = true;
  return Queue(group, load);
}

bool AIHelper::DoUnloadTransport(const AIGroup& group, float x, float y, float direct) {
  if (!OnTheMap(x, y, u"DoUnloadTransport") || !FiniteDirection(direct, u"DoUnloadTransport")) return false;
  auto* unload = new aiaction::TransportLoad();
  // The third value is the heading in radians, converted after the check on the degrees.
  unload->position = {x, y, Radians(direct)};
  return Queue(group, unload);
}

bool AIHelper::DoUnloadTransportForced(const AIGroup& group) {
  auto* unload = new aiaction::TransportLoad();
  // A forced unload gives no place, so there is no point or direction to check and position keeps
  // its default.
  unload->bForced = true;
  return Queue(group, unload);
}

bool AIHelper::DoStop(const AIGroup& group) { return Queue(group, new aiaction::Stop()); }

}  // namespace logic
