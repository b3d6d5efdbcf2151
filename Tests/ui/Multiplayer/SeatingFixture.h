#pragma once
// The seating tests' world: an event manager, the sample's interface files and a Lua machine (the
// swap dialog is the game's message box), a data tree with three races (one without list text),
// a root window and a test stage on it. One race's list text is a localisation key of the
// sample's tables, as the game's data has it; the other a plain text.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/ZORez/XWin/ScriptedGuiServices.h"
#include "tests/ui/Multiplayer/SeatingTestStage.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"

namespace test {

class SeatingFixture : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The data tree's file: three races (one without list text, one named by a localisation key).
  virtual std::string MainXml() const;
  // The row of a copy.
  TestSlotRow* Row(const std::string& id, int32_t row) const;
  // Player id seated in each row of the host's layout ("-" free, "#<status>" taken without player).
  std::string Seating(const std::string& id) const;
  // Copies of a stage of the host "h" and the clients, 2 x 2, settled.
  void FourPlayers();

  kv::kvLuaMachine machine{nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Interface};
  ScriptedGuiServices services;
  TestRoot* root = nullptr;
  std::unique_ptr<SeatingStage> stage;

 private:
  kv::kvDataManager m_data;
  kv::kvResourceManager m_resources;
};

}  // namespace test
