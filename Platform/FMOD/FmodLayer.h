#pragma once
// The sound layer's own settings and services beside the FMOD classes (platform/FMOD/Fmod.h):
// where its records go, how it reads files, the loopback driver and the sound capture, rendering
// the loopback mix for tests and benchmarks, injected record samples, the one-shot wave player
// and the stored microphone levels.
// Rules: the settings are process-wide and taken by a system when it is created (loopback,
// capture) or at each read (file reader); set them before the systems they are meant for.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FMOD/Fmod.h"

namespace platform::fmod {

// The loopback mix: 48000 Hz, float samples, interleaved.
inline constexpr int kLoopbackRate = 48000;
// The name the loopback driver is listed under.
inline constexpr std::string_view kLoopbackDriverName = "OpenAL Soft loopback";
// Files the layer reads are at most this large.
inline constexpr size_t kMaxSoundFileBytes = size_t{256} << 20;

// Where the layer writes its records: one UTF-8 line without line end that begins with
// "Class::Method". Without a sink the records go to stderr. Returns the sink it replaced.
using LogSink = std::function<void(std::string_view record)>;
LogSink SetLogSink(LogSink sink);

// Reads a sound file by the name createSound was given: true with its bytes, false with a short
// reason. The sound system installs the resource manager's reader; an empty reader restores the
// default, which reads relative paths below the executable's folder only ("..", empty parts and
// absolute forms refused).
using FileReader = std::function<bool(std::string_view name, std::vector<uint8_t>& bytes, std::string& error)>;
FileReader SetFileReader(FileReader reader);

// The random numbers events draw when they pick their sounds at random: the application's one
// generator (0 to 32767). Without a source every draw is 0 (and the layer says so once).
using RandomSource = std::function<int()>;
RandomSource SetRandomSource(RandomSource source);

// Systems created from now on list the loopback driver as their only playback driver (and record
// from the clock-driven record driver only), so that the mix is made only when rendered.
void SetLoopbackDriver(bool on);
bool LoopbackDriver();

// Tests of the driver choice: systems created from now on list these playback drivers instead of
// the real ones (an empty list: none at all), each reporting its own capabilities and speaker
// mode and all mixed by the loopback device; one that is not selectable answers FMOD_ERR_OUTPUT
// to setDriver; each lists under its name (a device may report none). ClearSimulatedDrivers ends
// the setting.
struct SimulatedDriver {
  FMOD_CAPS caps = FMOD_CAPS_HARDWARE_EMULATED;
  FMOD_SPEAKERMODE speaker_mode = FMOD_SPEAKERMODE_STEREO;
  bool selectable = true;
  std::string name = std::string(kLoopbackDriverName);
};
void SetSimulatedDrivers(std::vector<SimulatedDriver> drivers);
void ClearSimulatedDrivers();

// Systems created from now on use the loopback driver and, on each update, render the frames the
// layer's clock advanced since the last one into this WAV file (16-bit stereo at the mix rate),
// which is complete when the system is closed. The path is relative, below the executable's
// folder; false (and one record) for one that leaves it. An empty path ends the setting.
bool SetSoundCapture(std::string_view relative_path);

// Renders `frames` frames of a system on the loopback driver into `out` (frames times the output
// channels of getSoftwareFormat, interleaved). Streams are refilled and ended voices freed as the
// mix goes. FMOD_ERR_UNSUPPORTED for a system on another output, FMOD_ERR_UNINITIALIZED before init.
FMOD_RESULT RenderLoopback(FMOD::System* system, float* out, uint32_t frames);

// Samples (in the recording sound's format) that the clock-driven record driver writes before it
// falls back to silence.
FMOD_RESULT InjectRecordSamples(FMOD::System* system, int driver, const void* bytes, size_t size);

// Plays a wave file once on the most recently initialized system with output: asynchronously (the
// call returns at once) and given up when a wave of this player is still sounding. False when
// there is no such system, the player is busy or the file does not read.
bool PlayWaveFile(std::string_view name);
// Whether the wave player is sounding.
bool WaveFileBusy();

// Microphone levels per record device, 0 to 1 (kept here: there is no system mixer to set).
// Devices 0 to 63; a device never set answers 1. A system's recording of record driver n is
// scaled by level n as it is written (captured or injected samples alike).
bool SetMicrophoneLevel(int device, float level);
bool GetMicrophoneLevel(int device, float* level);

}  // namespace platform::fmod
