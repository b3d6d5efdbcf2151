// The computer player's immediate orders: each sends one control command at once, outside the
// group-actions register, so a script repeating one every step sends it every step.
#include <algorithm>
#include <cmath>
#include <limits>

#include "logic/AI/AIActions.h"
#include "logic/AI/AIHelper.h"
#include "logic/AI/ScriptGroups.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/Map.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Orders/BattleCommands.h"
#include "logic/Orders/CompanyOrderCommands.h"
#include "logic/Orders/ControlBase.h"
#include "logic/Orders/LayoutManager.h"
#include "logic/Orders/Shape.h"
#include "logic/Orders/SupportCommands.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/RacePrototype.h"
#include "logic/Units/UnitPrototype.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/CodePage.h"

namespace logic {

namespace {

// The companies the group stands for in the current battle; none without one.
std::vector<Company*> CompaniesOf(const AIGroup& group) {
  // The group is resolved against the battle as it stands at the call. An empty result covers both
  // a missing battle and a group that yields no companies, so the callers test only for emptiness.
  const CombatState* battle = GetCurrentCombatState();
  return battle != nullptr ? group.GetCompanies(*battle) : std::vector<Company*>();
}

std::vector<int32_t> IdVector(const std::vector<Company*>& companies) {
  // Several commands hold their companies as a vector, while CompanyIds gives a CompanyList; this
  // copy keeps the order. OccupyFortification takes the list as it is.
  const cmd::control::CompanyList ids = aiaction::CompanyIds(companies);
  return {ids.begin(), ids.end()};
}

// Script seconds as game milliseconds: the script's number times 1000, truncated, saturated at
// the int32 range; NaN gives 0. Never narrowed to float first: 0.009 s is 9 ms, not 8.
int32_t SecondsToMs(double seconds) {
  // NaN has to leave first: both range tests below are false for it, and it would reach the cast,
  // whose result is then undefined.
  if (std::isnan(seconds)) return 0;
  const double ms = seconds * 1000.0;
  // The limits are compared in double, which holds both int32 bounds exactly, because casting an
  // out-of-range double is undefined. 3000000 s is 3e9 ms and becomes 2147483647.
  if (ms >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (ms <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  // The cast drops the fraction toward zero: 1.9996 s is 1999.6 ms and gives 1999, and -0.0015 s
  // gives -1.
  return static_cast<int32_t>(ms);
}

}  // namespace

bool AIHelper::OnTheMap(float x, float y, const char16_t* call) {
  // A script's points are in the battle's map units, one cell a unit, and bounded as every player's
  // order is on its way through the server: the map's extents widened by the receivers' margin.
  // The host's own orders pass the server unchecked, so a script's are checked here.
  cmd::control::ControlSender battlefield;
  // Only the battle is filled in; the sender object exists here just to lend its InsideBattlefield
  // test, so scripts and received orders share one rule.
  battlefield.battle = GetCurrentCombatState();
  const Map* map = battlefield.battle != nullptr ? battlefield.battle->m_pMap : nullptr;
  // Written so that NaN fails every comparison.
  const bool near = std::fabs(x) <= kMaxScriptCoordinate && std::fabs(y) <= kMaxScriptCoordinate;
  // With a map InsideBattlefield alone decides, and near counts only without one. In that case
  // (65536, 0) passes and (70000, 0) is refused.
  if (map == nullptr ? near : battlefield.InsideBattlefield(x, y)) return true;
  // From here on the point is already refused. The bounds are worked out again only for the
  // message, so a change to the margin rule belongs in InsideBattlefield, with these lines kept in
  // step.
  constexpr float kMargin = cmd::control::ControlSender::kMapMargin;
  const float low = map != nullptr ? -kMargin : -kMaxScriptCoordinate;
  const float right = map != nullptr ? static_cast<float>(map->GetWidth()) + kMargin : kMaxScriptCoordinate;
  const float top = map != nullptr ? static_cast<float>(map->GetHeight()) + kMargin : kMaxScriptCoordinate;
  kv::kvLog::Error(u"AIHelper::%s: the point (%g, %g) is not on the map (x %g to %g, y %g to %g); the order is refused",
                   call, static_cast<double>(x), static_cast<double>(y), static_cast<double>(low),
                   static_cast<double>(right), static_cast<double>(low), static_cast<double>(top));
  return false;
}

bool AIHelper::FiniteDirection(float direction, const char16_t* call) {
  // Callers test the direction after OnTheMap, joined by a short-circuit, so an order with both a
  // bad point and a bad direction leaves one record, about the point.
  if (std::isfinite(direction)) return true;
  kv::kvLog::Error(u"AIHelper::%s: the direction %g is no finite number; the order is refused", call,
                   static_cast<double>(direction));
  return false;
}

bool AIHelper::SuspendCombatant(int32_t combatantId, bool resume) {
  // The value -1 stands for no combatant and sends nothing; other ids are not looked up here. One
  // command class serves both ways, with m_bRelease telling a resume from a suspension.
  if (combatantId == -1) return false;
  auto command = std::make_unique<cmd::control::Idle>();
  command->m_combatantID = combatantId;
  command->m_bRelease = resume;
  Send(std::move(command));
  return true;
}

bool AIHelper::DestroyGroup(const LogicGroup& group) {
  if (group.empty()) return false;
  const std::vector<Company*> companies = CompaniesOf(group);
  // A group can hold ids and still yield no companies in this battle, so the resolved list is
  // tested as well; no command leaves with an empty list.
  if (companies.empty()) return false;
  auto command = std::make_unique<cmd::control::DestroyCompanies>();
  command->m_companies = IdVector(companies);
  Send(std::move(command));
  return true;
}

bool AIHelper::RemoveGroup(const LogicGroup& group) {
  const std::vector<Company*> companies = CompaniesOf(group);
  if (companies.empty()) return false;
  auto command = std::make_unique<cmd::control::DestroyCompanies>();
  command->m_companies = IdVector(companies);
  // This flag is the one difference from the command DestroyGroup sends, so both orders take the
  // same path through the receivers.
  command->m_disappear = true;
  Send(std::move(command));
  return true;
}

bool AIHelper::ChangeCombatant(const LogicGroup& group, int32_t combatantId) {
  if (group.empty()) return false;
  const std::vector<Company*> companies = CompaniesOf(group);
  if (companies.empty()) return false;
  // Forgetting comes after both refusals, so a call that returns false leaves the register's
  // memory of the group untouched.
  m_GroupsActions.ForgetCompanies(group);
  auto command = std::make_unique<cmd::control::ChangeCombatant>();
  command->m_companies = IdVector(companies);
  command->m_combatantID = combatantId;
  Send(std::move(command));
  return true;
}

bool AIHelper::SetImmortality(const LogicGroup& group, bool on) {
  const std::vector<Company*> companies = CompaniesOf(group);
  if (companies.empty()) return false;
  auto command = std::make_unique<cmd::control::Immortality>();
  command->m_companies = IdVector(companies);
  // The same command switches immortality on and off; the flag carries the wanted state, so
  // sending it twice asks for the same state again.
  command->m_immortal = on;
  Send(std::move(command));
  return true;
}

bool AIHelper::ControlGroup(const AIGroup& group, bool on) {
  const std::vector<Company*> companies = CompaniesOf(group);
  if (companies.empty()) return false;
  auto command = std::make_unique<cmd::control::TakeControl>();
  command->m_takeControl = on;
  command->m_companies = IdVector(companies);
  // Taken from the player (on false), the companies are the script's to order, as a scene's: the
  // ones the script named and the vehicles that stand for riders among them.
  m_GroupsActions.NoteSceneControl(group, !on);
  // The flag is inverted: on true gives the companies to the player and clears the note, on false
  // sets it. Both notes must precede Send, because the second reads the id list out of the
  // command, which Send takes away.
  m_GroupsActions.NoteSceneControl(command->m_companies, !on);
  Send(std::move(command));
  return true;
}

std::vector<Company*> AIHelper::OrderableCompanies(const AIGroup& group) {
  const CombatState* battle = GetCurrentCombatState();
  const GameClient* client = GetCurrentGameClient();
  if (battle == nullptr || client == nullptr) return {};
  // The filter works on a copy, because it takes out companies while the script's own group is
  // const and must keep its members for later calls.
  std::unique_ptr<AIGroup> own = group.Clone();
  // A false answer means that nobody is left to order, which the callers see as an empty list and
  // report as false.
  if (!m_GroupsActions.RefusePersonsCompanies(*own, *battle, *client, m_nCombatantID)) return {};
  return own->GetCompanies(*battle);
}

bool AIHelper::OccupyFortification(const AIGroup& group, int32_t fortificationId, bool flag) {
  const std::vector<Company*> companies = OrderableCompanies(group);
  if (companies.empty()) return false;
  auto command = std::make_unique<cmd::control::FortificationOccupy>();
  // The companies are those left after the person's were taken out, so a mixed group still sends
  // the order for the rest of it.
  command->m_companies = aiaction::CompanyIds(companies);
  command->m_nFortID = fortificationId;
  command->m_bIgnoreEnemies = flag;
  Send(std::move(command));
  return true;
}

bool AIHelper::LeaveFortification(const AIGroup& group, float x, float y) {
  if (!OnTheMap(x, y, u"LeaveFortification")) return false;
  const CombatState* battle = GetCurrentCombatState();
  const std::vector<Company*> companies = OrderableCompanies(group);
  // OrderableCompanies already gives nothing without a battle, but the pointer is tested here too
  // because the loop dereferences it.
  if (battle == nullptr || companies.empty()) return false;
  auto command = std::make_unique<cmd::control::FortificationLeave>();
  command->m_layout.clear();
  for (const Company* company : companies) {
    // The shape is made for the number of units the company has now, not for its prototype's full
    // count, so losses leave no empty places in the layout.
    std::unique_ptr<Shape> shape = rule::LayoutManager::CreateShapeForMode(
        company->GetPrototype()->prototypeID, static_cast<uint32_t>(company->m_units.size()),
        aiaction::UnitMargin(*company), rule::LayoutManager::kModeDefault);
    // Each shape starts at its company's order anchor, so the arrangement below works from where
    // the companies are. The position must be set before the shape is moved into the layout.
    shape->setPosition(aiaction::OrderAnchor(*battle, *company));
    command->m_layout.setShape(company->m_companyID, std::move(shape));
    command->m_companies.push_back(company->m_companyID);
  }
  rule::LayoutManager::ArrangeShapes(command->m_layout);
  // The move comes after the arrangement, so the whole arranged layout goes to the target at once.
  // The script gives only a point, so the layout's own angle is read back, after arranging, as the
  // direction.
  command->m_layout.transform(Position{x, y, command->m_layout.getAngle()}, true);
  Send(std::move(command));
  return true;
}

float AIHelper::GetGroupSpeedLimit(const AIGroup& group) const {
  const std::vector<Company*> companies = CompaniesOf(group);
  // Without this return an empty group would answer with the largest float, the starting value of
  // the search, instead of 0.
  if (companies.empty()) return 0.0f;
  float limit = std::numeric_limits<float>::max();
  for (const Company* company : companies) {
    const UnitPrototype* unit = company->getUnitPrototype();
    const int32_t fastest = UnitPrototype::getFastestStateIndex(unit, true);
    // The slowest company sets the limit: fastest-state velocities of 4, 2.5 and 6 give 2.5.
    limit = std::min(limit, unit->getState(fastest).velocity);
  }
  return limit;
}

void AIHelper::ArtillerySupport(float x, float y) {
  if (!OnTheMap(x, y, u"ArtillerySupport")) return;
  auto command = std::make_unique<cmd::control::ArtillerySupport>();
  command->m_point = {x, y};
  command->m_combatantID = m_nCombatantID;
  const CombatState* battle = GetCurrentCombatState();
  const Combatant* combatant = battle != nullptr ? battle->GetCombatant(m_nCombatantID) : nullptr;
  // The support company comes from the race of the helper's combatant. If the battle or the
  // combatant is not found, the name keeps the command's default and the command is still sent.
  if (combatant != nullptr) command->m_sPrototypeName = combatant->GetRace()->artillery_company;
  Send(std::move(command));
}

void AIHelper::AirStrike(const std::string& prototype, float x, float y, int32_t planes, int32_t companyId,
                         double seconds) {
  if (!OnTheMap(x, y, u"AirStrike")) return;
  auto command = std::make_unique<cmd::control::Airstrike>();
  command->m_combatantID = m_nCombatantID;
  command->m_point = {x, y};
  command->m_nUnitCount = planes;
  command->m_companyID = companyId;
  command->m_sPrototypeName = kv::NarrowToWide(prototype);
  // The script's seconds go through SecondsToMs, so 2.5 becomes 2500 and a huge delay stops at the
  // int32 limit instead of wrapping round.
  command->m_nAttackTime = SecondsToMs(seconds);
  command->m_bRandomTrajectory = false;
  Send(std::move(command));
}

void AIHelper::Parashute(const std::string& prototype, float x, float y, float direct, int32_t companyId,
                         double seconds) {
  if (!OnTheMap(x, y, u"Parashute") || !FiniteDirection(direct, u"Parashute")) return;
  auto command = std::make_unique<cmd::control::Parashute>();
  command->m_combatantID = m_nCombatantID;
  // The script gives degrees and the command carries radians: 90 * 0.017453292 is about 1.5708.
  command->m_position = {x, y, direct * 0.017453292f};
  command->m_companyID = companyId;
  command->m_sPrototypeName = kv::NarrowToWide(prototype);
  command->m_nTimeToDeliver = SecondsToMs(seconds);
  command->m_bRandomTrajectory = false;
  Send(std::move(command));
}

void AIHelper::ModifyPosition(int32_t companyId, float x, float y, float direction) {
  // Both tests run before the command is built, so a refused call sends nothing and leaves the
  // company where it is.
  if (!OnTheMap(x, y, u"ModifyPosition") || !FiniteDirection(direction, u"ModifyPosition")) return;
  auto command = std::make_unique<cmd::control::ModifyPosition>();
  command->m_companyID = companyId;
  command->m_position = {x, y, direction};
  Send(std::move(command));
}

void AIHelper::ChangeCPCombatant(int32_t controlPointId, int32_t combatantId) {
  // Neither id is looked up here; the command is sent for whatever pair the script gives.
  auto command = std::make_unique<cmd::control::ChangeCPCombatant>();
  command->m_controlPointID = controlPointId;
  command->m_combatantID = combatantId;
  Send(std::move(command));
}

void AIHelper::AddUpgrade(int32_t combatantId, const std::string& name) {
  auto command = std::make_unique<cmd::control::Upgrade>();
  command->m_upgradeName = kv::NarrowToWide(name);
  command->m_combatantID = combatantId;
  Send(std::move(command));
}

void AIHelper::ApplyAllUpgrades() {
  auto command = std::make_unique<cmd::control::Upgrade>();
  // The same command class as in AddUpgrade, but with only this flag set: the name and the
  // combatant keep their defaults, so the flag alone tells the two requests apart.
  command->m_applyAll = true;
  Send(std::move(command));
}

void AIHelper::AddModifier(int32_t combatantId, const std::string& name) {
  // This command addresses a combatant, while ApplyModifier below uses a class of its own that
  // addresses one company.
  auto command = std::make_unique<cmd::control::Modifier>();
  command->m_modifierName = kv::NarrowToWide(name);
  command->m_combatantID = combatantId;
  Send(std::move(command));
}

void AIHelper::ApplyModifier(int32_t companyId, const std::string& name, bool apply) {
  auto command = std::make_unique<cmd::control::ApplyModifier>();
  command->m_companyID = companyId;
  command->m_modifierName = kv::NarrowToWide(name);
  // The flag travels with the name, so one command class both puts the named modifier on the
  // company and takes it off.
  command->m_apply = apply;
  Send(std::move(command));
}

}  // namespace logic
