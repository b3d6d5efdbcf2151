// The sound layer's loopback mix of 32 looping voices (16 in 2D, 16 in 3D around the listener)
// against a plain OpenAL Soft loopback device with the same 32 sources on the same samples,
// rendering the same blocks (1024 frames of 48000 Hz stereo float) in the same run.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "benchmarks/Support/RatioReport.h"
#include "platform/FMOD/Fmod.h"
#include "platform/FMOD/FmodLayer.h"

namespace {

// Kept even: voices 0 to 15 are the 2D half and 16 to 31 the 3D half, and Place spreads the second
// half over kVoices / 2 steps.
constexpr int kVoices = 32;
constexpr uint32_t kBlock = 1024;
constexpr int kRate = 48000;

// One second of a 440 Hz sine, so a whole number of cycles fits and the loop has no jump at its
// seam. The peak of 2000 leaves headroom: 32 voices in phase at gain 0.5 sum to 32000, still
// inside the 16-bit range before panning and distance.
std::vector<int16_t> Tone() {
  std::vector<int16_t> samples(kRate);
  for (int i = 0; i < kRate; ++i) samples[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(2000.0 * std::sin(2.0 * M_PI * 440.0 * i / kRate)));
  return samples;
}

// A RIFF WAVE file of the tone, for the layer's createSound.
std::vector<uint8_t> WaveFile(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> out;
  // Low byte first, as RIFF requires whatever the host's byte order: 48000 (0xBB80) goes out as 80
  // BB 00 00.
  const auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  const auto put16 = [&](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  const auto text = [&](const char* t) {
    for (; *t; ++t) out.push_back(static_cast<uint8_t>(*t));
  };
  // 48000 samples of two bytes give 96000; the RIFF size adds the 36 header bytes that follow it,
  // 96036, for a file of 96044 bytes.
  const auto bytes = static_cast<uint32_t>(samples.size() * 2);
  text("RIFF");
  put32(36 + bytes);
  text("WAVEfmt ");
  // The format chunk: 16 bytes long, PCM, one channel, then the rate, bytes a second, bytes a
  // frame and bits a sample.
  put32(16);
  put16(1);
  put16(1);
  put32(kRate);
  put32(kRate * 2);
  put16(2);
  put16(16);
  text("data");
  put32(bytes);
  for (int16_t s : samples) put16(static_cast<uint16_t>(s));
  return out;
}

// A circle of radius 5 in the horizontal plane, one turn for 16 voices: voice 16 lands at (5, 0,
// 0), voice 20 at (0, 0, 5). Both mixes use it, so their distances agree.
FMOD_VECTOR Place(int i) {
  const double angle = 2.0 * M_PI * i / (kVoices / 2);
  return FMOD_VECTOR{static_cast<float>(5.0 * std::cos(angle)), 0.0f, static_cast<float>(5.0 * std::sin(angle))};
}

void LayerMix(benchmark::State& state) {
  platform::fmod::SetLoopbackDriver(true);
  FMOD::System* system = nullptr;
  FMOD::System_Create(&system);
  system->setSoftwareChannels(kVoices);
  if (system->init(kVoices, FMOD_INIT_NORMAL, nullptr) != FMOD_OK) {
    state.SkipWithError("no loopback device");
    return;
  }
  const std::vector<uint8_t> file = WaveFile(Tone());
  FMOD_CREATESOUNDEXINFO info;
  info.cbsize = sizeof(info);
  // A memory sound comes as a bare pointer, so its length has to be given here.
  info.length = static_cast<uint32_t>(file.size());
  FMOD::Sound* flat = nullptr;
  FMOD::Sound* placed = nullptr;
  system->createSound(reinterpret_cast<const char*>(file.data()), FMOD_OPENMEMORY | FMOD_2D | FMOD_LOOP_NORMAL, &info, &flat);
  system->createSound(reinterpret_cast<const char*>(file.data()), FMOD_OPENMEMORY | FMOD_3D | FMOD_LOOP_NORMAL, &info, &placed);
  for (int i = 0; i < kVoices; ++i) {
    FMOD::Channel* channel = nullptr;
    // Started paused, so that volume and position are set before any of the voice is mixed.
    system->playSound(FMOD_CHANNEL_FREE, i < kVoices / 2 ? flat : placed, true, &channel);
    channel->setVolume(0.5f);
    if (i >= kVoices / 2) {
      const FMOD_VECTOR at = Place(i);
      channel->set3DAttributes(&at, nullptr);
      channel->set3DMinMaxDistance(1.0f, 100.0f);
    }
    channel->setPaused(false);
  }
  int playing = 0;
  // Counted before timing, since a mix short of voices would make the ratio look better than it
  // is.
  system->getChannelsPlaying(&playing);
  if (playing != kVoices) state.SkipWithError("voices missing");
  // Interleaved stereo, so 2048 floats for 1024 frames, about 21.3 ms of sound an iteration.
  std::vector<float> block(size_t{kBlock} * 2);
  for (auto _ : state) {
    platform::fmod::RenderLoopback(system, block.data(), kBlock);
    benchmark::DoNotOptimize(block.data());
  }
  system->release();
  platform::fmod::SetLoopbackDriver(false);
}

void PlainMix(benchmark::State& state) {
  // Extension entry points are looked up by name and may be null, hence the check before use.
  const auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  const auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  const auto setThread = reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(alcGetProcAddress(nullptr, "alcSetThreadContext"));
  ALCdevice* device = open ? open(nullptr) : nullptr;
  if (!device || !render || !setThread) {
    state.SkipWithError("no loopback device");
    return;
  }
  // The attributes the layer opens its loopback device with.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                               ALC_FREQUENCY, kRate, ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE,
                               ALC_MONO_SOURCES, kVoices + 1, 0};
  ALCcontext* context = alcCreateContext(device, attributes);
  // Current for this thread only, so the process-wide context is left alone.
  setThread(context);
  // With reference distance 1 and the default rolloff, a source 5 away gets 1 / (1 + 4) = 0.2,
  // times its gain of 0.5.
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  const std::vector<int16_t> tone = Tone();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, AL_FORMAT_MONO16, tone.data(), static_cast<ALsizei>(tone.size() * 2), kRate);
  std::vector<ALuint> sources(kVoices);
  alGenSources(kVoices, sources.data());
  for (int i = 0; i < kVoices; ++i) {
    const ALuint s = sources[static_cast<size_t>(i)];
    alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(s, AL_LOOPING, AL_TRUE);
    alSourcef(s, AL_GAIN, 0.5f);
    if (i < kVoices / 2) {
      // The 2D counterpart: fixed to the listener at the default origin, with no loss over
      // distance.
      alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
      alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
    } else {
      const FMOD_VECTOR at = Place(i);
      // OpenAL's z axis points the opposite way to FMOD's default, so voice 20 goes to z = -5.
      alSource3f(s, AL_POSITION, at.x, at.y, -at.z);
      alSourcef(s, AL_REFERENCE_DISTANCE, 1.0f);
      alSourcef(s, AL_MAX_DISTANCE, 100.0f);
    }
    alSourcePlay(s);
  }
  std::vector<float> block(size_t{kBlock} * 2);
  for (auto _ : state) {
    render(device, block.data(), kBlock);
    benchmark::DoNotOptimize(block.data());
  }
  // Sources go first, because a buffer still attached to one cannot be deleted; the context is
  // released from the thread before it is destroyed, and the device closes last.
  alDeleteSources(kVoices, sources.data());
  alDeleteBuffers(1, &buffer);
  setThread(nullptr);
  alcDestroyContext(context);
  alcCloseDevice(device);
}

BENCHMARK(LayerMix)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainMix)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  bench::InitializeWithRepetitions(argc, argv, 30, true, 0.1);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::CpuOnOneThread);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double layer = reporter.Median("LayerMix");
  const double plain = reporter.Median("PlainMix");
  // Leaves before the division when a median is missing or a run failed. The goal is only printed:
  // a ratio above 1.3 still returns 0.
  if (layer <= 0.0 || plain <= 0.0 || reporter.Failed()) return 1;
  std::printf("\nmix of %d voices (16 2D, 16 3D), %u frames: layer %.1f us, plain OpenAL Soft %.1f us, ratio %.2f (goal at most 1.3)\n",
              kVoices, kBlock, layer * 1e6, plain * 1e6, layer / plain);
  return 0;
}
