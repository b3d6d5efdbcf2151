// The company markers' frame over the sample's huge field: the mission script's lines (three rows
// of fourteen lines a side, each line a rifle squad of 6, a machine-gun team of 3, two tanks and a
// gun: 2 x 504 units in 2 x 168 companies) around the two reinforcement points, seen from the
// scenario's start view at 1280 x 720. The control's onDraw (every unit entity's position gathered
// into its company's record, one ground query and projection per company, the markers sorted by
// distance, each marker's sprites queued, one badge for the company under the cursor) against the
// plain baseline of projecting every unit's point with the same matrix into a plain vector and
// sorting it by depth. Medians of the processor time of nine interleaved repetitions, then the
// allocations of a steady frame (counted): bin/interface_markers_bench [Google Benchmark options].
// The goals: a ratio below 2 and no allocation in the steady state.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "benchmarks/Support/AllocationCounter.h"
#include "benchmarks/Display/NullGraphics.h"
#include "benchmarks/Support/RatioReport.h"
#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/InterfaceGraphic.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/UnitEntity.h"
#include "ui/Gatherers/CursorTargetInfo.h"
#include "ui/Mission/UICompanyMarkers.h"

namespace {

constexpr float kWidth = 1280.0f;
constexpr float kHeight = 720.0f;

// The start view's camera ("camera set 80 55 10 ..."): its axes and position, and a perspective
// of 60 degrees across the height.
struct View {
  crvVec3 x{1.0f, 0.0f, 0.0f};
  crvVec3 y{0.0f, 0.8292f, 0.559f};
  crvVec3 z{0.0f, -0.559f, 0.8292f};
  crvVec3 position{80.0f, 55.0f, 10.0f};
  float focal = (kHeight * 0.5f) / std::tan(0.5236f);
  float far = 1000.0f;
};
const View kView;

// Screen x, y and depth (below 1 in front of the camera).
inline crvVec3 Project(float px, float py, float pz) {
  const float dx = px - kView.position.x;
  const float dy = py - kView.position.y;
  const float dz = pz - kView.position.z;
  const float right = dx * kView.x.x + dy * kView.x.y + dz * kView.x.z;
  const float up = dx * kView.y.x + dy * kView.y.y + dz * kView.y.z;
  const float ahead = dx * kView.z.x + dy * kView.z.y + dz * kView.z.z;
  if (ahead <= 0.0f) return {0.0f, 0.0f, 2.0f};
  return {kWidth * 0.5f + kView.focal * right / ahead, kHeight * 0.5f - kView.focal * up / ahead, ahead / kView.far};
}

class Graphics : public bench::NullGraphics {
 public:
  float GetHeight(float x, float z) override { return 0.01f * (x + z); }
  crvVec3* GetScreenPosition(crvVec3* out, float x, float y, float z) override {
    *out = Project(x, y, z);
    return out;
  }
};

class Item : public dsp::UnitController {
 public:
  explicit Item(crvVec3 at) : m_at(at) {}
  const crvVec3* GetPosition() override { return &m_at; }

 private:
  crvVec3 m_at;
};

class Hud : public mission::MarkersHud {
 public:
  int32_t GetMarkersCombatant() const override { return 0; }
  bool FindMarkerCompany(int32_t company, bool includeInactive, mission::MarkerCompany* out) override {
    const std::lock_guard guard(lock);
    const auto found = companies.find(company);
    if (found == companies.end() || (found->second.inactive && !includeInactive)) return false;
    *out = found->second;
    return true;
  }
  // As the player's HUD answers them: one walk of the ordered records, each search going on from
  // the previous one's place.
  void FindMarkerCompanies(mission::MarkerLookup* lookups, size_t count, bool includeInactive) override {
    const std::lock_guard guard(lock);
    auto at = companies.begin();
    for (size_t i = 0; i < count; ++i) {
      mission::MarkerLookup& lookup = lookups[i];
      if (at == companies.end() || at->first > lookup.company) at = companies.lower_bound(lookup.company);
      while (at != companies.end() && at->first < lookup.company) ++at;
      lookup.found = at != companies.end() && at->first == lookup.company && (includeInactive || !at->second.inactive);
      if (lookup.found) lookup.data = at->second;
    }
  }
  std::recursive_mutex* GetMarkerCompaniesLock() override { return &lock; }
  float GetMarkerCountdown(int32_t) override { return 0.25f; }
  const CursorTargetInfo& GetMarkerCursorTarget() override { return cursor; }
  const std::vector<int32_t>& GetMarkerSelection() const override { return selection; }
  bool IsAttackToolActive() const override { return false; }
  bool AreAllies(int32_t a, int32_t b) override { return a == b; }
  bool IsMarkerInPlayableZone(float, float) const override { return true; }
  uint32_t GetCompanyMarkerColour(int32_t combatant) const override { return combatant == 0 ? 0xff30a030u : 0xffd03030u; }

  std::recursive_mutex lock;
  std::map<int32_t, mission::MarkerCompany> companies;
  CursorTargetInfo cursor{nullptr};
  std::vector<int32_t> selection;
};

// The sprites go into a queue of fixed capacity, as the renderer's draw queue keeps its storage.
class QueuingMarkers : public UIFloatingMarkersCtrl {
 public:
  struct Queued {
    crvVec3 at;
    kv::kvGUIRect destination;
    kv::kvGUIRect source;
    uint32_t colour;
  };
  QueuingMarkers(mission::MarkersHud* hud, dsp::InterfaceGraphic* graphics, dsp::CmdDispatcher* dispatcher)
      : UIFloatingMarkersCtrl(nullptr, hud, graphics, dispatcher) {
    queue.resize(4096);
    ModifyFlags(kVisible, 0);
  }
  void DrawSprite(company_markers::Atlas, int32_t, const crvVec3& at, float, const kv::kvGUIRect& destination,
                  const kv::kvGUIRect& source, uint32_t colour) override {
    if (used < queue.size()) queue[used++] = {at, destination, source, colour};
  }
  kv::XPoint CursorPosition() const override { return {640, 400}; }
  crvVec3 CameraPosition() const override { return kView.position; }
  bool HasIcon(int32_t) override { return false; }
  void Frame() {
    used = 0;
    onDraw();
  }
  std::vector<Queued> queue;
  size_t used = 0;
};

struct Field {
  Hud hud;
  Graphics graphics;
  dsp::CmdDispatcher dispatcher;
  std::vector<crvVec3> points;
  std::unique_ptr<QueuingMarkers> markers;

  Field() {
    // Per line: prototype's unit count, metres toward the enemy, metres across.
    struct Member {
      int32_t units;
      float ahead;
      float across;
    };
    const Member line[] = {{6, 0.0f, 0.0f}, {3, 0.0f, 3.0f}, {2, -7.0f, 0.0f}, {1, -10.0f, 3.0f}};
    const float own[2][2] = {{65.0f, 80.0f}, {95.0f, 80.0f}};
    int32_t company = 0;
    int32_t unit = 0;
    for (int32_t side = 0; side < 2; ++side) {
      const float fx = side == 0 ? 1.0f : -1.0f;  // toward the other point
      for (int32_t row = 0; row < 3; ++row) {
        for (int32_t k = 1; k <= 14; ++k) {
          const float across = (static_cast<float>(k) - 7.5f) * 7.0f;
          for (const Member& m : line) {
            const float ahead = m.ahead - static_cast<float>(row) * 14.0f;
            const float cx = own[side][0] + fx * ahead;
            const float cz = own[side][1] + fx * (m.across + across);
            hud.companies[company].health = 0.1f * static_cast<float>(company % 10);
            for (int32_t u = 0; u < m.units; ++u) {
              const crvVec3 at{cx + 0.8f * static_cast<float>(u % 3), 0.0f, cz + 0.8f * static_cast<float>(u / 3)};
              auto entity = std::make_unique<dsp::UnitEntity>();
              entity->m_companyID = company;
              entity->m_combatantID = side;
              delete entity->SetItemController(new Item(at));
              dispatcher.AddUnitEntity(std::move(entity), unit++);
              points.push_back(at);
            }
            ++company;
          }
        }
      }
    }
    hud.cursor.m_companyID = 7;
    markers = std::make_unique<QueuingMarkers>(&hud, &graphics, &dispatcher);
    markers->Frame();
  }
};

Field& TheField() {
  static Field field;
  return field;
}

void MarkersFrame(benchmark::State& state) {
  Field& field = TheField();
  for (auto _ : state) {
    field.markers->Frame();
    benchmark::DoNotOptimize(field.markers->used);
  }
}

struct Projected {
  float x;
  float y;
  float depth;
};

void PlainProjectAndSort(benchmark::State& state) {
  Field& field = TheField();
  std::vector<Projected> out;
  out.reserve(field.points.size());
  for (auto _ : state) {
    out.clear();
    for (const crvVec3& p : field.points) {
      const crvVec3 s = Project(p.x, p.y, p.z);
      if (s.z < 1.0f) out.push_back({s.x, s.y, s.z});
    }
    std::sort(out.begin(), out.end(), [](const Projected& a, const Projected& b) { return a.depth > b.depth; });
    benchmark::DoNotOptimize(out.data());
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("markers/onDraw", MarkersFrame)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("plain/ProjectAndSort", PlainProjectAndSort)->Unit(benchmark::kMicrosecond);
  bench::InitializeWithRepetitions(argc, argv, 9, true, 0.2);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::CpuOnOneThread);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.Failed()) return 1;
  const double markers = reporter.Median("markers/onDraw");
  const double plain = reporter.Median("plain/ProjectAndSort");
  if (markers <= 0.0 || plain <= 0.0) return 1;
  Field& field = TheField();
  field.markers->Frame();
  uint64_t allocations = 0;
  {
    const bench::AllocationScope scope;
    for (int i = 0; i < 10; ++i) field.markers->Frame();
    allocations = scope.made();
  }
  std::printf("\n%zu units in %zu companies, %zu sprites a frame: onDraw %.1f us, project and sort %.1f us, ratio %.2f "
              "(goal below 2); allocations in 10 steady frames: %llu (goal 0)\n",
              field.points.size(), field.markers->GetRecordCount(), field.markers->used, markers * 1e6, plain * 1e6,
              markers / plain, static_cast<unsigned long long>(allocations));
  return allocations == 0 ? 0 : 1;
}
