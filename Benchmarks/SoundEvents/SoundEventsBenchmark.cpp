// The per-frame source update of the event layer: 64 sources, each with a looping 3D event in a
// slot, are moved and updated through snd_evt::_snd_system::update_sources, against the same 64
// events moved by calling FMOD::Event::set3DAttributes directly; and the supervisors' choice of
// the sources that may play (the master, a 3D supervisor with four companies of 16 sources, 32
// playbacks) against the same audibility queries ranked by one sort.
#include <benchmark/benchmark.h>

#include <algorithm>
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
#include "sound/Sound/SoundSupervisor3D.h"

namespace {

// The project text below allows 64 instances of the event and both channel settings are derived
// from this count, so a larger value must go with a larger instances attribute.
constexpr int kSources = 64;

// Builds a whole mono 16-bit PCM wave file in memory, so the benchmark needs no sound file on
// disk. The 4800 frames the scene asks for give a 44-byte header and 9600 bytes of samples, and
// hold 440 * 4800 / 48000 = 44 full cycles, so the loop joins without a jump.
std::vector<uint8_t> ToneWave(int frames) {
  std::vector<uint8_t> out;
  const auto u32 = [&](uint32_t v) {
    // Wave files store numbers low byte first; shifting writes them that way whatever the byte
    // order of the machine.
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
  // The RIFF size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk, 8 for
  // the data chunk's header, then the samples, so 9636 for 4800 frames.
  u32(36 + bytes);
  text("WAVE");
  text("fmt ");
  // The 16-byte format chunk: PCM, one channel, 48000 frames a second, 96000 bytes a second (48000
  // * 2), 2 bytes a frame, 16 bits a sample. The rate and sizes must agree with each other and
  // with the sine below.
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

// The project, group and event names here form the path bench/world/hum that the scene asks for,
// and the sound file is served by the scene's file reader as sound/tone.wav. Renaming one side
// alone leaves the scene unable to start.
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
    // Serves the two files from memory under the media path "sound"; another name fails with an
    // error text.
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
    // The steps run left to right and stop at the first failure. The loop below then creates no
    // sources and both vectors stay empty, which is why each benchmark checks ok before it indexes
    // them.
    ok = system.initialize(false) && system.event_system()->setMediaPath("sound") == FMOD_OK &&
         system.event_system()->load("bench.xml", nullptr, nullptr) == FMOD_OK && system.enable(false);
    const snd_evt::_snd_work_record record(kv::kvString(u"bench/world/hum"), 0, false);
    for (int i = 0; ok && i < kSources; ++i) {
      snd_evt::_snd_source* source = system.create_source_by_class("snd_evt::source");
      // SortedChoice compares this flag with its own choice, so its first pass starts with all 64
      // sources active.
      source->active = true;
      ok = source->apply(&record) && source->playback(0)->event != nullptr;
      // The scene owns the source from here on, even when apply failed. The event pushed next is
      // only borrowed, and a null stands in for a missing one so that both vectors keep the same
      // indexes.
      sources.emplace_back(source);
      events.push_back(source->playback(0) ? source->playback(0)->event : nullptr);
    }
  }
  // The sources must go before the system that created them is shut down, and member destruction
  // would come too late for that because shutdown is called in this body. The process-wide reader
  // and driver are reset last, ready for the next scene.
  ~Scene() {
    sources.clear();
    system.disable(false);
    system.shutdown(false);
    platform::fmod::SetFileReader({});
    platform::fmod::SetLoopbackDriver(false);
  }
  // The place of source i at frame `frame`: a slow circle around the listener.
  static FMOD_VECTOR Place(int i, int frame) {
    // Sources stand 0.1 radians apart, so 64 of them span about one full circle, and a turn takes
    // about 6283 frames. The radius of 10 stays between the event's minimum and maximum distances
    // of 1 and 1000.
    const float angle = 0.001f * static_cast<float>(frame) + 0.1f * static_cast<float>(i);
    return FMOD_VECTOR{10.0f * std::cos(angle), 0.0f, 10.0f * std::sin(angle)};
  }

  snd_evt::_snd_system system;
  std::vector<std::unique_ptr<snd_evt::_snd_source>> sources;
  std::vector<FMOD::Event*> events;
  bool ok = false;
};

// Each iteration is one frame: the sources only receive their new positions in the inner loop,
// then a single update_sources call handles them together. Building the scene lies outside the
// timed loop.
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
    // Time advances by 16 ms a frame, so frame 10 passes 0.16 s.
    scene.system.update_sources(static_cast<float>(frame) * 0.016f);
  }
}

// The baseline builds the same scene and follows the same path, but hands the positions straight
// to the events, with zero velocity and a fixed forward direction, and never calls update_sources.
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

constexpr unsigned int kPlaybacks = 32;

// Sources at distinct distances, so the ranking keeps its order from frame to frame.
void PlaceInRows(Scene& scene) {
  // Source 0 stands at distance 2 and source 63 at 33.5, all beyond the event's minimum distance
  // of 1, where 3D attenuation begins.
  for (int i = 0; i < kSources; ++i) {
    const FMOD_VECTOR at{0.0f, 0.0f, 2.0f + 0.5f * static_cast<float>(i)};
    scene.sources[static_cast<size_t>(i)]->set_position(&at, nullptr, false);
  }
}

// Builds the supervisor tree before timing and then measures update_audibility on its root alone.
// The sources do not move between iterations.
void SupervisedChoice(benchmark::State& state) {
  Scene scene;
  if (!scene.ok) {
    state.SkipWithError("the scene does not start");
    return;
  }
  PlaceInRows(scene);
  _snd_master_supervisor master;
  master.initialize(&scene.system, u"master");
  auto* units = new SoundSupervisor3D();
  units->initialize(&scene.system, u"units");
  units->set_parent(&master);
  units->max_playbacks = static_cast<int>(kPlaybacks);
  // The limits leave the parent a real choice: four companies may ask for up to 48 playbacks
  // against its 32, while their minimums add up to only 8.
  for (int c = 0; c < 4; ++c) {
    auto* company = new SoundSupervisor3D();
    company->initialize(&scene.system, u"");
    company->set_parent(units);
    company->min_playbacks = 2;
    company->max_playbacks = 12;
    // Deals the sources out in steps of four, so company 0 gets 0, 4, ... 60 and each company
    // mixes near and distant sources.
    for (int i = c; i < kSources; i += 4) scene.sources[static_cast<size_t>(i)]->set_supervisor(company);
  }
  for (auto _ : state) master.update_audibility();
  // The scene was declared before the master and so outlives it; detaching here keeps the sources
  // from pointing at supervisors while the scene is torn down.
  for (auto& source : scene.sources) source->set_supervisor(nullptr);
}

void SortedChoice(benchmark::State& state) {
  Scene scene;
  if (!scene.ok) {
    state.SkipWithError("the scene does not start");
    return;
  }
  PlaceInRows(scene);
  std::vector<std::pair<float, snd_evt::_snd_source*>> ranking;
  for (auto _ : state) {
    // Clearing keeps the capacity, so later iterations fill the vector without allocating.
    ranking.clear();
    for (auto& source : scene.sources) {
      float audibility = 0.0f;
      // A failed query counts as silence and sinks to the end of the ranking.
      if (!source->get_audibility(0, &audibility)) audibility = 0.0f;
      ranking.emplace_back(audibility, source.get());
    }
    std::sort(ranking.begin(), ranking.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t i = 0; i < ranking.size(); ++i) {
      snd_evt::_snd_source* source = ranking[i].second;
      const bool play = i < kPlaybacks;
      // Only changes cost a call: the first pass suspends 32 of the 64 active sources, and later
      // passes touch none while the ranking holds.
      if (source->active == play) continue;
      source->active = play;
      if (play) {
        source->resume();
      } else {
        source->suspend();
      }
    }
  }
}

// The function names become the keys that main looks up, so a rename must be made there too. The
// unit affects only the console table.
BENCHMARK(LayerUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(SupervisedChoice)->Unit(benchmark::kMicrosecond);
BENCHMARK(SortedChoice)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  bench::InitializeWithRepetitions(argc, argv, 30, true, 0.05);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::CpuOnOneThread);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double layer = reporter.Median("LayerUpdate");
  const double plain = reporter.Median("PlainUpdate");
  const double supervised = reporter.Median("SupervisedChoice");
  const double sorted = reporter.Median("SortedChoice");
  // A median of 0 means no time was recorded, so a command-line filter that leaves out one of the
  // four benchmarks also ends here with exit code 1.
  if (layer <= 0.0 || plain <= 0.0 || supervised <= 0.0 || sorted <= 0.0 || reporter.Failed()) return 1;
  // Medians are in seconds, hence the factor 1e6. The goal is only printed: a ratio above it still
  // exits with 0.
  std::printf("\nupdate of %d sources with a live 3D event: layer %.2f us, plain FMOD calls %.2f us, ratio %.2f (goal at most 1.3)\n",
              kSources, layer * 1e6, plain * 1e6, layer / plain);
  std::printf("choice of %u playing of %d sources: supervisor tree %.2f us, one sort %.2f us, ratio %.2f (goal at most 1.3)\n",
              kPlaybacks, kSources, supervised * 1e6, sorted * 1e6, supervised / sorted);
  return 0;
}
