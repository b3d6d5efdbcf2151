// The system: drivers, output, settings before init, the mix's start and end, updates, 3D
// settings and listeners, figures and recording.
#include <AL/alext.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/FMOD/FmodInternal.h"
#include "platform/FMOD/FmodLayer.h"
#include "platform/FMOD/WaveFile.h"

namespace platform::fmod::detail {

// The SystemImpl constructor reads this setting and the simulated drivers below, and they decide
// which route a system takes: a loopback device whose frames the program renders itself, or a
// playback device that opens on this machine. A setting changed after a system is created does not
// reach that system through here.
bool GetLoopbackSetting();
bool GetSimulatedDrivers(std::vector<platform::fmod::SimulatedDriver>& drivers);

namespace {

// While the devices are probed: a missing device makes the ALSA library and OpenAL Soft print
// their complaints on stderr, which a headless program (and its user's terminal) must not get
// for a machine that simply has no sound card. The probe runs once, at the sound system's start.
class QuietStandardError {
 public:
  // Descriptor 2 belongs to the whole process, so whatever other threads print to stderr while
  // this object lives is lost too. Keep its scope as short as the probe.
  QuietStandardError() {
    setenv("ALSOFT_LOGLEVEL", "0", 0);  // before OpenAL's first call; a user's own level stays
    // Text already buffered belongs to the real stderr, so it goes out before the descriptor is
    // redirected.
    std::fflush(stderr);
    m_saved = dup(STDERR_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Redirects only when the old descriptor was saved. Otherwise the destructor could not bring
    // stderr back.
    if (m_saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStandardError() {
    // Complaints still in the buffer must drain into /dev/null. Flushed after the dup2 below, they
    // would reach the terminal after all.
    std::fflush(stderr);
    if (m_saved >= 0) {
      dup2(m_saved, STDERR_FILENO);
      close(m_saved);
    }
  }
  // A copy would restore and close the same saved descriptor a second time.
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  // -1 means that nothing was saved, so the destructor leaves stderr alone.
  int m_saved = -1;
};

// The playback devices that open, found once per process (opening a missing one is what the
// libraries complain about).
const std::vector<std::string>& PlaybackDevices() {
  // The static's initializer runs once, on the first call, and the language makes other threads
  // wait for it. A device plugged in later does not appear, so driver indices keep their meaning
  // while the process runs.
  static const std::vector<std::string> devices = [] {
    QuietStandardError quiet;
    std::vector<std::string> names;
    // The first extension lists every output of the machine; without it OpenAL gives its shorter
    // list of devices.
    const ALCchar* list = alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT")
                              ? alcGetString(nullptr, ALC_ALL_DEVICES_SPECIFIER)
                              : alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
    // The list is a run of null-terminated names closed by an empty one: "A\0B\0\0" gives A, then
    // B, and then p points at the final null and the loop ends. A null list gives no names.
    for (const ALCchar* p = list; p && *p; p += std::strlen(p) + 1) {
      if (ALCdevice* device = alcOpenDevice(p)) {
        alcCloseDevice(device);
        names.emplace_back(p);
      }
    }
    return names;
  }();
  return devices;
}

// Works like PlaybackDevices, with the same once-per-process rule, and keeps the capture devices
// that open.
const std::vector<std::string>& CaptureDevices() {
  static const std::vector<std::string> devices = [] {
    QuietStandardError quiet;
    std::vector<std::string> names;
    for (const ALCchar* p = alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER); p && *p; p += std::strlen(p) + 1) {
      // The format serves only as a trial: mono 16-bit at 8000 Hz with a buffer of 8000 frames.
      // recordStart opens the device again in the format of its target sound.
      if (ALCdevice* device = alcCaptureOpenDevice(p, 8000, AL_FORMAT_MONO16, 8000)) {
        alcCaptureCloseDevice(device);
        names.emplace_back(p);
      }
    }
    return names;
  }();
  return devices;
}

// Gives the OpenAL layout and sets count to its channels. A mode with no layout here, such as
// FMOD_SPEAKERMODE_RAW, returns 0 with a count of 0, and OpenOutput takes that 0 as its sign to
// refuse the mode.
ALCenum LoopbackChannels(FMOD_SPEAKERMODE mode, int& count) {
  switch (mode) {
    case FMOD_SPEAKERMODE_MONO: count = 1; return ALC_MONO_SOFT;
    case FMOD_SPEAKERMODE_STEREO:
    case FMOD_SPEAKERMODE_PROLOGIC: count = 2; return ALC_STEREO_SOFT;
    case FMOD_SPEAKERMODE_QUAD: count = 4; return ALC_QUAD_SOFT;
    case FMOD_SPEAKERMODE_5POINT1: count = 6; return ALC_5POINT1_SOFT;
    case FMOD_SPEAKERMODE_7POINT1: count = 8; return ALC_7POINT1_SOFT;
    default: count = 0; return 0;
  }
}

// The length counts the terminator: "Speakers" into a buffer of 4 becomes "Spe". With a null
// buffer or a length below 1 nothing is written, and the driver queries that call this still
// return FMOD_OK.
void CopyName(std::string_view name, char* out, int length) {
  if (!out || length <= 0) return;
  const size_t n = std::min(name.size(), static_cast<size_t>(length - 1));
  std::memcpy(out, name.data(), n);
  out[n] = '\0';
}

// Null passes because set3DListenerAttributes takes a null vector to mean that the stored value
// stays.
bool Finite(const FMOD_VECTOR* v) { return !v || (std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z)); }

}  // namespace

SystemImpl::SystemImpl() {
  AddSystem();
  loopback = GetLoopbackSetting();
  std::vector<platform::fmod::SimulatedDriver> drivers;
  // Simulated drivers have no device behind them, so they force the loopback route. Code that
  // tests loopback first, as getDriverInfo does, therefore covers them as well.
  if (GetSimulatedDrivers(drivers)) {
    simulated = true;
    loopback = true;
    simulatedDrivers.assign(drivers.begin(), drivers.end());
  }
  capturePath = CaptureSetting();
  // A capture needs the mixed frames in the program's hands, which only a loopback device gives.
  if (!capturePath.empty()) loopback = true;
}

SystemImpl::~SystemImpl() { RemoveSystem(); }

// The lock is taken before the context is read, as close and OpenOutput change it under the same
// lock. Nesting on one thread happens (recordStart calls recordStop), so the mutex must allow its
// owner to lock again; the inner scope finds the context already current and switches nothing.
Scope::Scope(SystemImpl& system) : m_lock(system.mutex) {
  const AlcExtensions& alc = Alc();
  // Before init and after close the context is null and only the lock is taken. Without the
  // thread-context extension the context that OpenOutput made current for the process serves
  // instead.
  if (system.context && alc.setThreadContext && alc.getThreadContext) {
    m_previous = alc.getThreadContext();
    if (m_previous != system.context) {
      alc.setThreadContext(system.context);
      m_switched = true;
    }
  }
}

// This body runs before m_lock is destroyed, so the thread's earlier context is back before
// another thread can enter.
Scope::~Scope() {
  if (m_switched) Alc().setThreadContext(m_previous);
}

// Sends the stored 3D state to OpenAL, so the system's context must be current. OpenAL has a
// single listener for each context, hence only listener 0 is heard from.
void SystemImpl::ApplyListener() {
  const ListenerState& l = listeners[0];
  // FMOD's z axis points forward and OpenAL's points backward, so z changes sign in each vector. A
  // forward of (0, 0, 1) becomes (0, 0, -1), which is OpenAL's own default direction.
  alListener3f(AL_POSITION, l.position.x, l.position.y, -l.position.z);
  alListener3f(AL_VELOCITY, l.velocity.x, l.velocity.y, -l.velocity.z);
  const ALfloat orientation[6] = {l.forward.x, l.forward.y, -l.forward.z, l.up.x, l.up.y, -l.up.z};
  alListenerfv(AL_ORIENTATION, orientation);
  alDopplerFactor(dopplerScale);
  // The speed of sound is given in world units per second. With feet as units and a factor of
  // 3.28, 343.3 * 3.28 is about 1126.
  alSpeedOfSound(343.3f * distanceFactor);
}

// Sets up the slot and effect on the first call and reuses them later. Returns false when the
// effects extension is absent or OpenAL reports an error; without a device it also returns false,
// so it has no effect before init.
bool SystemImpl::SetReverb(const FMOD_REVERB_PROPERTIES& p) {
  const AlcExtensions& alc = Alc();
  if (!alc.Efx() || !device || !alcIsExtensionPresent(device, "ALC_EXT_EFX")) return false;
  // OpenAL keeps an error until it is read. An old one left in place would look like a failure of
  // the calls below.
  alGetError();
  if (!reverbSlot) {
    alc.genAuxiliaryEffectSlots(1, &reverbSlot);
    alc.genEffects(1, &reverbEffect);
    if (alGetError() != AL_NO_ERROR) {
      // Either of the two may have been made before the failure. Both names go back to 0, so the
      // next call tries again from the start.
      if (reverbSlot) alc.deleteAuxiliaryEffectSlots(1, &reverbSlot);
      if (reverbEffect) alc.deleteEffects(1, &reverbEffect);
      reverbSlot = reverbEffect = 0;
      return false;
    }
    alc.effecti(reverbEffect, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
  }
  const ALuint e = reverbEffect;
  alc.effectf(e, AL_REVERB_DENSITY, p.density);
  alc.effectf(e, AL_REVERB_DIFFUSION, p.diffusion);
  alc.effectf(e, AL_REVERB_GAIN, p.gain);
  alc.effectf(e, AL_REVERB_GAINHF, p.gainhf);
  alc.effectf(e, AL_REVERB_DECAY_TIME, p.decaytime);
  alc.effectf(e, AL_REVERB_DECAY_HFRATIO, p.decayhfratio);
  alc.effectf(e, AL_REVERB_REFLECTIONS_GAIN, p.reflectionsgain);
  alc.effectf(e, AL_REVERB_REFLECTIONS_DELAY, p.reflectionsdelay);
  alc.effectf(e, AL_REVERB_LATE_REVERB_GAIN, p.lategain);
  alc.effectf(e, AL_REVERB_LATE_REVERB_DELAY, p.latedelay);
  alc.effectf(e, AL_REVERB_AIR_ABSORPTION_GAINHF, p.airabsorptiongainhf);
  alc.effectf(e, AL_REVERB_ROOM_ROLLOFF_FACTOR, p.roomrolloff);
  reverbOn = p.enabled != 0;
  // OpenAL copies an effect's values into the slot when it is attached, so this has to follow the
  // settings above; changing the effect alone would not be heard. A disabled reverb detaches the
  // effect but keeps the slot for later.
  alc.auxiliaryEffectSloti(reverbSlot, AL_EFFECTSLOT_EFFECT, reverbOn ? static_cast<ALint>(e) : AL_EFFECT_NULL);
  const bool ok = alGetError() == AL_NO_ERROR;
  // ApplyVoice runs for each voice after the slot and reverbOn have their new values.
  for (VoiceImpl* voice : voices) ApplyVoice(*voice);
  return ok;
}

// Frees what the system made in its context, which must still be current: the AL deletes act on
// that context. close and the failure path of OpenOutput both call it before they destroy the
// context, and it copes with a half-filled voice list.
void SystemImpl::ReleaseObjects() {
  if (reverbSlot) {
    // The voices let go of the slot before it goes.
    for (VoiceImpl* voice : voices) {
      if (voice->source) alSource3i(voice->source, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, 0, AL_FILTER_NULL);
    }
    Alc().deleteAuxiliaryEffectSlots(1, &reverbSlot);
    Alc().deleteEffects(1, &reverbEffect);
    reverbSlot = reverbEffect = 0;
    reverbOn = false;
  }
  for (VoiceImpl* voice : voices) {
    // Voices go before sounds, because OpenAL refuses to delete a buffer that a source still uses.
    FreeVoice(*voice);
    if (voice->source) alDeleteSources(1, &voice->source);
    alDeleteBuffers(kStreamBuffers, voice->buffers.data());
    delete voice;
  }
  voices.clear();
  for (SoundImpl* sound : sounds) {
    if (sound->buffer) alDeleteBuffers(1, &sound->buffer);
    delete sound;
  }
  sounds.clear();
  // These two are only cleared, not deleted: the lists above own the objects.
  waveSound = nullptr;
  waveVoice = nullptr;
  for (DSPImpl* dsp : dsps) delete dsp;
  dsps.clear();
  for (GroupImpl* group : groups) delete group;
  groups.clear();
  // The master group is not in the groups list, so it is deleted by itself. It goes after the
  // voices, which are given a pointer to it when they are made.
  delete master;
  master = nullptr;
  for (RecordState* record : records) {
    if (record->capture) {
      alcCaptureStop(record->capture);
      alcCaptureCloseDevice(record->capture);
    }
    delete record;
  }
  records.clear();
  // The list is gone, so the next recording call has to build it again.
  recordsProbed = false;
}

// Fills the record list on the first recording query or start, so a program that never records
// does not open the capture devices.
FMOD_RESULT SystemImpl::ProbeRecordDrivers() {
  if (recordsProbed) return FMOD_OK;
  try {
    // A loopback system must not depend on the machine's microphones, so it gets only the
    // deviceless driver below.
    if (!loopback) {
      for (const std::string& name : CaptureDevices()) {
        auto* record = new RecordState;
        record->deviceName = name;
        records.push_back(record);
      }
    }
    // A record with an empty deviceName has no capture device: AdvanceRecords feeds it from the
    // clock. After a successful probe there is thus at least one record driver, even on a machine
    // without a microphone.
    if (records.empty()) records.push_back(new RecordState);
  } catch (const std::bad_alloc&) {
    return FMOD_ERR_MEMORY;
  }
  recordsProbed = true;
  return FMOD_OK;
}

namespace {

// The recorded bytes at that level (below 1): 16-bit signed or 8-bit unsigned samples.
void ScaleRecorded(uint8_t* at, size_t bytes, int bits, float level) {
  // Written as a negation so that a NaN level also leaves the samples as they are.
  if (!(level < 1.0f)) return;
  if (bits == 8) {
    // Unsigned samples rest at 128, so the distance from 128 is scaled: 200 at level 0.5 becomes
    // 128 + 36 = 164, and silence stays 128.
    for (size_t i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(128 + std::lround((at[i] - 128) * level));
    return;
  }
  for (size_t i = 0; i + 1 < bytes; i += 2) {
    int16_t sample = 0;
    // The bytes are copied in and out because a byte pointer need not be aligned for int16_t.
    std::memcpy(&sample, at + i, 2);
    sample = static_cast<int16_t>(std::lround(sample * level));
    std::memcpy(at + i, &sample, 2);
  }
}

}  // namespace

// Brings each running recording up to now, writing straight into the target sound's data. It runs
// from update and from the position and state queries, so those answer for the present moment. A
// device is drained of what it has captured; a driver without one gets frames by the clock. The
// caller holds the system's lock.
void SystemImpl::AdvanceRecords() {
  const uint64_t now = NowMicros();
  for (size_t driver = 0; driver < records.size(); ++driver) {
    RecordState* r = records[driver];
    SoundImpl* sound = r->sound;
    // An idle driver is skipped. A sound without frames would make the loops below run without
    // progress and the remainder divide by zero.
    if (!sound || sound->frames == 0) continue;
    const uint32_t frameBytes = sound->frameBytes;
    uint8_t* data = sound->data.data();
    // Full level stands unless the call below writes another one.
    float level = 1.0f;
    platform::fmod::GetMicrophoneLevel(static_cast<int>(driver), &level);
    if (r->capture) {
      ALCint available = 0;
      alcGetIntegerv(r->capture, ALC_CAPTURE_SAMPLES, 1, &available);
      // The captured frames may cross the end of the sound, so they are taken in pieces. With 1000
      // frames, position 900 and 250 available, a looping record takes 100, wraps to 0, then takes
      // 150. A record that does not loop ends at the first wrap, and r->sound going null stops the
      // loop.
      while (available > 0 && r->sound) {
        uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(available), sound->frames - r->position);
        alcCaptureSamples(r->capture, data + size_t{r->position} * frameBytes, static_cast<ALCsizei>(n));
        ScaleRecorded(data + size_t{r->position} * frameBytes, size_t{n} * frameBytes, sound->bits, level);
        available -= static_cast<ALCint>(n);
        r->position += n;
        if (r->position == sound->frames) {
          r->position = 0;
          if (!r->loop) {
            alcCaptureStop(r->capture);
            r->sound = nullptr;
          }
        }
      }
      continue;
    }
    // The clock-driven driver: as many frames as the clock advanced, injected samples first.
    const uint64_t due = (now - r->startMicros) * static_cast<uint64_t>(sound->rate) / 1000000u;
    uint64_t owed = due > r->framesProduced ? due - r->framesProduced : 0;
    r->framesProduced += owed;
    // A record that does not loop gets no more than the room left in the sound; time beyond that
    // counts for nothing.
    if (!r->loop) owed = std::min<uint64_t>(owed, sound->frames - r->position);
    // More than the whole sound: only the last lap stays, the frames before it are skipped.
    if (owed > sound->frames) {
      // With 1000 frames, position 200 and 2500 owed, 1500 are skipped: the position becomes (200
      // + 1500) % 1000 = 700, and one full lap of 1000 ends at 700 again, just where all 2500
      // would have ended.
      const uint64_t skip = owed - sound->frames;
      // Injected samples that fall into the skipped time are used up with it, so those that follow
      // keep their place in time.
      const uint64_t skipBytes = std::min<uint64_t>(skip * frameBytes, r->injected.size() - r->injectedRead);
      r->injectedRead += static_cast<size_t>(skipBytes);
      r->position = static_cast<uint32_t>((r->position + skip) % sound->frames);
      owed = sound->frames;
    }
    while (owed > 0) {
      // Stops at the sound's end, so that one piece never writes past the data; the next piece
      // starts at 0.
      const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(owed, sound->frames - r->position));
      uint8_t* at = data + size_t{r->position} * frameBytes;
      size_t bytes = size_t{n} * frameBytes;
      // Injected bytes fill the front of the piece and silence fills the rest. When none are left
      // this is 0 and the whole piece is silent.
      const size_t fromInjected = std::min(bytes, r->injected.size() - r->injectedRead);
      if (fromInjected > 0) {
        std::memcpy(at, r->injected.data() + r->injectedRead, fromInjected);
        ScaleRecorded(at, fromInjected, sound->bits, level);
      }
      r->injectedRead += fromInjected;
      // Silence: 0 for 16-bit samples, 128 for unsigned 8-bit ones.
      std::memset(at + fromInjected, sound->bits == 8 ? 0x80 : 0, bytes - fromInjected);
      owed -= n;
      r->position += n;
      if (r->position == sound->frames) {
        // The position returns to 0 for a finished record too, so a completed recording reports
        // position 0 and not the sound's length.
        r->position = 0;
        if (!r->loop) {
          r->sound = nullptr;
          break;
        }
      }
    }
    // The buffer is emptied only once all of it has been read; until then injectedRead marks where
    // the next piece begins.
    if (r->injectedRead == r->injected.size()) {
      r->injected.clear();
      r->injectedRead = 0;
    }
  }
}

// Mixes the frames that real time has asked for since init, for outputs that no sound card drives.
// The count comes from the start time, so uneven updates do not make the mix drift.
void SystemImpl::RenderOwed() {
  const uint64_t now = NowMicros();
  const uint64_t due = (now - renderStartMicros) * static_cast<uint64_t>(deviceRate) / 1000000u;
  uint64_t owed = due > framesRendered ? due - framesRendered : 0;
  // The whole debt is booked before the cut below. After a stall of 10 s at 8000 Hz, 80000 frames
  // count as rendered though only 2000 are mixed, and the next update does not see the rest as
  // still owed.
  framesRendered += owed;
  if (!capture) {
    // The no-sound mix is thrown away: a long stall does not make it catch up.
    owed = std::min<uint64_t>(owed, static_cast<uint64_t>(deviceRate) / 4);
  }
  while (owed > 0) {
    // Pieces of at most 4096 frames bound the scratch buffer, however long the gap since the last
    // update.
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(owed, 4096));
    try {
      renderScratch.resize(size_t{n} * static_cast<size_t>(outputChannels));
    } catch (const std::bad_alloc&) {
      return;
    }
    Render(renderScratch.data(), n);
    WriteCapture(capture, renderScratch.data(), renderScratch.size());
    owed -= n;
  }
}

// Writes the given number of interleaved float frames to out, which must hold frames *
// outputChannels values. The device has to be a loopback one, since only those can be rendered
// from here.
void SystemImpl::Render(float* out, uint32_t frames) {
  const uint64_t start = NowMicros();
  framesMixed += frames;
  while (frames > 0) {
    // The voices are served before each chunk, so a stream has its next data queued before the
    // mixer needs it. A single long render would let its queue run dry midway.
    ServiceVoices();
    // Streams are refilled between chunks; samples alone are mixed in one go.
    bool streams = false;
    for (const VoiceImpl* voice : voices) streams = streams || (voice->sound && voice->streaming);
    const uint32_t n = streams ? std::min(frames, kRenderChunkFrames) : frames;
    Alc().renderSamples(device, out, static_cast<ALCsizei>(n));
    out += size_t{n} * static_cast<size_t>(outputChannels);
    frames -= n;
  }
  // Serves the voices once more, for what ended or ran out during the last chunk.
  ServiceVoices();
  mixMicros += NowMicros() - start;
}

}  // namespace platform::fmod::detail

using namespace platform::fmod::detail;

namespace FMOD {

FMOD_RESULT System_Create(System** system) {
  if (!system) return FMOD_ERR_INVALID_PARAM;
  try {
    *system = new SystemImpl;
  } catch (const std::bad_alloc&) {
    return FMOD_ERR_MEMORY;
  }
  return FMOD_OK;
}

// close ends its own scope before the delete. Holding a Scope here would unlock a mutex that no
// longer exists.
FMOD_RESULT System::release() {
  SystemImpl* s = Impl(this);
  close();
  delete s;
  return FMOD_OK;
}

FMOD_RESULT System::getVersion(unsigned int* version) {
  if (!version) return FMOD_ERR_INVALID_PARAM;
  *version = FMOD_VERSION;
  return FMOD_OK;
}

// Only the automatic and the silent output exist here. Like the other choices OpenOutput reads, it
// is fixed once the system is initialized.
FMOD_RESULT System::setOutput(FMOD_OUTPUTTYPE output) {
  SystemImpl& s = *Impl(this);
  Scope scope(s);
  if (s.initialized) return FMOD_ERR_INITIALIZED;
  if (output != FMOD_OUTPUTTYPE_AUTODETECT && output != FMOD_OUTPUTTYPE_NOSOUND) return FMOD_ERR_INVALID_PARAM;
  s.output = output;
  return FMOD_OK;
}

FMOD_RESULT System::getOutput(FMOD_OUTPUTTYPE* output) {
  if (!output) return FMOD_ERR_INVALID_PARAM;
  SystemImpl& s = *Impl(this);
  Scope scope(s);
  *output = s.output;
  return FMOD_OK;
}

namespace {
// The caller holds the lock. On the real-device route the first call also runs the device probe,
// so it can take noticeably longer than later ones.
int DriverCount(const SystemImpl& s) {
  if (s.simulated) return static_cast<int>(s.simulatedDrivers.size());
  return s.loopback ? 1 : static_cast<int>(PlaybackDevices().size());
}
}  // namespace

FMOD_RESULT System::getNumDrivers(int* count) {
  if (!count) return FMOD_ERR_INVALID_PARAM;
  SystemImpl& s = *Impl(this);
  Scope scope(s);
  *count = DriverCount(s);
  return FMOD_OK;
}

FMOD_RESULT System::getDriverInfo(int driver, char* name, int name_length) {
  SystemImpl& s = *Impl(this);
  Scope scope(s);
  if (s.loopback) {
    if (driver < 0 || driver >= DriverCount(s)) return FMOD_ERR_INVALID_PARAM;
    CopyName(s.simulated ? std::string_view(s.simulatedDrivers[static_cast<size_t>(driver)].name)
                         : platform::fmod::kLoopbackDriverName,
             name, name_length);
    return FMOD_OK;
  }
  const auto& devices = PlaybackDevices();
  if (driver < 0 || driver >= static_cast<int>(devices.size())) return FMOD_ERR_INVALID_PARAM;
  CopyName(devices[static_cast<size_t>(driver)], name, name_length);
  return FMOD_OK;
}

FMOD_RESULT System::setDriver(int driver) {
  SystemImpl& s = *Impl(this);
  Scope scope(s);
  if (s.initialized) return FMOD_ERR_INITIALIZED;
  if (driver < 0 || driver >= DriverCount(s)) return FMOD_ERR_INVALID_PARAM;
  // A simulated driver can be listed and described and still refuse to be chosen, which lets a
  // program's handling of a failing device be exercised.
  if (s.simulated && !s.simulatedDrivers[static_cast<size_t>(driver)].selectable) return FMOD_ERR_OUTPUT;
  s.driver = driver;
  return FMOD_OK;
}

FMOD_RESULT System::getDriver(int* driver) {
  if (!driver) return FMOD_ERR_INVALID_PARAM;
  SystemImpl& s = *Impl(this);
  Scope scope(s);
  *driver = s.driver;
  return FMOD_OK;
}

FMOD_RESULT System::getDriverCaps(int driver, FMOD_CAPS* caps, int* min_frequency, int* max_frequency,
                                  FMOD_SPEAKERMODE* speaker_mode) {
  SystemImpl& s = *Impl(this);
  Scope scope(s);
  if (driver < 0 || driver >= DriverCount(s)) return FMOD_ERR_INVALID_PARAM;
  if (s.simulated) {
    const platform::fmod::SimulatedDriver& simulated = s.simulatedDrivers[static_cast<size_t>(driver)];
    if (caps) *caps = simulated.caps;
    if (min_frequency) *min_frequency = platform::fmod::kMinSampleRate;
    if (max_frequency) *max_frequency = platform::fmod::kMaxSampleRate;
    if (speaker_mode) *speaker_mode = simulated.speaker_mode;
    return FMOD_OK;
  }
  // OpenAL Soft mixes on the host; 1.19 does not tell a device's speaker layout before it opens,
  // so every driver offers stereo.
  if (caps) *caps = FMOD_CAPS_HARDWARE_EMULATED;
  if (min_frequency) *min_frequency = platform::fmod::kMinSampleRate;
  if (max_frequency) *max_frequency = platform::fmod::kMaxSampleRate;
  if (speaker_mode) *speaker_mode = FMOD_SPEAKERMODE_STEREO;
  return FMOD_OK;
}

// Accepts each mode in FMOD's range, even one without a layout. Such a mode fails later, in init,
// with FMOD_ERR_OUTPUT_SPEAKERMODE, unless the output is the silent one, which ignores the mode.
FMOD_RESULT System::setSpeakerMode(FMOD_SPEAKERMODE mode) {
  SystemImpl& s = *Impl(this);
  Scope scope(s);
  if (s.initialized) return FMOD_ERR_INITIALIZED;
  if (mode < FMOD_SPEAKERMODE_RAW || mode >= FMOD_SPEAKERMODE_COUNT) return FMOD_ERR_INVALID_PARAM;
  s.speakerMode = mode;
  return FMOD_OK;
}

FMOD_RESULT System::getSpeakerMode(FMOD_SPEAKERMODE* mode) {
  if (!mode) return FMOD_ERR_INVALID_PARAM;
  SystemImpl& s = *Impl(this);
  Scope scope(s);
  *mode = s.speakerMode;
  return FMOD_OK;
}

// Nothing changes until init, where the length sets how often a real device refreshes.
FMOD_RESULT System::setDSPBufferSize(unsigned int length, int count) {
  SystemImpl& s = *Impl(this);
  Scope scope(s);
  if (s.initialized) return FMOD_ERR_INITIALIZED;
  if (length < 64 || length > 16384 || count < 2 || count > 32) return FMOD_ERR_INVALID_PARAM;
  s.dspLength = length;
  s.dspCount = count;
  return FMOD_OK;
}

FMOD_RESULT System::getDSPBufferSize(unsigned int* length, int* count) {
  SystemImpl& s = *Impl(this);
  Scope scope(s);
  if (length) *length = s.dspLength;
  if (count) *count = s.dspCount;
  return FMOD_OK;
}

FMOD_RESULT System::setSoftwareChannels(int count) {
  SystemImpl& s = *Impl(this);
  Scope scope(s);
  if (s.initialized) return FMOD_ERR_INITIALIZED;
  if (count < 1 || count > kMaxSoftwareChannels) return FMOD_ERR_INVALID_PARAM;
  s.softwareChannels = count;
  return FMOD_OK;
}

FMOD_RESULT System::getSoftwareChannels(int* count) {
  if (!count) return FMOD_ERR_INVALID_PARAM;
  SystemImpl& s = *Impl(this);
  Scope scope(s);
  *count = s.softwareChannels;
  return FMOD_OK;
}

// Only the rate is kept. The other arguments must ask for what the mixer does anyway: float or
// unspecified samples, 0 for the output channels and at most 2 input channels.
FMOD_RESULT System::setSoftwareFormat(int sample_rate, FMOD_SOUND_FORMAT format, int output_channels,
                                      int max_input_channels, int resampler) {
  SystemImpl& s = *Impl(this);
  Scope scope(s);
  if (s.initialized) return FMOD_ERR_INITIALIZED;
  if (sample_rate < platform::fmod::kMinSampleRate || sample_rate > platform::fmod::kMaxSampleRate ||
      (format != FMOD_SOUND_FORMAT_NONE && format != FMOD_SOUND_FORMAT_PCMFLOAT) || output_channels != 0 ||
      max_input_channels < 0 || max_input_channels > 2 || resampler < 0) {
    return FMOD_ERR_INVALID_PARAM;
  }
  s.mixRate = sample_rate;
  return FMOD_OK;
}

FMOD_RESULT System::getSoftwareFormat(int* sample_rate, FMOD_SOUND_FORMAT* format, int* output_channels,
                                      int* max_input_channels, int* resampler, int* bits) {
  SystemImpl& s = *Impl(this);
  Scope scope(s);
  int channels = 2;
  // Before init this answers from the chosen settings, afterwards from what was opened. The silent
  // output shows the difference: it reports 8000 Hz and 1 channel once it runs, whatever was asked
  // for.
  if (s.initialized) {
    channels = s.outputChannels;
  } else {
    LoopbackChannels(s.speakerMode, channels);
  }
  if (sample_rate) *sample_rate = s.initialized ? s.deviceRate : s.mixRate;
  if (format) *format = FMOD_SOUND_FORMAT_PCMFLOAT;
  if (output_channels) *output_channels = channels;
  if (max_input_channels) *max_input_channels = 2;
  if (resampler) *resampler = 0;
  if (bits) *bits = 32;
  return FMOD_OK;
}

namespace {

// Opens the device and context, then makes the voices, in two scopes. The first one runs while the
// context is still null and so cannot make it current. initialized is set only at the very end, so
// a failed call can be followed by another try with other settings.
FMOD_RESULT OpenOutput(SystemImpl& s, int max_channels) {
  {
    Scope scope(s);
    if (s.initialized) return FMOD_ERR_INITIALIZED;
    if (max_channels < 0 || max_channels > 4093) return FMOD_ERR_INVALID_PARAM;
    const AlcExtensions& alc = Alc();
    const bool haveLoopback = alc.loopbackOpenDevice && alc.isRenderFormatSupported && alc.renderSamples;
    const bool silent = s.output == FMOD_OUTPUTTYPE_NOSOUND;
    std::vector<ALCint> attributes;
    if (silent || s.loopback) {
      // The loopback mix has to run in its own context for each thread, so the thread-context
      // extension is needed here, while a real device can do without it.
      if (!haveLoopback || !alc.setThreadContext) {
        platform::fmod::detail::LogError("FMOD::System::init", "OpenAL Soft offers no loopback device");
        return FMOD_ERR_OUTPUT;
      }
      // The silent layout does not pass through LoopbackChannels, so its single channel is set
      // here.
      int channels = 1;
      // The no-sound output mixes at a low rate in mono: what it renders is thrown away, only the
      // voices' progress counts.
      const ALCenum layout = silent ? ALC_MONO_SOFT : LoopbackChannels(s.speakerMode, channels);
      const int rate = silent ? 8000 : s.mixRate;
      if (layout == 0) return FMOD_ERR_OUTPUT_SPEAKERMODE;
      ALCdevice* device = alc.loopbackOpenDevice(nullptr);
      if (!device) {
        platform::fmod::detail::LogError("FMOD::System::init", "the loopback device does not open");
        return FMOD_ERR_OUTPUT;
      }
      // Asked before the device is stored in the system: on refusal it is closed here and the
      // system still has none.
      if (!alc.isRenderFormatSupported(device, rate, layout, ALC_FLOAT_SOFT)) {
        alcCloseDevice(device);
        return FMOD_ERR_OUTPUT_SPEAKERMODE;
      }
      s.device = device;
      s.deviceIsLoopback = true;
      s.deviceRate = rate;
      s.outputChannels = channels;
      // Plain panning and no limiter, so that what the tests render is the voices' own levels. A
      // sound capture mixes as the sound card would, whose output limiter keeps a loud moment
      // from clipping: without it the capture of a battle reached full scale.
      const ALCint limiter = s.capturePath.empty() ? ALC_FALSE : ALC_TRUE;
      attributes = {ALC_FORMAT_CHANNELS_SOFT, layout, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, ALC_FREQUENCY, rate,
                    ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT, limiter};
    } else {
      const auto& devices = PlaybackDevices();
      // On a machine where no playback device opens the list is empty, so each index fails here
      // with FMOD_ERR_OUTPUT.
      if (s.driver < 0 || s.driver >= static_cast<int>(devices.size())) return FMOD_ERR_OUTPUT;
      int channels = 0;
      // The layout only has to exist. It is not passed on to the device; its channel count is what
      // the system reports.
      if (LoopbackChannels(s.speakerMode, channels) == 0) return FMOD_ERR_OUTPUT_SPEAKERMODE;
      ALCdevice* device = alcOpenDevice(devices[static_cast<size_t>(s.driver)].c_str());
      if (!device) {
        platform::fmod::detail::LogError("FMOD::System::init",
                                         "the device '" + devices[static_cast<size_t>(s.driver)] + "' does not open");
        return FMOD_ERR_OUTPUT;
      }
      s.device = device;
      s.deviceIsLoopback = false;
      s.deviceRate = s.mixRate;
      s.outputChannels = channels;
      // The refresh rate is the number of blocks per second: 48000 Hz with a length of 1024 gives
      // 46. A length above the rate would divide to 0, hence the lower bound of 1.
      attributes = {ALC_FREQUENCY, s.mixRate, ALC_REFRESH, std::max(1, s.mixRate / static_cast<int>(s.dspLength))};
    }
    attributes.push_back(ALC_MONO_SOURCES);
    attributes.push_back(s.softwareChannels + 1);
    // OpenAL reads the attributes in pairs up to a closing 0; without it the call would read past
    // the vector.
    attributes.push_back(0);
    s.context = alcCreateContext(s.device, attributes.data());
    if (!s.context) {
      platform::fmod::detail::LogError("FMOD::System::init", "OpenAL Soft makes no context on the device");
      alcCloseDevice(s.device);
      s.device = nullptr;
      return FMOD_ERR_OUTPUT;
    }
    // Without the extension, this one context is current for the whole process and Scope leaves it
    // in place.
    if (!alc.setThreadContext) alcMakeContextCurrent(s.context);
  }
  // A new scope makes the new context current on this thread.
  Scope scope(s);
  alGetError();
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  s.ApplyListener();
  try {
    s.master = new GroupImpl;
    s.master->system = &s;
    s.master->name = "master";
    // With the room reserved, push_back cannot throw and lose the voice that was just allocated.
    s.voices.reserve(static_cast<size_t>(s.softwareChannels));
    for (int i = 0; i < s.softwareChannels; ++i) {
      auto* voice = new VoiceImpl;
      voice->system = &s;
      voice->index = i;
      voice->group = s.master;
      // Listed before its OpenAL objects are made, so that ReleaseObjects also finds a voice whose
      // source or buffers failed.
      s.voices.push_back(voice);
      alGenSources(1, &voice->source);
      alGenBuffers(kStreamBuffers, voice->buffers.data());
      // At the start no buffer is queued, so all of them are spare for streaming.
      voice->spare = voice->buffers;
      voice->spareCount = kStreamBuffers;
      // Running out of OpenAL sources or buffers takes the same cleanup path as running out of
      // memory.
      if (alGetError() != AL_NO_ERROR) throw std::bad_alloc();
    }
  } catch (const std::bad_alloc&) {
    platform::fmod::detail::LogError("FMOD::System::init", "out of voices or memory");
    s.ReleaseObjects();
    // The context must not be current on this thread when it is destroyed.
    if (Alc().setThreadContext) Alc().setThreadContext(nullptr);
    alcDestroyContext(s.context);
    alcCloseDevice(s.device);
    s.context = nullptr;
    s.device = nullptr;
    return FMOD_ERR_MEMORY;
  }
  s.maxChannels = max_channels;
  s.deviceClock = !s.deviceIsLoopback && Alc().getInteger64v && alcIsExtensionPresent(s.device, "ALC_SOFT_device_clock");
  // update mixes only for the silent output and for a capture. A plain loopback system is left
  // alone: its frames come when Render is called, so a test decides how much time passes.
  s.renderOnUpdate = s.output == FMOD_OUTPUTTYPE_NOSOUND || !s.capturePath.empty();
  // The zero point for RenderOwed: framesRendered counts from this moment, so both are reset
  // together.
  s.renderStartMicros = NowMicros();
  s.framesRendered = 0;
  s.framesMixed = 0;
  s.figuresSinceMicros = s.renderStartMicros;
  s.mixMicros = s.streamMicros = s.updateMicros = 0;
  if (!s.capturePath.empty() && s.output != FMOD_OUTPUTTYPE_NOSOUND) {
    s.capture = OpenCapture(s.capturePath, s.deviceRate, s.outputChannels);
  }
  s.initialized = true;
  return FMOD_OK;
}

}  // namespace

// The flags are stored only after the output has opened, and the extra driver data is ignored.
// SetWaveSystem is called once the scopes here have ended, so without this system's lock, as in
// close; the silent output is not offered to it.
FMOD_RESULT System::init(int max_channels, FMOD_INITFLAGS flags, void*) {
  SystemImpl& s = *Impl(this);
  const FMOD_RESULT result = OpenOutput(s, max_channels);
  if (result != FMOD_OK) return result;
  {
    Scope scope(s);
    s.initFlags = flags;
  }
  if (s.output == FMOD_OUTPUTTYPE_NOSOUND) {
    platform::fmod::detail::LogOnce("fmod-silent", "FMOD::System::init", "no sound device opens: sound is silent");
  } else {
    SetWaveSystem(&s, true);
  }
  return FMOD_OK;
}

// Takes the system down in the reverse of its making: objects, current context, context, device.
// On a system that is not initialized it returns FMOD_OK, which lets release call it in any state.
// The chosen settings stay, so the system can be initialized again.
FMOD_RESULT System::close() {
  SystemImpl& s = *Impl(this);
  // Called before the scope below, so this system's lock is not yet held.
  SetWaveSystem(&s, false);
  Scope scope(s);
  if (!s.initialized) return FMOD_OK;
  s.RenderOwed();
  CloseCapture(s.capture);
  s.capture = nullptr;
  s.ReleaseObjects();
  s.renderScratch.clear();
  s.renderScratch.shrink_to_fit();
  // The context is released from the thread first, since OpenAL wants no current context
  // destroyed. The device comes last because the context lives on it.
  if (Alc().setThreadContext) {
    Alc().setThreadContext(nullptr);
  } else {
    alcMakeContextCurrent(nullptr);
  }
  alcDestroyContext(s.context);
  alcCloseDevice(s.device);
  s.context = nullptr;
  s.device = nullptr;
  s.deviceIsLoopback = false;
  s.deviceClock = false;
  s.initialized = false;
  return FMOD_OK;
}

// The program must call this regularly. Recordings, voices and, for the silent and captured
// outputs, the mix itself advance from here.
FMOD_RESULT System::update() {
  SystemImpl& s = *Impl(this);
  Scope scope(s);
  if (!s.initialized) return FMOD_ERR_UNINITIALIZED;
  const uint64_t start = NowMicros();
  s.AdvanceRecords();
  s.ServiceVoices();
  if (s.renderOnUpdate) s.RenderOwed();
  s.updateMicros += NowMicros() - start;
  return FMOD_OK;
}

// Stores the values and does not reapply the voices.
FMOD_RESULT System::set3DSpeakerPosition(FMOD_SPEAKER speaker, float x, float y, bool active) {
  if (speaker < 0 || speaker >= FMOD_SPEAKER_COUNT || !std::isfinite(x) || !std::isfinite(y))
    return FMOD_ERR_INVALID_PARAM;
  SystemImpl& s = *Impl(this);
  Scope scope(s);
  s.speakers[static_cast<size_t>(speaker)] = SpeakerState{x, y, active};
  return FMOD_OK;
}

FMOD_RESULT System::get3DSpeakerPosition(FMOD_SPEAKER speaker, float* x, float* y, bool* active) {
  if (speaker < 0 || speaker >= FMOD_SPEAKER_COUNT) return FMOD_ERR_INVALID_PARAM;
  SystemImpl& s = *Impl(this);
  Scope scope(s);
  const SpeakerState& state = s.speakers[static_cast<size_t>(speaker)];
  if (x) *x = state.x;
  if (y) *y = state.y;
  if (active) *active = state.active;
  return FMOD_OK;
}

FMOD_RESULT System::set3DSettings(float doppler_scale, float distance_factor, float rolloff_scale) {
  // The tests are negated ranges, so NaN fails them as well. The distance factor must be above 0
  // because it scales the speed of sound, which OpenAL requires to be positive.
  if (!(doppler_scale >= 0.0f && doppler_scale <= 10.0f) || !(distance_factor > 0.0f && distance_factor < 1e6f) ||
      !(rolloff_scale >= 0.0f && rolloff_scale <= 10.0f)) {
    return FMOD_ERR_INVALID_PARAM;
  }
  SystemImpl& s = *Impl(this);
  Scope scope(s);
  s.dopplerScale = doppler_scale;
  s.distanceFactor = distance_factor;
  s.rolloffScale = rolloff_scale;
  // Before init there is no context to write to. The values wait, and OpenOutput sends them
  // through ApplyListener.
  if (s.initialized) {
    s.ApplyListener();
    for (VoiceImpl* voice : s.voices) s.ApplyVoice(*voice);
  }
  return FMOD_OK;
}

FMOD_RESULT System::get3DSettings(float* doppler_scale, float* distance_factor, float* rolloff_scale) {
  SystemImpl& s = *Impl(this);
  Scope scope(s);
  if (doppler_scale) *doppler_scale = s.dopplerScale;
  if (distance_factor) *distance_factor = s.distanceFactor;
  if (rolloff_scale) *rolloff_scale = s.rolloffScale;
  return FMOD_OK;
}

// Lowering the count puts the higher listeners out of reach but keeps their values, which are
// there again when the count rises.
FMOD_RESULT System::set3DNumListeners(int count) {
  if (count < 1 || count > kMaxListeners) return FMOD_ERR_INVALID_PARAM;
  SystemImpl& s = *Impl(this);
  Scope scope(s);
  s.listenerCount = count;
  return FMOD_OK;
}

FMOD_RESULT System::get3DNumListeners(int* count) {
  if (!count) return FMOD_ERR_INVALID_PARAM;
  SystemImpl& s = *Impl(this);
  Scope scope(s);
  *count = s.listenerCount;
  return FMOD_OK;
}

FMOD_RESULT System::set3DListenerAttributes(int listener, const FMOD_VECTOR* position, const FMOD_VECTOR* velocity,
                                            const FMOD_VECTOR* forward, const FMOD_VECTOR* up) {
  SystemImpl& s = *Impl(this);
  Scope scope(s);
  if (listener < 0 || listener >= s.listenerCount) return FMOD_ERR_INVALID_PARAM;
  // All four vectors are checked before one is stored, so a rejected call leaves the listener as
  // it was.
  if (!Finite(position) || !Finite(velocity) || !Finite(forward) || !Finite(up)) return FMOD_ERR_INVALID_PARAM;
  ListenerState& l = s.listeners[static_cast<size_t>(listener)];
  if (position) l.position = *position;
  if (velocity) l.velocity = *velocity;
  if (forward) l.forward = *forward;
  if (up) l.up = *up;
  // Listener 0 is the one OpenAL hears through; the others are only stored and read back.
  if (listener == 0 && s.initialized) s.ApplyListener();
  return FMOD_OK;
}

FMOD_RESULT System::get3DListenerAttributes(int listener, FMOD_VECTOR* position, FMOD_VECTOR* velocity,
                                            FMOD_VECTOR* forward, FMOD_VECTOR* up) {
  SystemImpl& s = *Impl(this);
  Scope scope(s);
  if (listener < 0 || listener >= s.listenerCount) return FMOD_ERR_INVALID_PARAM;
  const ListenerState& l = s.listeners[static_cast<size_t>(listener)];
  if (position) *position = l.position;
  if (velocity) *velocity = l.velocity;
  if (forward) *forward = l.forward;
  if (up) *up = l.up;
  return FMOD_OK;
}

// Each call closes one window of measurement and opens the next, so two callers shorten each
// other's windows. With 20 ms of mixing in a window of 1 s, dsp is 2 percent.
FMOD_RESULT System::getCPUUsage(float* dsp, float* stream, float* update, float* total) {
  SystemImpl& s = *Impl(this);
  Scope scope(s);
  const uint64_t now = NowMicros();
  // At least 1 microsecond, so that two calls in the same instant do not divide by zero.
  const double span = static_cast<double>(std::max<uint64_t>(1, now - s.figuresSinceMicros));
  const auto percent = [&](uint64_t micros) { return static_cast<float>(100.0 * static_cast<double>(micros) / span); };
  // On a real device OpenAL Soft mixes on its own thread, which the layer does not see.
  const float d = percent(s.mixMicros), st = percent(s.streamMicros), u = percent(s.updateMicros);
  if (dsp) *dsp = d;
  if (stream) *stream = st;
  if (update) *update = u;
  if (total) *total = d + st + u;
  s.figuresSinceMicros = now;
  s.mixMicros = s.streamMicros = s.updateMicros = 0;
  return FMOD_OK;
}

// A voice counts for as long as it holds a sound. The voices are not served first, so the count is
// that of their last service.
FMOD_RESULT System::getChannelsPlaying(int* playing) {
  if (!playing) return FMOD_ERR_INVALID_PARAM;
  SystemImpl& s = *Impl(this);
  Scope scope(s);
  int count = 0;
  for (const VoiceImpl* voice : s.voices) count += voice->sound ? 1 : 0;
  *playing = count;
  return FMOD_OK;
}

FMOD_RESULT System::getRecordNumDrivers(int* count) {
  if (!count) return FMOD_ERR_INVALID_PARAM;
  SystemImpl& s = *Impl(this);
  Scope scope(s);
  if (const FMOD_RESULT r = s.ProbeRecordDrivers(); r != FMOD_OK) return r;
  *count = static_cast<int>(s.records.size());
  return FMOD_OK;
}

FMOD_RESULT System::getRecordDriverInfo(int driver, char* name, int name_length) {
  SystemImpl& s = *Impl(this);
  Scope scope(s);
  if (const FMOD_RESULT r = s.ProbeRecordDrivers(); r != FMOD_OK) return r;
  if (driver < 0 || driver >= static_cast<int>(s.records.size())) return FMOD_ERR_INVALID_PARAM;
  const std::string& device = s.records[static_cast<size_t>(driver)]->deviceName;
  // The deviceless driver has no name of its own and gets this one.
  CopyName(device.empty() ? std::string_view("Silent record driver") : std::string_view(device), name, name_length);
  return FMOD_OK;
}

// Starts filling the sound from its first frame. The sound must belong to this system and be of
// the User kind with at least one frame, because AdvanceRecords writes into its data in place.
FMOD_RESULT System::recordStart(int driver, Sound* sound, bool loop) {
  SystemImpl& s = *Impl(this);
  Scope scope(s);
  if (!s.initialized) return FMOD_ERR_UNINITIALIZED;
  if (const FMOD_RESULT r = s.ProbeRecordDrivers(); r != FMOD_OK) return r;
  if (driver < 0 || driver >= static_cast<int>(s.records.size()) || !sound) return FMOD_ERR_INVALID_PARAM;
  SoundImpl* target = Impl(sound);
  if (target->system != &s) return FMOD_ERR_INVALID_HANDLE;
  if (target->kind != SoundKind::User || target->frames == 0) return FMOD_ERR_UNSUPPORTED;
  RecordState& r = *s.records[static_cast<size_t>(driver)];
  // Stopping also closes the capture device, so the new sound may have another rate or format.
  if (r.sound) recordStop(driver);
  if (!r.deviceName.empty()) {
    if (!r.capture) {
      // Opened in the sound's own rate and format, so the samples are stored without conversion.
      // The device's buffer holds as many frames as the sound does.
      r.capture = alcCaptureOpenDevice(r.deviceName.c_str(), static_cast<ALCuint>(target->rate), target->Format(),
                                       static_cast<ALCsizei>(target->frames));
    }
    if (!r.capture) {
      platform::fmod::detail::LogError("FMOD::System::recordStart", "the capture device '" + r.deviceName + "' does not open");
      return FMOD_ERR_RECORD;
    }
    alcCaptureStart(r.capture);
  }
  // Set only after the device has opened: a failed start leaves the driver idle, as AdvanceRecords
  // goes by r.sound.
  r.sound = target;
  r.loop = loop;
  r.position = 0;
  r.startMicros = NowMicros();
  r.framesProduced = 0;
  return FMOD_OK;
}

FMOD_RESULT System::recordStop(int driver) {
  SystemImpl& s = *Impl(this);
  Scope scope(s);
  // Unlike a start, this does not probe: without a driver list nothing can be recording.
  if (!s.recordsProbed || driver < 0 || driver >= static_cast<int>(s.records.size())) return FMOD_ERR_INVALID_PARAM;
  RecordState& r = *s.records[static_cast<size_t>(driver)];
  if (r.capture) {
    alcCaptureStop(r.capture);
    // A later start may record another format: the device opens again for it.
    alcCaptureCloseDevice(r.capture);
    r.capture = nullptr;
  }
  // The position is kept, so getRecordPosition still tells how far a stopped recording came.
  r.sound = nullptr;
  return FMOD_OK;
}

FMOD_RESULT System::getRecordPosition(int driver, unsigned int* position) {
  if (!position) return FMOD_ERR_INVALID_PARAM;
  SystemImpl& s = *Impl(this);
  Scope scope(s);
  if (!s.initialized) return FMOD_ERR_UNINITIALIZED;
  if (!s.recordsProbed || driver < 0 || driver >= static_cast<int>(s.records.size())) return FMOD_ERR_INVALID_PARAM;
  // Brings the recordings up to now, so the position moves between two updates as well.
  s.AdvanceRecords();
  *position = s.records[static_cast<size_t>(driver)]->position;
  return FMOD_OK;
}

FMOD_RESULT System::isRecording(int driver, bool* recording) {
  if (!recording) return FMOD_ERR_INVALID_PARAM;
  SystemImpl& s = *Impl(this);
  Scope scope(s);
  if (const FMOD_RESULT r = s.ProbeRecordDrivers(); r != FMOD_OK) return r;
  if (driver < 0 || driver >= static_cast<int>(s.records.size())) return FMOD_ERR_INVALID_PARAM;
  // A record that does not loop ends inside this call once its sound is full, so the answer does
  // not wait for the next update.
  s.AdvanceRecords();
  *recording = s.records[static_cast<size_t>(driver)]->sound != nullptr;
  return FMOD_OK;
}

}  // namespace FMOD
