// The movies' tracks of the sound system: a movie screen's separate Ogg Vorbis track and a video
// window's own sound, played on voices of the low-level system outside the event categories.
#include <algorithm>
#include <cstring>

#include "platform/FMOD/Fmod.h"
#include "sound/Sound/SoundSystem.h"
#include "zorez/Log/kvLog.h"

namespace {

constexpr FMOD_MODE kTrackMode = FMOD_2D | FMOD_SOFTWARE;
// What a user sound of the layer takes.
constexpr int32_t kMinRate = 8000;
constexpr int32_t kMaxRate = 96000;

}  // namespace

// Owns the sound from the call on: it is released here when no voice can be had, otherwise kept in
// m_tracks until StopTrack. Callers must not release it afterwards, whatever the result.
int32_t SoundSystem::play_track(FMOD::Sound* sound, float volume) {
  FMOD::Channel* channel = nullptr;
  // Started paused, so that the volume is set before anything is heard.
  if (low_level_system()->playSound(FMOD_CHANNEL_FREE, sound, true, &channel) != FMOD_OK || channel == nullptr) {
    sound->release();
    return -1;
  }
  channel->setVolume(std::clamp(volume, 0.0f, 1.0f));
  channel->setPaused(false);
  const int32_t id = m_nextTrack++;
  m_tracks[id] = Track{sound, channel};
  return id;
}

// The file is streamed, decoded piece by piece while it plays, instead of being loaded whole
// before the first sound.
int32_t SoundSystem::PlayTrackFile(const kv::kvString& path, bool looped) {
  if (!is_enabled() || low_level_system() == nullptr || path.empty()) return -1;
  FMOD::Sound* sound = nullptr;
  const FMOD_MODE mode = kTrackMode | FMOD_CREATESTREAM | (looped ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF);
  if (low_level_system()->createStream(path.ToUtf8().c_str(), mode, nullptr, &sound) != FMOD_OK || sound == nullptr) {
    return -1;
  }
  return play_track(sound, 1.0f);
}

int32_t SoundSystem::PlayTrackSamples(const int16_t* samples, size_t count, int32_t channels, int32_t rate,
                                      float volume, bool looped) {
  if (!is_enabled() || low_level_system() == nullptr || samples == nullptr) return -1;
  if (channels < 1 || channels > 2 || rate < kMinRate || rate > kMaxRate) {
    kv::kvLog::Warning(u"SoundSystem::PlayTrackSamples: %d channels at %d Hz are not played", channels, rate);
    return -1;
  }
  // count covers the samples of all channels together, and a last incomplete frame is dropped: 5
  // stereo samples make 2 frames, 8 bytes.
  const size_t frames = count / static_cast<size_t>(channels);
  const size_t bytes = frames * static_cast<size_t>(channels) * sizeof(int16_t);
  // The length field holds 32 bits; a larger size would be cut short by the cast below.
  if (frames == 0 || bytes > 0xFFFFFFFFu) return -1;
  FMOD_CREATESOUNDEXINFO info;
  info.cbsize = sizeof(info);
  info.length = static_cast<uint32_t>(bytes);
  info.numchannels = channels;
  info.defaultfrequency = rate;
  info.format = FMOD_SOUND_FORMAT_PCM16;
  FMOD::Sound* sound = nullptr;
  const FMOD_MODE mode = kTrackMode | FMOD_OPENUSER | (looped ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF);
  if (low_level_system()->createSound(nullptr, mode, &info, &sound) != FMOD_OK || sound == nullptr) return -1;
  void* first = nullptr;
  void* second = nullptr;
  unsigned int firstLength = 0;
  unsigned int secondLength = 0;
  // A locked range comes back in two parts only where it runs past the end of the buffer. This one
  // starts at 0 and covers the whole sound, so the first part takes all the bytes.
  if (sound->lock(0, info.length, &first, &second, &firstLength, &secondLength) != FMOD_OK) {
    sound->release();
    return -1;
  }
  std::memcpy(first, samples, std::min<size_t>(firstLength, bytes));
  sound->unlock(first, second, firstLength, secondLength);
  return play_track(sound, volume);
}

// An ended voice can make isPlaying fail, which counts as not playing. The entry and its sound
// stay until StopTrack is called for the id.
bool SoundSystem::IsTrackPlaying(int32_t id) const {
  const auto found = m_tracks.find(id);
  bool playing = false;
  return found != m_tracks.end() && found->second.channel->isPlaying(&playing) == FMOD_OK && playing;
}

void SoundSystem::StopTrack(int32_t id) {
  const auto found = m_tracks.find(id);
  if (found == m_tracks.end()) return;
  // A voice whose sound has ended answers an invalid handle: nothing to stop.
  found->second.channel->stop();
  found->second.sound->release();
  m_tracks.erase(found);
}

// StopTrack erases the entry it is given, which would invalidate the iterator of a plain loop over
// the map; so the first entry is looked up anew each time.
void SoundSystem::stop_tracks() {
  while (!m_tracks.empty()) StopTrack(m_tracks.begin()->first);
}
