/*
 * Counts a scene command's delay down on the clock m_isAppTime selects, then calls Execute at each
 * step until it reports done. The dispatcher lists the command from its first step to its last.
 */
#include "dsp/Commands/MOBCmdBase.h"

#include "app/Hooks/AppTime.h"
#include "dsp/Commands/CmdDispatcherBase.h"

namespace dsp::cmd {

TimeInterface::TimeInterface(bool isAppTime) : m_isAppTime(isAppTime) { m_fLastTime = GetTime(); }

void TimeInterface::SetAppTime(bool isAppTime) {
  m_isAppTime = isAppTime;
  // A reading from the other clock would make the next elapsed time meaningless.
  m_fLastTime = GetTime();
}

float TimeInterface::GetTime() const { return GetTimeSeconds(m_isAppTime); }

float TimeInterface::GetElapsed() {
  const float now = GetTime();
  const float elapsed = now - m_fLastTime;
  m_fLastTime = now;
  return elapsed;
}

void TimeInterface::Serialize(kv::Archive& ar) {
  ar.Member("m_fLastTime", m_fLastTime).Member("m_isAppTime", m_isAppTime);
}

bool MOBCmdBase::Process(CmdDispatcherBase* dispatcher) {
  if (m_isFirstRun) {
    m_isFirstRun = false;
    // The delay is still whole here, so the scene's length takes all of it.
    if (dispatcher != nullptr) dispatcher->AddSceneCommand(this);
  }
  // With 1.0 left and steps of 0.4, Execute first runs on the third step.
  m_fDelay -= GetElapsed();
  bool done = false;
  if (m_fDelay <= 0.0f) done = Execute(dispatcher);
  // Close ends the command here even while delay remains, without Execute having run.
  if (!done && !m_isClose) return false;
  if (dispatcher != nullptr) dispatcher->RemoveSceneCommand(this);
  return true;
}

void MOBCmdBase::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.BaseClass<TimeInterface>(*this);
  ar.Member("m_fDelay", m_fDelay).Member("m_isClose", m_isClose).Member("m_isFirstRun", m_isFirstRun);
}

void MOBCmdBase::Close(CmdDispatcherBase*) { m_isClose = true; }

bool MOBCmdBase::Execute(CmdDispatcherBase*) { return true; }

}  // namespace dsp::cmd
