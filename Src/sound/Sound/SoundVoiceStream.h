#pragma once
// What the voice recorder and the playbacks share: the switch of their state bits and the empty
// FMOD user sound of the settings' format that a recording fills or a playback streams from.
// SoundVoiceSwitch: initialized (by initialize), enabled (while sound is on), started (asked for
// by the online voice service). Capture or stream runs while all three hold: start begins it,
// stop and disable end it, and an enable begins it again when it was started; a failed begin
// clears started. Every switch runs under the object's lock.
#include <cstdint>

#include "app/Process/gsLocable.h"
#include "sound/Sound/SoundVoiceSettings.h"

namespace FMOD {
class System;
class Sound;
}  // namespace FMOD
namespace snd_evt {
class _snd_system;
}

class SoundVoiceSwitch : public gs::Locable {
 public:
  static constexpr uint32_t kInitialized = 1u << 31;
  static constexpr uint32_t kEnabled = 1u << 30;
  static constexpr uint32_t kStarted = 1u << 29;
  static constexpr uint32_t kRunning = kInitialized | kEnabled | kStarted;

  // False unless initialized and enabled; true when started already or when the begin succeeds.
  virtual bool start();
  virtual void stop();
  virtual void enable();
  // Ends the capture or stream; started stays, so that the next enable begins again.
  virtual void disable();

  uint32_t state() const { return m_state; }

 protected:
  bool running() const { return (m_state & kRunning) == kRunning; }
  // initialize's last step: initialized, and enabled at once while sound is on.
  void switch_initialized(const snd_evt::_snd_system& system);
  // release's: stopped, ended, every bit cleared.
  void switch_released();
  virtual bool begin() = 0;
  virtual void end() = 0;

 private:
  uint32_t m_state = 0;
};

namespace soundvoice {

// A user sound of buffer_length seconds in the settings' format (looping for a playback stream),
// with its length in samples; null when FMOD refuses it.
FMOD::Sound* CreateUserSound(FMOD::System* system, const SoundVoiceSettings& settings, bool loop, unsigned int* length);

}  // namespace soundvoice
