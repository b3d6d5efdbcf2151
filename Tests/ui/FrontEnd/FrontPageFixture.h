#pragma once
// test::FrontPageFixture<Page>: one front page as the game's main menu makes it, over a data tree
// the test gives (its "/root/default_settings" becomes the profile's defaults, kept in a
// temporary home with the registry profile) and the screens of a data folder the test names, run
// by a sandboxed Lua machine on the fixture's clock. The page's start event (Page::kEvent) is
// heard by a listener that keeps each payload; clicks go through the window layer as the engine's
// input handler reports them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Localization/Localization.h"
#include "app/Profile/Profile.h"
#include "tests/Support/TempHome.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/ZORez/XWin/ScriptedGuiServices.h"
#include "ui/FrontEnd/UIMainMenu.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/XWin/UICreator.h"

namespace test {

// The payloads of the events it hears, raw and as key/value stores.
struct PayloadListener : kv::kvEventer {
  void Heard() {
    const kv::kvEventManager::CurrentEvent* event = kv::kvEventManager::Instance()->GetCurrentEvent(0);
    raw.emplace_back(static_cast<const char*>(event->payload), event->size);
    payloads.emplace_back(event->payload, event->size);
  }
  std::vector<std::string> raw;
  std::vector<kv::kvDataStorage> payloads;
};

template <class Page>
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
      ASSERT_TRUE(m_profile.BuildTrees(defaults, kv::kvString::FromUtf8(m_home.InHome("settings"))));
      m_profile.SetInstance(&m_profile);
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
    m_listener.SetName(&m_listener, kv::kvString(u"FrontPageTestListener"));
    MakeMenu();
  }
  void TearDown() override {
    m_listener.Unregister();
    kv::XWinServices::Install(&services);
    m_resources.SetInstance(nullptr);
    m_profile.SetInstance(nullptr);
    m_data.SetInstance(nullptr);
    GuiFixture::TearDown();
    app::ResetLocalization();
    m_home.Leave();
  }
  virtual std::string Xml() const = 0;
  virtual std::string DataFolder() const = 0;
  // The test screen without some of its controls.
  virtual bool Broken() const { return false; }

  // The game's menu with its pages, shown; the page's list changes delivered.
  void MakeMenu() {
    if (menu != nullptr) menu->Destroy();
    menu = new UIMainMenu();
    root->InsertChild(menu, true);
    menu->ModifyFlags(kv::XWin::kVisible, 0);
    menu->onGUICreate();
    page = dynamic_cast<Page*>(menu->FindChildByName(kv::kvString(Page::kWindowName), false));
    ASSERT_NE(page, nullptr);
    const int32_t event = menu->FindEvent(kv::kvString(Page::kEvent));
    ASSERT_GE(event, 0);
    kv::kvEventManager::Instance()->AddListener(event, m_listener.GetEventerId(), &m_listener, &PayloadListener::Heard, 0);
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
  const std::vector<kv::kvDataStorage>& Payloads() const { return m_listener.payloads; }
  const std::vector<std::string>& RawPayloads() const { return m_listener.raw; }

  UIMainMenu* menu = nullptr;
  Page* page = nullptr;
  app::Profile m_profile;

 private:
  // The temporary home, as a member: the registry profile lives in it.
  struct Home : TempHomeTest {
    void TestBody() override {}
    void Enter() { SetUp(); }
    void Leave() { TearDown(); }
    using TempHomeTest::InHome;
  };

  Home m_home;
  kv::kvDataManager m_data;
  ScriptedGuiServices m_scripts;
  kv::kvResourceManager m_resources;
  kv::kvLuaMachine m_machine{nullptr, kv::kvLuaMachine::Libraries::Sandbox, kv::kvLuaMachine::Kind::Interface};
  PayloadListener m_listener;
};

}  // namespace test
