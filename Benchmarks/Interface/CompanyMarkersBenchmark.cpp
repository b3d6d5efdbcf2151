// The company markers' and the floating markers' frames over the sample's huge field: the mission
// script's lines (three rows of fourteen lines a side, each line a rifle squad of 6, a machine-gun
// team of 3, two tanks and a gun: 2 x 504 units in 2 x 168 companies) around the two reinforcement
// points, seen from the scenario's start view at 1280 x 720.
// - The company markers control's onDraw (every unit entity's position gathered into its company's
//   record, one ground query and projection per company, the markers sorted by distance, each
//   marker's sprites queued, one badge for the company under the cursor) against the plain
//   baseline of projecting every unit's point with the same matrix into a plain vector and sorting
//   it by depth.
// - The floating marker manager's Run and onDraw with a group marker on every company, each of a
//   shown objective (one objective a side), and the two support markers of the small field's
//   calls: each group marker gathers its company's unit entities' positions and averages them, the
//   manager keeps every marker on the screen (the ground query, the projection, the covering
//   windows asked, the border search for those off the screen), sorts them by depth and each
//   marker's sprite is queued. Against the plain baseline of the same per-company averages
//   projected with the same matrix into a plain vector and sorted by depth.
// Medians of the processor time of nine interleaved repetitions, then the allocations of ten
// steady frames of each (counted): bin/interface_markers_bench [Google Benchmark options].
// The goals: ratios below 2 and no allocation in the steady state.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "benchmarks/Support/AllocationCounter.h"
#include "benchmarks/Display/NullGraphics.h"
#include "benchmarks/Support/RatioReport.h"
#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/InterfaceGraphic.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/SupportMarkersEntity.h"
#include "dsp/Entities/UnitEntity.h"
#include "engine/Core/EngineBackEnd.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Main/EngineStartUpNames.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/StandIn/HeadlessRenderer.h"
#include "engine/StandIn/StandInClassRegistrations.h"
#include "logic/Combat/CombatState.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "ui/Gatherers/CombatProperties.h"
#include "ui/Gatherers/CursorTargetInfo.h"
#include "ui/Mission/UICompanyMarkers.h"
#include "ui/Mission/UIFloatingManager.h"
#include "ui/Mission/UIFloatingMarkers.h"
#include "zorez/XWin/XWinMain.h"
#include "zorez/XWin/XWinServices.h"
#include "zorez/XWin/kvGUIRenderer.h"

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
  // A company's units: its first point and their count.
  struct Company {
    size_t first;
    size_t count;
    int32_t side;
  };
  Hud hud;
  Graphics graphics;
  dsp::CmdDispatcher dispatcher;
  std::vector<crvVec3> points;
  std::vector<Company> companies;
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
            companies.push_back({points.size(), static_cast<size_t>(m.units), side});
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

// ---- The floating marker manager over the same field ----

// The GUI renderer behind the interface's own: every recipe makes a texture, the 3D sprites go
// into a queue of fixed capacity (as the company markers' do), texts are measured empty.
class SpriteQueue : public kv::kvGUIRenderer {
 public:
  struct Queued {
    int32_t texture;
    float at[3];
    kv::kvGUIRect destination;
    uint32_t colour;
  };
  SpriteQueue() { queue.resize(4096); }
  ~SpriteQueue() override { ReleaseAll(); }
  void MeasureText(int32_t, const char16_t*, kv::kvGUIRect& rect) override {
    rect.right = rect.left;
    rect.bottom = rect.top;
  }
  void DrawText(int32_t, const char16_t*, const kv::kvGUIRect&, uint32_t, uint32_t) override {}
  void DrawTextAt(int32_t, const char16_t*, int32_t, int32_t, uint32_t) override {}
  std::unique_ptr<kv::kvFont> CreateFontObject(const kv::kvFontDesc&) override { return nullptr; }
  std::unique_ptr<kv::kvFont> CreateFontFromFile(const kv::kvString&) override { return nullptr; }
  int32_t GetTextureEngineId(int32_t textureId) override { return textureId; }
  void DrawTextureF(int32_t, const kv::kvGUIRectF&, float, const kv::kvGUIRect&, uint32_t, int32_t) override {}
  void DrawTexture(int32_t, const kv::kvGUIRect&, float, const kv::kvGUIRect&, uint32_t, int32_t) override {}
  void DrawTexture3D(int32_t textureId, const float* position, float width, float height, float, uint32_t colour,
                     int32_t) override {
    if (position == nullptr || used >= queue.size()) return;
    queue[used++] = {textureId,
                     {position[0], position[1], position[2]},
                     {0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)},
                     colour};
  }
  void DrawTexture3DCell(int32_t textureId, const float* position, const kv::kvGUIRect& destination,
                         const kv::kvGUIRect&, uint32_t colour, int32_t) override {
    if (position == nullptr || used >= queue.size()) return;
    queue[used++] = {textureId, {position[0], position[1], position[2]}, destination, colour};
  }
  std::vector<Queued> queue;
  size_t used = 0;

 protected:
  class Texture : public kv::kvTexture {
   public:
    using kv::kvTexture::kvTexture;
    bool Load(int32_t, const kv::kvDrawCommandList&, uint8_t) override { return true; }
  };
  kv::kvTexture* MakeTexture(int32_t width, int32_t height) override { return new Texture(width, height); }
};

struct FloatingServices : kv::XWinServices {
  float GetTimeSeconds(bool) override { return 10.0f; }
  kv::kvGUIRect GetScreenRect() override {
    return kv::kvGUIRect{0, 0, static_cast<int32_t>(kWidth), static_cast<int32_t>(kHeight)};
  }
  float GetDoubleClickSeconds() override { return 0.5f; }
  kv::kvGUIRenderer* GetGUIRenderer() override { return &sprites; }
  SpriteQueue sprites;
};

// The player's HUD as the manager sees it: the combat properties gathered from a battle whose two
// objectives are shown, the display layer's support markers, nothing passing markers through.
class FloatingFace : public FloatingHud {
 public:
  gatherer::CombatProperties* GetFloatingProperties() override { return &properties; }
  uint32_t GetUnitMarkerColour(int32_t) const override { return 0xff30a030u; }
  dsp::SupportMarkersEntity* GetSupportMarkers() const override { return &support; }
  int32_t GetViewerCombatant() const override { return 0; }
  int32_t GetControlPointColumn(int32_t combatant) const override { return combatant < 0 ? 0 : combatant; }
  bool IsMarkerPassThrough(const kv::XWin*) const override { return false; }
  gatherer::CombatProperties properties;
  mutable dsp::SupportMarkersEntity support;
};

struct Floating {
  std::string failure;
  FloatingServices services;
  FloatingFace face;
  logic::CombatState battle;
  kv::XWinMain* root = nullptr;
  UIFloatingManager* manager = nullptr;

  explicit Floating(Field& field) {
    // The manager reads the camera from the engine: the headless one, at the start view.
    crv::EngineBackEnd::install(&crv::HeadlessBackEnd());
    if (!crv::RegisterEngineStartUpNames() || !crv::RegisterStandInClasses()) {
      failure = "the engine classes did not register";
      return;
    }
    corvidEngCreateMain();
    crvEngineInitParams params;
    params.width = static_cast<int32_t>(kWidth);
    params.height = static_cast<int32_t>(kHeight);
    if (!corvidEngInit(params)) {
      failure = "the engine did not start";
      return;
    }
    crvMat34 camera;
    camera.x = kView.x;
    camera.y = kView.y;
    camera.z = kView.z;
    camera.translation = kView.position;
    corvidEngSetCameraTransformation(camera);
    kv::XWinServices::Install(&services);
    field.dispatcher.SetInstance(&field.dispatcher);
    for (const int32_t objective : {1, 2}) {
      logic::MissionObjectiveInfo& record = battle.m_scenarioTracker->insertObjective(objective);
      record.type = objective;
      record.state = UIObjectiveFloating::kShownState;
    }
    battle.m_scenarioTracker->getObjectives();
    face.properties.Gather(battle);

    root = new kv::XWinMain(0);
    root->CreateRenderers();
    root->SetSize(static_cast<int32_t>(kWidth), static_cast<int32_t>(kHeight));
    const kv::XRect screen{0, 0, static_cast<int32_t>(kWidth), static_cast<int32_t>(kHeight)};
    auto* hud = new kv::XWin(root, kv::kvString(u"hud"), &screen);
    manager = new UIFloatingManager(hud, &face, &field.graphics);
    manager->ModifyFlags(kv::XWin::kVisible, 0);
    for (size_t company = 0; company < field.companies.size(); ++company)
      manager->AttachGroup(field.companies[company].side + 1, {static_cast<int32_t>(company)}, -1);
    // The two support calls of the sample's field, on the other side's point and before the own.
    for (const float x : {95.0f, 75.0f}) {
      dsp::SupportMarkersEntity::MarkerInfo support;
      support.time = 8.0f;
      support.combatantId = x > 80.0f ? 0 : 1;
      support.center = {x, 80.0f};
      face.support.AddMarker(support);
    }
    // The objectives' states reach the markers and each takes its company's units.
    for (int i = 0; i < 3; ++i) Frame();
    if (services.sprites.used < field.companies.size()) failure = "not every group marker was drawn";
    if (manager->GetSupportMarkers().size() != 2) failure = "the support markers were not made";
  }
  ~Floating() = delete;  // lives to the program's end: the windows outlive no services

  void Frame() {
    services.sprites.used = 0;
    manager->Run();
    manager->onDraw();
  }
};

Floating& TheFloating() {
  static Floating* floating = new Floating(TheField());
  return *floating;
}

void FloatingFrame(benchmark::State& state) {
  Floating& floating = TheFloating();
  if (!floating.failure.empty()) {
    state.SkipWithError(floating.failure.c_str());
    return;
  }
  for (auto _ : state) {
    floating.Frame();
    benchmark::DoNotOptimize(floating.services.sprites.used);
  }
}

// The group markers' points without the manager: each company's average point, lifted as a group
// marker is above the same ground, projected with the same matrix into a plain vector and sorted.
void PlainGroupCentres(benchmark::State& state) {
  Field& field = TheField();
  std::vector<Projected> out;
  out.reserve(field.companies.size());
  for (auto _ : state) {
    out.clear();
    for (const Field::Company& company : field.companies) {
      float x = 0.0f, z = 0.0f;
      for (size_t i = company.first; i < company.first + company.count; ++i) {
        x += field.points[i].x;
        z += field.points[i].z;
      }
      x /= static_cast<float>(company.count);
      z /= static_cast<float>(company.count);
      const crvVec3 s = Project(x, field.graphics.GetHeight(x, z) + 10.0f, z);
      out.push_back({s.x, s.y, s.z});
    }
    std::sort(out.begin(), out.end(), [](const Projected& a, const Projected& b) { return a.depth > b.depth; });
    benchmark::DoNotOptimize(out.data());
  }
}

template <class Frame>
uint64_t SteadyAllocations(Frame frame) {
  frame();
  const bench::AllocationScope scope;
  for (int i = 0; i < 10; ++i) frame();
  return scope.made();
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("markers/onDraw", MarkersFrame)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("plain/ProjectAndSort", PlainProjectAndSort)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("floating/RunAndDraw", FloatingFrame)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("plain/GroupCentres", PlainGroupCentres)->Unit(benchmark::kMicrosecond);
  bench::InitializeWithRepetitions(argc, argv, 9, true, 0.2);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::CpuOnOneThread);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.Failed()) return 1;
  const double markers = reporter.Median("markers/onDraw");
  const double plain = reporter.Median("plain/ProjectAndSort");
  const double floating = reporter.Median("floating/RunAndDraw");
  const double centres = reporter.Median("plain/GroupCentres");
  if (markers <= 0.0 || plain <= 0.0 || floating <= 0.0 || centres <= 0.0) return 1;
  Field& field = TheField();
  const uint64_t markerAllocations = SteadyAllocations([&field] { field.markers->Frame(); });
  std::printf(
      "\n%zu units in %zu companies, %zu sprites a frame: onDraw %.1f us, project and sort %.1f us, ratio %.2f "
      "(goal below 2); allocations in 10 steady frames: %llu (goal 0)\n",
      field.points.size(), field.markers->GetRecordCount(), field.markers->used, markers * 1e6, plain * 1e6,
      markers / plain, static_cast<unsigned long long>(markerAllocations));
  Floating& manager = TheFloating();
  const uint64_t floatingAllocations = SteadyAllocations([&manager] { manager.Frame(); });
  std::printf(
      "%zu group markers, %zu sprites a frame: Run and onDraw %.1f us, group centres %.1f us, ratio %.2f "
      "(goal below 2); allocations in 10 steady frames: %llu (goal 0)\n",
      manager.manager->GetDrawList().size(), manager.services.sprites.used, floating * 1e6, centres * 1e6,
      floating / centres, static_cast<unsigned long long>(floatingAllocations));
  return markerAllocations == 0 && floatingAllocations == 0 ? 0 : 1;
}
