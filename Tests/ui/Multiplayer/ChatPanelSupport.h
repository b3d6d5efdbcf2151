#pragma once
// What the chat panels' tests share: the interface sounds asked through AppPlayGuiSound, and the
// sample's panel file run for real (a Lua machine, the sample data mounted, the two interface
// controls the panel file asks for by type). Fixtures that are not GUI fixtures also get the
// toolkit's services and a root window.
#include <memory>
#include <string>
#include <vector>

#include "app/Hooks/GuiSoundPlayer.h"
#include "tests/ZORez/XWin/ScriptedGuiServices.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/Subsystem/Subsystem.h"
#include "zorez/XWin/UICreator.h"

namespace test {

class ChatSounds : public kv::SubsystemImpl<ChatSounds>, public app::GuiSoundPlayer {
 public:
  static constexpr const char* kTypeName = app::GuiSoundPlayer::kTypeName;
  void PlayGuiSound(const char16_t* name) override { played.push_back(kv::kvString(name).ToUtf8()); }
  std::vector<std::string> played;
};

// The two interface controls the panel file asks for by type ("AutoWrappedListBox",
// "FlashSprite"); null for any other type.
kv::XWinLua* CreateChatPanelPart(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName);

class ChatPanelScripts : public kv::UIProvider {
 public:
  static constexpr const char16_t* kScript = u"Data/GUI/Outgame/Multiplayer/UIChat.lua";

  // Installs the scripted services (`previous` comes back at the end); with ownGui a root window
  // is made too.
  explicit ChatPanelScripts(bool ownGui, kv::XWinServices* previous = nullptr);
  ~ChatPanelScripts() override;

  kv::XWinLua* CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) override;

  // A panel under the parent built from the sample's panel file.
  template <class Panel>
  Panel* Make(kv::XWin* parent, const char16_t* name = u"chat") {
    auto* panel = new Panel(parent, kv::kvString(name));
    kv::UICreator::Instance().InitUI(panel, kv::kvString(kScript));
    return panel;
  }

  ScriptedGuiServices services;
  kv::kvLuaMachine machine{nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Interface};
  kv::kvResourceManager resources;
  ChatSounds* sounds = nullptr;
  kv::XWin* root = nullptr;  // with ownGui only

 private:
  bool m_ownGui;
  kv::XWinServices* m_previous = nullptr;
};

}  // namespace test
