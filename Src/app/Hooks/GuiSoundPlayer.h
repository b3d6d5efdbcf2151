#pragma once
// app::GuiSoundPlayer: what the interface-sound hook (AppPlayGuiSound) asks of the sound system.
// The sound system sits above the application library, so it implements this interface and the
// hook finds it in the subsystem registry under kSoundSystemName.
// Rules: main thread only.

namespace app {

// The registry name of the sound system.
inline constexpr const char* kSoundSystemName = "SoundSystem";

class GuiSoundPlayer {
 public:
  virtual ~GuiSoundPlayer() = default;
  // Plays the named event of the interface's sound project ("gui"). Nothing for a null name,
  // while sound is off, or when the project or the event is missing.
  virtual void PlayGuiSound(const char16_t* name) = 0;
};

}  // namespace app
