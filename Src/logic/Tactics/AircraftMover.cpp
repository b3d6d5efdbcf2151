/*
 * Flies a group of aircraft along one trajectory and destroys them when it ends. Prepare picks the
 * trajectory, creates the shared tracker m_pTr, numbers the units in m_mapUnitInfo and queues the
 * display commands. Step advances the tracker, places each aircraft from its member transform and
 * hands it to UpdateAircraft, which turns the weapon texts of passed trajectory points into weapon
 * target points. For a pursuer, UpdatePursuit then shifts the anchor m_targetPosition towards an
 * enemy. The aircraft hold pointers into m_pTr, so the destructor detaches them before it releases
 * the tracker.
 */
#include "logic/Tactics/AircraftMover.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "dsp/Commands/AircraftCommands.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/SupportCommands.h"
#include "dsp/Trajectories/Trajectory.h"
#include "dsp/Trajectories/TrajectoryTracker.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Map.h"
#include "engine/Math/FloatMath.h"
#include "logic/Core/LogicConsoleVariables.h"
#include "logic/Movement/MoverGeometry.h"
#include "logic/Tactics/LTracker.h"
#include "logic/Units/AirStrikeUnit.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/PrototypeSerializer.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponData.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/kvVariant.h"

namespace logic::squad {

namespace {

// A pursuer looks at enemies pursued by at most this many aircraft, within this distance.
constexpr int32_t kMaxPursuers = 100;
constexpr float kMaxPursuitDistance = 5000.0f;
// Parts of an anchor shift this short are taken as they are.
constexpr float kShortShift = 0.01f;
// Ability bits a flight's end sets and clears: the aircraft vanishes without a wreck, and no
// immortality keeps it.
constexpr uint32_t kVanishes = Unit::kDisappearsOnDeath;
constexpr uint32_t kImmortal = Unit::kTakesNoDamage;

// One token as the C library's tokenizer cuts it: leading delimiters skipped, the token up to the
// next delimiter, which is consumed. Empty at the end of the text.
std::u16string_view NextToken(std::u16string_view& text, std::u16string_view delimiters) {
  const size_t start = text.find_first_not_of(delimiters);
  if (start == std::u16string_view::npos) {
    text = {};
    return {};
  }
  text.remove_prefix(start);
  const size_t end = text.find_first_of(delimiters);
  const std::u16string_view token = text.substr(0, end);
  // One delimiter goes with the token: cutting "1: on" at colons and spaces gives "1" and leaves "
  // on", whose leading space the next call skips.
  text.remove_prefix(end == std::u16string_view::npos ? text.size() : end + 1);
  return token;
}

std::u16string_view TrimSpaces(std::u16string_view text) {
  const size_t first = text.find_first_not_of(u' ');
  // Without this test, text of spaces alone would reach substr with a start past its end, which
  // throws.
  if (first == std::u16string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

// The view may end inside a longer text, so it is copied to get a terminated string; the copy
// lives until the conversion is done.
int32_t TextToInt(std::u16string_view text) { return kv::variant::FromWide(kv::kvString(text).c_str()).AsInt(); }

float TextToFloat(std::u16string_view text) { return kv::variant::FromWide(kv::kvString(text).c_str()).AsFloat(); }

// Shortens the shift to at most the distance the limit allows in one period, keeping its direction.
common::PointT<float> LimitShift(common::PointT<float> shift, float limit, int32_t period) {
  const float length = FloatLength(shift.x, shift.y);
  if (length <= kShortShift) return shift;
  // The period is in milliseconds and the limit is per second: 200 ms at a limit of 50 allow 10,
  // so a shift of (30, 40), of length 50, becomes (6, 8). The test above also keeps a zero length
  // out of the division.
  const float allowed = std::min(length, static_cast<float>(period) * 0.001f * limit);
  return {shift.x / length * allowed, shift.y / length * allowed};
}

}  // namespace

void AircraftMover::WeaponUsageInfo::Serialize(kv::Archive& ar) {
  ar.Member("offset", offset).Member("isActive", isActive).Member("priority", priority);
}

void AircraftMover::StSquadUnitInfo::Serialize(kv::Archive& ar) {
  ar.Member("pathID", pathID).Member("timeDelay", timeDelay).Member("weapons", weapons);
}

AircraftMover::AircraftMover() = default;

AircraftMover::~AircraftMover() {
  DestroyAircraft();
  // Aircraft that outlive the flight must not keep pointing into its tracker.
  if (CombatState* state = GetCombatState(); state != nullptr && m_pTr) {
    for (int32_t unitID : m_units) {
      auto* aircraft = dynamic_cast<AirStrikeUnit*>(state->GetUnit(unitID));
      LTracker* tracker = aircraft != nullptr ? aircraft->getTracker() : nullptr;
      // An aircraft that already follows another tracker is left alone. m_units can still be
      // walked here because DestroyAircraft clears only m_mapUnitInfo.
      if (tracker != nullptr && tracker->m_pTracker == m_pTr.get()) tracker->m_pTracker = nullptr;
    }
  }
  m_pTr.reset();
  m_targetForAssault.clear();
  m_usageWeaponInfo.clear();
}

void AircraftMover::Serialize(kv::Archive& ar) {
  ar.BaseClass<MoverBase>(*this)
      .Member("ProtoID(m_prototypeID)", ProtoID(m_prototypeID))
      .Member("m_rAirstrikeBasePoint", m_rAirstrikeBasePoint)
      .Member("m_TimeToStrike", m_TimeToStrike)
      .Member("m_rArriveDirection", m_rArriveDirection)
      .Member("m_PreviousTime", m_PreviousTime)
      .Member("m_pTr", m_pTr)
      .Member("m_mapUnitInfo", m_mapUnitInfo)
      .Member("m_usageWeaponInfo", m_usageWeaponInfo)
      .Member("m_targetForAssault", m_targetForAssault)
      .Member("m_isRandomTrajectory", m_isRandomTrajectory);
}

std::unique_ptr<dsp::TrajectoryAirTracker> AircraftMover::CreateTracker() const {
  return std::make_unique<dsp::TrajectoryAirTracker>();
}

// The early returns for missing trajectory data create no tracker, and a Step that finds none
// destroys the aircraft, so such a flight does not stay on the map.
void AircraftMover::Prepare() {
  CombatState* state = GetCombatState();
  if (state == nullptr || m_units.empty()) {
    DestroyAircraft();
    return;
  }
  const CompanyPrototype* company =
      m_prototypeID >= 0 ? GetCompanyPrototypeByID(static_cast<uint32_t>(m_prototypeID)) : GetDummyCompanyPrototype();
  kv::kvDMNode* item = FindTrajectoryItem(company->name);
  if (item == nullptr) return;

  kv::kvDMNodeCollection nodes(kMaxTrajectories);
  item->FindNodes(u"trajectories/trajectory", nodes);
  kv::kvString name;
  if (nodes.Count() > 0) {
    // The random number is drawn only when a choice is wanted, and the unsigned cast keeps a
    // negative draw from giving a negative index. With 3 trajectories, a draw of 7 picks index 1.
    const uint32_t index =
        m_isRandomTrajectory ? static_cast<uint32_t>(state->RandomInt()) % nodes.Count() : 0u;
    name = nodes.getItem(index)->getValue().toWString();
  }

  float seconds = static_cast<float>(m_TimeToStrike) * 0.001f;
  if (m_TimeToStrike == kTimeFromPreferences) {
    const kv::kvString* text = item->GetAttribute(u"target_time");
    seconds = kv::variant::FromWide(text != nullptr ? text->c_str() : u"10.0").AsFloat();
  }

  const auto* trajectory = dynamic_cast<const dsp::TrajectoryAir*>(dsp::TrajectoryManager::GetTrajectory(name));
  if (trajectory == nullptr) return;

  const float mapWidth = state->m_pMap != nullptr ? static_cast<float>(state->m_pMap->GetWidth()) : 0.0f;
  const float mapDepth = state->m_pMap != nullptr ? static_cast<float>(state->m_pMap->GetHeight()) : 0.0f;
  const crvVec3 origin{m_rAirstrikeBasePoint.x, 0.0f, m_rAirstrikeBasePoint.y};
  const float dirCos = FloatCos(m_rArriveDirection);
  const float dirSin = FloatSin(m_rArriveDirection);
  m_pTr = CreateTracker();
  m_pTr->Init(trajectory, origin, dirCos, dirSin, seconds, mapWidth, mapDepth);

  const int32_t now = state->GetTime();
  const int32_t finish = AddTime(now, TruncToInt32(seconds * 1000.0f, 0));
  int32_t combatant = -1;
  int32_t member = 0;
  // Member numbers count only the units that exist: ids 7, 8 and 9 with 8 missing become members 0
  // and 1. The number ties a unit to its place in the formation, both in the tracker and in the
  // commands queued below.
  for (int32_t unitID : m_units) {
    Unit* unit = state->GetUnit(unitID);
    if (unit == nullptr) continue;
    if (auto* aircraft = dynamic_cast<AirStrikeUnit*>(unit)) {
      combatant = aircraft->getCombatantId();
      aircraft->setTracker(std::make_unique<LTracker>(m_pTr.get(), member));
      aircraft->m_startTime = now;
      aircraft->m_finishTime = finish;
      crvVec3 offset;
      if (m_pTr->GetMemberPivotOffset(member, offset)) aircraft->m_formationPoint = {0.0f, offset.x};
      aircraft->m_targetPosition = {m_rAirstrikeBasePoint.x, m_rAirstrikeBasePoint.y};
      // The map has two uses: under an aircraft's id it holds the id of the unit it pursues, -1
      // for none; under a pursued unit's id it holds how often that unit was chosen.
      m_targetForAssault[unitID] = -1;
    }
    StSquadUnitInfo info;
    info.pathID = member++;
    m_mapUnitInfo.insert_or_assign(unitID, std::move(info));
  }

  // With the previous time set to now, this first Step advances the tracker by 0 seconds and so
  // puts the aircraft at their starting places before the commands below are queued.
  m_PreviousTime = now;
  Step(*state);

  const dsp::TrajectoryPointBase* first = trajectory->GetPoint(0);
  const size_t places = first != nullptr && first->m_formation ? first->m_formation->m_LocalPosition.size() : 0;
  if (places < m_mapUnitInfo.size())
    kv::kvLog::Error(u"Trajectory (%s) has %d formation point, but used with %d (%s)", name.c_str(),
                     static_cast<int32_t>(places), static_cast<int32_t>(m_mapUnitInfo.size()), company->name.c_str());

  dsp::CmdQueue* queue = dsp::CmdQueue::getInstance();
  const int32_t unitPrototype = company->GetPrimaryUnitPrototype()->prototypeID;
  for (const auto& [unitID, info] : m_mapUnitInfo) {
    const auto* aircraft = dynamic_cast<const AirStrikeUnit*>(state->GetUnit(unitID));
    if (aircraft == nullptr) continue;
    if (aircraft->isPursuer())
      queue->PushLocked(new dsp::CmdAircraftAssault(trajectory, info.pathID, origin, dirCos, dirSin, unitPrototype,
                                                    unitID, aircraft->m_companyID, company->prototypeID, seconds,
                                                    mapWidth, mapDepth));
    else
      queue->PushLocked(new dsp::CmdAircraft2(trajectory, info.pathID, origin, dirCos, dirSin, unitPrototype, unitID,
                                              aircraft->m_companyID, company->prototypeID, seconds, mapWidth,
                                              mapDepth));
  }
  // One marker stands for the whole flight; its combatant is that of the last aircraft found
  // above, or -1 when there was none.
  queue->PushLocked(new dsp::cmd::SupportMarker(m_rAirstrikeBasePoint.x, m_rAirstrikeBasePoint.y, combatant, seconds,
                                                company->prototypeID));
}

void AircraftMover::Step(CombatState& state) {
  const int32_t now = state.GetTime();
  const float dt = static_cast<float>(now - m_PreviousTime) * 0.001f;
  if (!m_pTr || m_pTr->IsFinished()) {
    DestroyAircraft();
    return;
  }
  // Lost units leave both containers before the tracker moves on. The erase returns the next
  // entry, so the iterator is advanced only when nothing was erased.
  for (auto it = m_mapUnitInfo.begin(); it != m_mapUnitInfo.end();) {
    if (state.GetUnit(it->first) != nullptr) {
      ++it;
      continue;
    }
    m_units.remove(it->first);
    it = m_mapUnitInfo.erase(it);
  }
  m_pTr->Advance(dt);

  const float period = static_cast<float>(GetPeriod());
  for (const auto& [unitID, info] : m_mapUnitInfo) {
    auto* aircraft = dynamic_cast<AirStrikeUnit*>(state.GetUnit(unitID));
    if (aircraft == nullptr) continue;
    // A member without a place in the formation has no transform: it stays where it is until the
    // flight ends and removes it with the others.
    crvMat34 transform;
    if (!m_pTr->GetBankedMemberTransform(info.pathID, transform)) continue;
    const float heading = FloatAtan2(transform.z.z, transform.z.x);
    // The transform is laid out around the strike point, while m_targetPosition is the aircraft's
    // own anchor, so the result is moved by their difference: base 100, transform 130 and anchor
    // 110 give 140. Until a pursuit shifts the anchor, the two cancel.
    const float x = aircraft->m_targetPosition.x + transform.translation.x - m_rAirstrikeBasePoint.x;
    const float y = aircraft->m_targetPosition.y + transform.translation.z - m_rAirstrikeBasePoint.y;
    aircraft->restrictFor(Unit::kRestrictMovement, INT32_MAX);
    // Movement per millisecond over one period, taken from the old position, so it has to be
    // computed before the position is overwritten.
    aircraft->m_moveVector[0] = (x - aircraft->m_position.x) / period;
    aircraft->m_moveVector[1] = (y - aircraft->m_position.y) / period;
    aircraft->m_position.heading = heading;
    aircraft->m_position.x = x;
    aircraft->m_position.y = y;
    // Weapons aim from the position just written. The pursuit comes after, so a target or anchor
    // it picks first counts in the next step.
    UpdateAircraft(*aircraft);
    if (aircraft->isPursuer()) UpdatePursuit(*aircraft);
  }
  m_PreviousTime = now;
}

// Entries are separated by semicolons and later ones win. "weapon_1: on; offset_1: 30" sets
// isActive 1 and offset 30 for weapon 1; "priority 2.5", which has no underscore, stores 2.5 under
// weapon 0. Other names are ignored.
void AircraftMover::ApplyWeaponsText(std::u16string_view text, std::map<int32_t, WeaponUsageInfo>& weapons) {
  while (!text.empty()) {
    const size_t end = text.find(u';');
    std::u16string_view item = text.substr(0, end);
    text.remove_prefix(end == std::u16string_view::npos ? text.size() : end + 1);

    const size_t underscore = item.find(u'_');
    const std::u16string_view name = TrimSpaces(item.substr(0, underscore));
    std::u16string_view rest = underscore == std::u16string_view::npos ? std::u16string_view() : item.substr(underscore + 1);
    const std::u16string_view indexText = NextToken(rest, u": ");
    const std::u16string_view value = NextToken(rest, u"; ");

    if (name == u"weapon") {
      WeaponUsageInfo& usage = weapons[TextToInt(indexText)];
      // A word other than on or off gives -1, which UpdateAircraft takes as nothing to do.
      usage.isActive = value == u"on" ? 1 : value == u"off" ? 0 : -1;
    } else if (name == u"offset") {
      weapons[TextToInt(indexText)].offset = TextToInt(value);
    } else if (name.starts_with(u"priority")) {
      std::u16string_view words = name;
      NextToken(words, u"; ");
      weapons[0].priority = TextToFloat(NextToken(words, u"; "));
    }
  }
}

AircraftMover::StSquadUnitInfo& AircraftMover::ApplyPassedKeyPoints(int32_t unitID) {
  // Step reaches this through UpdateAircraft with ids already in m_mapUnitInfo, so the lookup adds
  // no entry while Step is walking the map.
  StSquadUnitInfo& info = m_mapUnitInfo[unitID];
  const dsp::TrajectoryBase* trajectory = m_pTr ? m_pTr->GetTrajectory() : nullptr;
  if (trajectory == nullptr) return info;
  for (int32_t index : m_pTr->GetPassedPoints(info.pathID)) {
    const dsp::TrajectoryPointBase* point = trajectory->GetPoint(index);
    if (point == nullptr) continue;
    const kv::kvString weapons = point->m_Parameters.Get(u"weapons");
    if (!weapons.empty()) ApplyWeaponsText(weapons, info.weapons);
  }
  return info;
}

void AircraftMover::UpdateAircraft(Unit& unit) {
  StSquadUnitInfo& info = ApplyPassedKeyPoints(unit.m_unitID);
  auto* aircraft = dynamic_cast<AirStrikeUnit*>(&unit);
  // Entry 0 carries the priority of the whole aircraft, not only of weapon 0.
  if (auto first = info.weapons.find(0); first != info.weapons.end() && aircraft != nullptr)
    aircraft->m_priority = first->second.priority;

  const int32_t records = static_cast<int32_t>(unit.m_WeaponsData.size());
  for (auto& [weapon, usage] : info.weapons) {
    if (usage.isActive == -1) continue;
    // Indices come from trajectory files: one below 0 is as invalid as one past the records.
    if (weapon < 0 || weapon >= records) {
      kv::kvLog::ErrorA("AircraftMover: Invalid weapon ID.");
      // Reset so that the error is not logged again in every step, only when a weapon text sets
      // this index anew.
      usage.isActive = -1;
      continue;
    }
    WeaponData& record = unit.m_WeaponsData[static_cast<size_t>(weapon)];
    if (usage.isActive == 1) {
      if (aircraft != nullptr && aircraft->isPursuer()) {
        auto pursued = m_targetForAssault.find(unit.m_unitID);
        // A pursuer without a target keeps the usage active but does not aim; it starts to aim
        // once UpdatePursuit has recorded one.
        if (pursued != m_targetForAssault.end() && pursued->second == -1) continue;
      }
      const float heading = unit.m_position.heading;
      const float offset = static_cast<float>(usage.offset);
      // isActive stays 1, so the point is recomputed in each step and moves with the aircraft: at
      // (100, 50) with heading 0 and offset 40 it is (140, 50).
      record.targetPoint = {unit.m_position.x + offset * FloatCos(heading),
                            unit.m_position.y + offset * FloatSin(heading)};
    } else if (usage.isActive == 0) {
      record.targetPoint = kNoPoint;
      // Switching off is done once; -1 keeps later steps from touching the record.
      usage.isActive = -1;
    }
  }
}

// Moves the anchor, not the aircraft itself: Step adds the path of the formation to that anchor. A
// target is kept while its unit exists and is otherwise sought anew among the enemies within
// assault_airstrike_r of the aim base.
void AircraftMover::UpdatePursuit(AirStrikeUnit& aircraft) {
  CombatState* state = GetCombatState();
  if (state == nullptr) return;
  const common::PointT<float> anchor = aircraft.m_targetPosition;
  const common::PointT<float> aimBase{anchor.x - aircraft.m_formationPoint.x, anchor.y - aircraft.m_formationPoint.y};

  common::PointT<float> goal = kNoPoint;
  auto pursued = m_targetForAssault.find(aircraft.m_unitID);
  const Unit* target = pursued != m_targetForAssault.end() ? state->GetUnit(pursued->second) : nullptr;
  if (target != nullptr) {
    goal = {target->m_position.x, target->m_position.y};
  } else {
    const int32_t now = state->GetTime();
    const float radius = GetLogicConsoleVariables().assault_airstrike_r.Get();
    const int32_t own = aircraft.getCombatantId();
    int32_t bestCount = kMaxPursuers;
    float bestDistance = kMaxPursuitDistance;
    int32_t chosen = -1;
    common::PointT<float> chosenAt = kNoPoint;
    for (auto [unitID, unit] : state->m_units) {
      auto counted = m_targetForAssault.find(unitID);
      const int32_t count = counted != m_targetForAssault.end() ? counted->second : 0;
      if (count > bestCount || !state->AreEnemies(own, unit->getCombatantId())) continue;
      const Position at = unit->calcPosition(static_cast<float>(now - unit->m_moveStartTime) * 0.001f);
      const float distance = FloatLength(at.x - aimBase.x, at.y - aimBase.y);
      // Fewer earlier choices beat a shorter distance, which decides between equal counts. Of
      // enemies inside the radius with count 1 at 200, count 0 at 600 and count 0 at 500, met in
      // that order, each replaces the one before.
      if (distance < radius && (count < bestCount || distance < bestDistance)) {
        chosen = unitID;
        chosenAt = {at.x, at.y};
        bestCount = count;
        bestDistance = distance;
      }
    }
    if (chosen != -1) {
      m_targetForAssault[chosen] += 1;
      m_targetForAssault[aircraft.m_unitID] = chosen;
      goal = chosenAt;
    }
  }
  if (IsNoPoint(goal)) return;

  const common::PointT<float> toGoal{goal.x - aimBase.x, goal.y - aimBase.y};
  const float length = FloatLength(toGoal.x, toGoal.y);
  // At length 0 the direction stays (0, 0), both parts below come out as 0 and the anchor does not
  // move.
  const common::PointT<float> direction = length > 0.0f ? common::PointT<float>{toGoal.x / length, toGoal.y / length} : toGoal;
  const float heading = aircraft.m_position.heading;
  const float headingCos = FloatCos(heading);
  const float headingSin = FloatSin(heading);
  // Rounding can push the product of two unit vectors just outside -1 to 1, where the arc cosine
  // has no value.
  const float alpha = FloatAcos(std::clamp(direction.x * headingCos + direction.y * headingSin, -1.0f, 1.0f));
  const float along = length * FloatCos(alpha);
  const float across = length * FloatSin(alpha);
  common::PointT<float> forward{along * headingCos, along * headingSin};
  common::PointT<float> side{across * FloatCos(heading + kHalfPi), across * FloatSin(heading + kHalfPi)};
  // The angle carries no sign, so the side part is first laid on one fixed side of the heading and
  // turned when the goal lies on the other. Heading 0 and a goal offset of (30, -40) give forward
  // (30, 0) and side (0, 40), turned to (0, -40).
  if (side.x * toGoal.x + side.y * toGoal.y < 0.0f) side = {-side.x, -side.y};

  // Past a right angle the goal lies behind, so the backward speed applies. The two parts are
  // limited separately, which can bend the resulting shift away from the straight line to the
  // goal.
  const float forwardLimit = alpha > kHalfPi ? aircraft.getBackwardSpeedOfOrigin() : aircraft.getForwardSpeedOfOrigin();
  forward = LimitShift(forward, forwardLimit, GetPeriod());
  side = LimitShift(side, aircraft.getSidewaysSpeedOfOrigin(), GetPeriod());
  aircraft.m_targetPosition = {anchor.x + forward.x + side.x, anchor.y + forward.y + side.y};
  dsp::CmdQueue::getInstance()->PushLocked(new dsp::CmdAircraftChangeOrigin(
      aircraft.m_unitID, aircraft.m_targetPosition.x, aircraft.m_targetPosition.y, FloatCos(m_rArriveDirection),
      FloatSin(m_rArriveDirection), static_cast<float>(GetPeriod()) * 0.001f));
}

void AircraftMover::DestroyAircraft() {
  if (CombatState* state = GetCombatState()) {
    for (int32_t unitID : m_units) {
      Unit* unit = state->GetUnit(unitID);
      if (unit == nullptr) continue;
      // Both flags are changed before the damage, which is one more than the prototype's full hit
      // points and so exceeds what an undamaged aircraft has. Units already gone were skipped
      // above, so a repeated call does no harm to the loop.
      unit->setFlags(kVanishes);
      unit->clearFlags(kImmortal);
      unit->ApplyDamage(AddTime(unit->getPrototype()->max_HP, 1), nullptr, false);
    }
  }
  m_mapUnitInfo.clear();
}

}  // namespace logic::squad
