// The formation-layout companies of logic::MOBHelper: their creation, where they are at a game
// time and their hand-over to logic companies. Where a company is follows from its record alone:
// the trajectories it plays from its start time, placed on the map or carried by the first unit of
// the company it is linked to, read through the same trackers as the display uses.
#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include "dsp/Commands/FLCommands.h"
#include "dsp/Trajectories/Trajectory.h"
#include "dsp/Trajectories/TrajectoryTracker.h"
#include "logic/Combat/BattleRules.h"
#include "engine/Math/FloatMath.h"
#include "logic/Orders/CompanyCreation.h"
#include "logic/Orders/DeferredCommands.h"
#include "logic/Orders/Shape.h"
#include "logic/Scenario/Script/MOBHelper.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitPrototype.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {

int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int32_t DurationOf(const dsp::TrajectoryBase* trajectory) {
  if (trajectory == nullptr || trajectory->m_splines.empty()) return 0;
  return TruncToInt32(trajectory->m_splines.back().m_fEndTime * 1000.0f);
}

// The record's tracker at own offset w with the link company's trajectories at offset u; null
// when a trajectory is missing, with its name and which one it was.
struct CompanyTracker {
  std::unique_ptr<dsp::TrajectoryTrackerBase> tracker;
  bool linkMissing = false;
  kv::kvString missing;
};

int32_t SlotOf(const MOBHelper& helper, int32_t unit) {
  const auto found = helper.m_flUnitSlots.find(unit);
  return found != helper.m_flUnitSlots.end() ? found->second : -1;
}

// A tracker on the active trajectory of the list at offset t, placed as the record says (when it
// is placed); null when that trajectory is not cached.
std::unique_ptr<dsp::TrajectoryTrackerBase> TrackerOn(const MOBHelper::FLActiveTrajectory& active, const FLCompanyInfo* placement) {
  const dsp::TrajectoryBase* trajectory = dsp::TrajectoryManager::GetTrajectory(active.name);
  if (trajectory == nullptr) return nullptr;
  auto tracker = std::make_unique<dsp::TrajectoryTrackerBase>(trajectory);
  tracker->Advance(static_cast<float>(active.time) * 0.001f);
  if (placement != nullptr && placement->IsPlaced())
    tracker->SetOriginOnGround(placement->m_position.x, placement->m_position.y, placement->m_position.heading);
  return tracker;
}

CompanyTracker MakeCompanyTracker(const MOBHelper& helper, const FLCompanyInfo& record, int32_t w, int32_t u) {
  CompanyTracker result;
  const MOBHelper::FLActiveTrajectory own = MOBHelper::FLFindActiveTrajectory(record.m_traj, w);
  const bool attached = record.m_LinkTime != FLCompanyInfo::kNoTime;
  result.tracker = TrackerOn(own, attached ? nullptr : &record);
  if (!result.tracker) {
    result.missing = own.name;
    return result;
  }
  if (!attached) return result;

  // Looking the link company up never creates a record.
  const auto found = helper.m_flCompanies.find(record.m_flLinkToCompanyID);
  const FLCompanyInfo* link = found != helper.m_flCompanies.end() ? found->second.get() : nullptr;
  const int32_t linkSlot = link != nullptr && !link->m_units.empty() ? SlotOf(helper, link->m_units.front()) : 0;
  static const std::vector<kv::kvString> kNone;
  const MOBHelper::FLActiveTrajectory carried = MOBHelper::FLFindActiveTrajectory(link != nullptr ? link->m_traj : kNone, u);
  const std::unique_ptr<dsp::TrajectoryTrackerBase> carrier = TrackerOn(carried, link);
  if (!carrier) {
    result.tracker.reset();
    result.linkMissing = true;
    result.missing = carried.name;
    return result;
  }
  crvMat34 origin;
  carrier->GetMemberTransform(linkSlot, origin);
  result.tracker->SetOrigin(origin);
  return result;
}

// The member's pose at the tracker's time, or at the path's end; the identity pose for a member
// the tracker refuses.
Position MemberPose(const dsp::TrajectoryTrackerBase& tracker, int32_t slot, bool atEnd) {
  crvMat34 transform;
  if (atEnd)
    tracker.GetMemberEndTransform(slot, transform);
  else
    tracker.GetMemberTransform(slot, transform);
  return {transform.translation.x, transform.translation.z, FloatAtan2(transform.z.z, transform.x.z)};
}

// The link trajectory's record; false when it is the company's own that is missing.
bool LogMissingLink(const char16_t* function, const CompanyTracker& failed) {
  if (failed.linkMissing) kv::kvLog::Error(u"%s : Not found linkTrajectory : %s", function, failed.missing.c_str());
  return failed.linkMissing;
}

}  // namespace

MOBHelper::FLActiveTrajectory MOBHelper::FLFindActiveTrajectory(const std::vector<kv::kvString>& list, int32_t offset) {
  FLActiveTrajectory active;
  active.time = offset;
  for (size_t i = 0; i < list.size(); ++i) {
    active.name = list[i];
    const int32_t duration = DurationOf(dsp::TrajectoryManager::GetTrajectory(list[i]));
    if (duration >= active.time || i + 1 == list.size()) break;
    active.time -= duration;
  }
  return active;
}

int32_t MOBHelper::FLCreateCompany(const kv::kvString& prototype, int32_t unitCount, const kv::kvString& trajectory,
                                   int32_t delay) {
  const int32_t id = s_nextFlCompanyId++;
  auto record = std::make_unique<FLCompanyInfo>();
  record->m_flCompanyID = id;
  record->m_prototype = prototype;
  FLCompanyInfo& company = *record;
  m_flCompanies[id] = std::move(record);

  const CompanyPrototype* companyPrototype = GetCompanyPrototype(prototype, true);
  const UnitPrototype* unitPrototype = companyPrototype->GetPrimaryUnitPrototype();
  // A company that the hand-over could not carry is not made bigger than the hand-over allows.
  if (unitCount > BattleRules::m_nMaxCompanyUnits) {
    kv::kvLog::Error(u"logic::MOBHelper::FLCreateCompany: %d units asked for, %d made", unitCount,
                     BattleRules::m_nMaxCompanyUnits);
    unitCount = BattleRules::m_nMaxCompanyUnits;
  }
  for (int32_t slot = 0; slot < unitCount; ++slot) {
    const int32_t unit = s_nextFlUnitId--;
    m_flUnitIds.insert(unit);
    company.m_units.push_back(unit);
    m_flUnitSlots[unit] = slot;
    auto* create = new dsp::cmd::FLCreate();
    create->m_zLogicalID = unit;
    create->m_zPrototypeID = unitPrototype->prototypeID;
    create->m_zCompanyPrototypeID = companyPrototype->prototypeID;
    create->m_nStateID = 0;
    create->m_FLCompanyID = id;
    create->m_formationID = slot;
    create->m_TrajName = trajectory;
    create->m_delay = delay;
    Display(create);
  }
  return id;
}

common::PointT<float> MOBHelper::FLGetCompanyPosition(int32_t flCompanyId) const {
  constexpr common::PointT<float> kNowhere{FLCompanyInfo::kNotPlaced, FLCompanyInfo::kNotPlaced};
  const auto found = m_flCompanies.find(flCompanyId);
  if (found == m_flCompanies.end() || !found->second) return kNowhere;
  const FLCompanyInfo& record = *found->second;
  const int32_t w = ClampToInt32(int64_t{CurrentTime()} - record.m_StartMoveTime);
  const CompanyTracker made = MakeCompanyTracker(*this, record, w, std::min(record.m_LinkTime, w));
  if (!made.tracker) {
    constexpr const char16_t* kFunction = u"logic::MOBHelper::FLGetCompanyPosition";
    if (!LogMissingLink(kFunction, made))
      kv::kvLog::Error(u"%s : Not found companyTrajector : %s", kFunction, made.missing.c_str());
    return kNowhere;
  }
  common::PointT<float> sum{0.0f, 0.0f};
  for (int32_t unit : record.m_units) {
    const Position pose = MemberPose(*made.tracker, SlotOf(*this, unit), false);
    sum.x += pose.x;
    sum.y += pose.y;
  }
  if (record.m_units.empty()) return sum;
  const auto n = static_cast<float>(record.m_units.size());
  return {sum.x / n, sum.y / n};
}

void MOBHelper::FLCreateLogicUnitsFromFL(int32_t flCompanyId, int32_t combatantId, int32_t wantedCompanyId,
                                         const std::optional<kv::kvString>& prototype, int32_t time) {
  const auto found = m_flCompanies.find(flCompanyId);
  if (found == m_flCompanies.end() || !found->second) return;
  FLCompanyInfo& record = *found->second;
  const auto n = static_cast<int32_t>(record.m_units.size());
  auto shape = std::make_unique<AbsoluteShape>();
  shape->resizePoints(n);
  shape->setUnitCount(static_cast<uint32_t>(n),
                      GetCompanyPrototype(record.m_prototype, true)->GetPrimaryUnitPrototype()->radius);

  const CompanyTracker made = MakeCompanyTracker(*this, record, time, std::min(record.m_LinkTime, time));
  if (!made.tracker) {
    constexpr const char16_t* kFunction = u"logic::MOBHelper::FLCreateLogicUnitsFromFL";
    if (!LogMissingLink(kFunction, made))
      kv::kvLog::Error(u"%s : Not found companyTrajectory : %s", kFunction, made.missing.c_str());
    return;
  }
  std::vector<Position> poses;
  Position destination;
  common::PointT<float> sum{0.0f, 0.0f};
  for (int32_t unit : record.m_units) {
    poses.push_back(MemberPose(*made.tracker, SlotOf(*this, unit), false));
    sum.x += poses.back().x;
    sum.y += poses.back().y;
    if (poses.size() == 1) destination = MemberPose(*made.tracker, 0, true);
  }
  if (n > 0) sum = {sum.x / static_cast<float>(n), sum.y / static_cast<float>(n)};
  shape->setPosition(sum.x, sum.y, 0.0f);
  for (int32_t i = 0; i < n; ++i) shape->setUnitPoint(i, poses[static_cast<size_t>(i)]);

  auto command = std::make_unique<cmd::control::CreateCompaniesFromFL>();
  command->m_sPrototypeName = prototype.value_or(record.m_prototype);
  command->m_combatantID = combatantId;
  command->m_companyID = wantedCompanyId;
  command->m_position = destination;
  command->m_pShape = std::move(shape);
  command->m_flUnits = record.m_units;
  // A company that never moved has no start to count from: the hand-over counts from now.
  const int32_t from = record.m_StartMoveTime == kNoTime ? CurrentTime() : record.m_StartMoveTime;
  const int32_t due = TimeAfter(from, time);
  auto delayed = std::make_unique<cmd::control::DelayedCreateCompaniesFromFL>();
  delayed->m_pCmd = std::move(command);
  delayed->m_TimeGoToLogic = due;
  SendControl(std::move(delayed));
  record.m_DeathTime = due;
}

}  // namespace logic
