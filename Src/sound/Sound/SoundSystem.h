#pragma once
// SoundSystem: the sound service ("SoundSystem"). The event layer (sound/Sound/Events) is built;
// the service that runs it with the user's settings and the sound data comes later. Until then
// the service is never enabled, so nothing plays and no device is opened. Initialize says so in
// the log. The one exception is the switch -soundcapture=<file.wav>: the service then opens the
// sound layer's output on its loopback driver and updates it every frame, so that the program's
// mix (silence, so far) is written into that file below the executable's folder, complete when
// the service shuts down. The application, a layer below, reaches it as app::GuiSoundPlayer.
// Rules: main thread only.
#include <string>

#include "app/Hooks/GuiSoundPlayer.h"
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

  // The interface sound: nothing while sound is off (always, so far).
  void PlayGuiSound(const char16_t* name) override;
  // The skin's wave files: the sound layer's one-shot wave player, which plays on the system with
  // output (none while sound is off) and gives up while its last wave still sounds.
  void PlayWaveFile(const char16_t* path) override;

 private:
  // Opens the low-level output for the sound capture; false (logged) when it does not open.
  bool OpenCaptureOutput(const std::string& file);

  bool m_enabled = false;
  FMOD::System* m_output = nullptr;  // only while the sound capture runs
};
