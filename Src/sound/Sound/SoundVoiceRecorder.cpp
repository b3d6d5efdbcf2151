/*
 * Moves microphone audio from a looping FMOD sound into a ring buffer that remembers when its
 * oldest byte was recorded. start reaches begin, which starts the recording; update copies the
 * newly recorded span into the ring, and read takes the oldest bytes out with their time. The
 * ring's time stays right because bytes leave it through drop, which advances the time by their
 * duration.
 */
#include "sound/Sound/SoundVoiceRecorder.h"

#include <algorithm>
#include <cstring>

#include "platform/FMOD/Fmod.h"
#include "sound/Sound/Events/snd_system_evt.h"
#include "sound/Sound/SoundVoiceStream.h"

// ---- ring buffer ------------------------------------------------------------------------------

SoundVoiceRingBuffer::SoundVoiceRingBuffer(size_t capacity, float time, int bytes_per_second)
    : m_data(capacity), m_time(time), m_bytesPerSecond(std::max(bytes_per_second, 1)) {}

float SoundVoiceRingBuffer::duration(size_t bytes) const {
  return static_cast<float>(bytes) / static_cast<float>(m_bytesPerSecond);
}

void SoundVoiceRingBuffer::drop(size_t bytes) {
  // The held bytes may run past the end of the storage. With a capacity of 10, a start of 8 and 5
  // bytes to drop, 2 are cleared at the end and 3 at the front, and the start becomes 3.
  bytes = std::min(bytes, m_held);
  const size_t first = std::min(bytes, m_data.size() - m_start);
  std::memset(m_data.data() + m_start, 0, first);
  std::memset(m_data.data(), 0, bytes - first);
  m_start = m_data.empty() ? 0 : (m_start + bytes) % m_data.size();
  m_held -= bytes;
  m_time += duration(bytes);
}

size_t SoundVoiceRingBuffer::write(const void* data, size_t size, bool overwrite) {
  const size_t capacity = m_data.size();
  if (capacity == 0 || size == 0) return 0;
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (size > capacity) {
    // Only the last capacity bytes can be held: what is before them never will be, and the time
    // of the oldest byte is theirs.
    const size_t skipped = size - capacity;
    // Held bytes go first, then the skipped ones are counted. Writing 150 bytes to a ring of 100
    // that holds 30 moves the time on by 80 bytes' worth.
    drop(m_held);
    m_time += duration(skipped);
    if (bytes != nullptr) bytes += skipped;
    size = capacity;
  }
  const size_t free = capacity - m_held;
  // With 20 bytes free and 50 to write, the oldest 30 are dropped. Without overwrite the next line
  // cuts the write to 20.
  if (free < size && overwrite) drop(size - free);
  size = std::min(size, capacity - m_held);
  size_t at = (m_start + m_held) % capacity;
  const size_t first = std::min(size, capacity - at);
  if (bytes != nullptr) {
    std::memcpy(m_data.data() + at, bytes, first);
    std::memcpy(m_data.data(), bytes + first, size - first);
  } else {
    std::memset(m_data.data() + at, 0, first);
    std::memset(m_data.data(), 0, size - first);
  }
  m_held += size;
  return size;
}

size_t SoundVoiceRingBuffer::read(void* out, size_t size) {
  size = std::min(size, m_held);
  if (size == 0) return 0;
  const size_t first = std::min(size, m_data.size() - m_start);
  auto* to = static_cast<uint8_t*>(out);
  std::memcpy(to, m_data.data() + m_start, first);
  std::memcpy(to + first, m_data.data(), size - first);
  drop(size);
  return size;
}

// ---- recorder ---------------------------------------------------------------------------------

SoundVoiceRecorder::~SoundVoiceRecorder() { SoundVoiceRecorder::release(false); }

bool SoundVoiceRecorder::initialize(snd_evt::_snd_system* system, const SoundVoiceSettings* settings, bool keep) {
  release(keep);
  if (system == nullptr || settings == nullptr) return false;
  gs::LocableGuard lock(*this);
  m_system = system;
  m_settings = settings;
  switch_initialized(*system);
  return true;
}

void SoundVoiceRecorder::release(bool) {
  gs::LocableGuard lock(*this);
  // This must come before the pointers are cleared, because end needs the system and the settings
  // to stop the recording.
  switch_released();
  m_system = nullptr;
  m_settings = nullptr;
}

bool SoundVoiceRecorder::begin() {
  FMOD::System* fmod = m_system != nullptr ? m_system->low_level_system() : nullptr;
  if (fmod == nullptr || m_settings == nullptr) return false;
  if (m_sound == nullptr) {
    m_sound = soundvoice::CreateUserSound(fmod, *m_settings, false, &m_soundLength);
    if (m_sound == nullptr) {
      end();
      return false;
    }
  }
  if (fmod->recordStart(m_settings->record_driver, m_sound, true) != FMOD_OK) {
    end();
    return false;
  }
  return true;
}

void SoundVoiceRecorder::end() {
  FMOD::System* fmod = m_system != nullptr ? m_system->low_level_system() : nullptr;
  // FMOD writes into the sound while recording, so recording is stopped before the sound is
  // released. A second call finds no sound and only resets the fields.
  if (m_sound != nullptr) {
    if (fmod != nullptr && m_settings != nullptr) fmod->recordStop(m_settings->record_driver);
    m_sound->release();
  }
  m_sound = nullptr;
  m_soundLength = 0;
  m_lastPosition = 0;
  m_ring.reset();
}

void SoundVoiceRecorder::update() {
  gs::LocableGuard lock(*this);
  if (!running() || m_sound == nullptr || m_soundLength == 0) return;
  const float now = m_settings->clock();
  const auto blockAlign = static_cast<unsigned int>(m_settings->block_align);
  if (m_ring == nullptr) {
    // The ring is made here rather than in begin, so its time starts at the first update's clock
    // reading.
    m_ring =
        std::make_unique<SoundVoiceRingBuffer>(size_t{blockAlign} * m_soundLength, now, m_settings->bytes_per_second);
  }
  FMOD::System* fmod = m_system->low_level_system();
  unsigned int position = 0;
  if (fmod == nullptr || fmod->getRecordPosition(m_settings->record_driver, &position) != FMOD_OK ||
      position >= m_soundLength) {
    stop();
    return;
  }
  if (position == m_lastPosition) return;
  // The record position wraps: from 15000 to 200 in a sound of 16000 samples, 1200 are new. An
  // update must come before a full lap, which would look like no movement.
  const unsigned int count =
      position > m_lastPosition ? position - m_lastPosition : position + m_soundLength - m_lastPosition;
  void* first = nullptr;
  void* second = nullptr;
  unsigned int firstLength = 0, secondLength = 0;
  if (m_sound->lock(m_lastPosition * blockAlign, count * blockAlign, &first, &second, &firstLength, &secondLength) !=
      FMOD_OK) {
    stop();
    return;
  }
  // The copy is made before the unlock, since the regions belong to FMOD and are valid only while
  // locked. The first holds the older samples, so it is written first.
  const bool written = (firstLength == 0 || m_ring->write(first, firstLength, true) > 0) &&
                       (secondLength == 0 || m_ring->write(second, secondLength, true) > 0);
  if (m_sound->unlock(first, second, firstLength, secondLength) != FMOD_OK || !written) {
    stop();
    return;
  }
  m_lastPosition = position;
}

int SoundVoiceRecorder::read(float* time, float* duration, unsigned char* data, int size) {
  gs::LocableGuard lock(*this);
  if (m_ring == nullptr) return 0;
  if (data == nullptr) return static_cast<int>(m_ring->held());
  if (size <= 0) return 0;
  // The time is taken before the read, which moves it on to the next unread byte.
  const float stamp = m_ring->time();
  const size_t taken = m_ring->read(data, static_cast<size_t>(size));
  if (time != nullptr) *time = stamp;
  if (duration != nullptr) *duration = static_cast<float>(taken) / static_cast<float>(m_ring->bytes_per_second());
  return static_cast<int>(taken);
}
