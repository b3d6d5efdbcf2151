// Voices (channels), channel groups and DSPs: our state handed to OpenAL's sources, streams
// refilled through queued buffers.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/FMOD/FmodInternal.h"
#include "platform/FMOD/VorbisStream.h"

namespace platform::fmod::detail {

float GroupImpl::Gain() const {
  float gain = 1.0f;
  for (const GroupImpl* g = this; g; g = g->parent) gain *= g->volume;
  return gain;
}
// The product is not limited here: nested groups can go beyond kMaxPitch, and ApplyVoice clamps
// the final value.
float GroupImpl::Pitch() const {
  float pitch = 1.0f;
  for (const GroupImpl* g = this; g; g = g->parent) pitch *= g->pitch;
  return pitch;
}
// One paused ancestor is enough, and the group's own flag is left alone, so unpausing the parent
// brings back the state each child had before.
bool GroupImpl::Paused() const {
  for (const GroupImpl* g = this; g; g = g->parent)
    if (g->paused) return true;
  return false;
}
bool GroupImpl::Muted() const {
  for (const GroupImpl* g = this; g; g = g->parent)
    if (g->mute) return true;
  return false;
}

// Pushes the whole state of a voice to its source and then starts or pauses it, so a setter only
// has to store its field and call this. It needs a non-null v.group, which StartVoice and
// FreeVoice ensure by falling back to the master group.
void SystemImpl::ApplyVoice(VoiceImpl& v) {
  if (!v.sound) return;
  const ALuint src = v.source;
  // Mute only brings the gain to zero: the source keeps playing and its position moves on, unlike
  // pause.
  const float gain = (v.mute || v.group->Muted()) ? 0.0f : v.volume * v.group->Gain();
  // OpenAL wants a ratio to the buffer's own rate, not a rate in hertz. A 44100 Hz sound set to
  // 22050 in a group of pitch 1.5 gives 0.5 * 1.5 = 0.75.
  const float pitch = std::clamp(v.frequency / static_cast<float>(v.sound->rate) * v.group->Pitch(), 0.01f, kMaxPitch);
  alSourcef(src, AL_GAIN, gain);
  alSourcef(src, AL_PITCH, pitch);
  if (v.mode & FMOD_3D) {
    alSourcei(src, AL_SOURCE_RELATIVE, AL_FALSE);
    // Z is negated here and in the velocity because FMOD's default axes are left-handed and
    // OpenAL's are right-handed; the voice itself keeps the caller's values.
    alSource3f(src, AL_POSITION, v.position.x, v.position.y, -v.position.z);
    alSource3f(src, AL_VELOCITY, v.velocity.x, v.velocity.y, -v.velocity.z);
    alSourcef(src, AL_REFERENCE_DISTANCE, v.minDistance);
    alSourcef(src, AL_MAX_DISTANCE, v.maxDistance);
    alSourcef(src, AL_ROLLOFF_FACTOR, rolloffScale * v.rolloff);
  } else {
    // A 2D voice sits on the listener with no rolloff, so moving the listener changes neither its
    // level nor its panning. Each property of the 3D branch that would matter is overwritten,
    // since setMode can switch a live voice.
    alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(src, AL_POSITION, 0, 0, 0);
    alSource3f(src, AL_VELOCITY, 0, 0, 0);
    alSourcef(src, AL_ROLLOFF_FACTOR, 0.0f);
  }
  if (reverbSlot) {
    // The send is set again on each call, so a change of reverbOn reaches a voice only when it is
    // next applied. The null slot disconnects the send.
    alSource3i(src, AL_AUXILIARY_SEND_FILTER, reverbOn ? static_cast<ALint>(reverbSlot) : AL_EFFECTSLOT_NULL, 0,
               AL_FILTER_NULL);
  }
  ALint state = AL_INITIAL;
  alGetSourcei(src, AL_SOURCE_STATE, &state);
  // Only a playing source is paused. One that has not started stays in AL_INITIAL, which counts as
  // resumable once the pause is lifted.
  if (v.paused || v.group->Paused()) {
    if (state == AL_PLAYING) alSourcePause(src);
    return;
  }
  // A sample that has played to its end is not started again: the next service frees its voice.
  const bool resumable = state == AL_INITIAL || state == AL_PAUSED || (v.streaming && state == AL_STOPPED);
  // A stream with nothing queued is not started, as OpenAL would move it straight to AL_STOPPED.
  // The started flag lets ServiceVoices tell a source that has run out from one that has not
  // begun.
  if (resumable && (!v.streaming || v.queued > 0)) {
    alSourcePlay(src);
    v.started = true;
  }
}

// Climbs from each sounding voice towards the root looking for the group, so voices in nested
// child groups are refreshed too. Passing the master group refreshes every sounding voice whose
// chain reaches it.
void SystemImpl::ApplyGroup(const GroupImpl* group) {
  for (VoiceImpl* voice : voices) {
    if (!voice->sound) continue;
    for (const GroupImpl* g = voice->group; g; g = g->parent) {
      if (g == group) {
        ApplyVoice(*voice);
        break;
      }
    }
  }
}

// Puts the next chunk of a stream into one buffer, moves readFrame past it and reports the chunk's
// first frame in start. A result of 0 means that nothing was uploaded, and ServiceStream takes it
// as the end of the stream. The buffer must not be queued on a source, because OpenAL refuses new
// data for a queued buffer.
uint32_t SystemImpl::FillBuffer(VoiceImpl& v, ALuint buffer, uint32_t& start) {
  SoundImpl& sound = *v.sound;
  if (sound.frames == 0) return 0;
  // The scratch memory is shared by all streams and only grows. It is sized for
  // kStreamChunkFrames, so neither branch below may produce more frames than that.
  const size_t bytes = size_t{kStreamChunkFrames} * sound.frameBytes;
  if (streamScratch.size() < bytes) streamScratch.resize(bytes);
  uint32_t n = 0;
  start = v.readFrame;
  if (sound.kind == SoundKind::User) {
    const uint32_t chunk = UserChunkFrames(sound.rate);
    // Without looping the last chunk is cut to what remains, and once readFrame reaches the end
    // this is 0. A looping voice fills a whole chunk by wrapping, so a short sound may be repeated
    // several times in one buffer.
    n = v.loops() ? chunk : std::min(chunk, sound.frames - v.readFrame);
    uint32_t done = 0;
    while (done < n) {
      // Each run stops at the end of the sound. With 600 frames, readFrame at 500 and a chunk of
      // 1000, the runs are 100, 600 and 300, and readFrame ends at 300.
      const uint32_t run = std::min(n - done, sound.frames - v.readFrame);
      std::memcpy(streamScratch.data() + size_t{done} * sound.frameBytes,
                  sound.data.data() + size_t{v.readFrame} * sound.frameBytes, size_t{run} * sound.frameBytes);
      done += run;
      v.readFrame += run;
      if (v.readFrame == sound.frames && v.loops()) v.readFrame = 0;
    }
  } else {
    auto* out = reinterpret_cast<int16_t*>(streamScratch.data());
    int64_t got = DecodeVorbis(v.vorbis, out, kStreamChunkFrames, sound.channels);
    // The decoder gives 0 at its end, so a looping stream is rewound and decoded once more. There
    // is a single retry: a stream that yields nothing even from its start ends instead of spinning
    // here. A negative result does not rewind.
    if (got == 0 && v.loops() && RewindVorbis(v.vorbis)) {
      v.readFrame = 0;
      start = 0;
      got = DecodeVorbis(v.vorbis, out, kStreamChunkFrames, sound.channels);
    }
    if (got < 0) LogOnce("fmod-vorbis-damaged", "FMOD::Channel", "an Ogg Vorbis stream is damaged: it ends early");
    n = got > 0 ? static_cast<uint32_t>(got) : 0;
    v.readFrame += n;
  }
  if (n == 0) return 0;
  alBufferData(buffer, sound.Format(), streamScratch.data(), static_cast<ALsizei>(size_t{n} * sound.frameBytes),
               sound.rate);
  return n;
}

// Takes played buffers back from the source, then refills and queues all spare ones until the
// stream ends. Returns false only when the stream has ended and its queue is empty, which tells
// ServiceVoices to free the voice.
bool SystemImpl::ServiceStream(VoiceImpl& v) {
  const uint64_t start = NowMicros();
  ALint processed = 0;
  alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
  while (processed-- > 0 && v.queued > 0) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(v.source, 1, &buffer);
    // The ring in queue mirrors OpenAL's own queue: buffers come back in the order they were
    // queued, so advancing the head drops the matching chunk. VoicePosition relies on the two
    // staying in step.
    v.queueHead = (v.queueHead + 1) % kStreamBuffers;
    --v.queued;
    v.spare[static_cast<size_t>(v.spareCount++)] = buffer;
  }
  try {
    while (!v.ended && v.spareCount > 0) {
      const ALuint buffer = v.spare[static_cast<size_t>(v.spareCount - 1)];
      uint32_t first = 0;
      const uint32_t n = FillBuffer(v, buffer, first);
      // The buffer is only looked at, not yet taken off the spare list, so at the end of the
      // stream it remains spare and no buffer is lost.
      if (n == 0) {
        v.ended = true;
        break;
      }
      alSourceQueueBuffers(v.source, 1, &buffer);
      --v.spareCount;
      // The slot after the last queued chunk, wrapping around: with a head of 2, 2 queued and a
      // ring of 4, it is slot 0. It must be computed before queued is raised.
      v.queue[static_cast<size_t>((v.queueHead + v.queued) % kStreamBuffers)] = QueuedChunk{buffer, first, n};
      ++v.queued;
    }
  } catch (const std::bad_alloc&) {
    // Growing the scratch memory can fail. The stream then counts as ended: what is already queued
    // still plays out, and the exception does not leave through the FMOD calls.
    v.ended = true;
  }
  streamMicros += NowMicros() - start;
  return v.queued > 0 || !v.ended;
}

// Frees voices that have finished and keeps streams fed. Public calls run it before they look at
// v.sound, because a voice gives up its sound only when serviced; freeing leaves the voices list
// itself unchanged.
void SystemImpl::ServiceVoices() {
  for (VoiceImpl* voice : voices) {
    VoiceImpl& v = *voice;
    if (!v.sound) continue;
    ALint state = AL_INITIAL;
    if (!v.streaming) {
      alGetSourcei(v.source, AL_SOURCE_STATE, &state);
      // Without the started check, a stopped source that has not played its current sound could be
      // taken for one that has finished it.
      if (v.started && state == AL_STOPPED) FreeVoice(v);
      continue;
    }
    // This comes before the state query, so a stream that ran dry already has new buffers when
    // ApplyVoice restarts it below.
    if (!ServiceStream(v)) {
      FreeVoice(v);
      continue;
    }
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED && v.started) {
      // Played what was queued and nothing more comes: ended; else it ran dry and goes on.
      if (v.ended) {
        ALint processed = 0;
        alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
        if (processed >= v.queued) {
          FreeVoice(v);
          continue;
        }
      }
      ApplyVoice(v);
    }
  }
}

// Returns a voice to the idle state, in which a null sound marks it as free. The serial is kept,
// since playSound compares it to find the free voice that was started longest ago.
void SystemImpl::FreeVoice(VoiceImpl& v) {
  // Back to the initial state: a stopped source keeps its state when it is given a new buffer, and
  // a stopped sample is not started again.
  alSourceRewind(v.source);
  // Setting buffer 0 detaches the whole queue at once, which is why all of the voice's buffers can
  // be listed as spare again below. OpenAL allows this only on a source that is not playing or
  // paused, hence the rewind first.
  alSourcei(v.source, AL_BUFFER, 0);
  v.sound = nullptr;
  v.group = master;
  v.started = false;
  v.streaming = false;
  v.queued = 0;
  v.queueHead = 0;
  v.spare = v.buffers;
  v.spareCount = kStreamBuffers;
  v.ended = false;
  v.readFrame = 0;
  CloseVorbis(v.vorbis);
  v.vorbis = nullptr;
}

void SystemImpl::StopSound(const SoundImpl* sound) {
  for (VoiceImpl* voice : voices) {
    if (voice->sound == sound) FreeVoice(*voice);
  }
}

// Gives the voice a new sound and resets its settings to the sound's defaults, so nothing from the
// previous use carries over, its channel group included. On FMOD_ERR_FORMAT the voice is left
// free.
FMOD_RESULT SystemImpl::StartVoice(VoiceImpl& v, SoundImpl& sound, bool paused) {
  FreeVoice(v);
  v.sound = &sound;
  v.serial = ++serial;
  v.group = master;
  v.mode = (sound.mode & FMOD_3D) ? FMOD_3D : FMOD_2D;
  v.volume = 1.0f;
  v.frequency = static_cast<float>(sound.rate);
  v.paused = paused;
  v.mute = false;
  v.position = FMOD_VECTOR{};
  v.velocity = FMOD_VECTOR{};
  v.minDistance = sound.minDistance;
  v.maxDistance = sound.maxDistance;
  v.rolloff = 1.0f;
  // Streams must not loop at the source: OpenAL would repeat the queue and not report its buffers
  // as processed, so they could not be refilled. FillBuffer does the looping for them.
  alSourcei(v.source, AL_LOOPING, AL_FALSE);
  if (sound.kind == SoundKind::Sample) {
    alSourcei(v.source, AL_BUFFER, static_cast<ALint>(sound.buffer));
    alSourcei(v.source, AL_LOOPING, (sound.mode & FMOD_LOOP_NORMAL) ? AL_TRUE : AL_FALSE);
  } else {
    v.streaming = true;
    if (sound.kind == SoundKind::Vorbis) {
      v.vorbis = OpenVorbis(sound.data.data(), sound.data.size());
      if (!v.vorbis) {
        FreeVoice(v);
        return FMOD_ERR_FORMAT;
      }
    }
    // Fills the queue before ApplyVoice, which does not start a stream with an empty one. A stream
    // that yields no frames still answers FMOD_OK, and the next ServiceVoices frees its voice.
    ServiceStream(v);
  }
  ApplyVoice(v);
  return FMOD_OK;
}

// Gives the playing frame, below the sound's frame count, or 0 without a sound or frames.
uint32_t SystemImpl::VoicePosition(VoiceImpl& v) {
  if (!v.sound || v.sound->frames == 0) return 0;
  ALint offset = 0;
  if (!v.streaming) {
    alGetSourcei(v.source, AL_SAMPLE_OFFSET, &offset);
    return std::min(static_cast<uint32_t>(std::max(offset, 0)), v.sound->frames - 1);
  }
  ServiceStream(v);
  if (v.queued == 0) return v.readFrame % v.sound->frames;
  alGetSourcei(v.source, AL_SAMPLE_OFFSET, &offset);
  const QueuedChunk& front = v.queue[static_cast<size_t>(v.queueHead)];
  // For a queue, OpenAL counts the offset from the start of the first queued buffer, so that
  // chunk's first frame is added. A start of 900 and an offset of 250 in a looping sound of 1000
  // frames give 1150 % 1000 = 150.
  return static_cast<uint32_t>((uint64_t{front.start} + static_cast<uint64_t>(std::max(offset, 0))) % v.sound->frames);
}

void SystemImpl::SeekVoice(VoiceImpl& v, uint32_t frame) {
  if (!v.sound || v.sound->frames == 0) return;
  // A frame past the end wraps around: 5000 in a sound of 4000 frames becomes 1000.
  frame %= v.sound->frames;
  if (!v.streaming) {
    alSourcei(v.source, AL_SAMPLE_OFFSET, static_cast<ALint>(frame));
    return;
  }
  if (v.sound->kind != SoundKind::User) return;
  // The queue is dropped and filled again from the frame.
  alSourceStop(v.source);
  alSourcei(v.source, AL_BUFFER, 0);
  v.queued = 0;
  v.queueHead = 0;
  v.spare = v.buffers;
  v.spareCount = kStreamBuffers;
  v.ended = false;
  v.started = false;
  v.readFrame = frame;
  ServiceStream(v);
  ApplyVoice(v);
}

}  // namespace platform::fmod::detail

using namespace platform::fmod::detail;

namespace FMOD {
namespace {

// A null vector passes, because set3DAttributes takes null as leaving that value unchanged.
bool FiniteVector(const FMOD_VECTOR* v) {
  return !v || (std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z));
}

// Cuts the text to fit and always ends it with a zero when there is room for one: "music" with a
// length of 4 becomes "mus".
void CopyText(std::string_view text, char* out, int length) {
  if (!out || length <= 0) return;
  const size_t n = std::min(text.size(), static_cast<size_t>(length - 1));
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace

FMOD_RESULT System::playSound(FMOD_CHANNELINDEX index, Sound* sound, bool paused, Channel** channel) {
  if (!sound) return FMOD_ERR_INVALID_PARAM;
  SystemImpl& s = *Impl(this);
  Scope scope(s);
  if (!s.initialized) return FMOD_ERR_UNINITIALIZED;
  SoundImpl& target = *Impl(sound);
  if (target.system != &s) return FMOD_ERR_INVALID_HANDLE;
  if (target.locked) return FMOD_ERR_NOT_LOCKED;
  // Voices that have just finished are freed first, so they are found as free ones instead of a
  // playing voice being taken over.
  s.ServiceVoices();
  VoiceImpl* voice = nullptr;
  // Reuse takes the caller's channel if it belongs to this system, even while it plays. Otherwise
  // the index becomes FMOD_CHANNEL_FREE and the search below chooses.
  if (index == FMOD_CHANNEL_REUSE) {
    if (channel && *channel && Impl(*channel)->system == &s) voice = Impl(*channel);
    index = FMOD_CHANNEL_FREE;
  }
  if (!voice && index == FMOD_CHANNEL_FREE) {
    // The free voice used longest ago, else the oldest playing one.
    VoiceImpl* oldestFree = nullptr;
    VoiceImpl* oldestBusy = nullptr;
    for (VoiceImpl* v : s.voices) {
      // A reference to one of the two pointers, so one loop tracks both minima. Free serials 3 and
      // 5 beside a busy 2 give voice 3; with only 7, 4 and 9, all busy, voice 4 is cut off.
      VoiceImpl*& best = v->sound ? oldestBusy : oldestFree;
      if (!best || v->serial < best->serial) best = v;
    }
    voice = oldestFree ? oldestFree : oldestBusy;
  } else if (!voice) {
    if (index < 0 || index >= static_cast<int>(s.voices.size())) return FMOD_ERR_INVALID_PARAM;
    voice = s.voices[static_cast<size_t>(index)];
  }
  if (!voice) return FMOD_ERR_CHANNEL_ALLOC;
  const FMOD_RESULT result = s.StartVoice(*voice, target, paused);
  if (result != FMOD_OK) return result;
  if (channel) *channel = voice;
  return FMOD_OK;
}

FMOD_RESULT System::getChannel(int index, Channel** channel) {
  if (!channel) return FMOD_ERR_INVALID_PARAM;
  SystemImpl& s = *Impl(this);
  Scope scope(s);
  if (index < 0 || index >= static_cast<int>(s.voices.size())) return FMOD_ERR_INVALID_PARAM;
  *channel = s.voices[static_cast<size_t>(index)];
  return FMOD_OK;
}

// The new group starts under the master group, so the master's volume, pitch, mute and pause apply
// to it at once.
FMOD_RESULT System::createChannelGroup(const char* name, ChannelGroup** group) {
  if (!group) return FMOD_ERR_INVALID_PARAM;
  SystemImpl& s = *Impl(this);
  Scope scope(s);
  if (!s.initialized) return FMOD_ERR_UNINITIALIZED;
  GroupImpl* made = nullptr;
  try {
    made = new GroupImpl;
    made->system = &s;
    made->name = name ? name : "";
    made->parent = s.master;
    s.groups.push_back(made);
  } catch (const std::bad_alloc&) {
    // If adding to the list fails, the group already exists and is deleted here; if the allocation
    // itself failed, made is still null and the delete does nothing.
    delete made;
    return FMOD_ERR_MEMORY;
  }
  *group = made;
  return FMOD_OK;
}

FMOD_RESULT System::getMasterChannelGroup(ChannelGroup** group) {
  if (!group) return FMOD_ERR_INVALID_PARAM;
  SystemImpl& s = *Impl(this);
  Scope scope(s);
  if (!s.initialized) return FMOD_ERR_UNINITIALIZED;
  *group = s.master;
  return FMOD_OK;
}

FMOD_RESULT System::createDSPByType(FMOD_DSP_TYPE type, DSP** dsp) {
  if (!dsp) return FMOD_ERR_INVALID_PARAM;
  SystemImpl& s = *Impl(this);
  Scope scope(s);
  if (!s.initialized) return FMOD_ERR_UNINITIALIZED;
  if (type != FMOD_DSP_TYPE_COMPRESSOR) return FMOD_ERR_UNSUPPORTED;
  DSPImpl* made = nullptr;
  try {
    made = new DSPImpl;
    made->system = &s;
    made->type = type;
    s.dsps.push_back(made);
  } catch (const std::bad_alloc&) {
    delete made;
    return FMOD_ERR_MEMORY;
  }
  *dsp = made;
  return FMOD_OK;
}

// Channel: each call on a voice whose sound has ended answers FMOD_ERR_INVALID_HANDLE.
#define FIELDRUN_VOICE_CALL                 \
  VoiceImpl& v = *Impl(this);               \
  SystemImpl& s = *v.system;                \
  Scope scope(s);                           \
  s.ServiceVoices();                        \
  if (!v.sound) return FMOD_ERR_INVALID_HANDLE

FMOD_RESULT Channel::getSystemObject(System** system) {
  if (!system) return FMOD_ERR_INVALID_PARAM;
  *system = Impl(this)->system;
  return FMOD_OK;
}

FMOD_RESULT Channel::stop() {
  FIELDRUN_VOICE_CALL;
  s.FreeVoice(v);
  return FMOD_OK;
}

// Does without the shared voice macro, because here an ended voice is a proper answer, false, and
// not an invalid handle.
FMOD_RESULT Channel::isPlaying(bool* playing) {
  if (!playing) return FMOD_ERR_INVALID_PARAM;
  VoiceImpl& v = *Impl(this);
  Scope scope(*v.system);
  v.system->ServiceVoices();
  *playing = v.sound != nullptr;
  return FMOD_OK;
}

FMOD_RESULT Channel::setPaused(bool paused) {
  FIELDRUN_VOICE_CALL;
  v.paused = paused;
  s.ApplyVoice(v);
  return FMOD_OK;
}

FMOD_RESULT Channel::getPaused(bool* paused) {
  if (!paused) return FMOD_ERR_INVALID_PARAM;
  FIELDRUN_VOICE_CALL;
  *paused = v.paused;
  return FMOD_OK;
}

FMOD_RESULT Channel::setVolume(float volume) {
  // Infinities and NaN are refused before the clamp, as clamping would let NaN through into the
  // gain. Finite values are limited instead: 1.5 is stored, and read back, as 1.0.
  if (!std::isfinite(volume)) return FMOD_ERR_INVALID_PARAM;
  FIELDRUN_VOICE_CALL;
  v.volume = std::clamp(volume, 0.0f, 1.0f);
  s.ApplyVoice(v);
  return FMOD_OK;
}

FMOD_RESULT Channel::getVolume(float* volume) {
  if (!volume) return FMOD_ERR_INVALID_PARAM;
  FIELDRUN_VOICE_CALL;
  *volume = v.volume;
  return FMOD_OK;
}

FMOD_RESULT Channel::setMute(bool mute) {
  FIELDRUN_VOICE_CALL;
  v.mute = mute;
  s.ApplyVoice(v);
  return FMOD_OK;
}

FMOD_RESULT Channel::getMute(bool* mute) {
  if (!mute) return FMOD_ERR_INVALID_PARAM;
  FIELDRUN_VOICE_CALL;
  *mute = v.mute;
  return FMOD_OK;
}

FMOD_RESULT Channel::setFrequency(float frequency) {
  if (!std::isfinite(frequency)) return FMOD_ERR_INVALID_PARAM;
  FIELDRUN_VOICE_CALL;
  const auto rate = static_cast<float>(v.sound->rate);
  // The limits follow the sound's own rate, matching the pitch range in ApplyVoice: a 44100 Hz
  // sound goes no lower than 441 Hz.
  v.frequency = std::clamp(frequency, rate * 0.01f, rate * kMaxPitch);
  s.ApplyVoice(v);
  return FMOD_OK;
}

FMOD_RESULT Channel::getFrequency(float* frequency) {
  if (!frequency) return FMOD_ERR_INVALID_PARAM;
  FIELDRUN_VOICE_CALL;
  *frequency = v.frequency;
  return FMOD_OK;
}

FMOD_RESULT Channel::setMode(FMOD_MODE mode) {
  // Only the 2D and 3D bits are looked at and exactly one must be set; other bits in the mode are
  // dropped without an error.
  const FMOD_MODE dims = mode & (FMOD_2D | FMOD_3D);
  if (dims != FMOD_2D && dims != FMOD_3D) return FMOD_ERR_INVALID_PARAM;
  FIELDRUN_VOICE_CALL;
  v.mode = dims;
  s.ApplyVoice(v);
  return FMOD_OK;
}

FMOD_RESULT Channel::getMode(FMOD_MODE* mode) {
  if (!mode) return FMOD_ERR_INVALID_PARAM;
  FIELDRUN_VOICE_CALL;
  *mode = v.mode;
  return FMOD_OK;
}

FMOD_RESULT Channel::set3DAttributes(const FMOD_VECTOR* position, const FMOD_VECTOR* velocity) {
  if (!FiniteVector(position) || !FiniteVector(velocity)) return FMOD_ERR_INVALID_PARAM;
  FIELDRUN_VOICE_CALL;
  if (position) v.position = *position;
  if (velocity) v.velocity = *velocity;
  s.ApplyVoice(v);
  return FMOD_OK;
}

FMOD_RESULT Channel::get3DAttributes(FMOD_VECTOR* position, FMOD_VECTOR* velocity) {
  FIELDRUN_VOICE_CALL;
  if (position) *position = v.position;
  if (velocity) *velocity = v.velocity;
  return FMOD_OK;
}

FMOD_RESULT Channel::set3DMinMaxDistance(float min_distance, float max_distance) {
  // The comparisons are written negated so that NaN, for which they are false, is refused too. An
  // infinite minimum fails as well, since the maximum would then have to be infinite.
  if (!(min_distance > 0.0f) || !(max_distance >= min_distance) || !std::isfinite(max_distance))
    return FMOD_ERR_INVALID_PARAM;
  FIELDRUN_VOICE_CALL;
  v.minDistance = min_distance;
  v.maxDistance = max_distance;
  s.ApplyVoice(v);
  return FMOD_OK;
}

FMOD_RESULT Channel::get3DMinMaxDistance(float* min_distance, float* max_distance) {
  FIELDRUN_VOICE_CALL;
  if (min_distance) *min_distance = v.minDistance;
  if (max_distance) *max_distance = v.maxDistance;
  return FMOD_OK;
}

FMOD_RESULT Channel::setChannelGroup(ChannelGroup* group) {
  FIELDRUN_VOICE_CALL;
  // A null group moves the voice back to the master group.
  GroupImpl* g = group ? Impl(group) : s.master;
  if (g->system != &s) return FMOD_ERR_INVALID_HANDLE;
  v.group = g;
  s.ApplyVoice(v);
  return FMOD_OK;
}

FMOD_RESULT Channel::getChannelGroup(ChannelGroup** group) {
  if (!group) return FMOD_ERR_INVALID_PARAM;
  FIELDRUN_VOICE_CALL;
  *group = v.group;
  return FMOD_OK;
}

FMOD_RESULT Channel::getCurrentSound(Sound** sound) {
  if (!sound) return FMOD_ERR_INVALID_PARAM;
  FIELDRUN_VOICE_CALL;
  *sound = v.sound;
  return FMOD_OK;
}

FMOD_RESULT Channel::getPosition(unsigned int* position, FMOD_TIMEUNIT unit) {
  if (!position) return FMOD_ERR_INVALID_PARAM;
  FIELDRUN_VOICE_CALL;
  const uint32_t frames = s.VoicePosition(v);
  switch (unit) {
    case FMOD_TIMEUNIT_PCM: *position = frames; return FMOD_OK;
    case FMOD_TIMEUNIT_PCMBYTES: *position = frames * v.sound->frameBytes; return FMOD_OK;
    case FMOD_TIMEUNIT_MS:
      *position = static_cast<unsigned int>(uint64_t{frames} * 1000u / static_cast<uint64_t>(v.sound->rate));
      return FMOD_OK;
    default: return FMOD_ERR_INVALID_PARAM;
  }
}

FMOD_RESULT Channel::getIndex(int* index) {
  if (!index) return FMOD_ERR_INVALID_PARAM;
  *index = Impl(this)->index;
  return FMOD_OK;
}

#undef FIELDRUN_VOICE_CALL

// Voices and child groups move to the master group and attached DSPs are detached before the
// delete, so no pointer to the group remains in the system's lists. The master group itself cannot
// be released.
FMOD_RESULT ChannelGroup::release() {
  GroupImpl* g = Impl(this);
  SystemImpl& s = *g->system;
  Scope scope(s);
  if (g == s.master) return FMOD_ERR_UNSUPPORTED;
  for (VoiceImpl* voice : s.voices) {
    if (voice->group == g) voice->group = s.master;
  }
  for (GroupImpl* child : s.groups) {
    if (child->parent == g) child->parent = s.master;
  }
  for (DSPImpl* dsp : s.dsps) {
    if (dsp->group == g) dsp->group = nullptr;
  }
  s.groups.erase(std::remove(s.groups.begin(), s.groups.end(), g), s.groups.end());
  delete g;
  // The moved voices no longer inherit this group's volume, pitch, mute or pause, so their sources
  // have to be updated.
  s.ApplyGroup(s.master);
  return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getSystemObject(System** system) {
  if (!system) return FMOD_ERR_INVALID_PARAM;
  *system = Impl(this)->system;
  return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getName(char* name, int name_length) {
  GroupImpl& g = *Impl(this);
  Scope scope(*g.system);
  CopyText(g.name, name, name_length);
  return FMOD_OK;
}

FMOD_RESULT ChannelGroup::addGroup(ChannelGroup* group) {
  if (!group) return FMOD_ERR_INVALID_PARAM;
  GroupImpl& g = *Impl(this);
  SystemImpl& s = *g.system;
  Scope scope(s);
  GroupImpl* child = Impl(group);
  if (child->system != &s) return FMOD_ERR_INVALID_HANDLE;
  if (child == s.master) return FMOD_ERR_INVALID_PARAM;
  // Starting at this group itself also refuses adding a group to itself. With A above B, adding A
  // to B climbs from B to A and is refused; Gain and the other walks would not end on such a loop.
  for (const GroupImpl* up = &g; up; up = up->parent) {
    if (up == child) return FMOD_ERR_INVALID_PARAM;  // would make a loop
  }
  child->parent = &g;
  s.ApplyGroup(child);
  return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getParentGroup(ChannelGroup** group) {
  if (!group) return FMOD_ERR_INVALID_PARAM;
  GroupImpl& g = *Impl(this);
  Scope scope(*g.system);
  *group = g.parent;
  return FMOD_OK;
}

// Stores a field and reapplies each sounding voice at or below the group. The value is expanded
// inside the function, so it can use the caller's parameter but must not use the names g or scope
// for something else.
#define FIELDRUN_GROUP_SET(field, value)  \
  GroupImpl& g = *Impl(this);             \
  Scope scope(*g.system);                 \
  g.field = value;                        \
  g.system->ApplyGroup(&g);               \
  return FMOD_OK

#define FIELDRUN_GROUP_GET(field, out)      \
  if (!(out)) return FMOD_ERR_INVALID_PARAM; \
  GroupImpl& g = *Impl(this);               \
  Scope scope(*g.system);                   \
  *(out) = g.field;                         \
  return FMOD_OK

FMOD_RESULT ChannelGroup::setVolume(float volume) {
  if (!std::isfinite(volume)) return FMOD_ERR_INVALID_PARAM;
  FIELDRUN_GROUP_SET(volume, std::clamp(volume, 0.0f, 1.0f));
}
FMOD_RESULT ChannelGroup::getVolume(float* volume) { FIELDRUN_GROUP_GET(volume, volume); }
FMOD_RESULT ChannelGroup::setPitch(float pitch) {
  if (!std::isfinite(pitch)) return FMOD_ERR_INVALID_PARAM;
  FIELDRUN_GROUP_SET(pitch, std::clamp(pitch, 0.01f, kMaxPitch));
}
FMOD_RESULT ChannelGroup::getPitch(float* pitch) { FIELDRUN_GROUP_GET(pitch, pitch); }
FMOD_RESULT ChannelGroup::setPaused(bool paused) { FIELDRUN_GROUP_SET(paused, paused); }
FMOD_RESULT ChannelGroup::getPaused(bool* paused) { FIELDRUN_GROUP_GET(paused, paused); }
FMOD_RESULT ChannelGroup::setMute(bool mute) { FIELDRUN_GROUP_SET(mute, mute); }
FMOD_RESULT ChannelGroup::getMute(bool* mute) { FIELDRUN_GROUP_GET(mute, mute); }

#undef FIELDRUN_GROUP_SET
#undef FIELDRUN_GROUP_GET

FMOD_RESULT ChannelGroup::stop() {
  GroupImpl& g = *Impl(this);
  SystemImpl& s = *g.system;
  Scope scope(s);
  for (VoiceImpl* voice : s.voices) {
    // FreeVoice also puts the voice back in the master group, so a channel played again has to be
    // assigned to this group anew.
    if (voice->sound && voice->group == &g) s.FreeVoice(*voice);
  }
  return FMOD_OK;
}

// Counts only voices placed directly in this group, not those of its child groups.
FMOD_RESULT ChannelGroup::getNumChannels(int* count) {
  if (!count) return FMOD_ERR_INVALID_PARAM;
  GroupImpl& g = *Impl(this);
  SystemImpl& s = *g.system;
  Scope scope(s);
  s.ServiceVoices();
  int n = 0;
  for (const VoiceImpl* voice : s.voices) n += (voice->sound && voice->group == &g) ? 1 : 0;
  *count = n;
  return FMOD_OK;
}

FMOD_RESULT ChannelGroup::getChannel(int index, Channel** channel) {
  if (!channel || index < 0) return FMOD_ERR_INVALID_PARAM;
  GroupImpl& g = *Impl(this);
  SystemImpl& s = *g.system;
  Scope scope(s);
  s.ServiceVoices();
  int n = 0;
  for (VoiceImpl* voice : s.voices) {
    // The counter rises only for matching voices, because && stops earlier for the others. With
    // matches in slots 2 and 5, index 1 gives slot 5; indices shift as voices end.
    if (voice->sound && voice->group == &g && n++ == index) {
      *channel = voice;
      return FMOD_OK;
    }
  }
  return FMOD_ERR_INVALID_PARAM;
}

// A DSP holds a single group pointer, so adding it to a second group takes it away from the first.
// No connection object is made, and the caller gets null for it.
FMOD_RESULT ChannelGroup::addDSP(DSP* dsp, DSPConnection** connection) {
  if (!dsp) return FMOD_ERR_INVALID_PARAM;
  GroupImpl& g = *Impl(this);
  Scope scope(*g.system);
  DSPImpl* d = Impl(dsp);
  if (d->system != g.system) return FMOD_ERR_INVALID_HANDLE;
  d->group = &g;
  if (connection) *connection = nullptr;
  return FMOD_OK;
}

FMOD_RESULT DSP::release() {
  DSPImpl* d = Impl(this);
  SystemImpl& s = *d->system;
  Scope scope(s);
  s.dsps.erase(std::remove(s.dsps.begin(), s.dsps.end(), d), s.dsps.end());
  delete d;
  return FMOD_OK;
}

FMOD_RESULT DSP::getSystemObject(System** system) {
  if (!system) return FMOD_ERR_INVALID_PARAM;
  *system = Impl(this)->system;
  return FMOD_OK;
}

FMOD_RESULT DSP::getType(FMOD_DSP_TYPE* type) {
  if (!type) return FMOD_ERR_INVALID_PARAM;
  *type = Impl(this)->type;
  return FMOD_OK;
}

FMOD_RESULT DSP::getNumParameters(int* count) {
  if (!count) return FMOD_ERR_INVALID_PARAM;
  *count = 4;
  return FMOD_OK;
}

namespace {
struct ParameterRange {
  float low, high;
};
// Limits for each parameter index, both ends included. Their number must match the 4 used in
// getNumParameters, setParameter and getParameter.
constexpr ParameterRange kCompressorRanges[4] = {{-60.0f, 0.0f}, {10.0f, 200.0f}, {20.0f, 1000.0f}, {0.0f, 30.0f}};
}  // namespace

FMOD_RESULT DSP::setParameter(int index, float value) {
  if (index < 0 || index >= 4) return FMOD_ERR_INVALID_PARAM;
  const ParameterRange range = kCompressorRanges[index];
  // Values out of range are refused, not clamped: index 1 takes 10 to 200, so 5 is an error and
  // the old value stays. The negated form also refuses NaN.
  if (!(value >= range.low && value <= range.high)) return FMOD_ERR_INVALID_PARAM;
  DSPImpl& d = *Impl(this);
  Scope scope(*d.system);
  d.parameters[static_cast<size_t>(index)] = value;
  return FMOD_OK;
}

FMOD_RESULT DSP::getParameter(int index, float* value, char* text, int text_length) {
  if (index < 0 || index >= 4) return FMOD_ERR_INVALID_PARAM;
  DSPImpl& d = *Impl(this);
  Scope scope(*d.system);
  const float v = d.parameters[static_cast<size_t>(index)];
  if (value) *value = v;
  if (text && text_length > 0) std::snprintf(text, static_cast<size_t>(text_length), "%.2f", static_cast<double>(v));
  return FMOD_OK;
}

// Only detaches the DSP from its group. It stays in the system's list with its parameters and can
// be added again until release deletes it.
FMOD_RESULT DSP::remove() {
  DSPImpl& d = *Impl(this);
  Scope scope(*d.system);
  d.group = nullptr;
  return FMOD_OK;
}

}  // namespace FMOD
