#pragma once
// The base of the scripted-scene commands: a start delay and the clock that delay runs on.
// - dsp::cmd::TimeInterface: which clock a scene command counts on, game time (the default: the
//   delay stops while the game is paused) or application time (it keeps running, for scenes
//   played in a pause). Choosing one restarts the clock on it.
// - dsp::cmd::MOBCmdBase: a display command with a delay in seconds and a first-run mark; a scene
//   command runs when its delay has elapsed on its clock.
// The scene player that waits out the delays comes with the scripted scenes, so for now every
// scene command finishes at its first run and none has a saved form of its own.
// Rules: created and filled on the logic thread, pushed under the queue's lock, run on the main
// thread (dsp/Commands/CmdBase.h).
#include "dsp/Commands/CmdBase.h"

namespace dsp::cmd {

class TimeInterface {
 public:
  virtual ~TimeInterface() = default;
  // true: application time; false: game time. Restarts the clock on the time chosen.
  void SetAppTime(bool appTime) {
    m_bAppTime = appTime;
    m_clockRestarts += 1;
  }
  bool IsAppTime() const { return m_bAppTime; }
  // How often the clock was chosen since construction (0: it runs on the game time it began on).
  int32_t GetClockRestarts() const { return m_clockRestarts; }

 private:
  bool m_bAppTime = false;
  int32_t m_clockRestarts = 0;
};

class MOBCmdBase : public CmdBase, public TimeInterface {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::MOBCmdBase";

  // Seconds on the command's clock before it runs; negative values run at once.
  void SetDelay(float seconds) { m_fDelay = seconds; }
  float GetDelay() const { return m_fDelay; }
  bool IsFirstRun() const { return m_bFirstRun; }

  // Finished at once (the scene player comes later).
  bool Process(CmdDispatcherBase*) override {
    m_bFirstRun = false;
    return true;
  }

 protected:
  float m_fDelay = 0.0f;
  bool m_bFirstRun = true;
};

}  // namespace dsp::cmd
