#include "sound/Sound/SoundVoiceStream.h"

#include "platform/FMOD/Fmod.h"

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
  if (sound->getLength(length, FMOD_TIMEUNIT_PCM) != FMOD_OK || *length == 0) {
    sound->release();
    *length = 0;
    return nullptr;
  }
  return sound;
}

}  // namespace soundvoice
