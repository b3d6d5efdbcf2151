#pragma once
// The fixture of the controls' tests: the GUI fixture with a recording renderer as the engine's
// (fixed-metric fonts: "face:F, height:20" draws every character 10 wide and a line 20 high), the
// root made 1280 x 800, Lua-style key setters, clicks and a listener that counts one event's posts.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/ZORez/XWin/RecordingRenderer.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/XWin/XWinLua.h"

namespace kv {
// Rectangles in failure messages.
inline void PrintTo(const kvGUIRect& r, std::ostream* out) {
  *out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}
}  // namespace kv

namespace test {

class ControlFixture : public GuiFixture {
 protected:
  static constexpr const char* kFont = "face:F, height:20";

  void SetUp() override {
    GuiFixture::SetUp();
    services.renderer = &engine;
    ASSERT_TRUE(root->CreateRenderers());
    root->SetSize(1280, 800);
    m_listener.SetName(&m_listener, kv::kvString(u"Screen"));
  }
  void TearDown() override {
    m_listener.Unregister();
    GuiFixture::TearDown();
  }

  static void Set(kv::XWinLua* window, const char* key, const char* text) {
    window->InitValue(key, kv::variant::FromNarrow(text));
  }
  static void Set(kv::XWinLua* window, const char* key, double number) {
    window->InitValue(key, kv::variant::FromDouble(number));
  }
  static void Place(kv::XWinLua* window, int32_t left, int32_t top, int32_t width, int32_t height) {
    Set(window, "left", left);
    Set(window, "top", top);
    Set(window, "width", width);
    Set(window, "height", height);
  }
  // The centre of the window's rectangle.
  static kv::XPoint Centre(const kv::XWin& window) {
    const kv::XRect& r = window.GetRect();
    return kv::XPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // A left click at the point, the mouse moved there first.
  void Click(kv::XPoint at) {
    MoveMouse(at.x, at.y);
    Press(at.x, at.y);
    Release(at.x, at.y);
  }
  // Counts the posts of the window's event ("OnClick", "OnChange").
  void Listen(kv::XWin* window, const char16_t* event) {
    kv::kvEventManager::Instance()->AddListener(window->GetEventerName() + u"." + event, m_listener.GetEventerId(),
                                                &m_listener, &Heard::Count, 0);
  }
  int Posts() {
    kv::kvEventManager::Instance()->ProcessQueue(0);
    return m_listener.heard;
  }
  // The draws of one frame of the whole tree.
  const std::vector<RecordingRenderer::Draw>& Frame() {
    engine.draws.clear();
    root->onDraw();
    return engine.draws;
  }

  RecordingRenderer engine;

 private:
  struct Heard : kv::kvEventer {
    void Count() { ++heard; }
    int heard = 0;
  };
  Heard m_listener;
};

}  // namespace test
