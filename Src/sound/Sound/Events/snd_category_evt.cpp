/*
 * Keeps the state of a 3D listener and of an FMOD event category, and passes it on to FMOD. A
 * listener gathers position changes through set_attributes, and update turns the sum into a
 * velocity, then sends everything through the sound system. A category checks its FMOD pointer
 * before each call and turns FMOD results into booleans. It owns its compressor, which must be
 * released before another takes its place, and its mute count decides what FMOD is told.
 */
#include "sound/Sound/Events/snd_category_evt.h"

#include "sound/Sound/Events/snd_common_evt.h"
#include "sound/Sound/Events/snd_system_evt.h"

namespace snd_evt {

bool _snd_listener::initialize(_snd_system* system, int index) {
  clear();
  m_system = system;
  m_index = index;
  return true;
}

void _snd_listener::release() {
  m_index = -1;
  clear();
}

void _snd_listener::clear() {
  m_position = m_velocity = m_forward = m_up = m_displacement = FMOD_VECTOR{};
  m_lastUpdate = 0.0f;
}

void _snd_listener::set_attributes(const FMOD_VECTOR* position, const FMOD_VECTOR* forward, const FMOD_VECTOR* up,
                                   bool reset) {
  // A reset is for a jump: the listener moves without the jump counting as motion, and movement
  // gathered since the last update is dropped too.
  if (reset) {
    m_displacement = FMOD_VECTOR{};
    if (position != nullptr) m_position = *position;
  } else if (position != nullptr) {
    // Several calls between two updates add up. Moving x from 1 to 3 and then to 6 gathers 2 + 3 =
    // 5, and an update 0.5 s after the previous one makes that a velocity of 10. The difference
    // must be taken before m_position is overwritten.
    m_displacement.x += position->x - m_position.x;
    m_displacement.y += position->y - m_position.y;
    m_displacement.z += position->z - m_position.z;
    m_position = *position;
  }
  if (forward != nullptr) m_forward = *forward;
  if (up != nullptr) m_up = *up;
}

void _snd_listener::update(float now) {
  const float elapsed = now - m_lastUpdate;
  // Guards the division: two updates with the same time, or a time running backwards, keep the
  // previous velocity.
  if (elapsed > 0.0f) {
    const float rate = 1.0f / elapsed;
    m_velocity = FMOD_VECTOR{m_displacement.x * rate, m_displacement.y * rate, m_displacement.z * rate};
  }
  m_displacement = FMOD_VECTOR{};
  m_lastUpdate = now;
  if (m_system != nullptr) m_system->set_listener_attributes(m_index, &m_position, &m_velocity, &m_forward, &m_up);
}

_snd_category::~_snd_category() { _snd_category::release(); }

bool _snd_category::initialize(_snd_system* system, const char16_t* name, FMOD::EventCategory* category) {
  // Must come before the new values are stored, because release takes the old name out of the old
  // system's table.
  release();
  m_system = system;
  m_name = kv::kvString(name);
  m_category = category;
  m_muteCount = 0;
  return true;
}

void _snd_category::release() {
  // Needs both the system and the name, so it runs before either is cleared. A second release
  // finds no system and skips it.
  if (m_system != nullptr && !m_name.empty()) m_system->remove_category(m_name.c_str());
  release_compressor();
  m_name.clear();
  m_system = nullptr;
  m_category = nullptr;
  m_compressor = nullptr;
}

// On failure the pointer stays, so the DSP is still owned here and a later call can try again.
bool _snd_category::release_compressor() {
  if (m_compressor == nullptr) return true;
  if (const FMOD_RESULT r = m_compressor->release(); r != FMOD_OK) {
    snd_report(r, u"Fail on FMOD::DSP::release()!");
    return false;
  }
  m_compressor = nullptr;
  return true;
}

bool _snd_category::set_compressor(FMOD::DSP* compressor) {
  if (!release_compressor()) return false;
  // Ownership passes here, before the DSP is attached. If a later step fails, the result is false
  // but the compressor is still held and released with the category. If the old one could not be
  // released, the new one was never taken; compressor() tells the two cases apart.
  m_compressor = compressor;
  if (compressor == nullptr || m_category == nullptr) return true;
  FMOD::ChannelGroup* group = nullptr;
  if (const FMOD_RESULT r = m_category->getChannelGroup(&group); r != FMOD_OK) {
    snd_report(r, u"Fail on FMOD::EventCategory::getChannelGroup('%s')!", m_name.c_str());
    return false;
  }
  if (const FMOD_RESULT r = group->addDSP(compressor, nullptr); r != FMOD_OK) {
    snd_report(r, u"Fail on FMOD::ChannelGroup::addDSP()!");
    return false;
  }
  return true;
}

bool _snd_category::set_compressor_params(float threshold, float attack, float release, float gain_makeup) {
  if (m_compressor == nullptr) return true;
  // The array position is the FMOD parameter index. The loop stops at the first refusal, so a
  // failure at index 2 leaves threshold and attack already changed.
  const float values[] = {threshold, attack, release, gain_makeup};
  for (int i = 0; i < 4; ++i) {
    if (m_compressor->setParameter(i, values[i]) != FMOD_OK) return false;
  }
  return true;
}

bool _snd_category::get_compressor_params(float* threshold, float* attack, float* release, float* gain_makeup) {
  if (m_compressor == nullptr) return false;
  float* values[] = {threshold, attack, release, gain_makeup};
  for (int i = 0; i < 4; ++i) {
    if (m_compressor->getParameter(i, values[i], nullptr, 0) != FMOD_OK) return false;
  }
  return true;
}

bool _snd_category::set_volume(float volume) { return m_category != nullptr && m_category->setVolume(volume) == FMOD_OK; }

bool _snd_category::get_volume(float* volume) { return m_category != nullptr && m_category->getVolume(volume) == FMOD_OK; }

bool _snd_category::set_pitch(float pitch) {
  return m_category != nullptr && m_category->setPitch(pitch, FMOD_EVENT_PITCHUNITS_RAW) == FMOD_OK;
}

bool _snd_category::get_pitch(float* pitch) {
  return m_category != nullptr && m_category->getPitch(pitch, FMOD_EVENT_PITCHUNITS_RAW) == FMOD_OK;
}

bool _snd_category::set_paused(bool paused) { return m_category != nullptr && m_category->setPaused(paused) == FMOD_OK; }

bool _snd_category::get_paused(bool* paused) { return m_category != nullptr && m_category->getPaused(paused) == FMOD_OK; }

// The count changes before FMOD is called, and stays changed if that call fails. Two mutes and one
// unmute leave it at 1, so the category remains muted; the second unmute brings it to 0 and lifts
// the mute. A surplus unmute at 0 is ignored.
bool _snd_category::set_muted(bool mute) {
  if (mute) {
    ++m_muteCount;
  } else if (m_muteCount > 0) {
    --m_muteCount;
  }
  if (m_category != nullptr) return m_category->setMute(m_muteCount > 0) == FMOD_OK;
  return true;
}

bool _snd_category::get_muted(bool* muted) {
  if (m_category != nullptr) return m_category->getMute(muted) == FMOD_OK;
  if (muted != nullptr) *muted = m_muteCount > 0;
  return true;
}

}  // namespace snd_evt
