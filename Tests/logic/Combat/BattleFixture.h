#pragma once
// A battle's surroundings for one test: an event manager and the logic tree's root, a data manager
// whose tree is read from XML text (files by lower-case path in Files()), a map file on disk, and
// the display command queue emptied before and after. Scenario() gives XML for one scenario named
// "test"; a test edits the parts it needs.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Process/hrxLogicEntry.h"
#include "dsp/Commands/CmdQueue.h"
#include "logic/Combat/Combat.h"
#include "logic/Units/Prototypes.h"
#include "tests/Support/TempHome.h"
#include "tests/app/Process/PublishedEventManager.h"
#include "tests/logic/Combat/MapFileBytes.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDataManager.h"

namespace combat_test {

class BattleTest : public test::TempHomeTest {
 protected:
  void SetUp() override {
    test::TempHomeTest::SetUp();
    // The races the scenarios here name; the store keeps the first registration of a name.
    for (const char16_t* race : {u"allies", u"axis", u"neutral"}) {
      auto prototype = std::make_unique<logic::RacePrototype>();
      prototype->name = race;
      logic::RegisterRacePrototype(std::move(prototype));
    }
    m_queue = m_events.CreateQueue();
    m_root = new hrxLogicEntryMain(m_queue);
    m_data = std::make_unique<kv::kvDataManager>();
    m_data->SetInstance(m_data.get());
    ASSERT_TRUE(m_data->Initialize());
    m_data->SetResourceReader([this](const kv::kvString& path, std::string& bytes) {
      std::string key = path.ToUtf8();
      for (char& c : key) c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      auto it = m_files.find(key);
      if (it == m_files.end()) return false;
      bytes = it->second;
      return true;
    });
    m_mapPath = Home() + "/small.map";
    std::ofstream(m_mapPath, std::ios::binary) << SmallMapFile();
    dsp::CmdQueue::getInstance()->Clear();
  }
  void TearDown() override {
    if (m_root) m_root->Destroy();
    dsp::CmdQueue::getInstance()->Clear();
    m_data->SetInstance(nullptr);
    m_data.reset();
    test::TempHomeTest::TearDown();
  }

  // The preferences' targeting table every battle reads at its start: empty here.
  static constexpr const char* kTargeting = "<preferences><targeting/></preferences>";

  // The scenario "test": map, scene, and the parts given, inside the tree's scenarios, and the
  // targeting table.
  std::string Scenario(const std::string& inner, bool withMap = true, bool withScene = true) const {
    std::string landscape = "<landscape>";
    if (withMap) landscape += "<map>" + m_mapPath + "</map>";
    if (withScene) landscape += "<scene>scenes/field</scene>";
    landscape += m_landscapeExtra + "</landscape>";
    return "<root><game><scenarios><pack><scenario name=\"test\">" + landscape + inner +
           "</scenario></pack></scenarios></game>" + kTargeting + m_extraRoot + "</root>";
  }
  // Loads the tree from the XML text; the scenario node's id.
  int32_t LoadTree(const std::string& xml) {
    m_files["game/main.xml"] = xml;
    EXPECT_TRUE(m_data->LoadRoot(u"game/main.xml"));
    kv::kvDMNode* scenario = m_data->GetNode(u"game/scenarios/pack/scenario");
    EXPECT_NE(scenario, nullptr);
    return scenario ? scenario->GetNodeId() : -1;
  }
  // A battle under the root for the scenario node; started when start is true (its result in
  // started).
  logic::Combat* MakeBattle(int32_t nodeId, bool start = true) {
    auto* battle = new logic::Combat(m_root);
    battle->SetScenarioNodeId(nodeId);
    if (start) started = battle->Start();
    return battle;
  }
  // Takes every queued display command; the caller owns them (DeleteCommands).
  static std::vector<dsp::CmdBase*> TakeCommands() {
    uint32_t count = 0;
    std::vector<dsp::CmdBase*> out;
    for (dsp::CmdBase* c = dsp::CmdQueue::getInstance()->TakeAll(count); c;) {
      dsp::CmdBase* next = c->m_pNext;
      c->m_pPrev = c->m_pNext = nullptr;
      out.push_back(c);
      c = next;
    }
    return out;
  }
  static void DeleteCommands(std::vector<dsp::CmdBase*>& commands) {
    for (dsp::CmdBase* c : commands) delete c;
    commands.clear();
  }

  PublishedEventManager m_events;
  int32_t m_queue = -1;
  hrxLogicEntryMain* m_root = nullptr;
  std::unique_ptr<kv::kvDataManager> m_data;
  std::map<std::string, std::string> m_files;
  std::string m_mapPath;
  std::string m_extraRoot;       // XML put under the root after the scenarios
  std::string m_landscapeExtra;  // XML put at the end of the scenario's "landscape"
  bool started = false;
};

}  // namespace combat_test
