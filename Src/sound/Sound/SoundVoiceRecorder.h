#pragma once
// SoundVoiceRecorder: the microphone side of voice chat. While started it records from the
// settings' record driver into a looping FMOD user sound; each update copies what the record
// position moved over into a time-stamped ring buffer, from which the online voice service reads
// timed blocks.
// SoundVoiceRingBuffer: that ring buffer: a fixed byte capacity, the time of its oldest byte and
// the bytes per second of the audio.
// Rules:
// - State bits: initialized, enabled (the sound system is on), started (recording asked for);
//   an FMOD failure while recording stops it, without a report.
// - update and read run under the recorder's lock; any thread.
#include <cstdint>
#include <memory>
#include <vector>

#include "sound/Sound/SoundVoiceSettings.h"
#include "sound/Sound/SoundVoiceStream.h"

namespace FMOD {
class Sound;
}
namespace snd_evt {
class _snd_system;
}

class SoundVoiceRingBuffer {
 public:
  SoundVoiceRingBuffer(size_t capacity, float time, int bytes_per_second);

  // Appends `size` bytes (zeros for null data). More than the capacity keeps only the last
  // capacity bytes; with overwrite, the oldest bytes make room, the time moving on by their
  // duration; without, only what fits is written. The bytes written.
  size_t write(const void* data, size_t size, bool overwrite);
  // Takes up to `size` oldest bytes (zeroing them in the ring) and moves the time on by their
  // duration. The bytes taken.
  size_t read(void* out, size_t size);

  size_t capacity() const { return m_data.size(); }
  size_t held() const { return m_held; }
  float time() const { return m_time; }
  int bytes_per_second() const { return m_bytesPerSecond; }

 private:
  void drop(size_t bytes);
  float duration(size_t bytes) const;

  std::vector<uint8_t> m_data;
  size_t m_start = 0;  // the oldest byte
  size_t m_held = 0;
  float m_time = 0.0f;
  int m_bytesPerSecond = 1;
};

class SoundVoiceRecorder : public SoundVoiceSwitch {
 public:
  SoundVoiceRecorder() = default;
  ~SoundVoiceRecorder() override;

  virtual bool initialize(snd_evt::_snd_system* system, const SoundVoiceSettings* settings, bool keep);
  virtual void release(bool keep);
  virtual void update();

  // Hands out up to `size` of the oldest recorded bytes with their start time and duration; with
  // null data, the bytes held. 0 before the first update after a start, or for a size of 0 or less.
  int read(float* time, float* duration, unsigned char* data, int size);

  // The ring buffer, null until the first update after a start.
  const SoundVoiceRingBuffer* ring() const { return m_ring.get(); }

 private:
  bool begin() override;
  void end() override;

  snd_evt::_snd_system* m_system = nullptr;
  const SoundVoiceSettings* m_settings = nullptr;
  FMOD::Sound* m_sound = nullptr;
  unsigned int m_soundLength = 0;   // samples
  unsigned int m_lastPosition = 0;  // samples
  std::unique_ptr<SoundVoiceRingBuffer> m_ring;
};
