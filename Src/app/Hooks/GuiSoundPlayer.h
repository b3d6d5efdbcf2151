#pragma once
// app::GuiSoundPlayer: what the application asks of the sound system, which lives in a layer
// above: the interface's click sounds (AppPlayGuiSound), the skin's wave files (AppPlayWaveFile),
// the screens' music (the main window's switch) and being up before the interface
// (app::AppGUISubsystem boots it). The sound system ("SoundSystem") implements it and is found
// through SubsystemRegistry::Find<GuiSoundPlayer> and Require<GuiSoundPlayer>.
// Rules: main thread only.

#include <cstddef>
#include <cstdint>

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
  // The pause overlay: takes (up) or releases one pause of the named category ("effects"); the
  // category is paused while any is taken. Nothing for a missing category.
  virtual void ChangeCategoryPause(const char16_t* /*category*/, bool /*up*/) {}
  // The pause overlay: pauses or resumes every event of the sound system's pause group.
  virtual void SetPauseGroupPaused(bool /*paused*/) {}
  // The movies' sound. Whether sound is on; the volume (0 to 1) of the named category ("master"),
  // false (volume untouched) without it.
  virtual bool IsSoundEnabled() const { return false; }
  virtual bool GetCategoryVolume(const char16_t* /*category*/, float& /*volume*/) { return false; }
  // A track of its own, 2D, looped or once, outside the categories: a sound file streamed (a
  // resource path: Ogg Vorbis or WAV), or signed 16-bit interleaved samples (copied) at a volume
  // of 0 to 1. Its id (0 and above), -1 when no sound could be made of it or sound is off.
  virtual int32_t PlayTrackFile(const kv::kvString& /*path*/, bool /*looped*/) { return -1; }
  virtual int32_t PlayTrackSamples(const int16_t* /*samples*/, size_t /*count*/, int32_t /*channels*/,
                                   int32_t /*rate*/, float /*volume*/, bool /*looped*/) {
    return -1;
  }
  // Stops the track and frees its sound; an unknown id is ignored.
  virtual void StopTrack(int32_t /*id*/) {}
};

}  // namespace app
