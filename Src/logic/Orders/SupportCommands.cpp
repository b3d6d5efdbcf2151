/*
 * Turns a support command's target, combatant and prototype name into objects of the battle.
 * Artillery adds delayed damage records straight to CombatState, while the two aircraft supports
 * create a company in a fresh group and push orders onto that group. The Buy forms put Pay in
 * front and then call their base class's Apply, so the support logic exists once. Random draws
 * come from CombatState, and their number and order are part of the result. Sounds and the target
 * marker go to the display through CmdQueue.
 */
#include "logic/Orders/SupportCommands.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/SupportCommands.h"
#include "logic/Combat/BattleRules.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "engine/Math/FloatMath.h"
#include "logic/Orders/CombatOrders.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/Layout.h"
#include "logic/Orders/LayoutManager.h"
#include "logic/Orders/ParatroopOrders.h"
#include "logic/Orders/Shape.h"
#include "logic/Scenario/GameStatistics.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/AirStrikeUnit.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/DamageData.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"
#include "zorez/Log/kvLog.h"

namespace logic::cmd::control {

namespace {

// Company state bit of a transport aircraft until its drop begins.
constexpr uint32_t kDeliveringState = 0x800;

constexpr float kDegreesToRadians = 2.0f * std::numbers::pi_v<float> / 360.0f;

// The default weapon of the company prototype's unit prototype, or null.
const UnitWeaponInfo* DefaultWeaponOf(const CompanyPrototype* prototype) {
  // Null is passed on at each stage, so callers can hand in the result of a failed prototype
  // lookup and test just the weapon.
  if (prototype == nullptr) return nullptr;
  const UnitPrototype* unit = prototype->GetPrimaryUnitPrototype();
  return unit != nullptr ? unit->getDefaultWeaponPrototype() : nullptr;
}

// The shell's delay after the pre-fire time: a draw modulo the weapon's max_delay_time. The
// number is drawn also when the weapon has no delay, so that every barrage draws alike.
int32_t ShellDelay(CombatState& state, const UnitWeaponInfo& weapon) {
  // With max_delay_time 2000 a draw of 7345 gives a delay of 1345 ms. The test below also keeps
  // the modulo from dividing by zero.
  const int32_t drawn = state.RandomInt();
  return weapon.max_delay_time > 0 ? drawn % weapon.max_delay_time : 0;
}

// A company of aircraft for the combatant: count AirStrikeUnits of the prototype's unit
// prototype at full hit points, in a new group. The company.
Company& CreateAircraftCompany(CombatState& state, int32_t combatantID, int32_t requestedID,
                               const CompanyPrototype& prototype, int32_t count) {
  // Every negative request becomes -1. The company is fetched back by the returned id because
  // ownership of the object has moved into the state.
  const int32_t companyID = state.AddCompany(std::make_unique<Company>(), combatantID, requestedID < 0 ? -1 : requestedID);
  Company& company = *state.GetCompany(companyID);
  company.SetPrototype(&prototype);
  company.SetRegularUnitCount(count);
  const UnitPrototype* unitPrototype = prototype.GetPrimaryUnitPrototype();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t unitID = state.AddUnit(std::make_unique<AirStrikeUnit>(), companyID);
    state.GetUnit(unitID)->assignPrototype(unitPrototype, false);
  }
  // The group has to exist before the caller pushes orders, since the callers reach it through the
  // company's m_groupID. Both end up as the company's sole group and the group's sole company
  // here.
  Group* group = state.GetGroup(state.AddGroup(std::make_unique<Group>(), -1));
  group->addCompany(companyID);
  return company;
}

// The company's formation of count units in the "default" kind, moved and turned onto at.
Layout AircraftLayout(const Company& company, int32_t count, const Position& at) {
  const CompanyPrototype* prototype = company.GetPrototype();
  Layout layout;
  // The shape is filed under the company's id, so the company must be created before its layout.
  // The transform comes after setShape because it acts on the shape the layout holds by then.
  layout.setShape(company.m_companyID,
                  rule::LayoutManager::CreateShapeForMode(prototype->prototypeID, static_cast<uint32_t>(count),
                                                          prototype->GetPrimaryUnitPrototype()->radius,
                                                          rule::LayoutManager::kModeDefault));
  layout.transform(at, true);
  return layout;
}

// Pays for the support, an entry of the command's own reinforcement type; false (nothing taken)
// when the entry is of another kind, the tracker refuses or there is none.
bool Pay(CombatState& state, int32_t combatantID, const kv::kvString& prototype, bool free, int32_t type,
         const char* caller) {
  ScenarioTracker* tracker = state.m_scenarioTracker.get();
  // The order of the tests matters: buy is the one that takes the price, so it stands last and
  // runs only after the type has matched. A prototype of another kind sent through this command
  // therefore costs nothing.
  return tracker != nullptr && tracker->isReinforcementOfType(prototype, type, caller) &&
         tracker->buy(combatantID, prototype, free);
}

// The combatant's support direction for the company in radians (0 without a tracker).
float SupportDirection(const CombatState& state, int32_t combatantID, const kv::kvString& prototype) {
  const ScenarioTracker* tracker = state.m_scenarioTracker.get();
  if (tracker == nullptr) return 0.0f;
  // The tracker answers in degrees, while layouts and orders work in radians: 90 becomes about
  // 1.571.
  return static_cast<float>(tracker->getSupportDirection(combatantID, prototype, true)) * kDegreesToRadians;
}

}  // namespace

// ArtillerySupport ----------------------------------------------------------------------------

void ArtillerySupport::Serialize(kv::Archive& ar) {
  // Fields are unnamed, so their order alone identifies them; reading and writing share this one
  // chain and stay in step.
  ar.BaseClass<ControlBase>(*this)
      .Unnamed(m_point)
      .Unnamed(m_combatantID)
      .Unnamed(m_sPrototypeName);
}

void ArtillerySupport::Apply(CombatState& state) {
  const ScenarioTracker* tracker = state.m_scenarioTracker.get();
  // An offer of the tracker takes precedence over the prototype store. Without one, the weapon
  // comes from the store by name, the deployment is not counted in the statistics and the arrival
  // direction stays 0.
  const BuyingInfo* offer = tracker != nullptr ? tracker->getReinforcementByName(m_sPrototypeName) : nullptr;
  const CompanyPrototype* named = GetCompanyPrototype(m_sPrototypeName);
  const UnitWeaponInfo* weapon = nullptr;
  float arrival = 0.0f;
  if (offer != nullptr) {
    weapon = DefaultWeaponOf(offer->companyPrototype);
    if (offer->companyPrototype != nullptr)
      state.m_GameStatistics->onUnitDeployed(offer->companyPrototype->GetPrimaryUnitPrototype()->name, m_combatantID);
    arrival = SupportDirection(state, m_combatantID, m_sPrototypeName);
  } else {
    weapon = DefaultWeaponOf(named);
  }
  // A missing weapon stops the barrage before the first random draw and before anything is queued.
  if (weapon == nullptr || weapon->name.empty()) {
    kv::kvLog::ErrorA("ArtillerySupport: Invalid weapon...");
    return;
  }

  const int32_t now = state.GetTime();
  auto* queue = dsp::CmdQueue::getInstance();
  // Each shell takes its draws in a fixed order: delay, then u, then v. Reordering them, or
  // leaving one out, changes all later random results of the battle. A weapon with burst_shots 0
  // adds no shells, yet the marker below is still sent.
  for (int32_t i = 0; i < weapon->burst_shots; ++i) {
    auto shell = std::make_unique<DamageData>(m_combatantID);
    shell->pWeapon = weapon;
    shell->timeDeparture = now;
    shell->timeArrival = now + weapon->pre_fire_time + ShellDelay(state, *weapon);
    const float u = state.GetRandomFloat();
    const float v = state.GetRandomFloat();
    const float distance = weapon->max_range * u;
    const float angle = FloatSqrt(v) * 2.0f * std::numbers::pi_v<float>;
    shell->shotPoint = {m_point.x + distance * FloatCos(angle), m_point.y + distance * FloatSin(angle)};
    // Must be read before the shell is moved away on the next line. With pre_fire_time 8000 and a
    // delay of 1200 the shell lands after 9200 ms and is heard in 4200. The value turns negative
    // when the shell lands in under 5000 ms.
    const int32_t heardIn = shell->timeArrival - now - kSoundLead;
    state.AddDamage(std::move(shell));
    // The display gets the target point, not the shell's own scattered shotPoint.
    queue->PushLocked(new dsp::cmd::ArtilleryShot(m_point.x, m_point.y, arrival, weapon->prototypeID, heardIn));
  }
  // The marker counts down the weapon's pre-fire time of the company prototype named.
  const UnitWeaponInfo* markerWeapon = DefaultWeaponOf(named);
  // The factor 0.001 turns milliseconds into seconds, so 8000 is shown as 8.0. If the named
  // prototype gives no weapon, the time of the weapon just fired is used, and an unknown name
  // sends -1 as prototype id.
  queue->PushLocked(new dsp::cmd::SupportMarker(
      m_point.x, m_point.y, m_combatantID,
      static_cast<float>(markerWeapon != nullptr ? markerWeapon->pre_fire_time : weapon->pre_fire_time) * 0.001f,
      named != nullptr ? named->prototypeID : -1));
}

void BuyArtillerySupport::Serialize(kv::Archive& ar) {
  ar.BaseClass<ArtillerySupport>(*this).Unnamed(m_bFree);
}

void BuyArtillerySupport::Apply(CombatState& state) {
  // The qualified call runs the base barrage directly; a plain Apply(state) would come back to
  // this override and pay again.
  if (Pay(state, m_combatantID, m_sPrototypeName, m_bFree, RCT_ARTILLERY, "BuyArtillerySupport::Apply"))
    ArtillerySupport::Apply(state);
}

bool BuyArtillerySupport::IsAdmittedFrom(const ControlSender& sender) const {
  // The host's commands skip the checks, which lets its scripts call support for combatants it
  // does not command.
  if (sender.host) return true;
  return sender.Commands(m_combatantID) && sender.InsideBattlefield(m_point.x, m_point.y);
}

// Airstrike -----------------------------------------------------------------------------------

void Airstrike::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this)
      .Unnamed(m_point)
      .Unnamed(m_fReserved)
      .Unnamed(m_combatantID)
      .Unnamed(m_nUnitCount)
      .Unnamed(m_nAttackTime)
      .Unnamed(m_companyID)
      .Unnamed(m_sPrototypeName)
      .Unnamed(m_bRandomTrajectory);
  // Checked on loading alone, so that a count from outside is refused before Apply creates that
  // many units. Counts below 1 pass, since they ask for the prototype's own number.
  if (ar.IsLoading() && !ar.Failed() && m_nUnitCount > BattleRules::m_nMaxCompanyUnits)
    ar.MarkFailed("logic::cmd::control::Airstrike::Serialize", "a unit count above the cap");
}

void Airstrike::Apply(CombatState& state) {
  // The calls before CreateAircraftCompany change nothing in the battle, so each early return
  // leaves it untouched.
  if (m_combatantID < 0) return;
  const float arrival = SupportDirection(state, m_combatantID, m_sPrototypeName);
  if (state.GetCombatant(m_combatantID) == nullptr) return;
  const CompanyPrototype* prototype = GetCompanyPrototype(m_sPrototypeName);
  if (prototype == nullptr) {
    kv::kvLog::ErrorA("Airstrike: no company prototype \"%s\"; nothing created", m_sPrototypeName.ToNarrow().c_str());
    return;
  }
  // With units_count 3, a requested 0 gives three aircraft and a requested 2 gives two.
  const int32_t count = m_nUnitCount < 1 ? prototype->units_count : m_nUnitCount;
  Company& company = CreateAircraftCompany(state, m_combatantID, m_companyID, *prototype, count);

  auto order = std::make_unique<order::Airstrike>();
  order->m_prototypeID = prototype->prototypeID;
  // The layout is turned to the arrival direction, and the order receives the same angle again as
  // m_rArriveDirection; the two have to agree.
  order->setLayout(AircraftLayout(company, count, Position{m_point.x, m_point.y, arrival}), true);
  order->m_rArriveDirection = arrival;
  order->m_OriginalPoint = {m_point.x, m_point.y};
  order->m_prolonged = m_prolonged;
  order->m_attackTime = m_nAttackTime;
  order->m_isRandomTrajectory = m_bRandomTrajectory;
  state.GetGroup(company.m_groupID)->pushOrder(std::move(order));
  // Reported last, when the company has its units, its group and its order.
  state.m_GameStatistics->onCompanyCreated(company.m_companyID);
}

void BuyAirstrike::Serialize(kv::Archive& ar) {
  ar.BaseClass<Airstrike>(*this).Unnamed(m_bFree);
}

void BuyAirstrike::Apply(CombatState& state) {
  if (Pay(state, m_combatantID, m_sPrototypeName, m_bFree, RCT_AVIATION, "BuyAirstrike::Apply"))
    Airstrike::Apply(state);
}

bool BuyAirstrike::IsAdmittedFrom(const ControlSender& sender) const {
  if (sender.host) return true;
  // The count and id tests keep a remote player from choosing more aircraft than the price covers
  // or claiming a particular company id.
  return sender.Commands(m_combatantID) && m_companyID == -1 && m_nUnitCount < 1 &&
         sender.InsideBattlefield(m_point.x, m_point.y);
}

// Parashute -----------------------------------------------------------------------------------

void Parashute::Serialize(kv::Archive& ar) {
  ar.BaseClass<ControlBase>(*this)
      .Unnamed(m_combatantID)
      .Unnamed(m_position)
      .Unnamed(m_sPrototypeName)
      .Unnamed(m_companyID)
      .Unnamed(m_nTimeToDeliver)
      .Unnamed(m_bRandomTrajectory);
}

void Parashute::Apply(CombatState& state) {
  if (m_combatantID < 0) return;
  // The direction is looked up for the transport aircraft's prototype, not for the paratroop
  // company in m_sPrototypeName.
  const float arrival = SupportDirection(state, m_combatantID, kAircraftPrototype);
  if (state.GetCombatant(m_combatantID) == nullptr) return;
  const CompanyPrototype* prototype = GetCompanyPrototype(kAircraftPrototype);
  if (prototype == nullptr) {
    kv::kvLog::ErrorA("Parashute: no aircraft company prototype; nothing created");
    return;
  }
  // The transport is no fighting unit: the statistics count the paratroopers it brings.
  Company& aircraft = CreateAircraftCompany(state, m_combatantID, -1, *prototype, 1);
  // Set before the orders are pushed, so the aircraft is already marked as delivering when they
  // begin.
  aircraft.ChangeState(kDeliveringState, 0);
  // Both orders get this one layout, which is turned by the heading in m_position. The support
  // direction goes separately into the flight's m_direction.
  const Layout layout = AircraftLayout(aircraft, 1, m_position);

  auto flight = std::make_unique<order::ParashuteDeliveryFirstStage>();
  flight->m_prototypeID = prototype->prototypeID;
  flight->setLayout(layout, true);
  flight->m_originalPoint = {m_position.x, m_position.y};
  flight->m_direction = arrival;
  flight->m_attackType = 0;
  flight->m_prolonged = m_prolonged;
  flight->m_timeToDeliver = m_nTimeToDeliver;
  flight->m_isRandomTrajectory = m_bRandomTrajectory;

  auto drop = std::make_unique<order::ParashuteDeliverySecondStage>();
  // The drop is always marked prolonged, while the flight takes over the command's own setting.
  drop->m_prolonged = true;
  drop->m_combatantID = m_combatantID;
  drop->m_companyID = m_companyID;
  drop->m_position = m_position;
  // Here the name is that of the paratroop company; the flight's m_prototypeID above is the
  // aircraft's. m_companyID is likewise the id wanted for the paratroopers, and the aircraft's
  // goes into m_planeCompanyID.
  drop->setCompanyProtoName(m_sPrototypeName);
  drop->setLayout(layout, true);
  drop->m_planeCompanyID = aircraft.m_companyID;

  Group* group = state.GetGroup(aircraft.m_groupID);
  // The flight must be pushed ahead of the drop, because the group works through its orders in
  // sequence and the drop belongs to the aircraft the flight brings in.
  group->pushOrder(std::move(flight));
  group->pushOrder(std::move(drop));
}

void BuyParashute::Serialize(kv::Archive& ar) {
  ar.BaseClass<Parashute>(*this).Unnamed(m_bFree);
}

void BuyParashute::Apply(CombatState& state) {
  // The price is that of the paratroop company, and it must be listed as RCT_PARATROOPERS; the
  // aircraft itself is not charged.
  if (Pay(state, m_combatantID, m_sPrototypeName, m_bFree, RCT_PARATROOPERS, "BuyParashute::Apply"))
    Parashute::Apply(state);
}

bool BuyParashute::IsAdmittedFrom(const ControlSender& sender) const {
  if (sender.host) return true;
  // The battlefield test covers x and y alone. The heading needs its own test, since a NaN or
  // infinity would spread into the unit positions when the layout is turned.
  return sender.Commands(m_combatantID) && m_companyID == -1 &&
         sender.InsideBattlefield(m_position.x, m_position.y) && std::isfinite(m_position.heading);
}

}  // namespace logic::cmd::control
