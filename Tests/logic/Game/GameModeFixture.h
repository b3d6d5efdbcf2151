#pragma once
// A logic tree for game-mode tests: an event manager, a data manager holding two scenarios
// ("scen" with a small map and combatants 0 and 1, "bare" without anything), the root entry,
// message boxes collected instead of shown, and the status and log-file channels captured. Runs in a temporary home (the
// replay folder lives there). Whatever mode is current at the end is destroyed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/Process/hrxLogicEntry.h"
#include "app/Transport/hrxNetLayerLoopback.h"
#include "app/Transport/hrxTransport.h"
#include "dsp/Commands/CmdQueue.h"
#include "logic/Game/LGameBase.h"
#include "platform/System/MessageBox.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TempHome.h"
#include "tests/logic/Combat/MapFileBytes.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace test {

class GameModeTest : public TempHomeTest {
 protected:
  class PublishedEventManager : public kv::kvEventManager {
   public:
    PublishedEventManager() { SetInstance(this); }
    ~PublishedEventManager() override { SetInstance(nullptr); }
  };

  void SetUp() override {
    TempHomeTest::SetUp();
    m_previousFolder = std::filesystem::current_path();
    std::filesystem::current_path(Home());
    std::filesystem::create_directory("replay");
    std::ofstream("small.map", std::ios::binary) << combat_test::SmallMapFile();
    dsp::CmdQueue::getInstance()->Clear();
    m_events = std::make_unique<PublishedEventManager>();
    m_events->CreateQueue();
    const int32_t queue = m_events->CreateQueue();
    // The battle's client reaches its local server through the loopback transport.
    m_transport = std::make_unique<hrxTransport>();
    m_transport->SetInstance(m_transport.get());
    ASSERT_EQ((new hrxNetLayerLoopback())->Register(), 0);
    m_data = std::make_unique<kv::kvDataManager>();
    m_data->SetInstance(m_data.get());
    ASSERT_TRUE(m_data->Initialize());
    m_data->SetResourceReader([this](const kv::kvString& path, std::string& bytes) {
      if (path != u"main.xml") return false;  // the map is read from its file
      bytes = Scenarios();
      return true;
    });
    ASSERT_TRUE(m_data->LoadRoot(u"main.xml"));
    m_root = new hrxLogicEntryMain(queue);
    platform::SetMessageBoxEcho(false);
    platform::SetMessageBoxSink([this](std::string_view line) {
      std::lock_guard<std::mutex> hold(m_boxLock);
      m_boxes.emplace_back(line);
    });
    m_status = std::make_unique<LogCapture>(kv::kLogChannelStatus, u"test://status");
    m_file = std::make_unique<LogCapture>(kv::kLogChannelFile, u"test://file");
  }

  void TearDown() override {
    if (logic::LGameBase* game = logic::GetCurrentGame()) game->Destroy();
    m_root->Destroy();
    m_status.reset();
    m_file.reset();
    platform::SetMessageBoxSink(nullptr);
    platform::SetMessageBoxEcho(true);
    m_data->SetInstance(nullptr);
    m_data.reset();
    m_transport->SetInstance(nullptr);
    m_transport.reset();
    // A subsystem that required the event manager registered it: the registry then owns it and
    // must forget it here, or a later test's shutdown of every subsystem would free it again.
    if (kv::SubsystemRegistry::IsRegistered(m_events.get())) {
      kv::SubsystemRegistry::ShutdownSubsystem(m_events.release());
    }
    m_events.reset();
    dsp::CmdQueue::getInstance()->Clear();
    std::filesystem::current_path(m_previousFolder);
    TempHomeTest::TearDown();
  }

  static logic::COMBAT_PARAMS Params(const char16_t* scenario, int32_t mode) {
    logic::COMBAT_PARAMS params;
    params.scenario = scenario;
    params.mode = mode;
    return params;
  }

  std::vector<std::string> Boxes() {
    std::lock_guard<std::mutex> hold(m_boxLock);
    return m_boxes;
  }
  std::vector<std::u16string> StatusLines() const { return m_status->Lines(); }
  std::vector<std::u16string> FileLines() const { return m_file->Lines(); }
  void ClearCaptures() {
    m_status->Clear();
    m_file->Clear();
    std::lock_guard<std::mutex> hold(m_boxLock);
    m_boxes.clear();
  }
  hrxLogicEntryMain& Root() { return *m_root; }
  kv::kvDataManager& Data() { return *m_data; }

  std::string Scenarios() const {
    return "<root><game><scenarios><singles><scenario name=\"scen\"><landscape><map>" + Home() +
           "/small.map</map><scene>scenes/field</scene></landscape><combat><combatants>"
           "<combatant id=\"0\" mode=\"human\" race=\"german\"/>"
           "<combatant id=\"1\" mode=\"ai\" race=\"russian\"/>"
           "</combatants></combat></scenario><scenario name=\"bare\"/></singles></scenarios></game></root>";
  }

 private:
  std::filesystem::path m_previousFolder;
  std::unique_ptr<PublishedEventManager> m_events;
  std::unique_ptr<hrxTransport> m_transport;
  std::unique_ptr<kv::kvDataManager> m_data;
  hrxLogicEntryMain* m_root = nullptr;
  std::unique_ptr<LogCapture> m_status;
  std::unique_ptr<LogCapture> m_file;
  std::mutex m_boxLock;
  std::vector<std::string> m_boxes;
};

}  // namespace test
