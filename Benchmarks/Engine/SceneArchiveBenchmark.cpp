// The engine scene archive's cost: saving and loading 100,000 engine objects (each with its
// type code, flags and name, a crv::Pointer member to the object before it and a raw cross
// reference to the object half-way back) against the same graph in the framework's own items
// (a std::u16string name, kv::Cross pointers, owned objects), in the same run, through a binary
// archive in memory. Prints the save and load ratios; the goal is below 1.3.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/Support/RatioReport.h"
#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/EngineClassRegistration.h"
#include "engine/Core/Object.h"
#include "engine/Main/EngineClassRegistrations.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

// Builds two object graphs of the same shape, one for the engine's archive helpers and one for the
// framework's own items, and times both through the same Save and Load templates. The factory
// passed in picks the scene type, so SaveBench and LoadBench hold nothing specific to either side.
// Saving writes one prebuilt scene again and again; loading saves once up front, then reads those
// bytes into a fresh scene each iteration. main looks the medians up by benchmark name.
constexpr uint32_t kObjects = 100'000;

// Widening char by char works because std::to_string gives plain ASCII digits here: 42 becomes
// u"node_42". Both graphs take their names from it.
std::u16string NameOf(uint32_t i) {
  std::u16string name = u"node_";
  for (char c : std::to_string(i)) name.push_back(static_cast<char16_t>(c));
  return name;
}

// ----- the engine's graph ---------------------------------------------------------------------

struct BenchNode : crv::Object {
  static constexpr const char* kTypeName = "class bench::BenchNode";
  // One routine serves saving and loading, so the order of these calls is the stored layout. A
  // member added here needs its like in FrameworkNode, or the ratio compares unequal work.
  void serialize(kv::Archive& ar) override {
    crv::archive::baseClass<crv::Object>(ar, *this);
    crv::archive::pointer(ar, previous);
    crv::archive::crossReference(ar, halfWay);
  }
  crv::Pointer<crv::Object> previous;
  crv::Object* halfWay = nullptr;
};

// The root holds the objects (a pass's root is any class with Serialize).
struct EngineScene {
  std::vector<crv::Pointer<crv::Object>> nodes;
  void Serialize(kv::Archive& ar) {
    uint32_t count = static_cast<uint32_t>(nodes.size());
    crv::archive::value(ar, count);
    if (ar.IsLoading()) {
      // The count was just read from the bytes, so it is checked before resize() allocates for it;
      // on refusal nodes stays as it was.
      if (!ar.CheckCount(count, 4, "nodes")) return;
      nodes.clear();
      nodes.resize(count);
    }
    for (auto& node : nodes) crv::archive::pointer(ar, node);
  }
};

EngineScene MakeEngineScene() {
  EngineScene scene;
  scene.nodes.reserve(kObjects);
  for (uint32_t i = 0; i < kObjects; ++i) {
    auto* node = new BenchNode;
    node->setName(NameOf(i).c_str());
    node->setFlags(i & 0xFF);
    // Node 0 has nothing before it, so neither link is set. For the rest i / 2 is below i, so the
    // target already exists: node 1 points to node 0, node 7 to node 3.
    if (i > 0) {
      node->previous = scene.nodes[i - 1];
      node->halfWay = scene.nodes[i / 2].get();
    }
    scene.nodes.emplace_back(node);
  }
  return scene;
}

// ----- the framework's graph ------------------------------------------------------------------

struct FrameworkNode {
  static constexpr const char* kTypeName = "class bench::FrameworkNode";
  void Serialize(kv::Archive& ar) {
    ar.Unnamed(type).Unnamed(flags).Unnamed(name).Unnamed(kv::Cross(previous)).Unnamed(kv::Cross(halfWay));
  }
  int32_t type = 1;
  uint32_t flags = 0;
  std::u16string name;
  FrameworkNode* previous = nullptr;
  FrameworkNode* halfWay = nullptr;
};

struct FrameworkScene {
  std::vector<std::unique_ptr<FrameworkNode>> nodes;
  void Serialize(kv::Archive& ar) { ar.Unnamed(nodes); }
};

FrameworkScene MakeFrameworkScene() {
  FrameworkScene scene;
  scene.nodes.reserve(kObjects);
  for (uint32_t i = 0; i < kObjects; ++i) {
    auto node = std::make_unique<FrameworkNode>();
    node->name = NameOf(i);
    // The low byte of the index, as on the engine side: object 300 gets 44.
    node->flags = i & 0xFF;
    if (i > 0) {
      node->previous = scene.nodes[i - 1].get();
      node->halfWay = scene.nodes[i / 2].get();
    }
    scene.nodes.push_back(std::move(node));
  }
  return scene;
}

// ----- passes ---------------------------------------------------------------------------------

template <class Scene>
std::vector<uint8_t> Save(Scene& scene, kv::Archive& archive) {
  kv::kvMemStream stream;
  if (!kv::SaveRoot(archive, stream, scene)) return {};
  return stream.ToBytes();
}

template <class Scene>
bool Load(std::vector<uint8_t>& bytes, Scene& scene, kv::Archive& archive) {
  // The size is narrowed to 32 bits, so the saved image has to stay under 4 GiB.
  kv::kvMemStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  return kv::LoadRoot(archive, stream, scene);
}

template <class Scene>
void SaveBench(benchmark::State& state, Scene (*make)()) {
  Scene scene = make();
  ArchiveHolder holder;
  kv::Archive* archive = holder.CreateBinary();
  for (auto _ : state) benchmark::DoNotOptimize(Save(scene, *archive).size());
}

template <class Scene>
void LoadBench(benchmark::State& state, Scene (*make)()) {
  Scene source = make();
  ArchiveHolder holder;
  kv::Archive* archive = holder.CreateBinary();
  std::vector<uint8_t> bytes = Save(source, *archive);
  for (auto _ : state) {
    Scene loaded;
    // SkipWithError does not leave the body: the rest of this iteration still runs, and the loop
    // ends after it.
    if (!Load(bytes, loaded, *archive)) state.SkipWithError("the load failed");
    benchmark::DoNotOptimize(loaded.nodes.data());
    // Without the pause and the assignment, the destructor of loaded would free the graph at the
    // end of the body with the clock running.
    state.PauseTiming();
    loaded = Scene();  // freeing the graph is not the archive's work
    state.ResumeTiming();
  }
}

void EngineSave(benchmark::State& state) { SaveBench(state, &MakeEngineScene); }
void FrameworkSave(benchmark::State& state) { SaveBench(state, &MakeFrameworkScene); }
void EngineLoad(benchmark::State& state) { LoadBench(state, &MakeEngineScene); }
void FrameworkLoad(benchmark::State& state) { LoadBench(state, &MakeFrameworkScene); }
BENCHMARK(EngineSave)->Unit(benchmark::kMillisecond);
BENCHMARK(FrameworkSave)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(FrameworkLoad)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Registration comes before any archive pass. The || stops at the first failure, and the program
  // then exits with 1 before anything is measured.
  if (!crv::RegisterEngineClasses() || !crv::RegisterEngineClass<crv::Object, BenchNode>("bench::BenchNode")) return 1;
  bench::InitializeWithRepetitions(argc, argv, 5, true);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::CpuOnOneThread);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double engineSave = reporter.Median("EngineSave");
  const double frameworkSave = reporter.Median("FrameworkSave");
  const double engineLoad = reporter.Median("EngineLoad");
  const double frameworkLoad = reporter.Median("FrameworkLoad");
  if (engineSave <= 0.0 || frameworkSave <= 0.0 || engineLoad <= 0.0 || frameworkLoad <= 0.0 || reporter.Failed())
    return 1;
  // The medians are in seconds, so 1e3 turns 0.05 into 50.0 ms. The object count in the text is a
  // literal and does not follow kObjects.
  std::printf("\n100000 objects: save %.1f ms against %.1f ms, ratio %.2f; load %.1f ms against %.1f ms, ratio %.2f"
              " (goal below 1.3)\n",
              engineSave * 1e3, frameworkSave * 1e3, engineSave / frameworkSave, engineLoad * 1e3,
              frameworkLoad * 1e3, engineLoad / frameworkLoad);
  // The goal is only printed: a ratio of 1.5 still exits with 0.
  return 0;
}
