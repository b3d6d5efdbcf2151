#pragma once
// The messenger's windows built from the sample's screen files over the GUI fixture's root: the
// sample data mounted, the interface's Lua machine, and the screens' own controls the messenger's
// files use.
#include <memory>

#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/ZORez/XWin/ScriptedGuiServices.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/XWin/UICreator.h"

namespace fieldrun_test {

// The screens' control types the messenger's files use ("FlashSprite", "ShadowLabel",
// "AutoWrappedListBox").
class FlashSpriteProvider final : public kv::UIProvider {
 public:
  kv::XWinLua* CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& name) override;
};

class MessengerGuiFixture : public test::GuiFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

 private:
  test::ScriptedGuiServices m_scripts;
  std::unique_ptr<kv::kvResourceManager> m_resources;
  std::unique_ptr<FlashSpriteProvider> m_provider;
  kv::kvLuaMachine m_machine{nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Interface};
};

}  // namespace fieldrun_test
