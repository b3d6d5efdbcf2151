// Sounds: WAV samples, Ogg Vorbis streams and user sounds, with their lock for the program.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <string>

#include "platform/FMOD/FmodInternal.h"
#include "platform/FMOD/FmodLayer.h"
#include "platform/FMOD/VorbisStream.h"
#include "platform/FMOD/WaveFile.h"

namespace platform::fmod::detail {

ALenum SoundImpl::Format() const {
  if (channels == 1) return bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
  return bits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

namespace {

constexpr const char* kCreate = "FMOD::System::createSound";

FMOD_RESULT CreateUser(SystemImpl& s, FMOD_MODE mode, const FMOD_CREATESOUNDEXINFO* info, SoundImpl*& out) {
  if (!info || info->cbsize != static_cast<int32_t>(sizeof(FMOD_CREATESOUNDEXINFO))) return FMOD_ERR_INVALID_PARAM;
  const int bits = info->format == FMOD_SOUND_FORMAT_PCM8 ? 8 : info->format == FMOD_SOUND_FORMAT_PCM16 ? 16 : 0;
  if (bits == 0 || (info->numchannels != 1 && info->numchannels != 2) ||
      info->defaultfrequency < kMinSampleRate || info->defaultfrequency > kMaxSampleRate) {
    return FMOD_ERR_INVALID_PARAM;
  }
  const uint32_t frameBytes = static_cast<uint32_t>(info->numchannels * bits / 8);
  if (info->length == 0 || info->length % frameBytes != 0 || info->length > kMaxSoundFileBytes)
    return FMOD_ERR_INVALID_PARAM;
  auto* sound = new SoundImpl;
  sound->system = &s;
  sound->kind = SoundKind::User;
  sound->type = FMOD_SOUND_TYPE_USER;
  sound->mode = mode;
  sound->channels = info->numchannels;
  sound->bits = bits;
  sound->rate = info->defaultfrequency;
  sound->frameBytes = frameBytes;
  sound->frames = info->length / frameBytes;
  try {
    sound->data.assign(info->length, static_cast<uint8_t>(bits == 8 ? 0x80 : 0));
  } catch (const std::bad_alloc&) {
    delete sound;
    return FMOD_ERR_MEMORY;
  }
  out = sound;
  return FMOD_OK;
}

FMOD_RESULT CreateFromBytes(SystemImpl& s, std::string_view name, FMOD_MODE mode, Vector<uint8_t>&& bytes,
                            SoundImpl*& out) {
  std::string error;
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) {
    VorbisInfo info;
    if (!ProbeVorbis(bytes, info, error)) {
      LogError(kCreate, "'" + std::string(name) + "': " + error);
      return FMOD_ERR_FORMAT;
    }
    auto* sound = new SoundImpl;
    sound->system = &s;
    sound->kind = SoundKind::Vorbis;
    sound->type = FMOD_SOUND_TYPE_OGGVORBIS;
    sound->mode = mode;
    sound->channels = info.channels;
    sound->bits = 16;
    sound->rate = info.rate;
    sound->frameBytes = static_cast<uint32_t>(info.channels * 2);
    sound->frames = info.frames;
    sound->data = std::move(bytes);
    out = sound;
    return FMOD_OK;
  }
  WaveData wave;
  if (!ReadWave(std::span<const uint8_t>(bytes.data(), bytes.size()), wave, error)) {
    LogError(kCreate, "'" + std::string(name) + "': " + error);
    return FMOD_ERR_FORMAT;
  }
  auto* sound = new SoundImpl;
  sound->system = &s;
  sound->kind = SoundKind::Sample;
  sound->type = FMOD_SOUND_TYPE_WAV;
  sound->mode = mode;
  sound->channels = wave.channels;
  sound->bits = wave.bitsPerSample;
  sound->rate = wave.sampleRate;
  sound->frameBytes = static_cast<uint32_t>(wave.channels * wave.bitsPerSample / 8);
  sound->frames = wave.frames;
  alGetError();
  alGenBuffers(1, &sound->buffer);
  // OpenAL takes a copy; a sound without frames keeps an empty buffer and plays nothing.
  if (alGetError() == AL_NO_ERROR && !wave.samples.empty()) {
    alBufferData(sound->buffer, sound->Format(), wave.samples.data(), static_cast<ALsizei>(wave.samples.size()),
                 wave.sampleRate);
  }
  if (alGetError() != AL_NO_ERROR) {
    if (sound->buffer) alDeleteBuffers(1, &sound->buffer);
    delete sound;
    LogError(kCreate, "'" + std::string(name) + "': OpenAL refused the samples");
    return FMOD_ERR_MEMORY;
  }
  out = sound;
  return FMOD_OK;
}

}  // namespace
}  // namespace platform::fmod::detail

using namespace platform::fmod::detail;

namespace FMOD {

FMOD_RESULT System::createSound(const char* name_or_data, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* info,
                                Sound** sound) {
  if (!sound) return FMOD_ERR_INVALID_PARAM;
  *sound = nullptr;
  SystemImpl& s = *Impl(this);
  Scope scope(s);
  if (!s.initialized) return FMOD_ERR_UNINITIALIZED;
  if ((mode & FMOD_2D) && (mode & FMOD_3D)) return FMOD_ERR_INVALID_PARAM;
  if ((mode & FMOD_3D) == 0) mode |= FMOD_2D;
  SoundImpl* made = nullptr;
  FMOD_RESULT result = FMOD_OK;
  try {
    if (mode & FMOD_OPENUSER) {
      result = CreateUser(s, mode, info, made);
    } else if (mode & FMOD_OPENMEMORY) {
      if (!name_or_data || !info || info->cbsize != static_cast<int32_t>(sizeof(FMOD_CREATESOUNDEXINFO)) ||
          info->length == 0) {
        return FMOD_ERR_INVALID_PARAM;
      }
      const auto* bytes = reinterpret_cast<const uint8_t*>(name_or_data);
      result = CreateFromBytes(s, "memory", mode, Vector<uint8_t>(bytes, bytes + info->length), made);
    } else {
      if (!name_or_data || !*name_or_data) return FMOD_ERR_INVALID_PARAM;
      Vector<uint8_t> bytes;
      std::string error;
      if (!ReadSoundFile(name_or_data, bytes, error)) {
        LogError(kCreate, "'" + std::string(name_or_data) + "': " + error);
        return FMOD_ERR_FILE_NOT_FOUND;
      }
      result = CreateFromBytes(s, name_or_data, mode, std::move(bytes), made);
    }
    if (result != FMOD_OK) return result;
    s.sounds.push_back(made);
  } catch (const std::bad_alloc&) {
    if (made) {
      if (made->buffer) alDeleteBuffers(1, &made->buffer);
      delete made;
    }
    return FMOD_ERR_MEMORY;
  }
  *sound = made;
  return FMOD_OK;
}

FMOD_RESULT System::createStream(const char* name_or_data, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* info,
                                 Sound** sound) {
  return createSound(name_or_data, mode | FMOD_CREATESTREAM, info, sound);
}

FMOD_RESULT Sound::release() {
  SoundImpl* sound = Impl(this);
  SystemImpl& s = *sound->system;
  Scope scope(s);
  if (s.soundReleased) s.soundReleased(s.soundOwner, sound);
  s.StopSound(sound);
  for (RecordState* record : s.records) {
    if (record->sound == sound) record->sound = nullptr;
  }
  if (s.waveSound == sound) {
    s.waveSound = nullptr;
    s.waveVoice = nullptr;
  }
  s.sounds.erase(std::remove(s.sounds.begin(), s.sounds.end(), sound), s.sounds.end());
  if (sound->buffer) alDeleteBuffers(1, &sound->buffer);
  delete sound;
  return FMOD_OK;
}

FMOD_RESULT Sound::getSystemObject(System** system) {
  if (!system) return FMOD_ERR_INVALID_PARAM;
  *system = Impl(this)->system;
  return FMOD_OK;
}

FMOD_RESULT Sound::getLength(unsigned int* length, FMOD_TIMEUNIT unit) {
  if (!length) return FMOD_ERR_INVALID_PARAM;
  SoundImpl& sound = *Impl(this);
  Scope scope(*sound.system);
  switch (unit) {
    case FMOD_TIMEUNIT_PCM: *length = sound.frames; return FMOD_OK;
    case FMOD_TIMEUNIT_PCMBYTES:
      *length = static_cast<unsigned int>(std::min<uint64_t>(uint64_t{sound.frames} * sound.frameBytes, 0xFFFFFFFFu));
      return FMOD_OK;
    case FMOD_TIMEUNIT_MS:
      *length = static_cast<unsigned int>(uint64_t{sound.frames} * 1000u / static_cast<uint64_t>(sound.rate));
      return FMOD_OK;
    default: return FMOD_ERR_INVALID_PARAM;
  }
}

FMOD_RESULT Sound::getFormat(FMOD_SOUND_TYPE* type, FMOD_SOUND_FORMAT* format, int* channels, int* bits) {
  SoundImpl& sound = *Impl(this);
  Scope scope(*sound.system);
  if (type) *type = sound.type;
  if (format) *format = sound.bits == 8 ? FMOD_SOUND_FORMAT_PCM8 : FMOD_SOUND_FORMAT_PCM16;
  if (channels) *channels = sound.channels;
  if (bits) *bits = sound.bits;
  return FMOD_OK;
}

FMOD_RESULT Sound::getDefaults(float* frequency, float* volume, float* pan, int* priority) {
  SoundImpl& sound = *Impl(this);
  Scope scope(*sound.system);
  if (frequency) *frequency = static_cast<float>(sound.rate);
  if (volume) *volume = 1.0f;
  if (pan) *pan = 0.0f;
  if (priority) *priority = 128;
  return FMOD_OK;
}

FMOD_RESULT Sound::setMode(FMOD_MODE mode) {
  if ((mode & FMOD_2D) && (mode & FMOD_3D)) return FMOD_ERR_INVALID_PARAM;
  SoundImpl& sound = *Impl(this);
  Scope scope(*sound.system);
  // Only the loop and 2D/3D choices change after creation.
  constexpr FMOD_MODE kChangeable = FMOD_LOOP_OFF | FMOD_LOOP_NORMAL | FMOD_2D | FMOD_3D;
  FMOD_MODE next = sound.mode;
  if (mode & (FMOD_LOOP_OFF | FMOD_LOOP_NORMAL)) next &= ~(FMOD_LOOP_OFF | FMOD_LOOP_NORMAL);
  if (mode & (FMOD_2D | FMOD_3D)) next &= ~(FMOD_2D | FMOD_3D);
  sound.mode = next | (mode & kChangeable);
  return FMOD_OK;
}

FMOD_RESULT Sound::getMode(FMOD_MODE* mode) {
  if (!mode) return FMOD_ERR_INVALID_PARAM;
  SoundImpl& sound = *Impl(this);
  Scope scope(*sound.system);
  *mode = sound.mode;
  return FMOD_OK;
}

FMOD_RESULT Sound::set3DMinMaxDistance(float min_distance, float max_distance) {
  if (!(min_distance > 0.0f) || !(max_distance >= min_distance) || !std::isfinite(max_distance))
    return FMOD_ERR_INVALID_PARAM;
  SoundImpl& sound = *Impl(this);
  Scope scope(*sound.system);
  sound.minDistance = min_distance;
  sound.maxDistance = max_distance;
  return FMOD_OK;
}

FMOD_RESULT Sound::get3DMinMaxDistance(float* min_distance, float* max_distance) {
  SoundImpl& sound = *Impl(this);
  Scope scope(*sound.system);
  if (min_distance) *min_distance = sound.minDistance;
  if (max_distance) *max_distance = sound.maxDistance;
  return FMOD_OK;
}

FMOD_RESULT Sound::lock(unsigned int offset, unsigned int length, void** ptr1, void** ptr2, unsigned int* len1,
                        unsigned int* len2) {
  if (!ptr1 || !ptr2 || !len1 || !len2) return FMOD_ERR_INVALID_PARAM;
  SoundImpl& sound = *Impl(this);
  Scope scope(*sound.system);
  if (sound.kind != SoundKind::User) return FMOD_ERR_UNSUPPORTED;
  if (sound.locked) return FMOD_ERR_NOT_LOCKED;
  const auto total = static_cast<unsigned int>(sound.data.size());
  if (offset >= total || length == 0 || length > total) return FMOD_ERR_INVALID_PARAM;
  // A recording writes into the sound as its clock goes: the bytes locked are those up to now.
  sound.system->AdvanceRecords();
  const unsigned int first = std::min(length, total - offset);
  *ptr1 = sound.data.data() + offset;
  *len1 = first;
  *ptr2 = length > first ? sound.data.data() : nullptr;
  *len2 = length - first;
  sound.locked = true;
  sound.lockPtr1 = *ptr1;
  sound.lockPtr2 = *ptr2;
  sound.lockLen1 = *len1;
  sound.lockLen2 = *len2;
  return FMOD_OK;
}

FMOD_RESULT Sound::unlock(void* ptr1, void* ptr2, unsigned int len1, unsigned int len2) {
  SoundImpl& sound = *Impl(this);
  Scope scope(*sound.system);
  if (!sound.locked) return FMOD_ERR_NOT_LOCKED;
  if (ptr1 != sound.lockPtr1 || ptr2 != sound.lockPtr2 || len1 != sound.lockLen1 || len2 != sound.lockLen2)
    return FMOD_ERR_INVALID_PARAM;
  sound.locked = false;
  return FMOD_OK;
}

}  // namespace FMOD
