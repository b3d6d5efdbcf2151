#pragma once
// The low-level sound system the sound layer plays through: our own classes in the shape of the
// calls the sound system makes (System, Sound, Channel, ChannelGroup, DSP), mixed by OpenAL Soft.
// The layer's own settings (the loopback driver, the sound capture, the file reader, the log)
// are in platform/FMOD/FmodLayer.h; the event system over this one in platform/FMOD/FmodEvent.h.
//
// Rules:
// - Every call answers an FMOD_RESULT: FMOD_OK (0) or an error code; output pointers are written
//   only on success (null outputs are allowed and skipped).
// - Objects are made by the system (System_Create, createSound, createChannelGroup,
//   createDSPByType) and given back with their release; a channel names one voice of the mix and
//   stays valid as long as its system: once its sound has ended the voice answers
//   FMOD_ERR_INVALID_HANDLE until it is handed out again.
// - Any thread: each system serialises its calls (and those of its sounds, channels, groups and
//   DSPs) under its own recursive lock.
// - Memory of the layer comes through FMOD_Memory_Initialize's hooks (the run-time heap without
//   them); OpenAL Soft's own memory does not.
#include <cstdint>

namespace FMOD {
class System;
class Sound;
class Channel;
class ChannelGroup;
class DSP;
class DSPConnection;
}  // namespace FMOD

enum FMOD_RESULT : int32_t {
  FMOD_OK = 0,
  FMOD_ERR_INVALID_PARAM = 1,      // an argument out of its range, or a null that may not be
  FMOD_ERR_INVALID_HANDLE = 2,     // a channel whose sound has ended, a released or foreign object
  FMOD_ERR_UNINITIALIZED = 3,      // the call needs System::init first
  FMOD_ERR_INITIALIZED = 4,        // the call is only allowed before System::init
  FMOD_ERR_OUTPUT = 5,             // the output device could not be opened or used
  FMOD_ERR_MEMORY = 6,             // an allocation failed
  FMOD_ERR_FILE_NOT_FOUND = 7,     // the file could not be read
  FMOD_ERR_FORMAT = 8,             // the bytes are not a sound file the layer reads
  FMOD_ERR_UNSUPPORTED = 9,        // the call or mode is not offered for this object
  FMOD_ERR_NOT_LOCKED = 10,        // unlock without a lock, or a second lock
  FMOD_ERR_RECORD = 11,            // recording could not be started or read
  FMOD_ERR_CHANNEL_ALLOC = 12,     // no voice is free and none may be taken
  FMOD_ERR_OUTPUT_SPEAKERMODE = 57,  // the speaker mode cannot be opened on the output
  FMOD_ERR_EVENT_KEEP = 82,        // an event callback's answer that keeps its event
};

// Output kinds: the device chosen by setDriver, or none (the mix is made and thrown away).
enum FMOD_OUTPUTTYPE : int32_t {
  FMOD_OUTPUTTYPE_AUTODETECT = 0,
  FMOD_OUTPUTTYPE_NOSOUND = 1,
};

enum FMOD_SPEAKERMODE : int32_t {
  FMOD_SPEAKERMODE_RAW = 0,
  FMOD_SPEAKERMODE_MONO = 1,
  FMOD_SPEAKERMODE_STEREO = 2,
  FMOD_SPEAKERMODE_QUAD = 3,
  FMOD_SPEAKERMODE_SURROUND = 4,
  FMOD_SPEAKERMODE_5POINT1 = 5,
  FMOD_SPEAKERMODE_7POINT1 = 6,
  FMOD_SPEAKERMODE_PROLOGIC = 7,
  FMOD_SPEAKERMODE_COUNT = 8,
};

enum FMOD_SPEAKER : int32_t {
  FMOD_SPEAKER_FRONT_LEFT = 0,
  FMOD_SPEAKER_FRONT_RIGHT = 1,
  FMOD_SPEAKER_FRONT_CENTER = 2,
  FMOD_SPEAKER_LOW_FREQUENCY = 3,
  FMOD_SPEAKER_BACK_LEFT = 4,
  FMOD_SPEAKER_BACK_RIGHT = 5,
  FMOD_SPEAKER_SIDE_LEFT = 6,
  FMOD_SPEAKER_SIDE_RIGHT = 7,
  FMOD_SPEAKER_COUNT = 8,
};

// Driver capabilities (getDriverCaps).
using FMOD_CAPS = uint32_t;
inline constexpr FMOD_CAPS FMOD_CAPS_NONE = 0;
inline constexpr FMOD_CAPS FMOD_CAPS_HARDWARE = 0x1;
inline constexpr FMOD_CAPS FMOD_CAPS_HARDWARE_EMULATED = 0x2;  // mixed in software on the host

// System::init flags; the layer keeps them and acts on none.
using FMOD_INITFLAGS = uint32_t;
inline constexpr FMOD_INITFLAGS FMOD_INIT_NORMAL = 0;
inline constexpr FMOD_INITFLAGS FMOD_INIT_ENABLE_PROFILE = 0x20;
inline constexpr FMOD_INITFLAGS FMOD_INIT_VOL0_BECOMES_VIRTUAL = 0x80;

// Sound modes (createSound): bits that may be combined.
using FMOD_MODE = uint32_t;
inline constexpr FMOD_MODE FMOD_DEFAULT = 0x0;
inline constexpr FMOD_MODE FMOD_LOOP_OFF = 0x1;
inline constexpr FMOD_MODE FMOD_LOOP_NORMAL = 0x2;
inline constexpr FMOD_MODE FMOD_2D = 0x8;
inline constexpr FMOD_MODE FMOD_3D = 0x10;
inline constexpr FMOD_MODE FMOD_HARDWARE = 0x20;
inline constexpr FMOD_MODE FMOD_SOFTWARE = 0x40;
inline constexpr FMOD_MODE FMOD_CREATESTREAM = 0x80;
inline constexpr FMOD_MODE FMOD_CREATESAMPLE = 0x100;
inline constexpr FMOD_MODE FMOD_OPENUSER = 0x200;     // an empty sound the program fills (lock)
inline constexpr FMOD_MODE FMOD_OPENMEMORY = 0x800;   // the name is the file's bytes (exinfo length)

enum FMOD_SOUND_FORMAT : int32_t {
  FMOD_SOUND_FORMAT_NONE = 0,
  FMOD_SOUND_FORMAT_PCM8 = 1,   // unsigned 8-bit samples, as WAV files keep them
  FMOD_SOUND_FORMAT_PCM16 = 2,  // signed 16-bit little-endian samples
  FMOD_SOUND_FORMAT_PCM24 = 3,
  FMOD_SOUND_FORMAT_PCM32 = 4,
  FMOD_SOUND_FORMAT_PCMFLOAT = 5,
};

enum FMOD_SOUND_TYPE : int32_t {
  FMOD_SOUND_TYPE_UNKNOWN = 0,
  FMOD_SOUND_TYPE_USER = 1,
  FMOD_SOUND_TYPE_WAV = 2,
  FMOD_SOUND_TYPE_OGGVORBIS = 3,
};

using FMOD_TIMEUNIT = uint32_t;
inline constexpr FMOD_TIMEUNIT FMOD_TIMEUNIT_MS = 0x1;
inline constexpr FMOD_TIMEUNIT FMOD_TIMEUNIT_PCM = 0x2;       // sample frames
inline constexpr FMOD_TIMEUNIT FMOD_TIMEUNIT_PCMBYTES = 0x4;  // bytes of the sound's own format

enum FMOD_CHANNELINDEX : int32_t {
  FMOD_CHANNEL_FREE = -1,   // any free voice, else the oldest playing one
  FMOD_CHANNEL_REUSE = -2,  // the voice *channel names, when it is one of this system
};

enum FMOD_DSP_TYPE : int32_t {
  FMOD_DSP_TYPE_UNKNOWN = 0,
  FMOD_DSP_TYPE_COMPRESSOR = 1,
};

// The compressor's parameters by index: threshold (dB, -60 to 0, default 0), attack (ms, 10 to
// 200, default 50), release (ms, 20 to 1000, default 50), gain make-up (dB, 0 to 30, default 0).
enum FMOD_DSP_COMPRESSOR : int32_t {
  FMOD_DSP_COMPRESSOR_THRESHOLD = 0,
  FMOD_DSP_COMPRESSOR_ATTACK = 1,
  FMOD_DSP_COMPRESSOR_RELEASE = 2,
  FMOD_DSP_COMPRESSOR_GAINMAKEUP = 3,
};

using FMOD_MEMORY_TYPE = uint32_t;
inline constexpr FMOD_MEMORY_TYPE FMOD_MEMORY_NORMAL = 0x0;
inline constexpr FMOD_MEMORY_TYPE FMOD_MEMORY_ALL = 0xFFFFFFFF;

using FMOD_MEMORY_ALLOCCALLBACK = void* (*)(unsigned int size, FMOD_MEMORY_TYPE type);
using FMOD_MEMORY_REALLOCCALLBACK = void* (*)(void* block, unsigned int size, FMOD_MEMORY_TYPE type);
using FMOD_MEMORY_FREECALLBACK = void (*)(void* block, FMOD_MEMORY_TYPE type);

// x to the right, y up, z to the front (left-handed), in the distance units of set3DSettings.
struct FMOD_VECTOR {
  float x = 0, y = 0, z = 0;
};

// Further information for createSound; cbsize must be the size of this record. For FMOD_OPENUSER:
// numchannels (1 or 2), defaultfrequency (8000 to 96000), format (PCM8 or PCM16) and length in
// bytes (whole frames). For FMOD_OPENMEMORY: length is the byte count of the file in memory.
struct FMOD_CREATESOUNDEXINFO {
  int32_t cbsize = 0;
  uint32_t length = 0;
  int32_t numchannels = 0;
  int32_t defaultfrequency = 0;
  FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT_NONE;
};

// The version System::getVersion reports.
inline constexpr unsigned int FMOD_VERSION = 0x00042401;

// The layer's memory comes through these hooks from now on. The pool is not offered (a non-null
// pool answers FMOD_ERR_UNSUPPORTED); the three hooks are given together or not at all. Only
// while no system exists (else FMOD_ERR_INITIALIZED).
FMOD_RESULT FMOD_Memory_Initialize(void* pool, int pool_length, FMOD_MEMORY_ALLOCCALLBACK allocate,
                                   FMOD_MEMORY_REALLOCCALLBACK reallocate, FMOD_MEMORY_FREECALLBACK release,
                                   FMOD_MEMORY_TYPE types = FMOD_MEMORY_ALL);
// The bytes the layer holds now and the most it has held since start (or since the last
// FMOD_Memory_Initialize).
FMOD_RESULT FMOD_Memory_GetStats(int* current, int* maximum);

namespace FMOD {

// A new system, not initialized.
FMOD_RESULT System_Create(System** system);

class System {
 public:
  FMOD_RESULT release();
  FMOD_RESULT getVersion(unsigned int* version);

  // Output and driver choice, before init.
  FMOD_RESULT setOutput(FMOD_OUTPUTTYPE output);
  FMOD_RESULT getOutput(FMOD_OUTPUTTYPE* output);
  FMOD_RESULT getNumDrivers(int* count);
  FMOD_RESULT getDriverInfo(int driver, char* name, int name_length);
  FMOD_RESULT setDriver(int driver);
  FMOD_RESULT getDriver(int* driver);
  FMOD_RESULT getDriverCaps(int driver, FMOD_CAPS* caps, int* min_frequency, int* max_frequency,
                            FMOD_SPEAKERMODE* speaker_mode);
  FMOD_RESULT setSpeakerMode(FMOD_SPEAKERMODE mode);
  FMOD_RESULT getSpeakerMode(FMOD_SPEAKERMODE* mode);
  FMOD_RESULT setDSPBufferSize(unsigned int length, int count);
  FMOD_RESULT getDSPBufferSize(unsigned int* length, int* count);
  FMOD_RESULT setSoftwareChannels(int count);
  FMOD_RESULT getSoftwareChannels(int* count);
  // Only the mix rate (8000 to 96000) is chosen here; the mix is float, its channels follow the
  // speaker mode.
  FMOD_RESULT setSoftwareFormat(int sample_rate, FMOD_SOUND_FORMAT format, int output_channels,
                                int max_input_channels, int resampler);
  FMOD_RESULT getSoftwareFormat(int* sample_rate, FMOD_SOUND_FORMAT* format, int* output_channels,
                                int* max_input_channels, int* resampler, int* bits);

  // Opens the output. FMOD_ERR_OUTPUT_SPEAKERMODE when the chosen speaker mode cannot be opened
  // there (the system stays closed and may be given another mode).
  FMOD_RESULT init(int max_channels, FMOD_INITFLAGS flags, void* extra_driver_data);
  FMOD_RESULT close();
  // Once a frame: refills streams, frees voices whose sounds ended, moves recordings on, and
  // renders the mix of the no-sound output or of the sound capture.
  FMOD_RESULT update();

  FMOD_RESULT set3DSpeakerPosition(FMOD_SPEAKER speaker, float x, float y, bool active);
  FMOD_RESULT get3DSpeakerPosition(FMOD_SPEAKER speaker, float* x, float* y, bool* active);
  // Doppler scale (0 to 10), distance units per metre (above 0) and roll-off scale (0 to 10).
  FMOD_RESULT set3DSettings(float doppler_scale, float distance_factor, float rolloff_scale);
  FMOD_RESULT get3DSettings(float* doppler_scale, float* distance_factor, float* rolloff_scale);
  // 1 to 4 listeners; listener 0 is heard, the others are kept.
  FMOD_RESULT set3DNumListeners(int count);
  FMOD_RESULT get3DNumListeners(int* count);
  FMOD_RESULT set3DListenerAttributes(int listener, const FMOD_VECTOR* position, const FMOD_VECTOR* velocity,
                                      const FMOD_VECTOR* forward, const FMOD_VECTOR* up);
  FMOD_RESULT get3DListenerAttributes(int listener, FMOD_VECTOR* position, FMOD_VECTOR* velocity,
                                      FMOD_VECTOR* forward, FMOD_VECTOR* up);

  // Figures: per cent of real time spent mixing, streaming, updating and in all.
  FMOD_RESULT getCPUUsage(float* dsp, float* stream, float* update, float* total);
  FMOD_RESULT getChannelsPlaying(int* playing);

  // A sound from a file (WAV PCM 8/16-bit or Ogg Vorbis, read through the layer's file reader),
  // from bytes in memory (FMOD_OPENMEMORY) or empty for the program (FMOD_OPENUSER).
  FMOD_RESULT createSound(const char* name_or_data, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* info, Sound** sound);
  FMOD_RESULT createStream(const char* name_or_data, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* info, Sound** sound);
  FMOD_RESULT playSound(FMOD_CHANNELINDEX index, Sound* sound, bool paused, Channel** channel);
  FMOD_RESULT getChannel(int index, Channel** channel);
  FMOD_RESULT createChannelGroup(const char* name, ChannelGroup** group);
  FMOD_RESULT getMasterChannelGroup(ChannelGroup** group);
  FMOD_RESULT createDSPByType(FMOD_DSP_TYPE type, DSP** dsp);

  // Recording into a user sound, from an ALC capture device when one opens, else from a record
  // driver whose position moves with the layer's clock over silence (or injected samples).
  FMOD_RESULT getRecordNumDrivers(int* count);
  FMOD_RESULT getRecordDriverInfo(int driver, char* name, int name_length);
  FMOD_RESULT recordStart(int driver, Sound* sound, bool loop);
  FMOD_RESULT recordStop(int driver);
  FMOD_RESULT getRecordPosition(int driver, unsigned int* position);
  FMOD_RESULT isRecording(int driver, bool* recording);

 protected:
  System() = default;
  ~System() = default;
  System(const System&) = delete;
  System& operator=(const System&) = delete;
};

class Sound {
 public:
  FMOD_RESULT release();
  FMOD_RESULT getSystemObject(System** system);
  FMOD_RESULT getLength(unsigned int* length, FMOD_TIMEUNIT unit);
  FMOD_RESULT getFormat(FMOD_SOUND_TYPE* type, FMOD_SOUND_FORMAT* format, int* channels, int* bits);
  FMOD_RESULT getDefaults(float* frequency, float* volume, float* pan, int* priority);
  FMOD_RESULT setMode(FMOD_MODE mode);
  FMOD_RESULT getMode(FMOD_MODE* mode);
  FMOD_RESULT set3DMinMaxDistance(float min_distance, float max_distance);
  FMOD_RESULT get3DMinMaxDistance(float* min_distance, float* max_distance);
  // User sounds only: the bytes [offset, offset + length) of the sound's data, which may wrap
  // past its end into a second region at its start (length at most the sound's length). One lock
  // at a time; unlock with the same pointers and lengths.
  FMOD_RESULT lock(unsigned int offset, unsigned int length, void** ptr1, void** ptr2, unsigned int* len1,
                   unsigned int* len2);
  FMOD_RESULT unlock(void* ptr1, void* ptr2, unsigned int len1, unsigned int len2);

 protected:
  Sound() = default;
  ~Sound() = default;
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;
};

class Channel {
 public:
  FMOD_RESULT getSystemObject(System** system);
  FMOD_RESULT stop();
  FMOD_RESULT isPlaying(bool* playing);
  FMOD_RESULT setPaused(bool paused);
  FMOD_RESULT getPaused(bool* paused);
  FMOD_RESULT setVolume(float volume);  // 0 to 1
  FMOD_RESULT getVolume(float* volume);
  FMOD_RESULT setMute(bool mute);
  FMOD_RESULT getMute(bool* mute);
  // Playback rate in Hz (the sound's own rate plays at its pitch); 0.01 to 4 times it.
  FMOD_RESULT setFrequency(float frequency);
  FMOD_RESULT getFrequency(float* frequency);
  FMOD_RESULT setMode(FMOD_MODE mode);  // FMOD_2D or FMOD_3D
  FMOD_RESULT getMode(FMOD_MODE* mode);
  FMOD_RESULT set3DAttributes(const FMOD_VECTOR* position, const FMOD_VECTOR* velocity);
  FMOD_RESULT get3DAttributes(FMOD_VECTOR* position, FMOD_VECTOR* velocity);
  // Full level up to the minimum distance, then min / distance (inverse distance, clamped at the
  // maximum distance).
  FMOD_RESULT set3DMinMaxDistance(float min_distance, float max_distance);
  FMOD_RESULT get3DMinMaxDistance(float* min_distance, float* max_distance);
  FMOD_RESULT setChannelGroup(ChannelGroup* group);
  FMOD_RESULT getChannelGroup(ChannelGroup** group);
  FMOD_RESULT getCurrentSound(Sound** sound);
  FMOD_RESULT getPosition(unsigned int* position, FMOD_TIMEUNIT unit);
  FMOD_RESULT getIndex(int* index);

 protected:
  Channel() = default;
  ~Channel() = default;
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;
};

class ChannelGroup {
 public:
  // The master group is the system's and is not released.
  FMOD_RESULT release();
  FMOD_RESULT getSystemObject(System** system);
  FMOD_RESULT getName(char* name, int name_length);
  FMOD_RESULT addGroup(ChannelGroup* group);
  FMOD_RESULT getParentGroup(ChannelGroup** group);
  FMOD_RESULT setVolume(float volume);
  FMOD_RESULT getVolume(float* volume);
  FMOD_RESULT setPitch(float pitch);  // a factor on its voices' rates
  FMOD_RESULT getPitch(float* pitch);
  FMOD_RESULT setPaused(bool paused);
  FMOD_RESULT getPaused(bool* paused);
  FMOD_RESULT setMute(bool mute);
  FMOD_RESULT getMute(bool* mute);
  FMOD_RESULT stop();
  // Voices playing in this group (not its child groups), by index.
  FMOD_RESULT getNumChannels(int* count);
  FMOD_RESULT getChannel(int index, Channel** channel);
  // Attaches a DSP to the group's output (one group per DSP). Kept, not heard: OpenAL Soft mixes
  // no effect per group.
  FMOD_RESULT addDSP(DSP* dsp, DSPConnection** connection);

 protected:
  ChannelGroup() = default;
  ~ChannelGroup() = default;
  ChannelGroup(const ChannelGroup&) = delete;
  ChannelGroup& operator=(const ChannelGroup&) = delete;
};

class DSP {
 public:
  // Detaches it from its group and frees it.
  FMOD_RESULT release();
  FMOD_RESULT getSystemObject(System** system);
  FMOD_RESULT getType(FMOD_DSP_TYPE* type);
  FMOD_RESULT getNumParameters(int* count);
  FMOD_RESULT setParameter(int index, float value);
  // The value and, when a buffer is given, its text (at most text_length bytes with the end).
  FMOD_RESULT getParameter(int index, float* value, char* text, int text_length);
  FMOD_RESULT remove();

 protected:
  DSP() = default;
  ~DSP() = default;
  DSP(const DSP&) = delete;
  DSP& operator=(const DSP&) = delete;
};

}  // namespace FMOD
