#pragma once
// The interface's test fixture: an event manager with the main thread's queue, the toolkit's
// services (a clock and a back buffer the test sets) and the game's main window as the root, with
// screens the test makes under it that record what the main window asked of them. The engine
// timer starts fresh: the main window's cross-fades end by its frame time, and a step left on it by
// an earlier test (2 s) would end each of them on its third frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/engine/Core/FreshEngineTimer.h"
#include "ui/Screens/UIAppMain.h"
#include "ui/Screens/UICommon.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/XWinServices.h"
#include "zorez/XWin/kvGUIRenderer.h"

namespace test {

// A screen that notes its content updates and events ("A.update 0") and answers its music.
class NotingScreen : public UICommon {
 public:
  NotingScreen(kv::XWin* parent, const char16_t* name, std::vector<std::string>* log)
      : UICommon(parent, kv::kvString(name)), m_log(log), m_tag(kv::kvString(name).ToUtf8()) {}
  void OnUpdateContent(int32_t value) override { Note("update " + std::to_string(value)); }
  void OnEvent(const app::ScreenEvent& event) override { Note("event " + std::to_string(event.id)); }
  void OnClose(int32_t value) override {
    Note("close " + std::to_string(value));
    UICommon::OnClose(value);
  }
  bool GetMusicName(kv::kvString& name) override {
    if (music.empty()) return false;
    name = music;
    return true;
  }
  kv::kvString music;

 private:
  void Note(const std::string& what) {
    if (m_log != nullptr) m_log->push_back(m_tag + "." + what);
  }
  std::vector<std::string>* m_log;
  std::string m_tag;
};

class MainWindowFixture : public testing::Test {
 protected:
  void SetUp() override {
    test::StartFreshEngineTimer();
    BootEventManagerWithMainQueue();
    kv::kvGUIRenderer::ResetScale();
    kv::XWinServices::Install(&services);
    main = new UIAppMain(0);
  }
  void TearDown() override {
    if (main != nullptr) main->Destroy();
    main = nullptr;
    kv::XWinServices::Install(nullptr);
    kv::kvGUIRenderer::ResetScale();
    kv::SubsystemRegistry::DeactivateAll();
    test::StartFreshEngineTimer();
  }

  NotingScreen* Screen(const char16_t* name) { return new NotingScreen(main, name, &log); }
  // One frame of the main window and its screens.
  void Frame() { main->Run(); }
  bool Alive(int32_t id) const { return kv::XWin::FindById(id) != nullptr; }

  GuiTestServices services;
  UIAppMain* main = nullptr;
  std::vector<std::string> log;
};

}  // namespace test
