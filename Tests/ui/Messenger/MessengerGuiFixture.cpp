/*
 * Builds the surroundings the messenger's windows need and takes them down again in dependency
 * order. SetUp mounts the sample data, opens the interface's Lua machine to the UI creator and
 * installs the scripted services, then registers the control factory. TearDown destroys the window
 * tree while all of these still exist.
 */
#include "tests/ui/Messenger/MessengerGuiFixture.h"

#include <cstring>

#include "app/Localization/Localization.h"
#include "ui/Screens/UIAutoWrappedListBox.h"
#include "ui/Screens/UIFlashSprite.h"
#include "ui/Screens/UIShadowLabel.h"

namespace fieldrun_test {

kv::XWinLua* FlashSpriteProvider::CreateControl(kv::XWinLua* parent, const char* typeName, const kv::kvString& name) {
  if (typeName == nullptr) return nullptr;
  if (std::strcmp(typeName, "FlashSprite") == 0) return new UIFlashSprite(parent, name);
  if (std::strcmp(typeName, "ShadowLabel") == 0) return new UIShadowLabel(parent, name);
  if (std::strcmp(typeName, "AutoWrappedListBox") == 0) return new UIAutoWrappedListBox(parent, name);
  return nullptr;
}

void MessengerGuiFixture::SetUp() {
  GuiFixture::SetUp();
  services.now = 100.0f;
  m_resources = std::make_unique<kv::kvResourceManager>();
  ASSERT_TRUE(m_resources->CreateProviders());
  ASSERT_TRUE(m_resources->AddMount(u"data", u"file", kv::kvString::FromUtf8(FIELDRUN_SAMPLE_DATA)));
  m_resources->SetInstance(m_resources.get());
  kv::UICreator::OpenLua(m_machine.GetState());
  m_scripts.machine = &m_machine;
  m_scripts.now = services.now;
  kv::XWinServices::Install(&m_scripts);
  root->SetSize(640, 480);
  kv::UICreator::Instance();
  m_provider = std::make_unique<FlashSpriteProvider>();
  app::ResetLocalization();
}

void MessengerGuiFixture::TearDown() {
  app::ResetLocalization();
  if (root != nullptr) root->Destroy();
  // Cleared so that the base TearDown does not meet a destroyed window.
  root = nullptr;
  m_provider.reset();
  // The base fixture's services go back in before m_scripts, a member of this fixture, ends.
  kv::XWinServices::Install(&services);
  m_resources->SetInstance(nullptr);
  GuiFixture::TearDown();
}

}  // namespace fieldrun_test
