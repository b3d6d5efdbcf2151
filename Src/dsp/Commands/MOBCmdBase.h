#pragma once
// The base of the scripted-scene commands: a start delay and the clock that delay runs on.
// - dsp::cmd::TimeInterface: reads one of the engine's two clocks (GetTimeSeconds of
//   app/Hooks/AppHooks.h): game time (the default; it stops while the engine timer is paused) or
//   application time (always running, for scenes played in a pause), and measures the time that
//   passed between two reads. The clock is read when the command is made, so a delay counts from
//   its creation, not from its first run.
// - dsp::cmd::MOBCmdBase: a display command with a delay in seconds and a close mark. Each frame
//   it counts the delay down on its clock; once it has run out, Execute runs every frame until it
//   reports itself done or the command was closed. From its first Process to its last the command
//   stands in the scene entity's registry, which a stop or a skip walks to close the scene.
// Rules: created and filled on the logic thread (which reads the clocks the main thread published
// for the frame), pushed under the queue's lock, run on the main thread (dsp/Commands/CmdBase.h).
#include "dsp/Commands/CmdBase.h"

namespace dsp::cmd {

class TimeInterface {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::TimeInterface";

  explicit TimeInterface(bool isAppTime = false);

  // Chooses the clock (true: application time) and starts measuring on it from now.
  void SetAppTime(bool isAppTime);
  bool IsAppTime() const { return m_isAppTime; }
  // The chosen clock's reading, in seconds.
  float GetTime() const;
  // Seconds on the chosen clock since the last reading; the reading becomes the last one.
  float GetElapsed();
  float GetLastTime() const { return m_fLastTime; }

  // "m_fLastTime", "m_isAppTime".
  void Serialize(kv::Archive& ar);

 protected:
  float m_fLastTime = 0.0f;
  bool m_isAppTime = false;
};

class MOBCmdBase : public CmdBase, public TimeInterface {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::MOBCmdBase";

  MOBCmdBase() : TimeInterface(false) {}

  // Seconds on the command's clock before it acts; 0 or less acts in the first Process.
  void SetDelay(float seconds) { m_fDelay = seconds; }
  float GetDelay() const { return m_fDelay; }
  bool IsFirstRun() const { return m_isFirstRun; }
  bool IsClosed() const { return m_isClose; }

  // The timed run: enters the scene registry at the first call, counts the delay down, runs
  // Execute once it has run out, and leaves the registry when Execute is done or the command
  // was closed (true: the dispatcher deletes it).
  bool Process(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<CmdBase>(*this)", "BaseClass<TimeInterface>(*this)", "m_fDelay", "m_isClose",
  // "m_isFirstRun".
  void Serialize(kv::Archive& ar) override;
  // The command ends at its next Process; a command acting then acts once more.
  virtual void Close(CmdDispatcherBase* dispatcher);
  // The action, every frame from the one in which the delay ran out; true when done. The base
  // has none.
  virtual bool Execute(CmdDispatcherBase* dispatcher);

 protected:
  float m_fDelay = 0.0f;
  bool m_isClose = false;
  bool m_isFirstRun = true;
};

}  // namespace dsp::cmd
