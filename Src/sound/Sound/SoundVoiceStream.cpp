/*
 * Decides when a recorder or playback runs and makes the FMOD sound it uses. The switches change
 * the state bits, while begin and end of the derived class do the work. They call one another with
 * the lock held, so the lock must be re-entrant.
 */
#include "sound/Sound/SoundVoiceStream.h"

#include "platform/FMOD/Fmod.h"
#include "sound/Sound/Events/snd_system_evt.h"

bool SoundVoiceSwitch::start() {
  gs::LocableGuard lock(*this);
  if ((m_state & kInitialized) == 0 || (m_state & kEnabled) == 0) return false;
  if ((m_state & kStarted) != 0) return true;
  if (!begin()) return false;
  m_state |= kStarted;
  return true;
}

void SoundVoiceSwitch::stop() {
  gs::LocableGuard lock(*this);
  if ((m_state & kInitialized) == 0) return;
  end();
  m_state &= ~kStarted;
}

void SoundVoiceSwitch::enable() {
  gs::LocableGuard lock(*this);
  m_state |= kEnabled;
  if ((m_state & kInitialized) != 0 && (m_state & kStarted) != 0 && !begin()) stop();
}

void SoundVoiceSwitch::disable() {
  gs::LocableGuard lock(*this);
  end();
  m_state &= ~kEnabled;
}

void SoundVoiceSwitch::switch_initialized(const snd_evt::_snd_system& system) {
  // The bit is set before enable, which tests it.
  m_state |= kInitialized;
  if (system.is_enabled()) enable();
}

void SoundVoiceSwitch::switch_released() {
  stop();
  // stop returns early on an object that is not initialized, so end is called here in either case.
  end();
  m_state = 0;
}

namespace soundvoice {

FMOD::Sound* CreateUserSound(FMOD::System* system, const SoundVoiceSettings& settings, bool loop,
                             unsigned int* length) {
  if (system == nullptr || length == nullptr) return nullptr;
  FMOD_CREATESOUNDEXINFO info;
  info.cbsize = static_cast<int32_t>(sizeof(FMOD_CREATESOUNDEXINFO));
  info.numchannels = settings.channels;
  info.defaultfrequency = settings.sample_rate;
  info.format = static_cast<FMOD_SOUND_FORMAT>(settings.sound_format);
  info.length = settings.buffer_bytes();
  FMOD_MODE mode = FMOD_OPENUSER | FMOD_SOFTWARE | FMOD_2D;
  if (loop) mode |= FMOD_LOOP_NORMAL;
  FMOD::Sound* sound = nullptr;
  if (system->createSound(nullptr, mode, &info, &sound) != FMOD_OK || sound == nullptr) return nullptr;
  // The size goes in as bytes and comes back as samples: 64000 bytes of mono 16-bit sound are
  // 32000. The caller releases the sound.
  if (sound->getLength(length, FMOD_TIMEUNIT_PCM) != FMOD_OK || *length == 0) {
    sound->release();
    *length = 0;
    return nullptr;
  }
  return sound;
}

}  // namespace soundvoice
