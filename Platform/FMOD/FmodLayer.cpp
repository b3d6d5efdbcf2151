#include "platform/FMOD/FmodLayer.h"

#include <AL/alext.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/FMOD/FmodInternal.h"
#include "platform/System/Files.h"
#include "platform/System/MonotonicClock.h"

namespace platform::fmod {
namespace detail {
namespace {

std::mutex& LogMutex() {
  static std::mutex mutex;
  return mutex;
}
LogSink& Sink() {
  static LogSink sink;
  return sink;
}
std::set<std::string, std::less<>>& SeenKeys() {
  static std::set<std::string, std::less<>> keys;
  return keys;
}
void WriteLocked(std::string_view where, std::string_view text) {
  std::string record;
  record.reserve(where.size() + text.size() + 2);
  record.append(where).append(": ").append(text);
  if (Sink()) {
    Sink()(record);
  } else {
    std::fprintf(stderr, "%s\n", record.c_str());
  }
}

// Settings taken by systems at creation or at each read.
struct Settings {
  std::mutex mutex;
  FileReader reader;
  RandomSource random;
  bool loopback = false;
  bool simulated = false;
  std::vector<SimulatedDriver> simulatedDrivers;
  std::string capturePath;
  SystemImpl* waveSystem = nullptr;
};

// The microphone levels, read by the recording systems without the layer's lock (a system holds
// its own lock then, and the wave player takes the two the other way round).
struct MicrophoneLevels {
  MicrophoneLevels() {
    for (std::atomic<float>& level : levels) level.store(1.0f, std::memory_order_relaxed);
  }
  std::array<std::atomic<float>, 64> levels;
};
MicrophoneLevels& Microphones() {
  static MicrophoneLevels microphones;
  return microphones;
}
Settings& Layer() {
  static Settings settings;
  return settings;
}

}  // namespace

void LogError(std::string_view where, std::string_view text) {
  std::lock_guard lock(LogMutex());
  WriteLocked(where, text);
}

void LogOnce(std::string_view key, std::string_view where, std::string_view text) {
  std::lock_guard lock(LogMutex());
  if (!SeenKeys().emplace(key).second) return;
  WriteLocked(where, text);
}

const AlcExtensions& Alc() {
  static const AlcExtensions extensions = [] {
    AlcExtensions e;
    e.loopbackOpenDevice =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    e.isRenderFormatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    e.renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    e.setThreadContext = reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(alcGetProcAddress(nullptr, "alcSetThreadContext"));
    e.getThreadContext = reinterpret_cast<PFNALCGETTHREADCONTEXTPROC>(alcGetProcAddress(nullptr, "alcGetThreadContext"));
    e.getInteger64v = reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(nullptr, "alcGetInteger64vSOFT"));
    e.genEffects = reinterpret_cast<LPALGENEFFECTS>(alGetProcAddress("alGenEffects"));
    e.deleteEffects = reinterpret_cast<LPALDELETEEFFECTS>(alGetProcAddress("alDeleteEffects"));
    e.effecti = reinterpret_cast<LPALEFFECTI>(alGetProcAddress("alEffecti"));
    e.effectf = reinterpret_cast<LPALEFFECTF>(alGetProcAddress("alEffectf"));
    e.genAuxiliaryEffectSlots = reinterpret_cast<LPALGENAUXILIARYEFFECTSLOTS>(alGetProcAddress("alGenAuxiliaryEffectSlots"));
    e.deleteAuxiliaryEffectSlots =
        reinterpret_cast<LPALDELETEAUXILIARYEFFECTSLOTS>(alGetProcAddress("alDeleteAuxiliaryEffectSlots"));
    e.auxiliaryEffectSloti = reinterpret_cast<LPALAUXILIARYEFFECTSLOTI>(alGetProcAddress("alAuxiliaryEffectSloti"));
    return e;
  }();
  return extensions;
}

bool NormaliseRelativePath(std::string& path, std::string& error) {
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.empty()) {
    error = "empty path";
    return false;
  }
  if (path.front() == '/' || (path.size() >= 2 && path[1] == ':')) {
    error = "absolute path";
    return false;
  }
  size_t start = 0;
  while (start <= path.size()) {
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string_view part(path.data() + start, end - start);
    if (part.empty() || part == "." || part == "..") {
      error = "path leaves its folder or has an empty part";
      return false;
    }
    start = end + 1;
  }
  return true;
}

bool ReadSoundFile(std::string_view name, Vector<uint8_t>& bytes, std::string& error) {
  FileReader reader;
  {
    std::lock_guard lock(Layer().mutex);
    reader = Layer().reader;
  }
  if (reader) {
    std::vector<uint8_t> read;
    if (!reader(name, read, error)) return false;
    if (read.size() > kMaxSoundFileBytes) {
      error = "file too large";
      return false;
    }
    bytes.assign(read.begin(), read.end());
    return true;
  }
  std::string path(name);
  if (!NormaliseRelativePath(path, error)) return false;
  const std::string full = platform::JoinPath(platform::ExecutableDirectory(), path);
  const std::optional<uint64_t> size = platform::FileSize(full);
  if (!size) {
    error = "file not found";
    return false;
  }
  if (*size > kMaxSoundFileBytes) {
    error = "file too large";
    return false;
  }
  const std::optional<std::string> content = platform::ReadWholeFile(full);
  if (!content || content->size() > kMaxSoundFileBytes) {
    error = "file could not be read";
    return false;
  }
  bytes.assign(content->begin(), content->end());
  return true;
}

uint64_t NowMicros() { return platform::Microseconds(); }

int DrawRandom() {
  RandomSource source;
  {
    std::lock_guard lock(Layer().mutex);
    source = Layer().random;
  }
  if (!source) {
    LogOnce("fmod-no-random", "FMOD::Event::start", "no random source installed: random sounds take the first");
    return 0;
  }
  return std::clamp(source(), 0, 32767);
}

void SetWaveSystem(SystemImpl* system, bool on) {
  std::lock_guard lock(Layer().mutex);
  if (on) {
    Layer().waveSystem = system;
  } else if (Layer().waveSystem == system) {
    Layer().waveSystem = nullptr;
  }
}

std::string CaptureSetting() {
  std::lock_guard lock(Layer().mutex);
  return Layer().capturePath;
}

bool GetLoopbackSetting() {
  std::lock_guard lock(Layer().mutex);
  return Layer().loopback;
}

bool GetSimulatedDrivers(std::vector<SimulatedDriver>& drivers) {
  std::lock_guard lock(Layer().mutex);
  if (!Layer().simulated) return false;
  drivers = Layer().simulatedDrivers;
  return true;
}

struct CaptureFile {
  std::FILE* file = nullptr;
  std::string path, partPath;
  int rate = 0, channels = 0;
  uint64_t dataBytes = 0;
  bool failed = false;
};

namespace {

void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

std::array<uint8_t, 44> WaveHeader(int rate, int channels, uint64_t dataBytes) {
  std::array<uint8_t, 44> h{};
  const uint32_t data = static_cast<uint32_t>(std::min<uint64_t>(dataBytes, 0xFFFFFFFFu - 36));
  std::memcpy(h.data(), "RIFF", 4);
  PutU32(h.data() + 4, 36 + data);
  std::memcpy(h.data() + 8, "WAVEfmt ", 8);
  PutU32(h.data() + 16, 16);
  PutU16(h.data() + 20, 1);
  PutU16(h.data() + 22, static_cast<uint16_t>(channels));
  PutU32(h.data() + 24, static_cast<uint32_t>(rate));
  PutU32(h.data() + 28, static_cast<uint32_t>(rate * channels * 2));
  PutU16(h.data() + 32, static_cast<uint16_t>(channels * 2));
  PutU16(h.data() + 34, 16);
  std::memcpy(h.data() + 36, "data", 4);
  PutU32(h.data() + 40, data);
  return h;
}

}  // namespace

CaptureFile* OpenCapture(const std::string& path, int rate, int channels) {
  auto* capture = new CaptureFile;
  capture->path = path;
  capture->partPath = path + ".part";
  capture->rate = rate;
  capture->channels = channels;
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos) platform::CreateDirectories(path.substr(0, slash));
  capture->file = std::fopen(capture->partPath.c_str(), "wb");
  const auto header = WaveHeader(rate, channels, 0);
  if (!capture->file || std::fwrite(header.data(), 1, header.size(), capture->file) != header.size()) {
    LogError("FMOD::System::init", "sound capture: cannot write " + capture->partPath);
    if (capture->file) std::fclose(capture->file);
    delete capture;
    return nullptr;
  }
  return capture;
}

void WriteCapture(CaptureFile* capture, const float* samples, size_t count) {
  if (!capture || capture->failed) return;
  int16_t block[1024];
  while (count > 0) {
    const size_t n = std::min<size_t>(count, 1024);
    for (size_t i = 0; i < n; ++i) {
      const float v = std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f;
      const auto s = static_cast<int16_t>(std::lround(v));
      uint8_t* b = reinterpret_cast<uint8_t*>(&block[i]);
      b[0] = static_cast<uint8_t>(s);
      b[1] = static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8);
    }
    if (std::fwrite(block, 2, n, capture->file) != n) {
      capture->failed = true;
      LogError("FMOD::System::update", "sound capture: writing " + capture->partPath + " failed");
      return;
    }
    capture->dataBytes += n * 2;
    samples += n;
    count -= n;
  }
}

void CloseCapture(CaptureFile* capture) {
  if (!capture) return;
  bool ok = !capture->failed;
  const auto header = WaveHeader(capture->rate, capture->channels, capture->dataBytes);
  if (ok) {
    ok = std::fseek(capture->file, 0, SEEK_SET) == 0 &&
         std::fwrite(header.data(), 1, header.size(), capture->file) == header.size();
  }
  ok = std::fclose(capture->file) == 0 && ok;
  if (ok && !platform::RenameFile(capture->partPath, capture->path)) ok = false;
  if (!ok) {
    LogError("FMOD::System::close", "sound capture: could not complete " + capture->path);
    platform::RemoveFile(capture->partPath);
  }
  delete capture;
}

}  // namespace detail

using namespace detail;

LogSink SetLogSink(LogSink sink) {
  std::lock_guard lock(LogMutex());
  LogSink previous = std::move(Sink());
  Sink() = std::move(sink);
  return previous;
}

FileReader SetFileReader(FileReader reader) {
  std::lock_guard lock(Layer().mutex);
  FileReader previous = std::move(Layer().reader);
  Layer().reader = std::move(reader);
  return previous;
}

RandomSource SetRandomSource(RandomSource source) {
  std::lock_guard lock(Layer().mutex);
  RandomSource previous = std::move(Layer().random);
  Layer().random = std::move(source);
  return previous;
}

void SetLoopbackDriver(bool on) {
  std::lock_guard lock(Layer().mutex);
  Layer().loopback = on;
}

bool LoopbackDriver() { return GetLoopbackSetting(); }

void SetSimulatedDrivers(std::vector<SimulatedDriver> drivers) {
  std::lock_guard lock(Layer().mutex);
  Layer().simulated = true;
  Layer().simulatedDrivers = std::move(drivers);
}

void ClearSimulatedDrivers() {
  std::lock_guard lock(Layer().mutex);
  Layer().simulated = false;
  Layer().simulatedDrivers.clear();
}

bool SetSoundCapture(std::string_view relative_path) {
  std::string path(relative_path);
  if (!path.empty()) {
    std::string error;
    if (!NormaliseRelativePath(path, error)) {
      LogError("platform::fmod::SetSoundCapture", "refused '" + std::string(relative_path) + "': " + error);
      return false;
    }
    path = platform::JoinPath(platform::ExecutableDirectory(), path);
  }
  std::lock_guard lock(Layer().mutex);
  Layer().capturePath = std::move(path);
  return true;
}

FMOD_RESULT RenderLoopback(FMOD::System* system, float* out, uint32_t frames) {
  if (!system || (!out && frames > 0)) return FMOD_ERR_INVALID_PARAM;
  SystemImpl& s = *Impl(system);
  Scope scope(s);
  if (!s.initialized) return FMOD_ERR_UNINITIALIZED;
  if (!s.deviceIsLoopback || s.renderOnUpdate) return FMOD_ERR_UNSUPPORTED;
  s.Render(out, frames);
  return FMOD_OK;
}

FMOD_RESULT InjectRecordSamples(FMOD::System* system, int driver, const void* bytes, size_t size) {
  if (!system || (!bytes && size > 0)) return FMOD_ERR_INVALID_PARAM;
  SystemImpl& s = *Impl(system);
  Scope scope(s);
  if (const FMOD_RESULT r = s.ProbeRecordDrivers(); r != FMOD_OK) return r;
  if (driver < 0 || driver >= static_cast<int>(s.records.size())) return FMOD_ERR_INVALID_PARAM;
  RecordState& record = *s.records[static_cast<size_t>(driver)];
  if (!record.deviceName.empty()) return FMOD_ERR_UNSUPPORTED;
  // Samples not yet written move to the front so the buffer does not grow without end.
  try {
    record.injected.erase(record.injected.begin(),
                          record.injected.begin() + static_cast<std::ptrdiff_t>(record.injectedRead));
    record.injectedRead = 0;
    const auto* b = static_cast<const uint8_t*>(bytes);
    record.injected.insert(record.injected.end(), b, b + size);
  } catch (const std::bad_alloc&) {
    return FMOD_ERR_MEMORY;
  }
  return FMOD_OK;
}

bool PlayWaveFile(std::string_view name) {
  std::unique_lock layer(Layer().mutex);
  SystemImpl* system = Layer().waveSystem;
  if (!system) return false;
  Scope scope(*system);
  layer.unlock();
  if (system->waveVoice && system->waveVoice->sound == system->waveSound && system->waveSound &&
      system->waveVoice->serial == system->waveSerial) {
    return false;  // busy: the last wave still sounds
  }
  if (system->waveSound) {
    system->waveSound->release();
    system->waveSound = nullptr;
  }
  system->waveVoice = nullptr;
  const std::string file(name);
  FMOD::Sound* sound = nullptr;
  if (system->createSound(file.c_str(), FMOD_2D | FMOD_CREATESAMPLE | FMOD_LOOP_OFF, nullptr, &sound) != FMOD_OK)
    return false;
  FMOD::Channel* channel = nullptr;
  if (system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel) != FMOD_OK) {
    sound->release();
    return false;
  }
  system->waveSound = Impl(sound);
  system->waveVoice = Impl(channel);
  system->waveSerial = system->waveVoice->serial;
  return true;
}

bool WaveFileBusy() {
  std::unique_lock layer(Layer().mutex);
  SystemImpl* system = Layer().waveSystem;
  if (!system) return false;
  Scope scope(*system);
  layer.unlock();
  return system->waveVoice && system->waveSound && system->waveVoice->sound == system->waveSound &&
         system->waveVoice->serial == system->waveSerial;
}

bool SetMicrophoneLevel(int device, float level) {
  if (device < 0 || device >= 64 || !std::isfinite(level)) return false;
  Microphones().levels[static_cast<size_t>(device)].store(std::clamp(level, 0.0f, 1.0f), std::memory_order_relaxed);
  return true;
}

bool GetMicrophoneLevel(int device, float* level) {
  if (device < 0 || device >= 64 || !level) return false;
  *level = Microphones().levels[static_cast<size_t>(device)].load(std::memory_order_relaxed);
  return true;
}

}  // namespace platform::fmod
