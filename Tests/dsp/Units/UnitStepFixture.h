#pragma once
// The unit commands' steps on a dispatcher of the test's own: soldier (one with danger ranges),
// launcher and gun prototypes with their clips, unit entities whose item is a recording
// controller, the engine timer at a fixed 4 frames a second (a quarter second a frame, exact in
// float) and the display's generator seeded. Main thread.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/Hooks/AppHooks.h"
#include "app/Random/SingletonRandom.h"
#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/CmdBase.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/UnitEntity.h"
#include "engine/Core/Timer.h"
#include "engine/Facade/corvidEng.h"
#include "tests/dsp/Entities/DisplayDataFixture.h"
#include "tests/engine/Core/FreshEngineTimer.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Archive/ArchiveItems.h"
#include "zorez/Stream/kvMemStream.h"

namespace test {

// Notes what the steps ask of the item and answers its placement, weapon yaw and muzzle.
class StepController : public dsp::UnitController {
 public:
  static constexpr const char* kTypeName = "class test::StepController";
  static void Register() {
    kv::PatternFactory<dsp::BaseController>::getInstance().Register<StepController>("StepController");
  }
  void SetPosition2D(float a, float b, float heading, int32_t) override {
    at[0] = a;
    at[1] = b;
    at[2] = heading;
    ++placed;
  }
  const crvMat34* GetItemTransform() override {
    transform.translation = crvVec3{at[1], 0.0f, at[0]};
    return &transform;
  }
  float GetDirection() override { return at[2]; }
  void SetLandOrientation(int32_t mode) override { land = mode; }
  void GetNodeWorldTransformation(crvMat34* out, int32_t, int32_t) override {
    if (out != nullptr) out->translation = muzzle;
  }
  int32_t GetAnimationCount() override { return static_cast<int32_t>(kClips.size()); }
  const char16_t* GetAnimationName(int32_t index) override {
    return index >= 0 && index < GetAnimationCount() ? kClips[static_cast<size_t>(index)] : nullptr;
  }
  int32_t GetCurrentAnimation() override { return -1; }
  void SetAnimationSpeed(float speed) override { speeds.push_back(speed); }
  void PlayAnimation(int32_t index, bool immediately, float, float) override {
    clips.push_back(std::u16string(kClips[static_cast<size_t>(index)]) + (immediately ? u" now" : u" blend"));
  }
  void StopAnimation() override { clips.push_back(u"stop"); }
  float GetWeaponYaw(int32_t) override { return yaw; }
  void SetWeaponYaw(int32_t weapon, float value) override {
    if (weapon == 0) yaw = value;
    ++yawSets;
  }
  void SetWeaponPitch(int32_t weapon, float value) override { pitch[weapon > 0 ? 1 : 0] = value; }
  void SetWheelsTurn(float value) override { wheels.push_back(value); }
  // The item's placement goes with a saved game, as an engine item's does.
  void Serialize(kv::Archive& ar) override {
    ar.BaseClass<dsp::UnitController>(*this);
    ar.Member("at", kv::Array(at, 3));
  }

  static inline const std::vector<const char16_t*> kClips = {u"stand", u"run",  u"turn", u"idle", u"fireidle",
                                                             u"aim",   u"down", u"jump", u"kneel", u"trans",
                                                             u"prone"};
  float at[3] = {0.0f, 0.0f, 0.0f};
  int placed = 0;
  crvMat34 transform;
  crvVec3 muzzle{0.0f, 0.0f, 0.0f};
  int32_t land = -1;
  std::vector<float> speeds;
  std::vector<std::u16string> clips;
  float yaw = 0.0f;
  int yawSets = 0;
  float pitch[2] = {0.0f, 0.0f};
  std::vector<float> wheels;
};

class UnitStepTest : public DisplayDataTest {
 protected:
  static constexpr float kFrame = 0.25f;

  void SetUp() override {
    StepController::Register();
    Load(R"(<root><preferences><prototypes>
      <weapons><weapon name="Howitzer"><pre_fire_time>2000</pre_fire_time></weapon></weapons>
      <units>
        <unit name="Rifleman"><states>
          <state name="Walk"><velocity>3</velocity><land_orientation>1</land_orientation><min_danger>20</min_danger><max_danger>40</max_danger></state>
          <state name="Crawl"><velocity>1</velocity><land_orientation>2</land_orientation></state>
          <state name="Lie"><velocity>1</velocity></state>
        </states></unit>
        <unit name="Launcher"><states>
          <state name="Drive"><velocity>5</velocity></state>
          <state name="Attack_Rocket"><velocity>0</velocity></state>
        </states></unit>
        <unit name="Howitzer"><states><state name="Deployed"><weapons><w><prototype>Howitzer</prototype></w></weapons></state></states></unit>
        <unit name="Scout"><states>
          <state name="Stand"><velocity>3</velocity><min_danger>20</min_danger><max_danger>60</max_danger></state>
          <state name="Kneel"><velocity>1</velocity><land_orientation>2</land_orientation><min_danger>50</min_danger><max_danger>50</max_danger></state>
          <state name="Lie"><velocity>1</velocity><land_orientation>1</land_orientation><min_danger>60</min_danger><max_danger>20</max_danger></state>
        </states></unit>
      </units></prototypes>
      <animations><units><unit prototype="Rifleman">
        <states>
          <state name="Walk"><items><item name="stand" type="1"/><item name="run" type="9"/><item name="turn" type="10"/>
            <item name="idle" type="6"/><item name="fireidle" type="7"/><item name="aim" type="13"/><item name="down" type="18"/>
            <item name="jump" type="25"/></items></state>
          <state name="Crawl"><items><item name="kneel" type="1"/></items></state>
          <state name="Lie"><items><item name="prone" type="1"/></items></state>
        </states>
        <blends><blend from="stand" to="kneel" name="trans"/></blends>
      </unit>
      <unit prototype="Scout">
        <states>
          <state name="Stand"><items><item name="stand" type="1"/><item name="run" type="9"/></items></state>
          <state name="Kneel"><items><item name="kneel" type="1"/></items></state>
          <state name="Lie"><items><item name="prone" type="1"/></items></state>
        </states>
        <blends><blend from="stand" to="kneel" name="trans"/></blends>
      </unit></units></animations>
    </preferences></root>)");
    AppUseEngineTimer(true);
    StartFreshEngineTimer();
    corvidEngSetTimeMode(4, 1.0f);
    app::SingletonRandom::Instance().Seed(7);
  }
  void TearDown() override {
    corvidEngSetTimerPaused(false);
    corvidEngSetTimeMode(0, 1.0f);
    StartFreshEngineTimer();
    AppUseEngineTimer(false);
    DisplayDataTest::TearDown();
  }

  // A unit entity of the prototype under the id, its item a recording controller placed at the
  // display point (a, b) with the heading.
  StepController* AddUnit(int32_t id, const char16_t* prototype, float a = 0.0f, float b = 0.0f, float heading = 0.0f) {
    auto entity = std::make_unique<dsp::UnitEntity>();
    entity->m_companyID = 1;
    entity->m_prototypeID = UnitIndex(prototype);
    dsp::UnitEntity* stored = dispatcher.AddUnitEntity(std::move(entity), id);
    auto* item = new StepController();
    item->at[0] = a;
    item->at[1] = b;
    item->at[2] = heading;
    delete stored->SetItemController(item);
    return item;
  }
  dsp::UnitEntity& Unit(int32_t id) { return *dispatcher.GetUnitEntity(id); }
  // Scratch block 0 of the unit, {a, b, heading}.
  std::vector<float> Shown(int32_t id) {
    const float* block = reinterpret_cast<const float*>(Unit(id).GetSimpleData(0));
    return block != nullptr ? std::vector<float>(block, block + 3) : std::vector<float>{};
  }
  float Block(int32_t id, int32_t index) {
    const uint8_t* block = Unit(id).GetSimpleData(index);
    float value = 0.0f;
    if (block != nullptr) std::memcpy(&value, block, sizeof(float));
    return value;
  }
  // One frame: the engine timer moves a quarter second, then the command steps. True when done.
  bool Frame(dsp::CmdBase& command) {
    crv::getEngineTimer()->update();
    return command.Process(&dispatcher);
  }
  // Frames until the command is done (at most `limit`); the number of frames it took.
  int RunToEnd(dsp::CmdBase& command, int limit = 400) {
    for (int frame = 1; frame <= limit; ++frame) {
      if (Frame(command)) return frame;
    }
    return -1;
  }
  template <class T>
  bool Frame(const std::unique_ptr<T>& command) {
    return Frame(*command);
  }
  template <class T>
  int RunToEnd(const std::unique_ptr<T>& command, int limit = 400) {
    return RunToEnd(*command, limit);
  }
  static float Now() { return corvidEngGetGameTime(); }

  dsp::CmdDispatcher dispatcher;
};

// The whole dispatcher through a binary archive, as a saved game holds it: saved into the stream,
// then loaded from its start into another dispatcher.
struct DispatcherRoot {
  dsp::CmdDispatcher* dispatcher;
  void Serialize(kv::Archive& ar) { dispatcher->Serialize(ar); }
};
inline bool SaveDispatcher(dsp::CmdDispatcher& from, kv::kvMemStream& stream) {
  ArchiveHolder holder;
  DispatcherRoot root{&from};
  return kv::SaveRoot(*holder.CreateBinary(), stream, root);
}
inline bool LoadDispatcher(kv::kvMemStream& stream, dsp::CmdDispatcher& into) {
  stream.Seek(0, kv::kvSeekBegin);
  ArchiveHolder holder;
  DispatcherRoot root{&into};
  return kv::LoadRoot(*holder.CreateBinary(), stream, root);
}

}  // namespace test
