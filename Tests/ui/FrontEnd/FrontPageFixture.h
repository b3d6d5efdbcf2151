#pragma once
// test::FrontPageFixture: one front page as the game's main menu makes it, built from the test
// screens of a data folder under Tests/Data over a data tree the test gives (main.xml, its
// default settings as the user settings of a temporary home, whose registry profile keeps the
// pages' choices), with the page's start event heard as it reaches the logic. Frames run the menu
// a tenth of a second each; clicks come as the engine's input handler reports them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Localization/Localization.h"
#include "app/Profile/Profile.h"
#include "tests/Support/TempHome.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/ZORez/XWin/ScriptedGuiServices.h"
#include "ui/FrontEnd/UIFrontPageBase.h"
#include "ui/FrontEnd/UIMainMenu.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XSprite.h"

namespace test {

// The payloads of the events it hears, as raw bytes and as key/value stores.
struct HeardEvents : kv::kvEventer {
  void Heard() {
    const kv::kvEventManager::CurrentEvent* event = kv::kvEventManager::Instance()->GetCurrentEvent(0);
    raw.emplace_back(static_cast<const char*>(event->payload), event->size);
    payloads.emplace_back(event->payload, event->size);
  }
  std::vector<std::string> raw;
  std::vector<kv::kvDataStorage> payloads;
};

// The temporary home, as a member: the registry profile lives in it.
struct PageHome : TempHomeTest {
  void TestBody() override {}
  void Enter() { SetUp(); }
  void Leave() { TearDown(); }
  using TempHomeTest::InHome;
};

// The exact bytes of a payload text as the event carries it: UTF-16 units, the terminator included.
inline std::string PayloadBytes(const std::u16string& text) {
  return std::string(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * 2);
}

class FrontPageFixture : public GuiFixture {
 protected:
  void SetUp() override {
    m_home.Enter();
    app::ResetLocalization();  // the tables of this test's data folder
    GuiFixture::SetUp();
    services.now = 100.0f;  // long after any click
    m_data.Initialize();
    m_data.SetInstance(&m_data);
    const std::string xml = Xml();
    m_data.SetResourceReader([xml](const kv::kvString& path, std::string& bytes) {
      if (path != u"main.xml") return false;
      bytes = xml;
      return true;
    });
    ASSERT_TRUE(m_data.LoadRoot(u"main.xml"));
    if (kv::kvDMNode* defaults = m_data.GetNode(u"/root/default_settings")) {
      ASSERT_TRUE(profile.BuildTrees(defaults, kv::kvString::FromUtf8(m_home.InHome("settings"))));
      profile.SetInstance(&profile);
    }
    ASSERT_TRUE(m_resources.CreateProviders());
    ASSERT_TRUE(m_resources.AddMount(u"data", u"file", kv::kvString::FromUtf8(DataFolder())));
    m_resources.SetInstance(&m_resources);
    kv::UICreator::OpenLua(m_machine.GetState());
    if (Broken()) m_machine.ExecString(u"BrokenPage = true");
    m_scripts.machine = &m_machine;
    m_scripts.now = services.now;
    kv::XWinServices::Install(&m_scripts);
    root->SetSize(640, 480);
    kv::UICreator::Instance();  // made on this thread, the interface's main thread
    listener.SetName(&listener, kv::kvString(u"FrontPageTestListener"));
    MakeMenu();
  }
  void TearDown() override {
    listener.Unregister();
    kv::XWinServices::Install(&services);
    m_resources.SetInstance(nullptr);
    profile.SetInstance(nullptr);
    m_data.SetInstance(nullptr);
    GuiFixture::TearDown();
    app::ResetLocalization();
    m_home.Leave();
  }
  // The data tree, the test screens' folder and the page under test with its start event.
  virtual std::string Xml() const = 0;
  virtual std::string DataFolder() const = 0;
  virtual const char16_t* PageName() const = 0;
  virtual const char16_t* EventName() const = 0;
  // The test screen without some of its controls.
  virtual bool Broken() const { return false; }

  // The game's menu with its pages, shown; the page's start event heard; the list changes
  // delivered.
  void MakeMenu() {
    if (menu != nullptr) menu->Destroy();
    menu = new UIMainMenu();
    root->InsertChild(menu, true);
    menu->ModifyFlags(kv::XWin::kVisible, 0);
    menu->onGUICreate();
    page = dynamic_cast<UIFrontPageBase*>(menu->FindChildByName(kv::kvString(PageName()), false));
    ASSERT_NE(page, nullptr);
    const int32_t event = menu->FindEvent(kv::kvString(EventName()));
    ASSERT_GE(event, 0);
    kv::kvEventManager::Instance()->AddListener(event, listener.GetEventerId(), &listener, &HeardEvents::Heard, 0);
    Frames(3);
  }
  // A tenth of a second a frame: the menu's windows slide away before a start's event.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      m_scripts.now += 0.1f;
      menu->Run();
      kv::kvEventManager::Instance()->ProcessQueue(0);
    }
  }
  template <class T>
  T* Control(const char16_t* name) {
    return dynamic_cast<T*>(page->FindChildByName(kv::kvString(name), false));
  }
  // The first layer's texture of a sprite window; "(none)" for no sprite window.
  static std::string Texture(kv::XWin* window) {
    auto* sprite = dynamic_cast<kv::XSprite*>(window);
    if (sprite == nullptr) return "(none)";
    const kv::kvSpriteLayer* layer = sprite->GetSprite().FirstNamedLayer();
    return layer != nullptr ? layer->textureName.ToUtf8() : "";
  }
  // A left click in the middle of the window, as the input handler reports it.
  void Click(kv::XWin* window) {
    ASSERT_NE(window, nullptr);
    const kv::XRect& r = window->GetRect();
    const int32_t x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    MoveMouse(x, y);
    Press(x, y);
    Release(x, y);
    kv::kvEventManager::Instance()->ProcessQueue(0);
  }
  // The page shown through its item, as the player opens it.
  void OpenPage() {
    Click(page->GetMenuButton());
    Frames(6);
    ASSERT_TRUE((page->GetFlags() & kv::XWin::kVisible) != 0);
  }
  UIMainMenu* menu = nullptr;
  UIFrontPageBase* page = nullptr;
  HeardEvents listener;
  app::Profile profile;

 private:
  PageHome m_home;
  kv::kvDataManager m_data;
  ScriptedGuiServices m_scripts;
  kv::kvResourceManager m_resources;
  kv::kvLuaMachine m_machine{nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Interface};
};

}  // namespace test
