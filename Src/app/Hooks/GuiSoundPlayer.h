#pragma once
// app::GuiSoundPlayer: what the application asks of the sound system, which lives in a layer
// above: the interface's click sounds (AppPlayGuiSound), the skin's wave files (AppPlayWaveFile),
// the screens' music (the main window's switch) and being up before the interface
// (app::AppGUISubsystem boots it). The sound system ("SoundSystem") implements it and is found
// through SubsystemRegistry::Find<GuiSoundPlayer> and Require<GuiSoundPlayer>.
// Rules: main thread only.

#include "zorez/Text/kvString.h"

namespace app {

class GuiSoundPlayer {
 public:
  // The registry name of the sound system.
  static constexpr const char* kTypeName = "SoundSystem";

  virtual ~GuiSoundPlayer() = default;
  // Plays the named event of the interface's sound project ("gui"). Nothing for a null name,
  // while sound is off, or when the project or the event is missing.
  virtual void PlayGuiSound(const char16_t* name) = 0;
  // Plays a wave file (a resource path) once, asynchronously, and gives up while the previous one
  // still sounds: the skin's sounds. Nothing without an output.
  virtual void PlayWaveFile(const char16_t* /*path*/) {}
  // The music switch: an empty name lets the current music go on (started again once it ended:
  // the result of that start, false while it still plays); the current name is true and changes
  // nothing; any other name becomes the current music. False without a music source.
  virtual bool PlayMusic(const kv::kvString& /*name*/) { return false; }
  // Takes (pause) or releases one pause of a sound category ("effects" while a loading screen
  // shows); the category sounds again once every pause taken is released.
  virtual void PauseCategory(const kv::kvString& /*category*/, bool /*pause*/) {}
};

}  // namespace app
