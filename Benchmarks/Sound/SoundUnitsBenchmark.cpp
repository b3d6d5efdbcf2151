// One sound frame of a battle: 200 moving unit sources of the sample's prototypes (tanks, trucks,
// riflemen, machine gunners and guns, each "create"d and moving) under their company
// supervisors; the frame places every source, updates the listener, the sources (the master's
// ranking by audibility, the supervisors, the live events) and the event system, then mixes
// 1024 frames through the loopback driver. Against a plain loop that mixes as many voices as the
// layer plays, each with linear resampling and two gains into a stereo block, and sorts 200
// audibilities, in the same run: bin/sound_units_bench.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/Support/RatioReport.h"
#include "dsp/Entities/DisplaySound.h"
#include "logic/Units/Prototypes.h"
#include "platform/FMOD/Fmod.h"
#include "platform/FMOD/FmodLayer.h"
#include "sound/Sound/SoundStateProcessor.h"
#include "sound/Sound/SoundSystem.h"
#include "zorez/Data/kvDataManager.h"

namespace {

constexpr int kUnits = 200;
constexpr uint32_t kBlock = 1024;
constexpr int kRate = 48000;
constexpr float kFrameSeconds = static_cast<float>(kBlock) / kRate;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The sample's sound data on the loopback driver with 200 unit sources in ten companies.
struct Battle {
  bool Start() {
    const std::string folder = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    platform::fmod::SetLoopbackDriver(true);
    data = std::make_unique<kv::kvDataManager>();
    data->SetInstance(data.get());
    if (!data->Initialize()) return false;
    data->SetResourceReader([folder](const kv::kvString& path, std::string& bytes) {
      bytes = Slurp(folder + "/" + path.ToUtf8());
      return !bytes.empty();
    });
    if (!data->LoadRoot(u"game/main.xml")) return false;
    platform::fmod::SetFileReader([folder](std::string_view name, std::vector<uint8_t>& bytes, std::string& error) {
      const std::string text = Slurp(folder + "/PackageSources/" + std::string(name));
      if (text.empty()) error = "no such file";
      bytes.assign(text.begin(), text.end());
      return !text.empty();
    });
    sound = std::make_unique<SoundSystem>();
    if (!sound->initialize(false) || !sound->enable(false)) return false;
    const struct {
      const char16_t* company;
      const char16_t* unit;
    } companies[] = {{u"Tanks", u"MediumTank"},    {u"Panzers", u"MediumTank"}, {u"Trucks", u"Truck"},
                     {u"RifleSquad", u"Rifleman"}, {u"Grenadiers", u"Rifleman"}, {u"MachineGuns", u"Gunner"},
                     {u"Vickers", u"Gunner"},      {u"FieldGun", u"Gun"},        {u"AtGun", u"Gun"},
                     {u"HOUSE_FIREPOINTS", u"Rifleman"}};
    for (int i = 0; i < kUnits; ++i) {
      const auto& company = companies[i % 10];
      const int32_t id = sound->CreateUnitSource(i % 10, company.company, company.unit);
      if (id < 0) return false;
      ids.push_back(id);
      sound->PlaceSource(id, Place(i, 0.0f), crvVec3{0.0f, 0.0f, 1.0f});
      sound->PlaySourceWork(id, u"create");
      if (dsp::SoundStateObject* state = sound->GetSoundState(id)) state->SetState(SoundStateProcessor::kMoving, 0, true);
    }
    block.resize(size_t{kBlock} * 2);
    for (int i = 0; i < 20; ++i) Frame();
    return sound->low_level_system()->getChannelsPlaying(&voices) == FMOD_OK && voices > 0;
  }
  void Stop() {
    for (int32_t id : ids) sound->DeleteSource(id);
    sound.reset();
    logic::ResetPrototypeStoreForTests();
    data->SetInstance(nullptr);
    data.reset();
    platform::fmod::SetFileReader({});
    platform::fmod::SetLoopbackDriver(false);
  }
  // Units on rings from 20 to 220 m around the listener, driving round.
  static crvVec3 Place(int i, float time) {
    const float radius = 20.0f + static_cast<float>(i % 10) * 20.0f;
    const float angle = static_cast<float>(i) * 0.7f + time * 0.1f;
    return crvVec3{radius * std::cos(angle), 0.0f, radius * std::sin(angle)};
  }
  void Frame() {
    now += kFrameSeconds;
    for (int i = 0; i < kUnits; ++i) sound->PlaceSource(ids[static_cast<size_t>(i)], Place(i, now), crvVec3{0.0f, 0.0f, 1.0f});
    sound->update_listener(now);
    sound->update_sources(now);
    sound->update_system(now);
    platform::fmod::RenderLoopback(sound->low_level_system(), block.data(), kBlock);
  }

  std::unique_ptr<kv::kvDataManager> data;
  std::unique_ptr<SoundSystem> sound;
  std::vector<int32_t> ids;
  std::vector<float> block;
  int voices = 0;
  float now = 0.0f;
};

Battle* g_battle = nullptr;

void LayerFrame(benchmark::State& state) {
  for (auto _ : state) {
    g_battle->Frame();
    benchmark::DoNotOptimize(g_battle->block.data());
  }
}

// The plain frame: as many voices as the layer plays, each a looping mono 16-bit sample read at
// its own rate with linear interpolation and added with a left and a right gain, and the 200
// audibilities (by distance) sorted.
void PlainFrame(benchmark::State& state) {
  const int voices = g_battle->voices;
  std::vector<int16_t> sample(kRate);
  for (int i = 0; i < kRate; ++i)
    sample[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(8000.0 * std::sin(2.0 * M_PI * 110.0 * i / kRate)));
  std::vector<double> cursor(static_cast<size_t>(voices), 0.0);
  std::vector<float> block(size_t{kBlock} * 2);
  std::vector<float> audibility(kUnits);
  float now = 0.0f;
  for (auto _ : state) {
    now += kFrameSeconds;
    std::fill(block.begin(), block.end(), 0.0f);
    for (int v = 0; v < voices; ++v) {
      const double step = 0.9 + 0.002 * v;
      const float left = 0.3f + 0.001f * static_cast<float>(v), right = 0.7f - 0.001f * static_cast<float>(v);
      double& at = cursor[static_cast<size_t>(v)];
      for (uint32_t f = 0; f < kBlock; ++f) {
        const auto index = static_cast<size_t>(at);
        const float fraction = static_cast<float>(at - static_cast<double>(index));
        const float a = sample[index], b = sample[(index + 1) % sample.size()];
        const float value = (a + (b - a) * fraction) * (1.0f / 32768.0f);
        block[2 * f] += value * left;
        block[2 * f + 1] += value * right;
        at += step;
        if (at >= static_cast<double>(sample.size())) at -= static_cast<double>(sample.size());
      }
    }
    for (int i = 0; i < kUnits; ++i) {
      const crvVec3 at = Battle::Place(i, now);
      audibility[static_cast<size_t>(i)] = 1.0f / std::max(1.0f, std::sqrt(at.x * at.x + at.z * at.z));
    }
    std::sort(audibility.begin(), audibility.end(), std::greater<float>());
    benchmark::DoNotOptimize(block.data());
    benchmark::DoNotOptimize(audibility.data());
  }
}

BENCHMARK(LayerFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Battle battle;
  if (!battle.Start()) {
    std::fprintf(stderr, "the sample's sound data did not start on the loopback driver\n");
    return 1;
  }
  g_battle = &battle;
  bench::InitializeWithRepetitions(argc, argv, 30, true, 0.1);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::CpuOnOneThread);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double layer = reporter.Median("LayerFrame");
  const double plain = reporter.Median("PlainFrame");
  const int voices = battle.voices;
  battle.Stop();
  if (layer <= 0.0 || plain <= 0.0 || reporter.Failed()) return 1;
  std::printf("\nsound frame of %d unit sources, %d voices mixed, %u frames: layer %.1f us, plain %.1f us, ratio %.2f "
              "(goal below 2.5); the frame takes %.1f %% of the block's %.1f ms\n",
              kUnits, voices, kBlock, layer * 1e6, plain * 1e6, layer / plain, 100.0 * layer / kFrameSeconds,
              kFrameSeconds * 1e3);
  return 0;
}
