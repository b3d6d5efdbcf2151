#pragma once
// The GUI toolkit's test fixture: an event manager with the main thread's queue 0, the toolkit's
// services with a clock, a screen and an engine renderer the test sets, the input events as the
// engine's input handler posts them, a listener bound before the root (as the camera's is) that
// counts what reaches it, and the root window. Windows that record what they were asked (TestWin) go below it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "zorez/Events/kvEventManager.h"
#include "zorez/Subsystem/SubsystemRegistry.h"
#include "zorez/XWin/XWin.h"
#include "zorez/XWin/XWinMain.h"
#include "zorez/XWin/XWinServices.h"

namespace test {

// The application's side, with a clock the test moves.
struct GuiTestServices : kv::XWinServices {
  float GetTimeSeconds(bool /*wallClock*/) override { return now; }
  kv::kvGUIRect GetScreenRect() override { return screen; }
  float GetDoubleClickSeconds() override { return 0.5f; }
  kv::kvGUIRenderer* GetGUIRenderer() override { return renderer; }
  float now = 0.0f;
  kv::kvGUIRenderer* renderer = nullptr;  // the engine's renderer as the toolkit sees it
  kv::kvGUIRect screen{0, 0, 1280, 800};
};

// A window that logs its notifications ("name.onLeftButtonDown") and answers `result`.
class TestWin : public kv::XWin {
 public:
  TestWin(kv::XWin* parent, const char16_t* name, kv::XRect rect, std::vector<std::string>* log)
      : kv::XWin(parent, kv::kvString(name), &rect), m_log(log), m_tag(kv::kvString(name).ToUtf8()) {}

  int32_t onLeftButtonDown(kv::XPoint) override { return Note("onLeftButtonDown"); }
  int32_t onLeftButtonUp(kv::XPoint) override { return Note("onLeftButtonUp"); }
  int32_t onRightButtonDown(kv::XPoint) override { return Note("onRightButtonDown"); }
  int32_t onMouseMove(kv::XPoint, kv::XPoint) override { return Note("onMouseMove"); }
  int32_t onMouseWheel(kv::XPoint delta) override {
    lastWheel = delta.y;
    return Note("onMouseWheel");
  }
  int32_t onMouseIn() override { return Note("onMouseIn"); }
  int32_t onMouseOut() override { return Note("onMouseOut"); }
  int32_t onKeyDown(int32_t key, int32_t modifiers) override {
    lastKey = key;
    lastModifiers = modifiers;
    return Note("onKeyDown");
  }
  int32_t onKeyUp(int32_t key, int32_t) override {
    lastKey = key;
    return Note("onKeyUp");
  }
  int32_t onChar(char16_t c) override {
    lastChar = c;
    return Note("onChar");
  }
  int32_t onActivate() override { return Note("onActivate"); }
  int32_t onDeactivate() override { return Note("onDeactivate"); }
  bool Run() override {
    Note("Run");
    if (destroyInRun) {
      Destroy();
      return true;
    }
    return kv::XWin::Run();
  }
  void onDraw() override {
    Note("onDraw");
    drawnAt = kv::XPoint{m_rect.left, m_rect.top};
    kv::XWin::onDraw();
  }
  const char16_t* GetHint(kv::XPoint) override { return hint.empty() ? nullptr : hint.c_str(); }

  int32_t result = 1;
  bool destroyInRun = false;
  std::u16string hint;
  int32_t lastKey = -1;
  int32_t lastModifiers = -1;
  int32_t lastWheel = 0;
  char16_t lastChar = 0;
  kv::XPoint drawnAt{-1000, -1000};

 private:
  int32_t Note(const char* what) {
    if (m_log) m_log->push_back(m_tag + "." + what);
    return result;
  }
  std::vector<std::string>* m_log;
  std::string m_tag;
};

// A root whose hints show in one topmost child panel of the given size.
class TestRoot : public kv::XWinMain {
 public:
  TestRoot() : kv::XWinMain(0) {}
  int32_t ShowHint(const char16_t* text, kv::XPoint) override {
    if (hintPanel == nullptr) return -1;
    hintText = text;
    return hintPanel->GetId();
  }
  kv::XWin* hintPanel = nullptr;
  std::u16string hintText;
};
// Its hit test is the root's: the root answers a resting mouse without a walk, as the program's does.
inline const bool kTestRootHitsAsWindow = kv::XWin::HitsAsWindow<TestRoot>();

// Registers and boots an event manager with the main thread's queue (0), as the program's start
// does; the registry's DeactivateAll at the test's end removes it.
inline void BootEventManagerWithMainQueue() {
  auto* events = new kv::kvEventManager();
  kv::SubsystemRegistry::RegisterSubsystem(events);
  ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(events));
  ASSERT_EQ(events->CreateQueue(), 0);
}

class GuiFixture : public testing::Test {
 protected:
  void SetUp() override {
    BootEventManagerWithMainQueue();
    kv::kvEventManager* events = kv::kvEventManager::Instance();
    kv::kvGUIRenderer::ResetScale();
    kv::XWinServices::Install(&services);
    // The input handler's eventer and events, then the camera's listener, then the root.
    m_input.SetName(&m_input, kv::kvString(u"Input"));
    for (const char16_t* name : {u"OnMouseMove", u"OnMouseButtonChange", u"OnKeyChange", u"OnKeyChar"}) {
      m_inputEvents.push_back(m_input.RegisterEvent(kv::kvString(name)));
    }
    m_camera.SetName(&m_camera, kv::kvString(u"Camera"));
    for (int32_t id : m_inputEvents) events->AddListener(id, m_camera.GetEventerId(), &m_camera, &Camera::Heard, 0);
    root = new TestRoot();
  }
  void TearDown() override {
    kv::XWin::ReleaseMouse();
    if (root != nullptr) root->Destroy();
    root = nullptr;
    kv::XWinServices::Install(nullptr);
    kv::kvGUIRenderer::ResetScale();
    m_camera.Unregister();
    m_input.Unregister();
    kv::SubsystemRegistry::DeactivateAll();
  }

  // A window under `parent` (the root when null) with a rectangle relative to the parent.
  TestWin* Win(const char16_t* name, kv::XRect rect, kv::XWin* parent = nullptr) {
    return new TestWin(parent ? parent : root, name, rect, &log);
  }

  // The input events as the engine's input handler posts them, then the queue's processing.
  void Post(int32_t which, const void* payload, uint32_t size) {
    kv::kvEventManager* events = kv::kvEventManager::Instance();
    events->PostEvent(m_inputEvents[static_cast<size_t>(which)], m_input.GetEventerId(), payload, size);
    events->ProcessQueue(0);
  }
  void Mouse(int32_t kind, int32_t x, int32_t y, int32_t wheel = 0) {
    kv::XMouseEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    event.wheel = wheel;
    std::memcpy(event.buttons, buttons, sizeof buttons);
    Post(kind <= 2 ? 0 : 1, &event, sizeof event);
  }
  void MoveMouse(int32_t x, int32_t y) { Mouse(0, x, y); }
  void Press(int32_t x, int32_t y) {
    buttons[0] = 0x80;
    Mouse(3, x, y);
  }
  void Release(int32_t x, int32_t y) {
    buttons[0] = 0;
    Mouse(3, x, y);
  }
  void Key(int32_t code, bool down) {
    keys[code] = down ? 0x80 : 0;
    const kv::XKeyEvent event{code, down ? 1 : 0, keys};
    Post(2, &event, sizeof event);
  }
  void Char(char16_t c) { Post(3, &c, sizeof c); }
  // How many input events reached the listener bound before the root.
  int CameraHeard() const { return m_camera.heard; }

  GuiTestServices services;
  TestRoot* root = nullptr;
  std::vector<std::string> log;
  uint8_t buttons[8] = {};
  uint8_t keys[256] = {};

 private:
  struct Input : kv::kvEventer {};
  struct Camera : kv::kvEventer {
    void Heard() { ++heard; }
    int heard = 0;
  };
  Input m_input;
  Camera m_camera;
  std::vector<int32_t> m_inputEvents;
};

// The fixture with an engine renderer of the given class as the one the toolkit draws into.
template <class Engine>
class GuiFixtureWith : public GuiFixture {
 protected:
  void SetUp() override {
    GuiFixture::SetUp();
    services.renderer = &engine;
  }
  void TearDown() override {
    GuiFixture::TearDown();
    services.renderer = nullptr;
  }
  Engine engine;
};

}  // namespace test
