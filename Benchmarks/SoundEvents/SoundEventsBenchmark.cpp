// The per-frame source update of the event layer: 64 sources, each with a looping 3D event in a
// slot, are moved and updated through snd_evt::_snd_system::update_sources, against the same 64
// events moved by calling FMOD::Event::set3DAttributes directly.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/Support/RatioReport.h"
#include "platform/FMOD/FmodLayer.h"
#include "sound/Sound/Events/snd_source_evt.h"
#include "sound/Sound/Events/snd_system_evt.h"

namespace {

constexpr int kSources = 64;

std::vector<uint8_t> ToneWave(int frames) {
  std::vector<uint8_t> out;
  const auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  const auto u16 = [&](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  const auto text = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
  };
  const uint32_t bytes = static_cast<uint32_t>(frames) * 2;
  text("RIFF");
  u32(36 + bytes);
  text("WAVE");
  text("fmt ");
  u32(16);
  u16(1);
  u16(1);
  u32(48000);
  u32(96000);
  u16(2);
  u16(16);
  text("data");
  u32(bytes);
  for (int i = 0; i < frames; ++i)
    u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(8000.0 * std::sin(2.0 * M_PI * 440.0 * i / 48000.0)))));
  return out;
}

const char* kProject = R"(<?xml version="1.0" encoding="UTF-8"?>
<project name="bench">
  <group name="world">
    <event name="hum" mode="3d" loop="1" instances="64" min_distance="1" max_distance="1000"><sound file="tone.wav"/></event>
  </group>
</project>
)";

// One system on the loopback driver with kSources sources playing bench/world/hum in slot 0.
struct Scene {
  Scene() {
    platform::fmod::SetLoopbackDriver(true);
    platform::fmod::SetFileReader([](std::string_view name, std::vector<uint8_t>& bytes, std::string& error) {
      if (name == "sound/tone.wav") {
        bytes = ToneWave(4800);
      } else if (name == "sound/bench.xml") {
        bytes.assign(kProject, kProject + std::char_traits<char>::length(kProject));
      } else {
        error = "no such file";
        return false;
      }
      return true;
    });
    snd_evt::_snd_system::settings.channels = 2 * kSources;
    snd_evt::_snd_system::settings.software_channels = 2 * kSources;
    ok = system.initialize(false) && system.event_system()->setMediaPath("sound") == FMOD_OK &&
         system.event_system()->load("bench.xml", nullptr, nullptr) == FMOD_OK && system.enable(false);
    const snd_evt::_snd_work_record record(kv::kvString(u"bench/world/hum"), 0, false);
    for (int i = 0; ok && i < kSources; ++i) {
      snd_evt::_snd_source* source = system.create_source_by_class("snd_evt::source");
      source->active = true;
      ok = source->apply(&record) && source->playback(0)->event != nullptr;
      sources.emplace_back(source);
      events.push_back(source->playback(0) ? source->playback(0)->event : nullptr);
    }
  }
  ~Scene() {
    sources.clear();
    system.disable(false);
    system.shutdown(false);
    platform::fmod::SetFileReader({});
    platform::fmod::SetLoopbackDriver(false);
  }
  // The place of source i at frame `frame`: a slow circle around the listener.
  static FMOD_VECTOR Place(int i, int frame) {
    const float angle = 0.001f * static_cast<float>(frame) + 0.1f * static_cast<float>(i);
    return FMOD_VECTOR{10.0f * std::cos(angle), 0.0f, 10.0f * std::sin(angle)};
  }

  snd_evt::_snd_system system;
  std::vector<std::unique_ptr<snd_evt::_snd_source>> sources;
  std::vector<FMOD::Event*> events;
  bool ok = false;
};

void LayerUpdate(benchmark::State& state) {
  Scene scene;
  if (!scene.ok) {
    state.SkipWithError("the scene does not start");
    return;
  }
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (int i = 0; i < kSources; ++i) {
      const FMOD_VECTOR at = Scene::Place(i, frame);
      scene.sources[static_cast<size_t>(i)]->set_position(&at, nullptr, false);
    }
    scene.system.update_sources(static_cast<float>(frame) * 0.016f);
  }
}

void PlainUpdate(benchmark::State& state) {
  Scene scene;
  if (!scene.ok) {
    state.SkipWithError("the scene does not start");
    return;
  }
  const FMOD_VECTOR still{}, facing{0, 0, 1};
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (int i = 0; i < kSources; ++i) {
      const FMOD_VECTOR at = Scene::Place(i, frame);
      scene.events[static_cast<size_t>(i)]->set3DAttributes(&at, &still, &facing);
    }
  }
}

BENCHMARK(LayerUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  bench::InitializeWithRepetitions(argc, argv, 30, true, 0.05);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::CpuOnOneThread);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double layer = reporter.Median("LayerUpdate");
  const double plain = reporter.Median("PlainUpdate");
  if (layer <= 0.0 || plain <= 0.0 || reporter.Failed()) return 1;
  std::printf("\nupdate of %d sources with a live 3D event: layer %.2f us, plain FMOD calls %.2f us, ratio %.2f (goal at most 1.3)\n",
              kSources, layer * 1e6, plain * 1e6, layer / plain);
  return 0;
}
