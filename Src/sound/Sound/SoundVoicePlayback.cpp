/*
 * Keeps a looping FMOD sound written a playback delay ahead of the point being heard. start
 * reaches begin, which makes the event and the sound; push_packet then copies packets into a queue
 * with local times, and update has fill write as much as was just played. The play cursor, the
 * write position and the queue are shared by these steps, so end resets them together.
 */
#include "sound/Sound/SoundVoicePlayback.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/FMOD/Fmod.h"
#include "sound/Sound/Events/snd_system_evt.h"
#include "sound/Sound/SoundVoiceStream.h"
#include "zorez/Log/kvLog.h"

// The release has to run here: end is pure virtual in the base, whose destructor could no longer
// reach it.
SoundVoicePlayback::~SoundVoicePlayback() { SoundVoicePlayback::release(false); }

bool SoundVoicePlayback::initialize(snd_evt::_snd_system* system, const SoundVoiceSettings* settings, bool keep,
                                    int id) {
  release(keep);
  if (system == nullptr || settings == nullptr) return false;
  gs::LocableGuard lock(*this);
  m_system = system;
  m_settings = settings;
  m_id = id;
  switch_initialized(*system);
  return true;
}

void SoundVoicePlayback::release(bool) {
  gs::LocableGuard lock(*this);
  switch_released();
  m_system = nullptr;
  m_settings = nullptr;
  m_volume = 0.0f;
  m_muted = false;
  m_id = -1;
}

void SoundVoicePlayback::get_sound(FMOD::Sound** out) {
  gs::LocableGuard lock(*this);
  if (out != nullptr) *out = m_sound;
}

FMOD_RESULT SoundVoicePlayback::event_callback(FMOD::Event*, FMOD_EVENT_CALLBACKTYPE type, void*, void* param2,
                                               void* userdata) {
  // The event plays the stream this playback fills.
  if (type == FMOD_EVENT_CALLBACKTYPE_SOUNDDEF_CREATE && userdata != nullptr)
    static_cast<SoundVoicePlayback*>(userdata)->get_sound(static_cast<FMOD::Sound**>(param2));
  // A speaker's instance is never handed to another speaker: this playback keeps using it, and
  // the other's start fails instead.
  if (type == FMOD_EVENT_CALLBACKTYPE_STOLEN) return FMOD_ERR_EVENT_KEEP;
  return FMOD_OK;
}

bool SoundVoicePlayback::begin() {
  FMOD::System* fmod = m_system != nullptr ? m_system->low_level_system() : nullptr;
  if (fmod == nullptr || m_settings == nullptr) return false;
  // An enable while already running arrives here with an event, which is kept with its sound and
  // only started again. Otherwise the sound must exist before start is called below, because the
  // event asks for it through event_callback during that call.
  if (m_event == nullptr) {
    m_event = m_system->get_fmod_event(m_settings->playback_event.c_str(), false, true);
    if (m_event == nullptr || m_event->setCallback(&SoundVoicePlayback::event_callback, this) != FMOD_OK) {
      end();
      return false;
    }
    m_sound = soundvoice::CreateUserSound(fmod, *m_settings, true, &m_soundLength);
    if (m_sound == nullptr) {
      end();
      return false;
    }
  }
  FMOD::ChannelGroup* group = nullptr;
  if (m_event->start() != FMOD_OK || m_event->getChannelGroup(&group) != FMOD_OK || group == nullptr ||
      group->getChannel(0, &m_channel) != FMOD_OK || m_channel == nullptr) {
    end();
    return false;
  }
  return true;
}

// The callback is detached first, so that stopping the event no longer calls into this playback,
// and the sound goes after the event that plays it. With nothing begun only the fields are reset,
// so begin can use it to undo a partial start.
void SoundVoicePlayback::end() {
  if (m_event != nullptr) {
    m_event->setCallback(nullptr, nullptr);
    m_event->stop(false);
    m_event->release(false);
  }
  m_event = nullptr;
  if (m_sound != nullptr) m_sound->release();
  m_sound = nullptr;
  m_packets.clear();
  m_queuedBytes = 0;
  m_channel = nullptr;
  m_soundLength = 0;
  m_lastPosition = 0;
  m_playCursor = 0.0f;
  m_clockOffset = 0.0f;
  m_writePosition = 0;
  m_given = 0;
  m_refusalLogged = false;
}

unsigned int SoundVoicePlayback::queue_cap() const { return m_settings != nullptr ? m_settings->buffer_bytes() : 0u; }

bool SoundVoicePlayback::push_packet(int sequence, float time, float duration, const void* data, int size) {
  gs::LocableGuard lock(*this);
  if (!running()) return false;
  // A peer's packet: bounded before anything of it is kept.
  const unsigned int cap = queue_cap();
  // With a cap of 64000 bytes and 63000 queued, a packet of 1280 is refused. The divisor of at
  // least 1 keeps a block align of 0 from dividing by zero.
  if (data == nullptr || size <= 0 || static_cast<unsigned int>(size) > cap ||
      size % std::max(m_settings->block_align, 1) != 0 || m_queuedBytes + static_cast<size_t>(size) > cap ||
      !std::isfinite(time) || !std::isfinite(duration)) {
    // Once per stream: a peer that keeps sending such packets does not fill the log.
    if (!m_refusalLogged) {
      kv::kvLog::ErrorA("SoundVoicePlayback::push_packet: speaker %d: a packet of %d bytes is refused", m_id, size);
      m_refusalLogged = true;
    }
    return false;
  }
  Packet packet;
  packet.data.reset(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
  if (packet.data == nullptr) return false;
  std::memcpy(packet.data.get(), data, static_cast<size_t>(size));
  const float now = m_settings->clock();
  const float delay = m_settings->playback_delay;
  // The first packet ties the speaker's clock to the local one. At local time 100 a packet sent at
  // 40 gives an offset of 60; with a delay of 0.5 its local time becomes 100.5, equal to the play
  // cursor.
  if (m_playCursor == 0.0f) {
    m_playCursor = now + delay;
    m_clockOffset = now - time;
  }
  ++m_packetCounter;
  m_offsetSum += now - time;
  if (m_packetCounter >= kClockPackets) {
    // The speaker's clock is taken again as the mean of the last packets' differences.
    m_packetCounter = 0;
    m_playCursor = now;
    // 0.01 is one over kClockPackets, so the two must change together. Packets already queued keep
    // their local times.
    m_clockOffset = m_offsetSum * 0.01f;
    m_offsetSum = 0.0f;
  }
  packet.sequence = sequence;
  packet.local_time = time + delay + m_clockOffset;
  packet.duration = duration;
  packet.size = size;
  m_packets.push_back(std::move(packet));
  m_queuedBytes += static_cast<size_t>(size);
  return true;
}

void SoundVoicePlayback::drop_oldest() {
  m_queuedBytes -= static_cast<size_t>(m_packets.front().size);
  m_packets.pop_front();
  m_given = 0;
}

void SoundVoicePlayback::fill(uint8_t* region, unsigned int bytes) {
  const auto rate = static_cast<float>(m_settings->bytes_per_second);
  float t = m_playCursor;
  m_playCursor += static_cast<float>(bytes) / rate;
  unsigned int remaining = bytes;
  unsigned int at = 0;
  while (remaining > 0 && !m_packets.empty()) {
    Packet& packet = m_packets.front();
    if (packet.local_time + packet.duration <= t) {
      drop_oldest();  // passed unplayed
      continue;
    }
    // At 32000 bytes per second a region of 640 bytes lasts 0.02 seconds. With t at 100.5, a
    // packet due at 100.53 ends the loop and the region stays silent, while one due at 100.51 is
    // copied at the current point with no gap before it.
    if (packet.local_time >= t + static_cast<float>(remaining) / rate) break;
    const unsigned int n = std::min(static_cast<unsigned int>(packet.size - m_given), remaining);
    std::memcpy(region + at, packet.data.get() + m_given, n);
    m_given += static_cast<int>(n);
    at += n;
    remaining -= n;
    t += static_cast<float>(n) / rate;
    if (m_given == packet.size) drop_oldest();
  }
  std::memset(region + at, 0, remaining);  // silence where no packet is due
}

void SoundVoicePlayback::update() {
  gs::LocableGuard lock(*this);
  if (!running() || m_channel == nullptr || m_soundLength == 0) return;
  const float now = m_settings->clock();
  unsigned int position = 0;
  if (m_channel->getPosition(&position, FMOD_TIMEUNIT_PCM) != FMOD_OK || position >= m_soundLength) {
    stop();
    return;
  }
  // The position wraps at the sound's end: from 15000 to 200 in a sound of 16000 samples, 1200
  // were played. A full lap looks like standing still, so updates must come more often than that.
  const unsigned int played =
      position >= m_lastPosition ? position - m_lastPosition : position + m_soundLength - m_lastPosition;
  m_lastPosition = position;
  if (m_playCursor == 0.0f || played == 0) return;
  if (m_writePosition == 0 && !(m_playCursor > now)) {
    // This fixes the lead: at 16000 samples per second and a delay of 0.5, writing begins 8000
    // samples past the play position. Later updates write as many samples as were played, which
    // keeps the distance.
    m_writePosition =
        position + static_cast<uint64_t>(static_cast<float>(m_settings->sample_rate) * m_settings->playback_delay);
  }
  if (m_writePosition == 0) return;
  const auto blockAlign = static_cast<unsigned int>(m_settings->block_align);
  const auto offset = static_cast<unsigned int>(m_writePosition % m_soundLength);
  void* first = nullptr;
  void* second = nullptr;
  unsigned int firstLength = 0, secondLength = 0;
  // FMOD splits a span that crosses the sound's end in two, the second part lying at its start.
  // They are filled in that order because fill moves the cursor as it goes.
  if (m_sound->lock(offset * blockAlign, played * blockAlign, &first, &second, &firstLength, &secondLength) !=
      FMOD_OK) {
    stop();
    return;
  }
  if (firstLength > 0) fill(static_cast<uint8_t*>(first), firstLength);
  if (secondLength > 0) fill(static_cast<uint8_t*>(second), secondLength);
  if (m_sound->unlock(first, second, firstLength, secondLength) != FMOD_OK) {
    stop();
    return;
  }
  m_writePosition += (firstLength + secondLength) / blockAlign;
}

bool SoundVoicePlayback::set_muted(bool muted) {
  gs::LocableGuard lock(*this);
  m_muted = muted;
  return m_event == nullptr || m_event->setMute(muted) == FMOD_OK;
}

bool SoundVoicePlayback::set_volume(float volume) {
  gs::LocableGuard lock(*this);
  m_volume = volume;
  return m_event == nullptr || m_event->setVolume(volume) == FMOD_OK;
}
