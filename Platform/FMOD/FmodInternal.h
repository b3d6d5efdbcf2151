#pragma once
// The layer's inner state behind the FMOD classes; only the layer's own sources include it.
// Each public class is the base of one record here (System of SystemImpl, and so on); objects
// handed to a call of another object must belong to the same system.
// Rules: every member is touched under its system's lock (SystemImpl::mutex), with the system's
// OpenAL context current on the thread (Scope).
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/FMOD/Fmod.h"
#include "platform/FMOD/FmodEvent.h"
#include "platform/FMOD/FmodLayer.h"
#include "platform/FMOD/FmodMemory.h"

namespace platform::fmod::detail {

// Every failure that matters to the user (a bad file, a device that will not open) is one record.
void LogError(std::string_view where, std::string_view text);
void LogOnce(std::string_view key, std::string_view where, std::string_view text);

// OpenAL Soft's extension entry points, looked up once (1.19's header declares them only for
// programs that ask for the prototypes).
struct AlcExtensions {
  // EFX, for the reverb of the mix (null when the library has none).
  void(AL_APIENTRY* genEffects)(ALsizei, ALuint*) = nullptr;
  void(AL_APIENTRY* deleteEffects)(ALsizei, const ALuint*) = nullptr;
  void(AL_APIENTRY* effecti)(ALuint, ALenum, ALint) = nullptr;
  void(AL_APIENTRY* effectf)(ALuint, ALenum, ALfloat) = nullptr;
  void(AL_APIENTRY* genAuxiliaryEffectSlots)(ALsizei, ALuint*) = nullptr;
  void(AL_APIENTRY* deleteAuxiliaryEffectSlots)(ALsizei, const ALuint*) = nullptr;
  void(AL_APIENTRY* auxiliaryEffectSloti)(ALuint, ALenum, ALint) = nullptr;
  bool Efx() const {
    return genEffects && deleteEffects && effecti && effectf && genAuxiliaryEffectSlots && deleteAuxiliaryEffectSlots &&
           auxiliaryEffectSloti;
  }
  ALCdevice*(ALC_APIENTRY* loopbackOpenDevice)(const ALCchar*) = nullptr;
  ALCboolean(ALC_APIENTRY* isRenderFormatSupported)(ALCdevice*, ALCsizei, ALCenum, ALCenum) = nullptr;
  void(ALC_APIENTRY* renderSamples)(ALCdevice*, ALCvoid*, ALCsizei) = nullptr;
  ALCboolean(ALC_APIENTRY* setThreadContext)(ALCcontext*) = nullptr;
  ALCcontext*(ALC_APIENTRY* getThreadContext)() = nullptr;
  void(ALC_APIENTRY* getInteger64v)(ALCdevice*, ALCenum, ALsizei, ALCint64SOFT*) = nullptr;  // the device clock
};
const AlcExtensions& Alc();

// A draw of the installed random source (0 to 32767); 0 and one record without one.
int DrawRandom();

// Relative paths below a folder: true with `path` rewritten with "/" separators; false with the
// reason for an empty, absolute or leaving path.
bool NormaliseRelativePath(std::string& path, std::string& error);
// Reads a sound file through the installed reader (or the default one).
bool ReadSoundFile(std::string_view name, Vector<uint8_t>& bytes, std::string& error);

inline constexpr int kStreamBuffers = 4;
inline constexpr uint32_t kStreamChunkFrames = 2048;
// A user sound is streamed in chunks of a twentieth of a second (256 to kStreamChunkFrames
// frames): the program writes into it shortly ahead of the play position (a voice stream), and
// what is queued already plays as it was, so its queue may reach only so far ahead.
inline uint32_t UserChunkFrames(int rate) {
  const uint32_t frames = rate > 0 ? static_cast<uint32_t>(rate) / 20u : kStreamChunkFrames;
  return frames < 256u ? 256u : (frames > kStreamChunkFrames ? kStreamChunkFrames : frames);
}
// Frames rendered between two refills of the streams: at most a quarter of a stream buffer is
// played in between, whatever the rates and pitch.
inline constexpr uint32_t kRenderChunkFrames = 256;
inline constexpr float kMaxPitch = 4.0f;
inline constexpr int kMaxSoftwareChannels = 255;
inline constexpr int kMaxListeners = 4;

struct SystemImpl;
struct GroupImpl;
struct VorbisDecoder;

enum class SoundKind { Sample, User, Vorbis };

struct SoundImpl final : FMOD::Sound, Allocated {
  SystemImpl* system = nullptr;
  SoundKind kind = SoundKind::Sample;
  FMOD_MODE mode = 0;
  FMOD_SOUND_TYPE type = FMOD_SOUND_TYPE_UNKNOWN;
  int channels = 1, bits = 16, rate = 48000;
  uint32_t frames = 0;
  uint32_t frameBytes = 2;
  ALuint buffer = 0;     // a sample's whole data
  Vector<uint8_t> data;  // a user sound's bytes, or an Ogg Vorbis file
  bool locked = false;
  void* lockPtr1 = nullptr;
  void* lockPtr2 = nullptr;
  unsigned int lockLen1 = 0, lockLen2 = 0;
  float minDistance = 1.0f, maxDistance = 10000.0f;
  ALenum Format() const;
};

struct QueuedChunk {
  ALuint buffer = 0;
  uint32_t start = 0;  // first frame of the sound in the buffer
  uint32_t frames = 0;
};

struct VoiceImpl final : FMOD::Channel, Allocated {
  SystemImpl* system = nullptr;
  int index = 0;
  ALuint source = 0;
  SoundImpl* sound = nullptr;  // null while the voice is free
  GroupImpl* group = nullptr;
  FMOD_MODE mode = FMOD_2D;
  float volume = 1.0f, frequency = 48000.0f;
  bool paused = false, mute = false;
  FMOD_VECTOR position, velocity;
  float minDistance = 1.0f, maxDistance = 10000.0f;
  float rolloff = 1.0f;  // a factor on the system's roll-off scale (the event system's events)
  bool started = false;  // handed to OpenAL to play at least once
  uint64_t serial = 0;   // when it was handed out: the oldest playing voice is taken first
  // Streams (user sounds and Ogg Vorbis): buffers queued on the source, oldest first.
  bool streaming = false;
  std::array<ALuint, kStreamBuffers> buffers{};  // all of the voice's stream buffers
  std::array<QueuedChunk, kStreamBuffers> queue{};  // a ring from queueHead, queued long
  int queueHead = 0, queued = 0;
  std::array<ALuint, kStreamBuffers> spare{};  // buffers not queued
  int spareCount = 0;
  uint32_t readFrame = 0;  // next frame of the sound to queue
  bool ended = false;      // nothing more to queue
  VorbisDecoder* vorbis = nullptr;
  bool loops() const { return sound && (sound->mode & FMOD_LOOP_NORMAL) != 0; }
};

struct DSPImpl;

struct GroupImpl final : FMOD::ChannelGroup, Allocated {
  SystemImpl* system = nullptr;
  std::string name;
  GroupImpl* parent = nullptr;
  float volume = 1.0f, pitch = 1.0f;
  bool paused = false, mute = false;
  // Effective values down the parent chain.
  float Gain() const;
  float Pitch() const;
  bool Paused() const;
  bool Muted() const;
};

struct DSPImpl final : FMOD::DSP, Allocated {
  SystemImpl* system = nullptr;
  FMOD_DSP_TYPE type = FMOD_DSP_TYPE_COMPRESSOR;
  std::array<float, 4> parameters{0.0f, 50.0f, 50.0f, 0.0f};
  GroupImpl* group = nullptr;
};

struct ListenerState {
  FMOD_VECTOR position, velocity;
  FMOD_VECTOR forward{0, 0, 1};
  FMOD_VECTOR up{0, 1, 0};
};

struct SpeakerState {
  float x = 0, y = 0;
  bool active = false;
};

// One record driver: an ALC capture device, or the clock-driven one.
struct RecordState {
  std::string deviceName;       // empty: the clock-driven driver
  ALCdevice* capture = nullptr;
  SoundImpl* sound = nullptr;   // null while not recording
  bool loop = false;
  uint32_t position = 0;        // frames
  uint64_t startMicros = 0;
  uint64_t framesProduced = 0;  // clock-driven: frames written since the start
  Vector<uint8_t> injected;     // clock-driven: samples still to write
  size_t injectedRead = 0;
};

struct CaptureFile;

struct SystemImpl final : FMOD::System, Allocated {
  SystemImpl();
  ~SystemImpl();

  std::recursive_mutex mutex;
  bool initialized = false;
  bool loopback = false;      // taken from the layer's setting at creation
  bool simulated = false;     // the drivers are the layer's simulated ones (mixed by loopback)
  Vector<platform::fmod::SimulatedDriver> simulatedDrivers;
  std::string capturePath;    // the sound capture's file, empty for none
  FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_AUTODETECT;
  int driver = 0;
  FMOD_SPEAKERMODE speakerMode = FMOD_SPEAKERMODE_STEREO;
  unsigned int dspLength = 1024;
  int dspCount = 4;
  int softwareChannels = 32;
  int mixRate = 48000;
  int maxChannels = 0;
  FMOD_INITFLAGS initFlags = 0;
  float dopplerScale = 1.0f, distanceFactor = 1.0f, rolloffScale = 1.0f;
  int listenerCount = 1;
  std::array<ListenerState, kMaxListeners> listeners{};
  std::array<SpeakerState, FMOD_SPEAKER_COUNT> speakers{};

  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  bool deviceIsLoopback = false;
  bool deviceClock = false;  // a playback device that tells the time it has mixed
  bool renderOnUpdate = false;  // the no-sound output and the capture mix on update
  int deviceRate = 48000;
  int outputChannels = 2;

  Vector<VoiceImpl*> voices;
  GroupImpl* master = nullptr;
  Vector<GroupImpl*> groups;  // created groups, not the master
  Vector<SoundImpl*> sounds;
  Vector<DSPImpl*> dsps;
  Vector<RecordState*> records;
  bool recordsProbed = false;
  uint64_t serial = 0;

  // Update rendering: frames owed since the render clock started.
  uint64_t renderStartMicros = 0;
  uint64_t framesRendered = 0;
  uint64_t framesMixed = 0;  // every frame the loopback device rendered since init
  CaptureFile* capture = nullptr;
  Vector<float> renderScratch;
  Vector<uint8_t> streamScratch;

  // Figures since the last getCPUUsage.
  uint64_t figuresSinceMicros = 0;
  uint64_t mixMicros = 0, streamMicros = 0, updateMicros = 0;

  // The reverb of the mix: one auxiliary slot every voice sends to while it is on.
  ALuint reverbSlot = 0, reverbEffect = 0;
  bool reverbOn = false;

  // Told when a sound is released, before it goes (the event system over this system).
  void (*soundReleased)(void* owner, SoundImpl* sound) = nullptr;
  void* soundOwner = nullptr;

  // The one-shot wave player's sound on this system.
  SoundImpl* waveSound = nullptr;
  VoiceImpl* waveVoice = nullptr;
  uint64_t waveSerial = 0;

  // The voices: OpenAL state from ours, stream refills, ends.
  void ApplyVoice(VoiceImpl& voice);
  void ApplyGroup(const GroupImpl* group);
  void ServiceVoices();
  bool ServiceStream(VoiceImpl& voice);
  uint32_t FillBuffer(VoiceImpl& voice, ALuint buffer, uint32_t& start);
  void FreeVoice(VoiceImpl& voice);
  void StopSound(const SoundImpl* sound);
  FMOD_RESULT StartVoice(VoiceImpl& voice, SoundImpl& sound, bool paused);
  uint32_t VoicePosition(VoiceImpl& voice);
  // Moves a voice to a frame of its sound (samples and user sounds; Ogg streams stay at theirs).
  void SeekVoice(VoiceImpl& voice, uint32_t frame);
  // Sets the reverb of the mix (EFX); false when the library has no EFX or refuses the values.
  bool SetReverb(const FMOD_REVERB_PROPERTIES& properties);
  void ApplyListener();
  // Renders frames of the loopback device in chunks, refilling streams between them.
  void Render(float* out, uint32_t frames);
  void RenderOwed();
  void AdvanceRecords();
  void ReleaseObjects();
  FMOD_RESULT ProbeRecordDrivers();
};

// Locks a system and makes its OpenAL context current on this thread for the scope.
class Scope {
 public:
  explicit Scope(SystemImpl& system);
  ~Scope();
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

 private:
  std::unique_lock<std::recursive_mutex> m_lock;
  ALCcontext* m_previous = nullptr;
  bool m_switched = false;
};

// The public pointers' records; null for null.
inline SystemImpl* Impl(FMOD::System* p) { return static_cast<SystemImpl*>(p); }
inline SoundImpl* Impl(FMOD::Sound* p) { return static_cast<SoundImpl*>(p); }
inline VoiceImpl* Impl(FMOD::Channel* p) { return static_cast<VoiceImpl*>(p); }
inline GroupImpl* Impl(FMOD::ChannelGroup* p) { return static_cast<GroupImpl*>(p); }
inline DSPImpl* Impl(FMOD::DSP* p) { return static_cast<DSPImpl*>(p); }

// The layer's clock in microseconds (the injectable monotonic clock).
uint64_t NowMicros();

// The system the wave player plays on: the most recently initialized one with output. Called
// without the system's lock held.
void SetWaveSystem(SystemImpl* system, bool on);

// The sound capture: 16-bit stereo samples appended to a file that is renamed into place when
// it is closed.
CaptureFile* OpenCapture(const std::string& path, int rate, int channels);
void WriteCapture(CaptureFile* file, const float* samples, size_t count);
void CloseCapture(CaptureFile* file);
// The capture path the layer's setting holds now (empty: none).
std::string CaptureSetting();

}  // namespace platform::fmod::detail
