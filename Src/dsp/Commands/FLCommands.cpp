/*
 * Decides when the scene-unit commands act, and hands them on. Most Process methods first ask
 * FLIsDue and return false while the wait lasts; a due command then goes to the dispatcher's Step,
 * or gives the unit command it holds to the queue. FLMoveAdd and FLPlayAnimation go to their step
 * without that test. Start times are stamped from the shared clock query when a command is
 * constructed, so the query has to be installed before commands are made. The Serialize methods
 * save part of the fields by name and part by position alone.
 */
#include "dsp/Commands/FLCommands.h"

#include <atomic>

#include "dsp/Commands/CmdDispatcherBase.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/WeaponHitCommands.h"
#include "zorez/Archive/Archive.h"
#include "zorez/Archive/ArchiveItems.h"

namespace dsp::cmd {

namespace {

// Atomic because commands are constructed on the logic thread while due tests read the clock on
// the main thread.
std::atomic<FLClockQuery> g_clock{nullptr};

}  // namespace

void SetFLClockQuery(FLClockQuery query) { g_clock.store(query); }

int32_t FLStartTimeNow() {
  // The pointer is loaded once into a local, so the null test and the call use the same query even
  // if it is replaced in between.
  const FLClockQuery query = g_clock.load();
  return query != nullptr ? query() : 0;
}

// Signed overflow is undefined: the sum and the difference are taken on unsigned words.
int32_t FLAdd(int32_t time, int32_t ms) {
  // The sum wraps at the top: 2147483647 + 1 gives -2147483648.
  return static_cast<int32_t>(static_cast<uint32_t>(time) + static_cast<uint32_t>(ms));
}

bool FLIsDue(int32_t startTime, int32_t delay) {
  // The never-delay is due at once whatever the start: the wrapped sum alone would keep a command
  // stamped at 0 (a battle's first moment, or no clock) waiting until the clock's top.
  if (delay == kFLNoDelay) return true;
  // A start of 5000 with a delay of 400 is due from 5400 on. This is a plain signed comparison: a
  // sum that wrapped is negative and so counts as past for a clock at 0 or above.
  return FLAdd(startTime, delay) <= FLStartTimeNow();
}

bool FLReached(int32_t now, int32_t time) {
  // The sign of the wrapped difference decides, so the order survives the clock's wrap: now
  // -2147483600 against time 2147483600 gives 96, reached, although now is the smaller number. It
  // holds while the two are less than 2^31 ms apart.
  return static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(time)) >= 0;
}

bool FLCreate::Process(CmdDispatcherBase* dispatcher) {
  // False means unfinished, so the command is asked again. The test comes before the dispatcher
  // check: even without a display a command waits out its delay.
  if (!FLIsDue(m_startTime, m_delay)) return false;
  return dispatcher == nullptr || dispatcher->Step(*this);
}

void FLCreate::Serialize(kv::Archive& ar) {
  ar.BaseClass<CreateCannon>(*this);
  ar.Member("m_formationID", m_formationID)
      .Member("m_FLCompanyID", m_FLCompanyID)
      .Member("m_TrajName", m_TrajName)
      .Member("m_delay", m_delay)
      .Member("m_startTime", m_startTime)
      .Member("m_pTrajectoryTracker", m_pTrajectoryTracker);
}

bool FLMoveBase::Process(CmdDispatcherBase* dispatcher) {
  // The test is repeated before every step of a running move, not just the first; once passed, it
  // stays passed as the clock advances.
  if (!FLIsDue(m_startTime, m_delay)) return false;
  return dispatcher == nullptr || dispatcher->Step(*this);
}

void FLMoveBase::ApplyMoveState(CmdDispatcherBase* dispatcher, UnitEntity* entity) {
  if (dispatcher != nullptr && entity != nullptr) dispatcher->ApplyMoveState(*this, *entity);
}

void FLMoveBase::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  // The array lengths are given by hand and have to match the header's float[3] members. The saved
  // m_startTime replaces the stamp the constructor took, so the delay still counts from the
  // original moment.
  ar.Member("m_Phase", m_Phase)
      .Member("m_fElapsedTime", m_fElapsedTime)
      .Member("m_FLID", m_FLID)
      .Member("m_FormationID", m_FormationID)
      .Member("m_timeToFinish", m_timeToFinish)
      .Member("m_start", kv::Array(m_start, 3))
      .Member("m_finish", kv::Array(m_finish, 3))
      .Member("m_TrajName", m_TrajName)
      .Member("m_pTrajectoryTracker", m_pTrajectoryTracker)
      .Member("m_MoveKindFlags", m_MoveKindFlags)
      .Member("m_delay", m_delay)
      .Member("m_startTime", m_startTime)
      .Member("m_trajQueue", m_trajQueue)
      .Member("m_Position", kv::Array(m_Position, 3));
}

// Not delayed: the name joins the move running now or is lost.
bool FLMoveAdd::Process(CmdDispatcherBase* dispatcher) { return dispatcher == nullptr || dispatcher->Step(*this); }

void FLMoveAdd::Serialize(kv::Archive& ar) { ar.BaseClass<FLMoveBase>(*this); }

bool FLMoveLinkTo::Process(CmdDispatcherBase* dispatcher) {
  if (!FLIsDue(m_startTime, m_delay)) return false;
  return dispatcher == nullptr || dispatcher->Step(*this);
}

void FLMoveLinkTo::Serialize(kv::Archive& ar) {
  ar.BaseClass<FLMoveBase>(*this);
  // These two are told apart by position alone, and both are int32_t: swapping them would exchange
  // the carrier's id and the link time without an error.
  ar.Unnamed(m_linkUnitID).Unnamed(m_linkTime);
}

bool FLFireBase::Process(CmdDispatcherBase* dispatcher) {
  if (!FLIsDue(m_startTime, m_delay)) return false;
  return dispatcher == nullptr || dispatcher->Step(*this);
}

void FLFireBase::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("m_fTimeToStart", m_fTimeToStart)
      .Member("m_fTimeForRotate", m_fTimeForRotate)
      .Member("m_fTimeForRotateHave", m_fTimeForRotateHave)
      .Member("m_Phase", m_Phase)
      .Member("m_RotatePhase", m_RotatePhase)
      .Member("m_lostChannel", m_lostChannel);
  ArchivePrototypeId(ar, "ProtoID(m_zUnitPrototype)", m_zUnitPrototype);
  ar.Member("m_FLID", m_FLID);
  ArchivePrototypeId(ar, "ProtoID(m_zWeaponPrototype)", m_zWeaponPrototype);
  ar.Member("m_TrajName", m_TrajName)
      .Member("m_shotPoint", kv::Array(m_shotPoint, 2))
      .Member("m_shotRadius", m_shotRadius)
      .Member("m_FireTime", m_FireTime)
      .Member("m_FireInterval", m_FireInterval)
      .Member("m_NextShot", m_NextShot)
      .Member("m_delay", m_delay)
      .Member("m_startTime", m_startTime);
}

bool FLFire::Process(CmdDispatcherBase* /*dispatcher*/) {
  if (!FLIsDue(m_startTime, m_delay)) return false;
  // The shot runs as the unit's own from the next pass on; the queue owns it from here.
  if (m_pCmd != nullptr) CmdQueue::getInstance()->PushLocked(m_pCmd.release());
  // Finished also when no shot is held. After release() the wrapper owns nothing, so its deletion
  // leaves the queued shot alone.
  return true;
}

// The held change gets the same dispatcher, null included, and its result decides its owner: true
// leaves it with the wrapper, false moves it to the queue.
bool FLChangeState::Process(CmdDispatcherBase* dispatcher) {
  if (!FLIsDue(m_startTime, m_delay)) return false;
  // A change done in its first step never enters the queue; it goes with this wrapper.
  if (m_pCmd != nullptr && !m_pCmd->Process(dispatcher)) CmdQueue::getInstance()->PushLocked(m_pCmd.release());
  return true;
}

bool FLRotateWeapon::Process(CmdDispatcherBase* dispatcher) {
  if (!FLIsDue(m_startTime, m_delay)) return false;
  // The turn is not pushed from here as FLFire's shot is: its heading depends on how the hull
  // stands at this moment, which the step looks up.
  return dispatcher == nullptr || dispatcher->Step(*this);
}

void FLRotateWeapon::Serialize(kv::Archive& ar) {
  // Called directly and not through ar.BaseClass, so the wrapper's fields and m_fAngleTo are saved
  // side by side in one object.
  FLUnitCommandWrapper<RotateWeapon>::Serialize(ar);
  ar.Member("m_fAngleTo", m_fAngleTo);
}

bool FLDestroyBase::Process(CmdDispatcherBase* dispatcher) {
  if (!FLIsDue(m_startTime, m_delay)) return false;
  // A held death ends this command in its first due pass, so the phases are never entered. Without
  // one, Step is called in each pass until it reports the end.
  if (m_pCmd != nullptr) {
    // The unit's own death plays on the scene unit; the queue owns it from here.
    CmdQueue::getInstance()->PushLocked(m_pCmd.release());
    return true;
  }
  return dispatcher == nullptr || dispatcher->Step(*this);
}

void FLDestroyBase::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("m_FLID", m_FLID)
      .Member("m_Phase", m_Phase)
      .Member("MEProtoID(m_MapEntityProtoID)", m_MapEntityProtoID)
      .Member("m_bLeaveBody", m_bLeaveBody)
      .Member("m_nextPhaseTime", m_nextPhaseTime)
      .Member("m_delay", m_delay)
      .Member("m_startTime", m_startTime)
      .Member("m_pCmd", m_pCmd);
}

// A held m_pCmd is not pushed here, unlike in the base: the unit goes without its death.
bool FLDelete::Process(CmdDispatcherBase* dispatcher) {
  if (!FLIsDue(m_startTime, m_delay)) return false;
  return dispatcher == nullptr || dispatcher->Step(*this);
}

void FLDelete::Serialize(kv::Archive& ar) { ar.BaseClass<FLDestroyBase>(*this); }

bool FLPlayEffect::Process(CmdDispatcherBase* dispatcher) {
  // The delay defaults to 0 here, so a command stamped at 8000 is due as soon as the clock reads
  // 8000.
  if (!FLIsDue(m_startTime, m_delay)) return false;
  return dispatcher == nullptr || dispatcher->Step(*this);
}

void FLPlayEffect::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Unnamed(m_startTime).Unnamed(m_delay).Unnamed(m_FLID).Unnamed(m_effectName);
}

bool FLChangeUnitState::Process(CmdDispatcherBase* dispatcher) {
  if (!FLIsDue(m_startTime, m_delay)) return false;
  return dispatcher == nullptr || dispatcher->Step(*this);
}

void FLChangeUnitState::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Unnamed(m_startTime).Unnamed(m_delay).Unnamed(m_FLID).Unnamed(m_stateName);
}

// The random share of the delay is the display's draw, so the step makes the due test.
bool FLPlayAnimation::Process(CmdDispatcherBase* dispatcher) {
  return dispatcher == nullptr || dispatcher->Step(*this);
}

void FLPlayAnimation::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  // The random bound is saved last, though declared before the unit id. Once drawn it is 0 and its
  // share is part of m_delay, so a command loaded after the draw does not draw again.
  ar.Unnamed(m_startTime).Unnamed(m_delay).Unnamed(m_FLID).Unnamed(m_animationName).Unnamed(m_randomDelay);
}

bool FLDamageUnit::Process(CmdDispatcherBase* dispatcher) {
  if (!FLIsDue(m_startTime, m_delay)) return false;
  return dispatcher == nullptr || dispatcher->Step(*this);
}

void FLDamageUnit::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  // The unit comes before the damage, the reverse of their declaration; both are int32_t, so a
  // changed order would load without complaint.
  ar.Unnamed(m_startTime).Unnamed(m_delay).Unnamed(m_FLID).Unnamed(m_damage);
}

bool FLCollapseBuilding::Process(CmdDispatcherBase* dispatcher) {
  if (!FLIsDue(m_startTime, m_delay)) return false;
  return dispatcher == nullptr || dispatcher->Step(*this);
}

void FLCollapseBuilding::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  // Saved by name, unlike the other dressing commands.
  ar.Member("m_tag", m_tag).Member("m_damage", m_damage).Member("m_delay", m_delay).Member("m_startTime", m_startTime);
}

}  // namespace dsp::cmd
