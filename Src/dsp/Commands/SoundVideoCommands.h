#pragma once
// The display commands of mission scripts for music, sounds and videos (post-processing:
// dsp/Commands/FadeCommands.h). Each waits out its delay on its clock (dsp/Commands/MOBCmdBase.h)
// and then acts through the dispatcher, which reaches the sound system and the scene entity
// (dsp::CmdDispatcherBase::Step); without a dispatcher each is done at once.
// - GUI_PlaySound: a sound work through the scene entity's sound player on channel 3, the other
//   categories faded while it plays; a later one takes the channel over and this one ends.
// - GUI_Play3DSound: a one-shot event at a map point, at the ground's height there.
// - GUI_LoadMOBSoundProject: the mission's sound project; waits for a ready sound system.
// - GUI_EnableAmbient: the battle ambience (terrain and distant cannonade) on or off.
// - GUI_MuteSound: silences (or releases) "effects", "ambient" and "game" when it acts and again
//   when it is destroyed, so a mute followed by an unmute leaves the categories as they were.
// - GUI_PlayVideo: starts a video over the scene and is done without waiting for it.
// Rules: created and filled on the logic thread, pushed under the queue's lock, run on the main
// thread (dsp/Commands/CmdBase.h).
#include "dsp/Commands/FadeCommands.h"
#include "dsp/Commands/MOBCmdBase.h"
#include "dsp/Commands/MissionCommands.h"
#include "zorez/Text/kvString.h"

namespace dsp::cmd {

// Music (a sound work) at the volume, after the delay.
class GUI_PlaySound : public MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::GUI_PlaySound";
  // Gives channel 3 of the scene entity back if it still holds it.
  ~GUI_PlaySound() override;
  bool Execute(CmdDispatcherBase* dispatcher) override;
  // Losing channel 3 to a later sound changes nothing here: the next step sees it and ends.
  void Interrupt(int32_t /*channel*/) override {}
  // "BaseClass<MOBCmdBase>(*this)", "m_work", "m_volume", "m_isFirst".
  void Serialize(kv::Archive& ar) override;
  kv::kvString m_work;
  float m_volume = 1.0f;
  bool m_isFirst = true;  // the work has not been started yet

 private:
  CmdDispatcherBase* m_pDispatcher = nullptr;  // the one that ran it (not saved)
};

// A sound event at a map point, after the delay.
class GUI_Play3DSound : public MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::GUI_Play3DSound";
  bool Execute(CmdDispatcherBase* dispatcher) override;
  // The base part, then the name, x and y, without field names.
  void Serialize(kv::Archive& ar) override;
  kv::kvString m_name;
  float m_x = 0.0f;
  float m_y = 0.0f;
};

class GUI_LoadMOBSoundProject : public MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::GUI_LoadMOBSoundProject";
  bool Execute(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<MOBCmdBase>(*this)", "m_sProjectName".
  void Serialize(kv::Archive& ar) override;
  kv::kvString m_sProjectName;
};

class GUI_EnableAmbient : public MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::GUI_EnableAmbient";
  bool Execute(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<MOBCmdBase>(*this)", "m_bEnabledTerrain", "m_bEnabledCannonade".
  void Serialize(kv::Archive& ar) override;
  bool m_bEnabledTerrain = false;
  bool m_bEnabledCannonade = false;
};

class GUI_MuteSound : public MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::GUI_MuteSound";
  // Changes the counters once more (see above), through the registered dispatcher.
  ~GUI_MuteSound() override;
  // Remembers the dispatcher for the destructor, then the timed run.
  bool Process(CmdDispatcherBase* dispatcher) override;
  // Runs Close; done.
  bool Execute(CmdDispatcherBase* dispatcher) override;
  // Changes the three categories' silence counters by the mute flag; the close mark stays clear.
  void Close(CmdDispatcherBase* dispatcher) override;
  // The base part, then the flag, without field names.
  void Serialize(kv::Archive& ar) override;
  bool m_mute = false;

 private:
  CmdDispatcherBase* m_pDispatcher = nullptr;  // the one that ran it, else the registered one
};

// A video file (a resource path, opened only inside its mount by the player).
class GUI_PlayVideo : public MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::GUI_PlayVideo";
  bool Execute(CmdDispatcherBase* dispatcher) override;
  // "BaseClass<CmdBase>(*this)", "filePath": the delay and the clock are not kept, so a loaded
  // one plays at once.
  void Serialize(kv::Archive& ar) override;
  kv::kvString filePath;
};

}  // namespace dsp::cmd
