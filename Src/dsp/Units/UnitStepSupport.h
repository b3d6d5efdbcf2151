#pragma once
// What the unit command steps share: the live unit entity of an id, the display clock, the
// entity's scratch blocks read and written as floats, and the unit prototype's state record.
// Rules: main thread, inside the dispatcher's pass.
#include <cstdint>

namespace logic {
class UnitPrototype;
class UnitStateInfo;
}  // namespace logic

namespace dsp {

class CmdDispatcher;
class UnitEntity;

namespace steps {

// The unit animation kinds (UA_) and unit effect kinds (UE_) the unit commands play.
constexpr int32_t kUaDefault = 1;
constexpr int32_t kUaIdle = 6;
constexpr int32_t kUaFiringIdle = 7;
constexpr int32_t kUaRun = 9;
constexpr int32_t kUaTurnLeft = 10;
constexpr int32_t kUaFiringDefault = 13;
constexpr int32_t kUaFire0Stage3 = 18;
constexpr int32_t kUaSpecial2 = 25;
constexpr int32_t kUeInit = 1;
constexpr int32_t kUeInitNight = 2;
constexpr int32_t kUeDeath = 3;
constexpr int32_t kUeDeathInAir = 4;
constexpr int32_t kUeRunGround = 5;
constexpr int32_t kUeRunBackGround = 7;
constexpr int32_t kUeStart = 11;
constexpr int32_t kUeStop = 12;
constexpr int32_t kUeDamaged = 13;
// The sound state word's bit of a dying unit.
constexpr uint32_t kSoundDying = 0x01000000u;

// The unit entity of the id, or null when there is none or the unit is dying or gone
// (m_companyID -1): a unit command then finishes at once.
UnitEntity* LiveUnit(const CmdDispatcher& dispatcher, int32_t id);
// The display clock in seconds (the engine's scaled game time) and the frame's time.
float Now();
float FrameTime();

// Scratch block 0, the item's display placement {a, b, heading}; false (out untouched) when the
// entity has none yet.
bool ReadPlacement(UnitEntity& entity, float out[3]);
void WritePlacement(UnitEntity& entity, const float placement[3]);
// A one-float scratch block (1: the weapons' pitch, 2: the wheels' turn); created as 0 when
// missing and `create`, else `fallback` is answered.
float ReadFloat(UnitEntity& entity, int32_t index, bool create, float fallback = 0.0f);
bool HasBlock(UnitEntity& entity, int32_t index);
void WriteFloat(UnitEntity& entity, int32_t index, float value);

// An idle command's wait, by its phase: 0 starts its delay (m_DelayTime ms), 1 waits it out, 2
// plays. Waiting: the step answers false; Over: an unknown phase, the command is done.
enum class IdleWait { Waiting, Due, Over };
template <class Idle>
IdleWait AdvanceIdleWait(Idle& command, float now) {
  switch (command.m_Phase) {
    case 0:
      command.m_fTimeToStart = now + static_cast<float>(command.m_DelayTime) * 0.001f;
      command.m_Phase = 1;
      return IdleWait::Waiting;
    case 1:
      if (now < command.m_fTimeToStart) return IdleWait::Waiting;
      command.m_Phase = 2;
      return IdleWait::Due;
    case 2:
      return IdleWait::Due;
    default:
      return IdleWait::Over;
  }
}

// The unit's prototype and the record of its current state; null when either is missing.
const logic::UnitPrototype* Prototype(const UnitEntity& entity);
const logic::UnitStateInfo* CurrentState(const UnitEntity& entity);

}  // namespace steps
}  // namespace dsp
