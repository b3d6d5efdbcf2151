// The root window: input routing up the parent chain, consumed events, capture, the key and mouse
// state, and the mouse hint on an injected clock.
#include <gtest/gtest.h>

#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/ZORez/XWin/RecordingRenderer.h"
#include "zorez/XWin/XWinLua.h"
#include "zorez/XWin/kvEffect.h"

namespace {

using kv::XWin;

// The tests read two records: `log` holds the handlers run, in order, and CameraHeard counts the
// events that no window consumed. Clearing the log does not reset that count, so its expected
// values add up over a test.
class RootWindowTest : public test::GuiFixture {};

TEST_F(RootWindowTest, AClickPassesToTheParentUntilAWindowConsumesItOrStopsMouseEvents) {
  test::TestWin* panel = Win(u"panel", {0, 0, 200, 200});
  test::TestWin* button = Win(u"button", {10, 10, 50, 30}, panel);
  // A handler result of 0 consumes the event, and 1 passes it on to the parent. The button keeps
  // its default, which passes, so the panel hears the press after it.
  panel->result = 0;
  Press(20, 20);
  // No mouse move was sent: the press itself brings the hover up to date first, which is why
  // onMouseIn precedes the button event.
  EXPECT_EQ(log, (std::vector<std::string>{"button.onMouseIn", "button.onLeftButtonDown", "panel.onLeftButtonDown"}));
  EXPECT_EQ(CameraHeard(), 0) << "consumed: the listener bound before the root hears nothing";

  log.clear();
  panel->result = 1;
  // ModifyFlags takes the bits to set first and the bits to clear second. With this flag the walk
  // ends at the button although its own result would pass the event on.
  button->ModifyFlags(XWin::kStopsMouse, 0);
  Release(20, 20);
  EXPECT_EQ(log, (std::vector<std::string>{"button.onLeftButtonUp"})) << "0x200 consumes anyway";
  EXPECT_EQ(CameraHeard(), 0);

  log.clear();
  button->ModifyFlags(0, XWin::kStopsMouse);
  Press(20, 20);
  EXPECT_EQ(log, (std::vector<std::string>{"button.onLeftButtonDown", "panel.onLeftButtonDown"}));
  EXPECT_EQ(CameraHeard(), 1) << "passed the root: not consumed";
}

TEST_F(RootWindowTest, AClickOnNoWindowChangesNothingAndIsNotConsumed) {
  test::TestWin* edit = Win(u"edit", {0, 0, 50, 50});
  edit->ModifyFlags(XWin::kTabStop, 0);
  edit->SetFocus();
  // Cleared after the focus is set, so an empty log below proves that clicking beside all windows
  // does not even deactivate the focused one.
  log.clear();
  Press(500, 500);
  Release(500, 500);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(root->GetFocusWindow(), edit);
  EXPECT_EQ(CameraHeard(), 2);
}

TEST_F(RootWindowTest, ALeftPressFocusesTheWindowBeforeTheButtonReachesIt) {
  test::TestWin* first = Win(u"first", {0, 0, 50, 50});
  test::TestWin* second = Win(u"second", {100, 0, 150, 50});
  first->ModifyFlags(XWin::kTabStop, 0);
  second->ModifyFlags(XWin::kTabStop, 0);
  first->SetFocus();
  log.clear();
  second->result = 0;
  Press(120, 10);
  // The whole focus change, old window first, is finished before the button event arrives, so a
  // handler for the press can rely on its window having the focus.
  EXPECT_EQ(log, (std::vector<std::string>{"second.onMouseIn", "first.onDeactivate", "second.onActivate",
                                           "second.onLeftButtonDown"}));
  EXPECT_EQ(root->GetFocusWindow(), second);
}

TEST_F(RootWindowTest, TheCaptureWindowTakesTheMouseAndTheKeys) {
  test::TestWin* slider = Win(u"slider", {0, 0, 50, 50});
  test::TestWin* edit = Win(u"edit", {100, 0, 150, 50});
  edit->ModifyFlags(XWin::kTabStop, 0);
  edit->SetFocus();
  slider->result = 0;
  XWin::CaptureMouse(slider);
  log.clear();
  // The point lies over `edit`, which also has the focus, yet the slider receives all four events.
  // Capture makes it the hover window too, hence its onMouseIn.
  MoveMouse(120, 10);
  Key(0x1E, true);
  Char(u'a');
  EXPECT_EQ(log, (std::vector<std::string>{"slider.onMouseIn", "slider.onMouseMove", "slider.onKeyDown",
                                           "slider.onChar"}));
  // The capture is set and ended through static calls, so it is ended here and not left pointing
  // at the slider when the test is over.
  XWin::ReleaseMouse();
}

TEST_F(RootWindowTest, TheHoverUnderARestingMouseFollowsEveryChangeOfTheTreeBetweenFrames) {
  // Plain XWinLua windows are used because a TestWin under the root turns HasOwnHitTests on, and
  // then the kept answer for a resting mouse would not be tested at all.
  auto* back = new kv::XWinLua(root, kv::kvString(u"Back"));
  back->SetSize(200, 200);
  auto* front = new kv::XWinLua(root, kv::kvString(u"Front"));
  front->MoveTo(300, 0);
  front->SetSize(100, 100);
  MoveMouse(50, 50);
  // Run is called without any mouse event, so each change of the tree has to make the kept hover
  // answer stale by itself. A change that forgot to do so would return the previous window here.
  const auto hover = [this] {
    root->Run();
    return XWin::GetHoverWindowPointer();
  };
  EXPECT_EQ(hover(), back);
  EXPECT_EQ(hover(), back);
  ASSERT_FALSE(root->HasOwnHitTests()) << "the frames answer the resting mouse without a walk";
  front->MoveTo(0, 0);
  EXPECT_EQ(hover(), front) << "moved under the mouse";
  front->ModifyFlags(XWin::kTransparent, 0);
  EXPECT_EQ(hover(), back) << "transparent";
  // One call sets disabled and clears transparent, so the front window is still passed over, now
  // for the other reason alone.
  front->ModifyFlags(XWin::kDisabled, XWin::kTransparent);
  EXPECT_EQ(hover(), back) << "disabled";
  front->ModifyFlags(0, XWin::kDisabled);
  EXPECT_EQ(hover(), front);
  // At the origin with a size of 40 by 40 it no longer covers (50, 50).
  front->SetSize(40, 40);
  EXPECT_EQ(hover(), back) << "shrunk away from the mouse";
  front->SetSize(100, 100);
  front->ModifyFlags(0, XWin::kVisible);
  EXPECT_EQ(hover(), back) << "hidden";
  front->ModifyFlags(XWin::kVisible, 0);
  EXPECT_EQ(hover(), front);
  front->Destroy();
  EXPECT_EQ(hover(), back) << "destroyed";
  // A window of a class of its own (one that may test hits by its own rules) is walked each time.
  test::TestWin* own = Win(u"own", {0, 0, 100, 100});
  EXPECT_EQ(hover(), own);
  EXPECT_TRUE(root->HasOwnHitTests());
  own->Destroy();
  EXPECT_EQ(hover(), back);
  EXPECT_FALSE(root->HasOwnHitTests());
}

TEST_F(RootWindowTest, TheWheelChangeIsTheDifferenceOfPositionsFromZero) {
  test::TestWin* list = Win(u"list", {0, 0, 50, 50});
  list->result = 0;
  // The last argument is the wheel's absolute position. The root remembers the previous one,
  // starting from 0: 240 - 0 = 240, then 120 - 240 = -120.
  Mouse(2, 10, 10, 240);
  EXPECT_EQ(list->lastWheel, 240) << "the first change is its position";
  Mouse(2, 10, 10, 120);
  EXPECT_EQ(list->lastWheel, -120);
}

TEST_F(RootWindowTest, PayloadsOfTheWrongSizeAreIgnored) {
  test::TestWin* target = Win(u"target", {0, 0, 50, 50});
  target->ModifyFlags(XWin::kTabStop, 0);
  target->SetFocus();
  log.clear();
  // The buffer is longer than each size posted, so no post reads past its end. Only the size given
  // with each message is wrong.
  const uint8_t bytes[40] = {3, 0, 0, 0, 10, 0, 0, 0, 10};
  Post(1, bytes, 27);
  Post(0, bytes, 29);
  Post(2, bytes, 12);  // the 32-bit layout of the key record
  Post(3, bytes, 4);
  EXPECT_TRUE(log.empty());
  // Ignored does not mean consumed: all four messages still go on to the other listener.
  EXPECT_EQ(CameraHeard(), 4);
}

TEST_F(RootWindowTest, KeysGoToTheFocusWithTheModifiersOfTheKeyState) {
  // The key state covers 0 to 255; an index outside it answers false and is not looked up.
  EXPECT_FALSE(root->IsKeyDown(256));
  EXPECT_FALSE(root->IsKeyDown(-1));
  test::TestWin* edit = Win(u"edit", {0, 0, 50, 50});
  edit->ModifyFlags(XWin::kTabStop, 0);
  edit->SetFocus();
  struct Case {
    int32_t key;
    int32_t bit;
  };
  for (const Case& c : {Case{0x1D, 0x1}, Case{0x9D, 0x2}, Case{0xB8, 0x4}, Case{0x38, 0x8}, Case{0x36, 0x10},
                        Case{0x2A, 0x20}}) {
    Key(c.key, true);
    // The modifiers passed along already include the key being pressed, so the key state is
    // updated before the window is called.
    EXPECT_EQ(edit->lastModifiers, c.bit) << c.key;
    EXPECT_TRUE(root->IsKeyDown(c.key));
    Key(c.key, false);
    EXPECT_EQ(root->GetModifiers(), 0);
  }
  Key(0x1D, true);
  Key(0x2A, true);
  EXPECT_EQ(edit->lastModifiers, 0x21);
  // Six keys pressed and released make 12 events, and the two held together add 2.
  EXPECT_EQ(CameraHeard(), 14) << "nobody consumed them";
}

TEST_F(RootWindowTest, AKeyNobodyHandlesReachesTheListenersAfterTheRoot) {
  test::TestWin* edit = Win(u"edit", {0, 0, 50, 50});
  edit->ModifyFlags(XWin::kTabStop, 0);
  edit->SetFocus();
  Key(0x1E, true);
  EXPECT_EQ(CameraHeard(), 1);
  edit->result = 0;
  Key(0x1E, false);
  Char(u'a');
  EXPECT_EQ(edit->lastChar, u'a');
  EXPECT_EQ(CameraHeard(), 1);
}

TEST_F(RootWindowTest, PointsAreConvertedByTheGuiScale) {
  test::TestWin* target = Win(u"target", {100, 100, 110, 110});
  target->result = 0;
  kv::kvGUIRenderer::PushScale(2.0f);
  Press(205, 205);
  // 205 / 2 = 102.5 is rounded up to 103, which lies within the target. Unscaled, the press would
  // miss it.
  EXPECT_EQ(root->GetMousePos(), (kv::XPoint{103, 103}));
  EXPECT_EQ(log.back(), "target.onLeftButtonDown");
}

class MouseHintTest : public test::GuiFixture {
 protected:
  void SetUp() override {
    GuiFixture::SetUp();
    panel = Win(u"_HintPanel", {0, 0, 100, 40});
    // The panel overlaps the button and is topmost, so it would take the hover from it if it were
    // visible. It stays hidden and the root draws it on its own.
    panel->ModifyFlags(XWin::kTopmost, XWin::kVisible);
    root->hintPanel = panel;
    button = Win(u"button", {10, 10, 60, 30});
    button->hint = u"Start";
  }
  test::TestWin* panel = nullptr;
  test::TestWin* button = nullptr;
};

TEST_F(MouseHintTest, TheHintShowsAfterTheDoubleClickTimeAndMovesArmItAgain) {
  services.now = 10.0f;
  MoveMouse(20, 20);
  services.now = 10.4f;
  root->Run();
  EXPECT_EQ(root->GetHintWindowId(), -1);
  // The delay is 0.5 s. The first move made the hint due at 10.5, so finding none at 10.8 proves
  // that this move replaced the earlier time.
  MoveMouse(21, 20);  // armed again: due at 10.9
  services.now = 10.8f;
  root->Run();
  EXPECT_EQ(root->GetHintWindowId(), -1);
  services.now = 10.9f;
  root->Run();
  EXPECT_EQ(root->GetHintWindowId(), panel->GetId());
  EXPECT_EQ(root->hintText, u"Start");
  EXPECT_FALSE(panel->HasFlag(XWin::kVisible)) << "the tree's own walk never draws it";
  log.clear();
  root->onDraw();
  EXPECT_EQ(log.back(), "_HintPanel.onDraw");
  // The panel is placed at the mouse's x and 20 below its y.
  EXPECT_EQ(panel->drawnAt, (kv::XPoint{21, 40}));

  Press(21, 20);
  EXPECT_EQ(root->GetHintWindowId(), -1) << "a click hides it";
  log.clear();
  root->onDraw();
  EXPECT_EQ(std::count(log.begin(), log.end(), "_HintPanel.onDraw"), 0);
}

TEST_F(MouseHintTest, TheHintStaysOnTheScreen) {
  struct Case {
    kv::XPoint mouse;
    kv::XPoint placed;
  };
  // The button is made to cover all three mouse positions, the one at x = -5 included, since a
  // hint needs a window under the mouse.
  button->SetSize(2000, 2000);
  button->MoveTo(-100, 0);
  // At the right, 1250 + 100 would pass the edge, so x is pulled back to 1180 and the panel ends
  // at 1280. Near the bottom the panel goes above the mouse: 780 - 40 - 5 = 735. At the left x is
  // held at 0.
  for (const Case& c : {Case{{1250, 100}, {1180, 120}}, Case{{300, 780}, {300, 735}}, Case{{-5, 100}, {0, 120}}}) {
    services.now = 0.0f;
    MoveMouse(c.mouse.x, c.mouse.y);
    services.now = 1.0f;
    root->Run();
    ASSERT_EQ(root->GetHintWindowId(), panel->GetId());
    root->onDraw();
    EXPECT_EQ(panel->drawnAt, c.placed) << c.mouse.x << "," << c.mouse.y;
    // The press hides the hint, so the next case has to arm and show it afresh. The button state
    // is then put back by hand, without sending a release.
    Press(c.mouse.x, c.mouse.y);
    buttons[0] = 0;
  }
}

TEST_F(MouseHintTest, AWindowWithoutAHintShowsNone) {
  button->hint.clear();
  MoveMouse(20, 20);
  services.now = 5.0f;
  root->Run();
  EXPECT_EQ(root->GetHintWindowId(), -1);
}

// A hint panel that draws one picture through the root's renderer.
struct HintPainter : XWin {
  explicit HintPainter(XWin* parent) : XWin(parent, kv::kvString(u"_HintPanel")) {}
  void onDraw() override {
    // The colour has full alpha, so the alpha the engine records is that of the fade alone.
    GetRenderer()->DrawTexture(1, kv::kvGUIRect{0, 0, 10, 10}, 0.0f, kv::kvGUIRect{0, 0, 10, 10}, 0xFFFFFFFFu, 1);
    XWin::onDraw();
  }
};

TEST_F(MouseHintTest, AWindowThatStartsShowingTheHintFadesInAndKeepsItsFadeWhileShowing) {
  test::RecordingRenderer engine;
  services.renderer = &engine;
  // The engine renderer has to be in the services before this call, as the root's renderers draw
  // to it.
  ASSERT_TRUE(root->CreateRenderers());
  auto* painter = new HintPainter(root);
  painter->SetSize(100, 40);
  painter->ModifyFlags(XWin::kTopmost, XWin::kVisible);
  root->hintPanel = painter;
  const auto alphaDrawn = [&] {
    engine.draws.clear();
    root->onDraw();
    EXPECT_EQ(engine.draws.size(), 1u);
    // The top byte of the colour is its alpha. 999 can be no alpha, so an empty frame fails the
    // comparison instead of reading from an empty list.
    return engine.draws.empty() ? 999u : engine.draws.back().colour >> 24;
  };

  services.now = 3.0f;
  MoveMouse(20, 20);
  services.now = 3.5f;
  root->Run();
  ASSERT_EQ(root->GetHintWindowId(), painter->GetId());
  ASSERT_NE(painter->GetEffect(), nullptr);
  EXPECT_EQ(alphaDrawn(), 0u) << "it starts transparent";
  services.now = 3.6f;
  MoveMouse(22, 21);  // shown on by the same window: the fade goes on
  EXPECT_EQ(root->GetHintWindowId(), painter->GetId());
  // The fade lasts 0.2 s from 3.5, so 3.6 gives about 127 and 3.7 gives 255. Had the move
  // restarted it, the alpha would be 0 here.
  EXPECT_NEAR(static_cast<double>(alphaDrawn()), 127.0, 1.0) << "half way at 0.1 s";
  services.now = 3.7f;
  EXPECT_EQ(alphaDrawn(), 255u);
  services.now = 60.0f;
  EXPECT_EQ(alphaDrawn(), 255u) << "endless: it holds";
  EXPECT_EQ(kv::kvEffect::ActiveCount(), 0u) << "the fade leaves the active list with the hint";

  Press(22, 21);
  buttons[0] = 0;
  services.now = 61.0f;
  MoveMouse(23, 21);
  services.now = 61.5f;
  root->Run();
  ASSERT_EQ(root->GetHintWindowId(), painter->GetId());
  EXPECT_EQ(alphaDrawn(), 0u) << "shown again after it was hidden: a new fade";
  // `engine` is a local of this test, so the services must not keep its address after it is gone.
  services.renderer = nullptr;
}

}  // namespace
