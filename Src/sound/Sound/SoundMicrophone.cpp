/*
 * Reads or writes a device's recording level through a mixer, converting between a fraction and
 * the control's whole numbers. A request takes the mixer in force, opens it for the device, asks
 * for the control's maximum, does one read or write and closes it. The default mixer remembers the
 * device from open until close, so values can be moved only between those two calls.
 */
#include "sound/Sound/SoundMicrophone.h"

#include <atomic>
#include <cmath>

#include "platform/FMOD/FmodLayer.h"
#include "sound/Sound/Events/snd_system_evt.h"

namespace {

// The layer keeps a level from 0 to 1 per device; as a control it counts to 65535.
class LayerMixer final : public SoundMicrophoneMixer {
 public:
  static constexpr unsigned int kMaximum = 65535;
  bool open(int mixer_id) override {
    float level = 0.0f;
    // The level read here is dropped; only the success counts, as proof that the device has one.
    if (!platform::fmod::GetMicrophoneLevel(mixer_id, &level)) return false;
    m_device = mixer_id;
    return true;
  }
  bool find_microphone_volume(unsigned int* maximum) override {
    *maximum = kMaximum;
    return true;
  }
  bool read_value(unsigned int* value) override {
    float level = 0.0f;
    if (!platform::fmod::GetMicrophoneLevel(m_device, &level)) return false;
    *value = static_cast<unsigned int>(std::lround(level * static_cast<float>(kMaximum)));
    return true;
  }
  bool write_value(unsigned int value) override {
    return value <= kMaximum &&
           platform::fmod::SetMicrophoneLevel(m_device, static_cast<float>(value) / static_cast<float>(kMaximum));
  }
  void close() override { m_device = -1; }

 private:
  int m_device = -1;
};

LayerMixer g_layerMixer;
std::atomic<SoundMicrophoneMixer*> g_mixer{nullptr};

}  // namespace

SoundMicrophoneMixer& GetMicrophoneMixer() {
  SoundMicrophoneMixer* mixer = g_mixer.load();
  return mixer != nullptr ? *mixer : g_layerMixer;
}

// Only the pointer is kept, so the caller's mixer must outlive its time in force.
void SetMicrophoneMixer(SoundMicrophoneMixer* mixer) { g_mixer.store(mixer); }

bool SetMicrophoneLevel(int mixer_id, int mode, float* level) {
  SoundMicrophoneMixer& mixer = GetMicrophoneMixer();
  if (!mixer.open(mixer_id)) return false;
  bool done = false;
  unsigned int maximum = 0;
  // A maximum of 0 is refused because the read below divides by it.
  if (level != nullptr && mixer.find_microphone_volume(&maximum) && maximum > 0) {
    if (mode == 1) {
      // With a maximum of 65535, level 0.5 gives 32767.5 and writes 32767; level 1.2 exceeds the
      // maximum and writes nothing.
      const float value = *level * static_cast<float>(maximum);
      // A level outside 0..1 is no volume of this control.
      if (std::isfinite(value) && value >= 0.0f && value <= static_cast<float>(maximum))
        done = mixer.write_value(static_cast<unsigned int>(value));
    } else {
      unsigned int value = 0;
      done = mixer.read_value(&value);
      // The caller's level is stored only after a successful read, so a failure leaves it as it
      // was.
      if (done && mode == 0) *level = static_cast<float>(value) / static_cast<float>(maximum);
    }
  }
  mixer.close();
  return done;
}

bool GetRecordMicrophoneLevel(float* level) {
  return SetMicrophoneLevel(snd_evt::_snd_system::settings.record_device, 0, level);
}

bool SetRecordMicrophoneLevel(float level) {
  return SetMicrophoneLevel(snd_evt::_snd_system::settings.record_device, 1, &level);
}
