#pragma once
// The steps of display commands on a dispatcher of the test's own whose graphics back end, of the
// test's class, is the registered one: the preferences loaded with their decorations, the queue
// empty, the engine timer at a fixed 4 frames a second and the display's generator seeded. Main
// thread.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Hooks/AppHooks.h"
#include "app/Random/SingletonRandom.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/MapEntityData.h"
#include "engine/Core/Timer.h"
#include "engine/Facade/corvidEng.h"
#include "logic/Movement/MapEntities.h"
#include "logic/Movement/MapEntitiesFileData.h"
#include "tests/dsp/Entities/DisplayDataFixture.h"
#include "tests/engine/Core/FreshEngineTimer.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace test {

template <class Graphics>
class GraphicsStepTest : public DisplayDataTest {
 protected:
  // Call first in the test's SetUp.
  void StartDisplay(const std::string& preferences) {
    Load(preferences);
    dsp::CmdQueue::getInstance()->Clear();
    logic::MapEntities::instance().ResetForTests();
    logic::MapEntities::instance().load();
    graphics = new Graphics();
    kv::SubsystemRegistry::RegisterSubsystem(graphics);
    graphics->SetState(kv::Subsystem::State::Active);
    dispatcher = std::make_unique<dsp::CmdDispatcher>();
    dispatcher->AttachGraphics();
    AppUseEngineTimer(true);
    StartFreshEngineTimer();
    corvidEngSetTimeMode(4, 1.0f);
    app::SingletonRandom::Instance().Seed(7);
  }
  void TearDown() override {
    dsp::CmdQueue::getInstance()->Clear();
    dispatcher.reset();
    corvidEngSetTimeMode(0, 1.0f);
    StartFreshEngineTimer();
    AppUseEngineTimer(false);
    kv::SubsystemRegistry::ShutdownSubsystem(graphics);
    logic::MapEntities::instance().ResetForTests();
    DisplayDataTest::TearDown();
  }
  // A map-entity record of the preferences' decoration `model` under the id, with the item and the
  // fort word 0x00300005.
  template <class Item>
  Item* AddDecoration(int32_t id, const char16_t* model) {
    auto* record = new dsp::MapEntityData();
    auto* item = new Item();
    record->m_pItemCtrl = item;
    for (int32_t index = 0; index < 8; ++index) {
      const logic::MapEntities::ItemData* data = logic::GetMapEntityFileDataByIndex(index);
      if (data != nullptr && logic::MapEntityModelName(*data) == model) record->m_prototypeID.m_id = index;
    }
    record->m_fortFlags = 0x00300005;
    EXPECT_TRUE(dispatcher->AddMapEntity(record, id));
    return item;
  }
  // One frame: the engine timer moves a quarter second, then the command steps. True when done.
  bool Frame(dsp::CmdBase& command) {
    crv::getEngineTimer()->update();
    return command.Process(dispatcher.get());
  }
  template <class T>
  bool Frame(const std::unique_ptr<T>& command) {
    return Frame(*command);
  }

  Graphics* graphics = nullptr;
  std::unique_ptr<dsp::CmdDispatcher> dispatcher;
};

}  // namespace test
