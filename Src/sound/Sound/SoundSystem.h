#pragma once
// SoundSystem: the sound service ("SoundSystem"). The sound core and the loading of sound
// projects arrive with the sound subsystem; until then the service has no projects and no event
// processor and is never enabled, so nothing plays and no device is opened. Initialize says so in
// the log. The one exception is the switch -soundcapture=<file.wav>: the service then opens the
// sound layer's output on its loopback driver and updates it every frame, so that the program's
// mix (silence, so far) is written into that file below the executable's folder, complete when
// the service shuts down. The application, a layer below, reaches it as app::GuiSoundPlayer.
// Rules: main thread only.
#include "app/Hooks/GuiSoundPlayer.h"
#include "sound/Sound/SoundProjects.h"
#include "zorez/Subsystem/Subsystem.h"

namespace FMOD {
class System;
}

class SoundSystem : public kv::SubsystemImpl<SoundSystem>, public app::GuiSoundPlayer {
 public:
  static constexpr const char* kTypeName = "SoundSystem";
  // Prerequisite: the application main process.
  bool Initialize() override;
  bool Shutdown() override;

  // Whether sound is on (never, so far).
  bool IsEnabled() const { return m_enabled; }
  // The event processor; null while the event system is not running (always, so far).
  snd_evt::_snd_event_processor* GetEventProcessor() const { return m_eventProcessor; }
  // The loaded sound projects by name (none, so far).
  const snd_evt::_snd_projects& GetProjects() const { return m_projects; }
  // The prototype `name` of the project `project`, or null.
  const snd_evt::_snd_prototype* find_prototype(const kv::kvString& project, const kv::kvString& name) const;

  // The interface sound (snd_evt::PlayGuiSound over this system's state).
  void PlayGuiSound(const char16_t* name) override;

 private:
  // Opens the low-level output for the sound capture; false (logged) when it does not open.
  bool OpenCaptureOutput(const std::string& file);

  bool m_enabled = false;
  FMOD::System* m_output = nullptr;  // only while the sound capture runs
  snd_evt::_snd_event_processor* m_eventProcessor = nullptr;
  snd_evt::_snd_projects m_projects;
};
