#pragma once
// SoundSystem: the sound service ("SoundSystem"). The sound core, its output device and the
// loading of sound projects arrive with the sound subsystem; until then the service has no
// projects and no event processor and is never enabled, so nothing plays and no device is opened.
// Initialize says so in the log. The application, a layer below, reaches it as app::GuiSoundPlayer.
// Rules: main thread only.
#include "app/Hooks/GuiSoundPlayer.h"
#include "sound/Sound/SoundProjects.h"
#include "zorez/Subsystem/Subsystem.h"

class SoundSystem : public kv::SubsystemImpl<SoundSystem>, public app::GuiSoundPlayer {
 public:
  static constexpr const char* kTypeName = "SoundSystem";
  // Prerequisite: the application main process.
  bool Initialize() override;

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
  bool m_enabled = false;
  snd_evt::_snd_event_processor* m_eventProcessor = nullptr;
  snd_evt::_snd_projects m_projects;
};
