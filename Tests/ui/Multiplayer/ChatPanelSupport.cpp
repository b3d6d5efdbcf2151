/*
 * Sets up and takes down what a chat panel needs to be built from its Lua file: mounted sample
 * data, a Lua machine, interface services and a sound subsystem. The constructor makes these the
 * current ones; the destructor puts back the services it was given and clears the resource
 * instance. While the panel file runs, CreateControl answers its requests for typed controls
 * through CreateChatPanelPart.
 */
#include "tests/ui/Multiplayer/ChatPanelSupport.h"

#include <cstring>

#include <gtest/gtest.h>

#include "tests/ZORez/XWin/GuiFixture.h"
#include "ui/Screens/UIAutoWrappedListBox.h"
#include "ui/Screens/UIFlashSprite.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace test {

ChatPanelScripts::ChatPanelScripts(bool ownGui, kv::XWinServices* previous) : m_ownGui(ownGui), m_previous(previous) {
  EXPECT_TRUE(resources.CreateProviders());
  EXPECT_TRUE(resources.AddMount(u"data", u"file", kv::kvString::FromUtf8(FIELDRUN_SAMPLE_DATA)));
  resources.SetInstance(&resources);
  kv::UICreator::OpenLua(machine.GetState());
  services.machine = &machine;
  services.now = 100.0f;
  kv::XWinServices::Install(&services);
  sounds = static_cast<ChatSounds*>(kv::SubsystemRegistry::RegisterSubsystem(new ChatSounds()));
  if (m_ownGui) {
    root = new TestRoot();
    root->SetSize(1280, 800);
  }
}

ChatPanelScripts::~ChatPanelScripts() {
  // The windows go first, while the sounds and services are still in place.
  if (root != nullptr) root->Destroy();
  kv::SubsystemRegistry::ShutdownSubsystem(sounds);
  kv::XWinServices::Install(m_previous);
  resources.SetInstance(nullptr);
}

kv::XWinLua* ChatPanelScripts::CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) {
  return CreateChatPanelPart(parent, typeName, controlName);
}

kv::XWinLua* CreateChatPanelPart(kv::XWinLua* parent, const char* typeName, const kv::kvString& controlName) {
  if (std::strcmp(typeName, "AutoWrappedListBox") == 0) return new UIAutoWrappedListBox(parent, controlName);
  if (std::strcmp(typeName, "FlashSprite") == 0) return new UIFlashSprite(parent, controlName);
  return nullptr;
}

}  // namespace test
