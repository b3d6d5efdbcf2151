/*
 * Turns queued requests for an AI group into control commands. Each Run asks the group for its
 * companies in the battle, returns false when there are none, and otherwise fills one command with
 * their ids and hands its ownership to the game client; move and unloading orders also carry a
 * layout with a shape per company. IsEqual lets a caller tell a repeated request from a new one,
 * and Serialize passes the base part before the action's own fields. Objects are held by an
 * intrusive count, and the Release that takes it to zero deletes them.
 */
#include "logic/AI/AIActions.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "logic/AI/AIGroup.h"
#include "logic/AI/AIHelper.h"
#include "logic/AI/CommonAIData.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Core/Angles.h"
#include "engine/Math/FloatMath.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Orders/CompanyOrderCommands.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/LayoutManager.h"
#include "logic/Orders/OrderBase.h"
#include "logic/Orders/Shape.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/UnitPrototype.h"
#include "zorez/Archive/Archive.h"

namespace logic::aiaction {

cmd::control::CompanyList CompanyIds(const std::vector<Company*>& companies) {
  cmd::control::CompanyList ids;
  for (const Company* company : companies) ids.push_back(company->m_companyID);
  return ids;
}

// A company whose prototype names no primary unit gets a margin of 0, so its shape can still be
// built.
float UnitMargin(const Company& company) {
  const UnitPrototype* unit = company.GetPrototype()->GetPrimaryUnitPrototype();
  return unit ? unit->radius : 0.0f;
}

// The group's order is preferred to the company's actual centre, so a company still on its way is
// placed by where its order puts it, not by where it stands.
Position OrderAnchor(const CombatState& battle, const Company& company) {
  const Group* group = battle.GetGroup(company.m_groupID);
  if (group == nullptr) return company.GetCenterAndDirection();
  return group->currentOrder()->getCompanyShape(company.m_companyID).getPosition();
}

namespace {

uint32_t UnitCount(const Company& company) { return static_cast<uint32_t>(company.m_units.size()); }

}  // namespace

// The archive works on a local copy, so saving writes the real count while loading leaves the
// member alone: an object saved with a count of 3 comes back with the 1 it was constructed with.
void RefCount::Serialize(kv::Archive& ar) {
  uint32_t stored = dwRefCounter;
  ar.Member("dwRefCounter", stored);
}

// The object must come from new, and a caller that gets true must not touch it again. With two
// holders the first call takes the count from 2 to 1 and returns false, the second reaches 0 and
// deletes. The counter is a plain integer, so calls from several threads would race.
bool RefCount::Release() {
  if (--dwRefCounter != 0) return false;
  delete this;
  return true;
}

void IAction::Serialize(kv::Archive& ar) { ar.BaseClass<RefCount>(*this); }

void ActionMove::Serialize(kv::Archive& ar) {
  ar.BaseClass<IAction>(*this);
  ar.Member("pathID", pathID);
  ar.Member("direction", direction);
  ar.Member("bIgnoreEnemy", bIgnoreEnemy);
  ar.Member("point", point);
  ar.Member("sTempShape", sTempShape);
  ar.Member("sFinalShape", sFinalShape);
  ar.Member("fSpeedLimit", fSpeedLimit);
}

bool ActionMove::Run(const AIGroup& group, const ActionContext& context) {
  const std::vector<Company*> companies = group.GetCompanies(context.battle);
  if (companies.empty()) return false;
  common::PointT<float> target = point;
  std::list<common::PointT<float>> waypoints;
  // A path needs at least two points; an unknown path or missing AI data leaves the list short and
  // nothing is sent. The last point becomes the target and leaves the list, so it is not also a
  // waypoint: A, B, C gives waypoints A, B and target C. The target is a copy, so it outlives the
  // pop.
  if (pathID != -1) {
    if (context.aiData != nullptr) waypoints = context.aiData->GetPath(pathID);
    if (waypoints.size() < 2) return false;
    target = waypoints.back();
    waypoints.pop_back();
  }
  Layout layout;
  for (Company* company : companies) {
    std::unique_ptr<Shape> shape = rule::LayoutManager::CreateShape(
        company->GetPrototype()->prototypeID, std::u16string_view(sFinalShape), UnitCount(*company), UnitMargin(*company));
    // Shapes start from the companies' present places, which are set before the layout is
    // arranged; the whole arrangement is moved to the target only afterwards.
    shape->setPosition(OrderAnchor(context.battle, *company));
    layout.setShape(company->m_companyID, std::move(shape));
  }
  rule::LayoutManager::ArrangeShapes(layout);
  auto command = std::make_unique<cmd::control::MoveCompaniesToPoint>();
  command->m_layout.copy(layout);
  command->m_layout.transform(Position{target.x, target.y, direction}, true);
  command->m_bIgnoreEnemies = bIgnoreEnemy;
  command->m_waypoints = std::move(waypoints);
  command->m_sTempShape = sTempShape;
  command->m_fSpeedLimit = fSpeedLimit;
  // Taken from the same vector that filled the layout, so each id named here has its shape there.
  command->m_companies = CompanyIds(companies);
  context.client.SendControl(std::move(command));
  return true;
}

// An action of another class makes the cast yield null and compares unequal. The speed limit is
// compared exactly, while direction and point go through the tolerance helpers' own rules. The
// point counts even when a path is set, although Run then ignores it.
bool ActionMove::IsEqual(const IAction& other) const {
  const auto* move = dynamic_cast<const ActionMove*>(&other);
  return move && pathID == move->pathID && bIgnoreEnemy == move->bIgnoreEnemy &&
         AnglesEqual(direction, move->direction) && Point2Equal(point, move->point) &&
         sTempShape == move->sTempShape && sFinalShape == move->sFinalShape && fSpeedLimit == move->fSpeedLimit;
}

void ActionAttack::Serialize(kv::Archive& ar) {
  ar.BaseClass<IAction>(*this);
  ar.Member("lstEnemies", lstEnemies);
  ar.Member("bLeaveFortification", bLeaveFortification);
  ar.Member("bIgnoreEnemy", bIgnoreEnemy);
}

bool ActionAttack::Run(const AIGroup& group, const ActionContext& context) {
  const std::vector<Company*> companies = group.GetCompanies(context.battle);
  if (companies.empty()) return false;
  auto command = std::make_unique<cmd::control::AttackEnemy>();
  command->m_companies = CompanyIds(companies);
  // Only the command's list is filtered; lstEnemies keeps the ids of vanished companies, so
  // IsEqual goes on comparing the request as it was made.
  for (int32_t enemy : lstEnemies)
    if (context.battle.GetCompany(enemy) != nullptr) command->m_enemies.push_back(enemy);
  command->m_bIgnoreEnemies = bIgnoreEnemy;
  command->m_bLeaveFortification = bLeaveFortification;
  context.client.SendControl(std::move(command));
  return true;
}

bool ActionAttack::IsEqual(const IAction& other) const {
  const auto* attack = dynamic_cast<const ActionAttack*>(&other);
  if (!attack || bLeaveFortification != attack->bLeaveFortification || bIgnoreEnemy != attack->bIgnoreEnemy)
    return false;
  // Sorted copies make order irrelevant but keep repeats: 3, 1, 1 equals 1, 3, 1 but not 3, 1. The
  // lists themselves stay as they were.
  std::vector<int32_t> mine(lstEnemies.begin(), lstEnemies.end());
  std::vector<int32_t> theirs(attack->lstEnemies.begin(), attack->lstEnemies.end());
  std::sort(mine.begin(), mine.end());
  std::sort(theirs.begin(), theirs.end());
  return mine == theirs;
}

void ActionAttackGround::Serialize(kv::Archive& ar) {
  ar.BaseClass<IAction>(*this);
  ar.Member("bIgnoreEnemy", bIgnoreEnemy);
  ar.Member("point", point);
}

bool ActionAttackGround::Run(const AIGroup& group, const ActionContext& context) {
  const std::vector<Company*> companies = group.GetCompanies(context.battle);
  if (companies.empty()) return false;
  auto command = std::make_unique<cmd::control::AttackGround>();
  command->m_companies = CompanyIds(companies);
  command->m_point = point;
  context.client.SendControl(std::move(command));
  return true;
}

bool ActionAttackGround::IsEqual(const IAction& other) const {
  const auto* attack = dynamic_cast<const ActionAttackGround*>(&other);
  return attack && bIgnoreEnemy == attack->bIgnoreEnemy && Point2Equal(point, attack->point);
}

void ActionGuardZone::Serialize(kv::Archive& ar) {
  ar.BaseClass<IAction>(*this);
  ar.Member("zoneID", zoneID);
}

// Picks its target afresh on every run, measuring from the average of the companies' centres, and
// sends an attack on that single enemy. Without AI data there are no zones to search, so nothing
// is sent.
bool ActionGuardZone::Run(const AIGroup& group, const ActionContext& context) {
  const std::vector<Company*> companies = group.GetCompanies(context.battle);
  if (companies.empty() || context.aiData == nullptr) return false;
  common::PointT<float> centre;
  for (const Company* company : companies) {
    const Position at = company->GetCenterAndDirection();
    centre.x += at.x;
    centre.y += at.y;
  }
  // The early return on an empty group keeps this division valid. Companies at x 10 and 30 give a
  // share of 0.5 and a centre of 20.
  const float share = 1.0f / static_cast<float>(companies.size());
  centre = {centre.x * share, centre.y * share};
  // Enemies whose centre lies in the zone, in company-id order; the first of equal distances wins.
  const Company* nearest = nullptr;
  // Also the upper limit of the search: an enemy at this distance or beyond is never chosen.
  float best = 1e10f;
  for (int32_t id : AIHelper::CompaniesInZone(context.battle, *context.aiData, context.combatantID, zoneID, true)) {
    const Company* company = context.battle.GetCompany(id);
    const Position at = company->GetCenterAndDirection();
    const float distance = FloatLength(at.x - centre.x, at.y - centre.y);
    if (distance < best) {
      best = distance;
      nearest = company;
    }
  }
  if (nearest == nullptr) return false;
  auto command = std::make_unique<cmd::control::AttackEnemy>();
  command->m_companies = CompanyIds(companies);
  command->m_enemies.push_back(nearest->m_companyID);
  context.client.SendControl(std::move(command));
  return true;
}

void TransportLoad::Serialize(kv::Archive& ar) {
  ar.BaseClass<IAction>(*this);
  ar.Member("bForced", bForced);
  ar.Member("bLoading", bLoading);
  ar.Member("position", position);
}

bool TransportLoad::Run(const AIGroup& group, const ActionContext& context) {
  // Checked here because the two builders fetch the companies again and would make a command even
  // for an empty list.
  if (group.GetCompanies(context.battle).empty()) return false;
  if (bLoading)
    context.client.SendControl(MakeLoadingCommand(group, context));
  else
    context.client.SendControl(MakeUnloadingCommand(group, context));
  return true;
}

std::unique_ptr<cmd::control::TransportLoading> TransportLoad::MakeLoadingCommand(const AIGroup& group,
                                                                                  const ActionContext& context) const {
  auto command = std::make_unique<cmd::control::TransportLoading>();
  command->m_companies = CompanyIds(group.GetCompanies(context.battle));
  return command;
}

std::unique_ptr<cmd::control::TransportUnloading> TransportLoad::MakeUnloadingCommand(
    const AIGroup& group, const ActionContext& context) const {
  auto command = std::make_unique<cmd::control::TransportUnloading>();
  Layout layout;
  for (const Company* company : group.GetCompanies(context.battle)) {
    // A company aboard is replaced by its transport: state 0x6 has bit 0x4 set, so the transport's
    // id is used, while state 0x2 keeps the company's own. Passengers sharing a transport add the
    // same id once each.
    const int32_t id = (company->m_companyState & kLoadedBit) != 0 ? company->m_transportCompany : company->m_companyID;
    command->m_companies.push_back(id);
    // A forced unloading carries only ids; the command's layout stays as constructed.
    if (bForced) continue;
    const Company* named = context.battle.GetCompany(id);
    if (named == nullptr) continue;
    // Size and margin come from the company named in the command, so for passengers the shape is
    // that of the transport.
    std::unique_ptr<Shape> shape = rule::LayoutManager::CreateShapeForMode(
        named->GetPrototype()->prototypeID, UnitCount(*named), UnitMargin(*named), rule::LayoutManager::kModeDefault);
    // All shapes start at the origin, are arranged there, and are then moved together to the
    // requested position and direction.
    shape->setPosition(0.0f, 0.0f, 0.0f);
    layout.setShape(id, std::move(shape));
  }
  if (!bForced) {
    rule::LayoutManager::ArrangeShapes(layout);
    layout.transform(position, true);
    command->m_layout.copy(layout);
  }
  return command;
}

bool TransportLoad::IsEqual(const IAction& other) const {
  const auto* load = dynamic_cast<const TransportLoad*>(&other);
  return load && bLoading == load->bLoading && PositionEqual(position, load->position);
}

bool Stop::Run(const AIGroup& group, const ActionContext& context) {
  const std::vector<Company*> companies = group.GetCompanies(context.battle);
  if (companies.empty()) return false;
  auto command = std::make_unique<cmd::control::CancelAllOrders>();
  command->m_companies = CompanyIds(companies);
  context.client.SendControl(std::move(command));
  return true;
}

bool Stop::IsEqual(const IAction& other) const { return dynamic_cast<const Stop*>(&other) != nullptr; }

}  // namespace logic::aiaction
