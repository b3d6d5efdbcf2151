#pragma once
// The display commands of mission scripts for music, sounds and videos (post-processing:
// dsp/Commands/FadeCommands.h). Data classes until the sound system and the scene player run
// them: each finishes at once.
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
  kv::kvString m_work;
  float m_volume = 1.0f;
};

// A sound work at a map point, after the delay.
class GUI_Play3DSound : public MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::GUI_Play3DSound";
  kv::kvString m_work;
  MapPoint m_position;
};

class GUI_LoadMOBSoundProject : public MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::GUI_LoadMOBSoundProject";
  kv::kvString m_sProjectName;
};

class GUI_EnableAmbient : public MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::GUI_EnableAmbient";
  bool m_bEnabledTerrain = true;
  bool m_bEnabledCannonade = true;
};

class GUI_MuteSound : public MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::GUI_MuteSound";
  bool m_mute = false;
};

// A video file (a resource path, opened only inside its mount by the player).
class GUI_PlayVideo : public MOBCmdBase {
 public:
  static constexpr const char* kTypeName = "class dsp::cmd::GUI_PlayVideo";
  kv::kvString filePath;
};

}  // namespace dsp::cmd
