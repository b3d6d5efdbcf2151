// A frame of the sample's mission HUD (data/GUI/game/UICombatantHuman.lua, the player of side 0)
// on the headless engine: 2 x 100 companies of six units in the battle the gatherers copy (the
// companies and the combat properties, filled here as the logic thread fills them), the player's
// 100 company buttons in the companies panel, the mouse resting on the first button (so the
// information panel shows its prototype), both resource counters shown (money 400, 200 left),
// and a survival clock (hud_survival_clock.lua: the sample's mission has none). A frame is
// UICombatantHuman::Run and the HUD tree's drawing through the effect renderer into
// crv::GUI_Renderer and from there into the engine renderer's draw queue, which the frame's end
// empties undrawn; the clock moves 1/60 s a frame. Two frames are measured: a steady one (nothing
// gathered anew) and one after every company's health changed (the companies gatherer run again
// with every unit's hit points moved, outside the time, so that the HUD refreshes every button).
// Each against a plain loop issuing the same sprite and text draws to the GUI renderer from a flat
// array recorded once from such a frame, the queue emptied the same way. Medians of the processor time of
// nine interleaved repetitions, then the allocations of 100 steady frames (counted):
// bin/ui_hud_frame_bench [Google Benchmark options]. The goal: a steady frame below 2.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/Camera/ShortcutManager.h"
#include "app/Engine/GUI_Renderer.h"
#include "app/Localization/Localization.h"
#include "benchmarks/Support/AllocationCounter.h"
#include "benchmarks/Support/RatioReport.h"
#include "dsp/Commands/GameTweakables.h"
#include "engine/Core/EngineBackEnd.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Main/EngineStartUpNames.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/Main/crvMain.h"
#include "engine/StandIn/HeadlessRenderer.h"
#include "engine/StandIn/StandInClassRegistrations.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Scenario/CombatantInfo.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitPrototype.h"
#include "ui/Hud/UICombatantHuman.h"
#include "ui/Hud/UICompaniesPanel.h"
#include "ui/ScreenFactory/UIInGameScreens.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XWinLua.h"
#include "zorez/XWin/XWinMain.h"
#include "zorez/XWin/XWinServices.h"

namespace {

constexpr int32_t kCompaniesPerSide = 100;
constexpr int32_t kUnitsPerCompany = 6;
constexpr float kFrameSeconds = 1.0f / 60.0f;

// The GUI renderer over the engine; while recording it also keeps every draw it is given.
class RecordingRenderer : public crv::GUI_Renderer {
 public:
  enum class Kind { Texture, TextureF, Text, TextAt, Texture3D, Texture3DCell };
  struct Draw {
    Kind kind;
    int32_t id;
    std::u16string text;
    kv::kvGUIRect rect;
    kv::kvGUIRectF rectF;
    kv::kvGUIRect source;
    float point[3];
    float angle;
    uint32_t colour;
    int32_t mode;
  };

  void DrawText(int32_t fontId, const char16_t* text, const kv::kvGUIRect& rect, uint32_t colour,
                uint32_t format) override {
    if (recording) Keep({Kind::Text, fontId, text != nullptr ? text : u"", rect, {}, {}, {}, 0.0f, colour, static_cast<int32_t>(format)});
    crv::GUI_Renderer::DrawText(fontId, text, rect, colour, format);
  }
  void DrawTextAt(int32_t fontId, const char16_t* text, int32_t x, int32_t y, uint32_t colour) override {
    if (recording) Keep({Kind::TextAt, fontId, text != nullptr ? text : u"", {x, y, x, y}, {}, {}, {}, 0.0f, colour, 0});
    crv::GUI_Renderer::DrawTextAt(fontId, text, x, y, colour);
  }
  void DrawTexture(int32_t textureId, const kv::kvGUIRect& destination, float angle, const kv::kvGUIRect& source,
                   uint32_t colour, int32_t mode) override {
    if (recording) Keep({Kind::Texture, textureId, {}, destination, {}, source, {}, angle, colour, mode});
    crv::GUI_Renderer::DrawTexture(textureId, destination, angle, source, colour, mode);
  }
  void DrawTextureF(int32_t textureId, const kv::kvGUIRectF& destination, float angle, const kv::kvGUIRect& source,
                    uint32_t colour, int32_t mode) override {
    if (recording) Keep({Kind::TextureF, textureId, {}, {}, destination, source, {}, angle, colour, mode});
    crv::GUI_Renderer::DrawTextureF(textureId, destination, angle, source, colour, mode);
  }
  void DrawTexture3D(int32_t textureId, const float* position, float width, float height, float angle,
                     uint32_t colour, int32_t mode) override {
    if (recording && position != nullptr)
      Keep({Kind::Texture3D, textureId, {}, {}, {0.0f, 0.0f, width, height}, {}, {position[0], position[1], position[2]},
            angle, colour, mode});
    crv::GUI_Renderer::DrawTexture3D(textureId, position, width, height, angle, colour, mode);
  }
  void DrawTexture3DCell(int32_t textureId, const float* position, const kv::kvGUIRect& destination,
                         const kv::kvGUIRect& source, uint32_t colour, int32_t mode) override {
    if (recording && position != nullptr)
      Keep({Kind::Texture3DCell, textureId, {}, destination, {}, source, {position[0], position[1], position[2]}, 0.0f,
            colour, mode});
    crv::GUI_Renderer::DrawTexture3DCell(textureId, position, destination, source, colour, mode);
  }

  // A run of kept draws: while recording, draw by draw through the overrides above; else by the
  // engine renderer's own direct way, as the program's renderer takes it (the overrides then
  // only hand every draw on).
  void DrawList(const kv::kvGUIDrawList& list, size_t begin, size_t end) override {
    if (recording) {
      kv::kvGUIRenderer::DrawList(list, begin, end);
      return;
    }
    DrawOwnList(list, begin, end);
  }

  // The recorded draws issued again, as the effect renderer issues them.
  static void Replay(kv::kvGUIRenderer& to, const std::vector<Draw>& draws) {
    for (const Draw& d : draws) {
      switch (d.kind) {
        case Kind::Texture: to.DrawTexture(d.id, d.rect, d.angle, d.source, d.colour, d.mode); break;
        case Kind::TextureF: to.DrawTextureF(d.id, d.rectF, d.angle, d.source, d.colour, d.mode); break;
        case Kind::Text: to.DrawText(d.id, d.text.c_str(), d.rect, d.colour, static_cast<uint32_t>(d.mode)); break;
        case Kind::TextAt: to.DrawTextAt(d.id, d.text.c_str(), d.rect.left, d.rect.top, d.colour); break;
        case Kind::Texture3D:
          to.DrawTexture3D(d.id, d.point, d.rectF.right, d.rectF.bottom, d.angle, d.colour, d.mode);
          break;
        case Kind::Texture3DCell: to.DrawTexture3DCell(d.id, d.point, d.rect, d.source, d.colour, d.mode); break;
      }
    }
  }

  bool recording = false;
  std::vector<Draw> recorded;

 private:
  void Keep(Draw draw) { recorded.push_back(std::move(draw)); }
};

// The headless renderer, whose queue the frame's end discards undrawn: the engine's drawing of
// the queue is no part of the interface's frame.
class QueueRenderer : public crv::HeadlessRenderer {
 public:
  void Discard() { discardDrawQueue(); }
};

class QueueBackEnd : public crv::EngineBackEnd {
 public:
  std::unique_ptr<crv::Renderer> createRenderer(int32_t renderType) override {
    if (renderType != 0) return nullptr;
    return std::make_unique<QueueRenderer>();
  }
  void registerClasses(crv::ClassIdFactory& factory) override { crv::HeadlessBackEnd().registerClasses(factory); }
};

// The application's side: the GUI renderer as the engine's, the game's screen size, a clock the
// frames move and the screen scripts run in the interface's Lua state.
struct Services : kv::XWinServices {
  float GetTimeSeconds(bool) override { return now; }
  kv::kvGUIRect GetScreenRect() override { return kv::kvGUIRect{0, 0, 1280, 800}; }
  float GetDoubleClickSeconds() override { return 0.5f; }
  kv::kvGUIRenderer* GetGUIRenderer() override { return renderer; }
  // The benchmark's own script by its path on disk, the game's through the resources.
  void ExecScriptFile(const kv::kvString& path) override {
    std::ifstream file(path.ToUtf8(), std::ios::binary);
    if (!file) {
      machine->ExecFile(path);
      return;
    }
    machine->ExecString(kv::kvString::FromUtf8(std::string{std::istreambuf_iterator<char>(file), {}}));
  }
  void ExecScriptString(const kv::kvString& script) override { machine->ExecString(script); }
  float now = 10.0f;
  kv::kvGUIRenderer* renderer = nullptr;
  kv::kvLuaMachine* machine = nullptr;
};

struct Hud {
  std::string failure;
  kv::kvEventManager* events = nullptr;
  struct Input : kv::kvEventer {};
  Input input;
  kv::kvResourceManager resources;
  kv::kvLuaMachine machine{nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Interface};
  Services services;
  std::unique_ptr<RecordingRenderer> renderer;
  kv::XWinMain* root = nullptr;
  UICombatantHuman* hud = nullptr;
  logic::CombatState battle;
  std::vector<logic::Unit*> units;
  int32_t fullHp = 1;
  bool wounded = false;
  std::vector<RecordingRenderer::Draw> steadyDraws;
  std::vector<RecordingRenderer::Draw> changedDraws;

  Hud() {
    std::error_code error;
    std::filesystem::current_path(std::filesystem::path(FIELDRUN_SAMPLE_DATA).parent_path(), error);
    if (error) {
      failure = "cannot enter the sample's folder";
      return;
    }
    static QueueBackEnd backEnd;
    crv::EngineBackEnd::install(&backEnd);
    if (!crv::RegisterEngineStartUpNames() || !crv::RegisterStandInClasses()) {
      failure = "the engine classes did not register";
      return;
    }
    corvidEngCreateMain();
    crvEngineInitParams params;
    params.width = 1280;
    params.height = 800;
    if (!corvidEngInit(params)) {
      failure = "the engine did not start";
      return;
    }
    renderer = std::make_unique<RecordingRenderer>();

    events = new kv::kvEventManager();
    kv::SubsystemRegistry::RegisterSubsystem(events);
    kv::SubsystemRegistry::BootSubsystem(events);
    events->CreateQueue();
    kv::kvGUIRenderer::ResetScale();
    if (!resources.CreateProviders() ||
        !resources.AddMount(u"data", u"file", kv::kvString::FromUtf8(FIELDRUN_SAMPLE_DATA))) {
      failure = "the sample's data did not mount";
      return;
    }
    resources.SetInstance(&resources);
    app::ResetLocalization();
    services.renderer = renderer.get();
    services.machine = &machine;
    kv::XWinServices::Install(&services);
    kv::UICreator::Instance();
    kv::UICreator::OpenLua(machine.GetState());
    kv::SubsystemRegistry::RegisterSubsystem(new app::ShortcutManager());
    RegisterInGameScreens();
    input.SetName(&input, kv::kvString(u"Input"));
    root = new kv::XWinMain(0);
    root->CreateRenderers();
    root->SetSize(1280, 800);

    // The player rests the mouse for minutes: the cinematic camera must not take over.
    dsp::GetGameTweakables().FANCY_MODE_TIME = 1000000000;
    hud = new UICombatantHuman(nullptr, 0, 1);
    root->InsertChild(hud, true);
    root->Run();
    hud->SetFocus();
    if (!hud->IsGuiCreated()) {
      failure = "the HUD's screen did not load";
      return;
    }
    // Run on the HUD, whose control factory makes the clock; the HUD itself is not created again.
    kv::UICreator::Instance().InitUI(hud, kv::kvString::FromUtf8(FIELDRUN_HUD_BENCH_CLOCK), true);
    kv::XWin* clock = hud->FindChildByName(kv::kvString(u"benchSurvivalClock"), false);
    if (clock == nullptr) {
      failure = "the survival clock was not made";
      return;
    }
    clock->onGUICreate();

    MakeBattle();
    Gather(true);
    for (int i = 0; i < 3; ++i) Frame();
    const kv::XWin* first = hud->GetCompanyButton(0);
    if (first == nullptr) {
      failure = "the player's first company has no button";
      return;
    }
    const kv::XRect& r = first->GetRect();
    MoveMouse((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // Five seconds of frames: the counters' first samples, the left counter's pop-up, fonts and
    // textures made.
    for (int i = 0; i < 300; ++i) Frame();
    steadyDraws = Record();
    ChangeHealth();
    changedDraws = Record();
    for (int i = 0; i < 60; ++i) Frame();
  }
  ~Hud() = delete;  // lives to the program's end: the windows outlive no services

  // Four prototypes after the sample's company icons and pictures, with the information panel's
  // texts and gauges.
  static std::vector<const logic::CompanyPrototype*> MakePrototypes() {
    struct Kind {
      const char16_t* name;
      const char16_t* kind;
      float armour, firepower, mobility, range;
    };
    const Kind kinds[] = {{u"RifleSquad", u"Infantry", 1.0f, 4.0f, 6.0f, 4.0f},
                          {u"MachineGuns", u"Infantry", 1.0f, 7.0f, 4.0f, 6.0f},
                          {u"Tanks", u"Armour", 8.0f, 8.0f, 5.0f, 7.0f},
                          {u"FieldGun", u"Artillery", 2.0f, 9.0f, 1.0f, 9.0f}};
    std::vector<const logic::CompanyPrototype*> out;
    for (const Kind& kind : kinds) {
      auto prototype = std::make_unique<logic::CompanyPrototype>();
      prototype->name = kind.name;
      prototype->m_info.name = kind.name;
      prototype->m_info.m_class = kind.kind;
      prototype->m_info.description = kv::kvString::Format(u"%s of the sample", kind.name);
      prototype->m_info.armor = kind.armour;
      prototype->m_info.firepower = kind.firepower;
      prototype->m_info.mobility = kind.mobility;
      prototype->m_info.range = kind.range;
      out.push_back(logic::RegisterCompanyPrototype(std::move(prototype)));
    }
    return out;
  }

  void MakeBattle() {
    const std::vector<const logic::CompanyPrototype*> prototypes = MakePrototypes();
    for (int32_t side = 0; side < 2; ++side) battle.AddCombatant(std::make_unique<logic::Combatant>(side));
    logic::CombatantInfo& player = battle.m_scenarioTracker->insertCombatant(0);
    player.currentMoney = 400.0f;
    player.allMoney = 200.0f;
    for (int32_t side = 0; side < 2; ++side) {
      for (int32_t k = 0; k < kCompaniesPerSide; ++k) {
        const int32_t id = side * kCompaniesPerSide + k;
        battle.AddCompany(std::make_unique<logic::Company>(), side, id);
        logic::Company* company = battle.GetCompany(id);
        company->SetPrototype(prototypes[static_cast<size_t>(k) % prototypes.size()]);
        for (int32_t u = 0; u < kUnitsPerCompany; ++u) battle.AddUnit(std::make_unique<logic::Unit>(), id);
        company->SetRegularUnitCount(kUnitsPerCompany);
        fullHp = company->GetPrototype()->GetPrimaryUnitPrototype()->max_HP;
        for (int32_t unit : company->m_units) units.push_back(battle.GetUnit(unit));
      }
    }
    for (logic::Unit* unit : units) unit->m_HP = fullHp;
  }
  // The gatherers' run on the logic thread, with the battle's messages saying the companies
  // changed.
  void Gather(bool properties) {
    UICombatantHuman::BaseGatherers_t& gatherers = hud->GetGatherers();
    gatherers.GetCompanies().Gather(battle);
    gatherers.GetCompanies().SetChanged(true);
    if (properties) gatherers.GetCombatProperties().Gather(battle);
  }
  // Every company's health moves: every unit's hit points between full and two thirds.
  void ChangeHealth() {
    wounded = !wounded;
    for (logic::Unit* unit : units) unit->m_HP = wounded ? fullHp * 2 / 3 : fullHp;
    Gather(false);
  }

  void Frame() {
    services.now += kFrameSeconds;
    hud->Run();
    root->onDraw();
    EndFrame();
  }
  // The frame's end: the queue emptied.
  static void EndFrame() { static_cast<QueueRenderer*>(crvMain::pRenderer)->Discard(); }
  std::vector<RecordingRenderer::Draw> Record() {
    renderer->recorded.clear();
    renderer->recording = true;
    Frame();
    renderer->recording = false;
    return std::move(renderer->recorded);
  }
  void MoveMouse(int32_t x, int32_t y) {
    const int32_t moved = input.RegisterEvent(kv::kvString(u"OnMouseMove"));
    kv::XMouseEvent event;
    event.kind = 0;
    event.x = x;
    event.y = y;
    events->PostEvent(moved, input.GetEventerId(), &event, sizeof event);
    events->ProcessQueue(0);
  }
};

Hud& TheHud() {
  static Hud* hud = new Hud();
  return *hud;
}

void SteadyFrame(benchmark::State& state) {
  Hud& h = TheHud();
  for (auto _ : state) h.Frame();
}

void PlainSteadyDraws(benchmark::State& state) {
  Hud& h = TheHud();
  kv::kvGUIRenderer& to = *h.renderer;
  for (auto _ : state) {
    h.services.now += kFrameSeconds;
    RecordingRenderer::Replay(to, h.steadyDraws);
    Hud::EndFrame();
  }
}

void ChangedFrame(benchmark::State& state) {
  Hud& h = TheHud();
  for (auto _ : state) {
    state.PauseTiming();
    h.ChangeHealth();
    state.ResumeTiming();
    h.Frame();
  }
}

void PlainChangedDraws(benchmark::State& state) {
  Hud& h = TheHud();
  kv::kvGUIRenderer& to = *h.renderer;
  for (auto _ : state) {
    state.PauseTiming();
    state.ResumeTiming();
    h.services.now += kFrameSeconds;
    RecordingRenderer::Replay(to, h.changedDraws);
    Hud::EndFrame();
  }
}

size_t Count(const std::vector<RecordingRenderer::Draw>& draws, bool texts) {
  size_t n = 0;
  for (const RecordingRenderer::Draw& d : draws)
    n += (d.kind == RecordingRenderer::Kind::Text || d.kind == RecordingRenderer::Kind::TextAt) == texts ? 1 : 0;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  Hud& h = TheHud();
  if (!h.failure.empty()) {
    std::fprintf(stderr, "error: %s\n", h.failure.c_str());
    return 1;
  }
  if (h.steadyDraws.empty()) {
    std::fprintf(stderr, "error: a frame of the HUD drew nothing\n");
    return 1;
  }
  benchmark::RegisterBenchmark("hud/SteadyFrame", SteadyFrame)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("plain/SteadyDraws", PlainSteadyDraws)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("hud/ChangedFrame", ChangedFrame)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("plain/ChangedDraws", PlainChangedDraws)->Unit(benchmark::kMicrosecond);
  bench::InitializeWithRepetitions(argc, argv, 9, true, 0.2);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::CpuOnOneThread);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.Failed()) return 1;
  const double steady = reporter.Median("hud/SteadyFrame");
  const double plainSteady = reporter.Median("plain/SteadyDraws");
  const double changed = reporter.Median("hud/ChangedFrame");
  const double plainChanged = reporter.Median("plain/ChangedDraws");
  if (steady <= 0.0 || plainSteady <= 0.0 || changed <= 0.0 || plainChanged <= 0.0) return 1;
  constexpr int kSteadyFrames = 100;
  uint64_t allocations = 0;
  {
    const bench::AllocationScope scope;
    for (int i = 0; i < kSteadyFrames; ++i) h.Frame();
    allocations = scope.made();
  }
  std::printf("\n%zu company buttons, a steady frame draws %zu sprites and %zu texts (%zu and %zu after a change)\n",
              h.hud->GetCompanyButtons().size(), Count(h.steadyDraws, false), Count(h.steadyDraws, true),
              Count(h.changedDraws, false), Count(h.changedDraws, true));
  std::printf("steady frame: HUD %.1f us, plain draws %.1f us, ratio %.2f (goal below 2)\n", steady * 1e6,
              plainSteady * 1e6, steady / plainSteady);
  std::printf("frame after every company's health changed: HUD %.1f us, plain draws %.1f us, ratio %.2f\n",
              changed * 1e6, plainChanged * 1e6, changed / plainChanged);
  std::printf("allocations in %d steady frames: %llu\n", kSteadyFrames, static_cast<unsigned long long>(allocations));
  return 0;
}
