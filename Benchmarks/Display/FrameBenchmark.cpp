// A display frame of a big battle: 2 x 500 units of the sample's models (per side 400 soldiers,
// 60 tanks and 40 trucks) on the headless engine over the sample field's scene, each on a 20-step
// movement leg, the tanks' turrets turning; a frame is the dispatcher's Update at 1/60 s. Against
// a plain loop over the same controllers doing the same interpolation from a std::vector and
// calling SetPosition2D (and SetWeaponYaw for the turrets). Medians of the processor time of nine
// interleaved repetitions: bin/dsp_frame_bench [Google Benchmark options]. The goal is a ratio
// below 1.5: both sides make the same engine calls in the same run, so the ratio holds on any
// machine at any load, where a frame time says as much about the machine as
// about the dispatcher; the frame's time is printed beside it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "benchmarks/Support/RatioReport.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/UnitMotionCommands.h"
#include "dsp/Display/CrvInterfaceGraphic.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/UnitEntity.h"
#include "engine/Core/EngineBackEnd.h"
#include "engine/Core/Timer.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Main/EngineStartUpNames.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/StandIn/HeadlessRenderer.h"
#include "engine/StandIn/StandInClassRegistrations.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int32_t kSoldiers = 400, kTanks = 60, kTrucks = 40;  // a side
constexpr int32_t kSteps = 20;
constexpr float kStepTime = 1.0f;  // a leg lasts 20 s, 1200 frames
constexpr float kTurretTime = 30.0f;

struct Unit {
  int32_t id = 0;
  dsp::UnitController* item = nullptr;
  bool turret = false;
  float x = 0.0f, y = 0.0f, heading = 0.0f;  // logic start of its leg
};

// The engine, the back end, the dispatcher and the units, made once.
struct Battle {
  std::string failure;
  dsp::CrvInterfaceGraphic graphics;
  dsp::CmdDispatcher dispatcher;
  std::vector<Unit> units;

  Battle() {
    std::error_code error;
    std::filesystem::current_path(std::filesystem::path(FIELDRUN_SAMPLE_DATA).parent_path(), error);
    if (error) {
      failure = "cannot enter the sample's folder";
      return;
    }
    if (crv::EngineBackEnd::installed() == nullptr) crv::EngineBackEnd::install(&crv::HeadlessBackEnd());
    if (!crv::RegisterEngineStartUpNames() || !crv::RegisterStandInClasses()) {
      failure = "the engine classes did not register";
      return;
    }
    corvidEngCreateMain();
    crvEngineInitParams params;
    params.width = 1024;
    params.height = 768;
    if (!corvidEngInit(params)) {
      failure = "the engine did not start";
      return;
    }
    if (!corvidEngInsertItemFromFile(u"data/scenes/sample_field.lua")) {
      failure = "the scene script did not run";
      return;
    }
    corvidEngInvokeEvent(18, 0, nullptr);
    corvidEngInvokeEvent(12, 0, nullptr);
    corvidEngSetTimeMode(60, 1.0f);
    int32_t id = 0;
    for (int32_t side = 0; side < 2; ++side) {
      auto add = [&](const char16_t* model, int32_t count, bool turret) {
        for (int32_t k = 0; k < count; ++k, ++id) {
          dsp::ItemCreateInfo info;
          info.m_szModel = model;
          auto* item = dynamic_cast<dsp::UnitController*>(graphics.CreateItem(&info));
          if (item == nullptr) {
            failure = "no item of " + kv::kvString(model).ToUtf8();
            return;
          }
          auto entity = std::make_unique<dsp::UnitEntity>();
          entity->m_companyID = side;
          dsp::UnitEntity* stored = dispatcher.AddUnitEntity(std::move(entity), id);
          delete stored->SetItemController(item);
          // A grid over the field, the sides facing each other across its middle.
          Unit unit;
          unit.id = id;
          unit.item = item;
          unit.turret = turret;
          const int32_t slot = id % 500;
          unit.x = (side == 0 ? 5.0f : 95.0f) + static_cast<float>(slot % 20) * 3.0f;
          unit.y = 5.0f + static_cast<float>(slot / 20) * 6.0f;
          unit.heading = side == 0 ? 0.0f : kPi - 0.001f;
          item->SetPosition2D(unit.y, unit.x, kPi / 2.0f - unit.heading, 0);
          units.push_back(unit);
        }
      };
      add(u"data/Models/Sample/Soldier/SoldierEntity.lua", kSoldiers, false);
      add(u"data/Models/Sample/Tank/TankEntity.lua", kTanks, true);
      add(u"data/Models/Sample/Truck/TruckEntity.lua", kTrucks, false);
    }
  }
  ~Battle() {
    dispatcher.DestroyEntities();
    corvidEngCleanUpScene2();
  }

  // Fresh legs for every unit and turns for the turrets; their start phase runs in one frame.
  void StartLegs() {
    for (const Unit& unit : units) {
      auto* move = unit.turret || unit.id % 500 >= kSoldiers ? new dsp::cmd::MoveBase() : new dsp::cmd::MoveInfantry();
      move->m_zLogicalID = unit.id;
      move->m_fStepTime = kStepTime;
      move->m_MoveKindFlags = 0x01;
      const float dx = std::cos(unit.heading), dy = std::sin(unit.heading);
      for (int32_t s = 0; s < kSteps; ++s) {
        const float along = static_cast<float>(s) * 1.0f;
        move->m_Steps.push_back({unit.x + dx * along, unit.y + dy * along + 0.2f * std::sin(0.5f * along), unit.heading});
      }
      // Soldiers already walking: their leg runs (one that only starts moving ends at once).
      dispatcher.GetUnitEntity(unit.id)->m_Movement.isMoving = true;
      dsp::CmdQueue::getInstance()->PushLocked(move);
      if (unit.turret) {
        auto* turn = new dsp::cmd::RotateWeapon();
        turn->m_zLogicalID = unit.id;
        turn->m_zWeaponID = 0;
        turn->m_fAbsAngleTo = unit.heading + 3.0f;
        turn->m_fLifeTime = kTurretTime;
        turn->m_Bucket = 1;
        dsp::CmdQueue::getInstance()->PushLocked(turn);
      }
    }
    Frame();
  }
  void Frame() {
    crv::getEngineTimer()->update();
    dispatcher.Update();
  }
};

Battle& TheBattle() {
  static Battle battle;
  return battle;
}

void DispatcherFrame(benchmark::State& state) {
  Battle& battle = TheBattle();
  if (!battle.failure.empty()) {
    state.SkipWithError(battle.failure.c_str());
    return;
  }
  battle.StartLegs();
  for (auto _ : state) battle.Frame();
  state.counters["commands"] = static_cast<double>(battle.dispatcher.GetCommandCount());
}

// The same legs from a vector: display-order steps, the same interpolation and placement calls.
struct PlainLeg {
  dsp::UnitController* item;
  std::vector<dsp::cmd::MoveBase::Step> steps;
  float elapsed = 0.0f;
  bool turret = false;
  float yawFrom = 0.0f, yawTo = 0.0f, yawTime = 0.0f;
};

float Wrap(float angle) { return angle - 2.0f * kPi * std::floor((angle + kPi) / (2.0f * kPi)); }

void PlainFrame(benchmark::State& state) {
  Battle& battle = TheBattle();
  if (!battle.failure.empty()) {
    state.SkipWithError(battle.failure.c_str());
    return;
  }
  std::vector<PlainLeg> legs;
  legs.reserve(battle.units.size());
  for (const Unit& unit : battle.units) {
    PlainLeg leg{unit.item, {}, 0.0f, unit.turret, 0.0f, 3.0f, kTurretTime};
    const float dx = std::cos(unit.heading), dy = std::sin(unit.heading);
    for (int32_t s = 0; s < kSteps; ++s) {
      const float along = static_cast<float>(s);
      leg.steps.push_back(
          {unit.y + dy * along + 0.2f * std::sin(0.5f * along), unit.x + dx * along, kPi / 2.0f - unit.heading});
    }
    legs.push_back(std::move(leg));
  }
  for (auto _ : state) {
    crv::getEngineTimer()->update();
    const float dt = corvidEngGetFrameTime();
    for (PlainLeg& leg : legs) {
      leg.elapsed += dt;
      const float t = leg.elapsed + 0.0001f;
      const size_t n = leg.steps.size();
      const float whole = std::floor(t / kStepTime);
      float a = leg.steps.back().x, b = leg.steps.back().y, h = leg.steps.back().heading;
      if (whole < static_cast<float>(n - 1)) {
        const size_t i = static_cast<size_t>(whole) + 1;
        const float f = std::fmod(t, kStepTime) / kStepTime;
        const auto& from = leg.steps[i - 1];
        const auto& to = leg.steps[i];
        a = from.x + (to.x - from.x) * f;
        b = from.y + (to.y - from.y) * f;
        h = from.heading + f * Wrap(to.heading - from.heading);
      }
      leg.item->SetPosition2D(a, b, h, 0);
      if (leg.turret && leg.yawTime > dt) {
        leg.yawFrom += Wrap(leg.yawTo - leg.yawFrom) * dt / leg.yawTime;
        leg.yawTime -= dt;
        leg.item->SetWeaponYaw(0, Wrap(leg.yawFrom - h));
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("dispatcher/Update", DispatcherFrame)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("plain/SetPosition2D", PlainFrame)->Unit(benchmark::kMicrosecond);
  bench::InitializeWithRepetitions(argc, argv, 9, true, 0.2);
  bench::RatioReporter reporter(bench::RatioReporter::Clock::CpuOnOneThread);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.Failed()) return 1;
  const double dispatcher = reporter.Median("dispatcher/Update");
  const double plain = reporter.Median("plain/SetPosition2D");
  if (dispatcher <= 0.0 || plain <= 0.0) return 1;
  std::printf("\nframe of 1000 units on their legs, 120 turrets turning: dispatcher %.3f ms, plain loop %.3f ms, "
              "ratio %.2f (goal below 1.5)\n",
              dispatcher * 1e3, plain * 1e3, dispatcher / plain);
  return 0;
}
