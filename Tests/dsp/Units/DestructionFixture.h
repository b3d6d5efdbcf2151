#pragma once
// Deaths on a dispatcher of the test's own: a tank (width 3, length 6), a soldier whose model has
// a physics description in a resource folder, and a soldier whose model path is too short for
// one; items that note their damage, fades, turret and effects; a back end whose ground stands at
// 2, whose effects have names and which notes the physics calls; the engine timer at 4 frames a
// second and the display's generator seeded. Main thread.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Hooks/AppHooks.h"
#include "app/Random/SingletonRandom.h"
#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/DestructionCommands.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/UnitEntity.h"
#include "engine/Core/Timer.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Math/crvMathArchive.h"
#include "tests/dsp/Commands/NullGraphics.h"
#include "tests/dsp/Entities/DisplayDataFixture.h"
#include "tests/dsp/Trajectories/TrajectoryFiles.h"
#include "tests/engine/Core/FreshEngineTimer.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace test {

// A unit's item: its transform, damage levels, fades, turret node and effects.
class WreckItem : public dsp::UnitController {
 public:
  static constexpr const char* kTypeName = "class test::WreckItem";
  static void Register() { kv::PatternFactory<dsp::BaseController>::getInstance().Register<WreckItem>("WreckItem"); }
  ~WreckItem() override {
    if (gone != nullptr) *gone = true;
  }
  void SetLandOrientation(int32_t mode) override { land = mode; }
  void SetRotation(const float* r) override {
    transform.x = {r[0], r[1], r[2]};
    transform.y = {r[3], r[4], r[5]};
    transform.z = {r[6], r[7], r[8]};
  }
  const float* GetRotation() override { return &transform.x.x; }
  void SetPosition(const crvVec3* at) override { transform.translation = *at; }
  const crvVec3* GetPosition() override { return &transform.translation; }
  const crvMat34* GetTransform() override { return &transform; }
  bool HasNode(int32_t function, int32_t index) override { return function == 6 && index == 0 && turret; }
  void GetNodeWorldTransformation(crvMat34* out, int32_t, int32_t) override { *out = turretWorld; }
  void SetNodeWorldTransformation(const crvMat34* to, int32_t, int32_t) override {
    turretWorld = *to;
    ++turretSets;
  }
  void SetTransparency(float alpha) override {
    alphas.push_back(alpha);
    if (fades != nullptr) fades->push_back(alpha);
  }
  void PlayEffect(int32_t effect, int32_t param, float) override { effects.push_back(effect * 10 + param); }
  void SetDamage(const crvVec3* at, float, float, float damage) override {
    damages.push_back(damage);
    damagedAt = *at;
    if (turretLostWithDamage) turret = false;
  }
  float GetWeaponYaw(int32_t) override { return yaw; }
  void Serialize(kv::Archive& ar) override {
    ar.BaseClass<dsp::UnitController>(*this);
    ar.Member("transform", transform);
  }

  crvMat34 transform;
  crvMat34 turretWorld;
  int turretSets = 0;
  bool turret = true;
  bool turretLostWithDamage = false;
  float yaw = 0.0f;
  int32_t land = -1;
  std::vector<float> alphas;
  std::vector<int32_t> effects;  // effect x 10 + parameter
  std::vector<float> damages;
  crvVec3 damagedAt;
  // Set by a test that reads them after the item is gone.
  bool* gone = nullptr;
  std::vector<float>* fades = nullptr;
};

// The ground at 2, effects by name, the physics calls noted.
class WreckGraphics : public NullGraphics {
 public:
  int32_t FindEffect(const char16_t* name, int32_t) override {
    const auto found = ids.find(name);
    return found != ids.end() ? found->second : -1;
  }
  float GetHeight(float, float) override { return 2.0f; }
  void PlayGlobalEffect(int32_t effect, const crvVec3*, const crvMat34*) override { global.push_back(effect); }
  void RemoveController(dsp::BaseController* controller, bool keepGeometry) override {
    kept.push_back(keepGeometry);
    delete controller;
  }
  void InsertToSimulation(dsp::BaseController*, const char* file, int32_t, bool, bool) override {
    inserted.push_back(file);
  }
  void RemoveFromSimulation(dsp::BaseController*) override { ++takenOut; }
  void ApplyForce(dsp::BaseController*, const crvVec3* force) override { forces.push_back(*force); }
  float GetIntegralDistanceDelta(dsp::BaseController*) override { return moving; }

  std::map<std::u16string, int32_t> ids{{u"death", 3}, {u"dust", 5}};
  std::vector<int32_t> global;
  std::vector<bool> kept;  // keepGeometry of each removed controller
  std::vector<std::string> inserted;
  int takenOut = 0;
  std::vector<crvVec3> forces;
  float moving = -1.0f;  // not simulated
};

class DestructionTest : public DisplayDataTest {
 protected:
  void SetUp() override {
    Load(R"(<root><preferences>
      <prototypes><units>
        <unit name="Tank"><width>3</width><height>6</height><model>tank/model.mdl</model><states><state name="Drive"/></states></unit>
        <unit name="Flat"><width>0</width><height>6</height><states><state name="Drive"/></states></unit>
        <unit name="Soldier"><model>trj/soldier/model.mdl</model><states><state name="Stand"/></states></unit>
        <unit name="Stub"><model>trj/a.mdl</model><states><state name="Stand"/></states></unit>
      </units></prototypes>
      <effects><units>
        <unit prototype="Tank"><item path="death" type="3"/><item path="dust" type="5"/></unit>
        <unit prototype="Soldier"><item path="death" type="3"/></unit>
      </units></effects>
    </preferences></root>)");
    WreckItem::Register();
    dsp::CmdQueue::getInstance()->Clear();
    graphics = new WreckGraphics();
    kv::SubsystemRegistry::RegisterSubsystem(graphics);
    graphics->SetState(kv::Subsystem::State::Active);
    dispatcher = std::make_unique<dsp::CmdDispatcher>();
    dispatcher->AttachGraphics();
    AppUseEngineTimer(true);
    StartFreshEngineTimer();
    corvidEngSetTimeMode(4, 1.0f);
    app::SingletonRandom::Instance().Seed(7);
    folder.Put("soldier.phs", GroundPath({{0.0f, 0.0f, 0.0f}}));
  }
  void TearDown() override {
    dsp::CmdQueue::getInstance()->Clear();
    dispatcher.reset();
    corvidEngSetTimeMode(0, 1.0f);
    StartFreshEngineTimer();
    AppUseEngineTimer(false);
    kv::SubsystemRegistry::ShutdownSubsystem(graphics);
    EXPECT_EQ(dsp::cmd::pvt_InfantryDeathHelper::s_PhysicInstancesCount, 0) << "every body left the count";
    dsp::cmd::pvt_InfantryDeathHelper::s_PhysicInstancesCount = 0;
    DisplayDataTest::TearDown();
  }

  WreckItem* AddUnit(int32_t id, const char16_t* prototype) {
    auto entity = std::make_unique<dsp::UnitEntity>();
    entity->m_companyID = 1;
    entity->m_logicalID = id;
    entity->m_prototypeID = UnitIndex(prototype);
    dsp::UnitEntity* stored = dispatcher->AddUnitEntity(std::move(entity), id);
    auto* item = new WreckItem();
    item->transform.translation = {10.0f, 2.0f, 20.0f};
    item->turretWorld.translation = {10.0f, 4.0f, 20.0f};
    delete stored->SetItemController(item);
    return item;
  }
  template <class Destroy>
  std::unique_ptr<Destroy> Killing(int32_t id, int32_t mapEntity = -1, float health = 0.0f) {
    auto made = std::make_unique<Destroy>();
    made->m_zLogicalID = id;
    made->m_Epicentre[0] = 3.0f;
    made->m_Epicentre[1] = 5.0f;
    made->m_MapEntityLogicalID = mapEntity;
    made->m_MapEntityProtoID = 2;
    made->m_Health = health;
    return made;
  }
  dsp::UnitEntity* Unit(int32_t id) { return dispatcher->GetUnitEntity(id); }
  // One frame: the engine timer moves a quarter second, then the command steps. True when done.
  bool Frame(dsp::CmdBase& command) {
    crv::getEngineTimer()->update();
    return command.Process(dispatcher.get());
  }
  template <class T>
  bool Frame(const std::unique_ptr<T>& command) {
    return Frame(*command);
  }
  // Frames until the command is done (at most `limit`); the number it took, -1 when it never was.
  template <class T>
  int RunToEnd(const std::unique_ptr<T>& command, int limit = 400) {
    for (int frame = 1; frame <= limit; ++frame) {
      if (Frame(*command)) return frame;
    }
    return -1;
  }
  // The commands pushed onto the queue, taken.
  std::vector<std::unique_ptr<dsp::CmdBase>> Queued() {
    uint32_t count = 0;
    std::vector<std::unique_ptr<dsp::CmdBase>> out;
    for (dsp::CmdBase* command = dsp::CmdQueue::getInstance()->TakeAll(count); command != nullptr;) {
      dsp::CmdBase* next = command->m_pNext;
      command->m_pNext = nullptr;
      out.emplace_back(command);
      command = next;
    }
    return out;
  }
  static float Now() { return corvidEngGetGameTime(); }

  TrajectoryFolder folder;
  WreckGraphics* graphics = nullptr;
  std::unique_ptr<dsp::CmdDispatcher> dispatcher;
};

}  // namespace test
