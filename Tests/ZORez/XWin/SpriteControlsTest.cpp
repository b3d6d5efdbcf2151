// Sprite controls and panels on a recording renderer and the injected clock: the animated
// sprite's frames and spin, the multi-sprite's states, the caption's drag and fade, the panel's
// input grab and tab keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/Support/LogCapture.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/ZORez/XWin/RecordingRenderer.h"
#include "zorez/XWin/XSprite.h"
#include "zorez/XWin/kvEffect.h"

namespace {

using kv::variant;
using kv::XWin;

class SpriteControlsTest : public test::GuiFixture {
 protected:
  void SetUp() override {
    GuiFixture::SetUp();
    // The recorder is put into the services before CreateRenderers runs, so that the root's
    // drawing ends up in engine.draws.
    services.renderer = &engine;
    ASSERT_TRUE(root->CreateRenderers());
    root->SetSize(1280, 800);
  }
  void TearDown() override {
    // The base teardown runs while the recorder is still installed. The pointer is cleared
    // afterwards because engine, a member of this derived class, is destroyed before the inherited
    // services.
    GuiFixture::TearDown();
    services.renderer = nullptr;
  }
  // Hands the window a value the way a script would, as text; the overload below does the same for
  // numbers. An int variable goes to the double overload.
  static void Set(kv::XWinLua* window, const char* key, const char* text) {
    window->InitValue(key, variant::FromNarrow(text));
  }
  static void Set(kv::XWinLua* window, const char* key, double number) {
    window->InitValue(key, variant::FromDouble(number));
  }
  static void Place(kv::XWinLua* window, int left, int top, int width, int height) {
    Set(window, "left", left);
    Set(window, "top", top);
    Set(window, "width", width);
    Set(window, "height", height);
  }
  // The draws of one frame of the tree at the time.
  std::vector<test::RecordingRenderer::Draw> Frame(float now) {
    services.now = now;
    // Emptied first, so the result holds this frame's draws alone. It is returned by value, so a
    // later Frame call does not change it.
    engine.draws.clear();
    root->onDraw();
    return engine.draws;
  }

  test::RecordingRenderer engine;
};

TEST_F(SpriteControlsTest, FrameSizesAreClampedAndSetFrameCountsAtLeastOneFramePerRow) {
  auto* sprite = new kv::XAnimatedSprite(root, kv::kvString(u"Anim"));
  // Each pair is the given size and the size kept: anything below 1 becomes 1 and anything above
  // 2000 becomes 2000, so 3000 gives 2000 and -5 gives 1.
  for (const auto& [given, kept] : {std::pair{0, 1}, std::pair{-5, 1}, std::pair{3000, 2000}, std::pair{32, 32}}) {
    Set(sprite, "frame_width", given);
    Set(sprite, "frame_height", given);
    EXPECT_EQ(sprite->GetFirstFrame().right - sprite->GetFirstFrame().left, kept) << given;
    EXPECT_EQ(sprite->GetFirstFrame().bottom - sprite->GetFirstFrame().top, kept) << given;
  }
  // The direct setter clamps as the script values do, each side on its own: 0 by 5000 becomes 1 by
  // 2000.
  sprite->SetFrameSize(0, 5000);
  EXPECT_EQ(sprite->GetFirstFrame().right, 1);
  EXPECT_EQ(sprite->GetFirstFrame().bottom, 2000);

  Set(sprite, "sprite", "texture:sheet.tga, src-rect:0|0|128|64");
  sprite->SetFrameSize(32, 32);
  // The sheet is 128 wide, so 32-pixel frames give 4 columns. Frame 5 is row 5 / 4 = 1 and column
  // 5 % 4 = 1.
  sprite->SetFrame(5);
  EXPECT_EQ(sprite->GetRow(), 1);
  EXPECT_EQ(sprite->GetColumn(), 1);
  // 128 / 500 is 0 columns, which must be raised to 1 before it is used as a divisor. Frame 3 then
  // lands in row 3, column 0.
  sprite->SetFrameSize(500, 32);
  sprite->SetFrame(3);
  EXPECT_EQ(sprite->GetRow(), 3) << "a frame wider than the sheet: one a row";
  EXPECT_EQ(sprite->GetColumn(), 0);
}

TEST_F(SpriteControlsTest, AnIconOnAButtonTellsTheButtonTheMouseCameAndWent) {
  test::TestWin* button = Win(u"button", {0, 0, 100, 40});
  auto* icon = new kv::XSprite(button, kv::kvString(u"Icon"));
  Place(icon, 4, 4, 16, 16);
  root->onGUICreate();
  EXPECT_FALSE(icon->HasFlag(XWin::kTabStop));
  // Four moves give six crossings. Going from the icon to the bare button reports an out for the
  // icon, passed to the button, and then the button's own in; going back does the same in reverse.
  MoveMouse(8, 8);
  MoveMouse(60, 20);
  MoveMouse(8, 8);
  MoveMouse(500, 500);
  std::vector<std::string> crossings;
  for (const std::string& line : log) {
    // The log holds other events too, so it is narrowed to the crossings before the order is
    // compared.
    if (line.find("onMouseIn") != std::string::npos || line.find("onMouseOut") != std::string::npos) crossings.push_back(line);
  }
  // Onto the icon, onto the button beside it, back onto the icon, away.
  EXPECT_EQ(crossings, (std::vector<std::string>{"button.onMouseIn", "button.onMouseOut", "button.onMouseIn",
                                                 "button.onMouseOut", "button.onMouseIn", "button.onMouseOut"}))
      << "the icon's in and out are its parent's";
  // Without a parent there is no window to pass the event to and none to own the sprite, so the
  // calls must cope with null and the test deletes it itself.
  auto* loose = new kv::XSprite(nullptr, kv::kvString(u"Loose"));
  EXPECT_EQ(loose->onMouseIn(), 0) << "handled without a parent";
  EXPECT_EQ(loose->onMouseOut(), 0);
  delete loose;
}

TEST_F(SpriteControlsTest, AnAnimatedSpriteStepsTheColumnsThenTheRowsThenStartsAgain) {
  auto* sprite = new kv::XAnimatedSprite(root, kv::kvString(u"Anim"));
  Place(sprite, 0, 0, 32, 32);
  Set(sprite, "sprite", "texture:sheet.tga, src-rect:0|0|128|64");
  Set(sprite, "frame_width", 32);
  Set(sprite, "frame_height", 32);
  Set(sprite, "frame_time", 0.25);
  std::vector<std::pair<int, int>> sources;
  for (int i = 0; i < 9; ++i) {
    // Draws are 0.3 s apart, longer than the frame time of 0.25 s, so each one moves on by one
    // frame. The sheet holds 4 by 2 frames, so the ninth draw is back at the first.
    const auto draws = Frame(1.0f + 0.3f * static_cast<float>(i));
    ASSERT_EQ(draws.size(), 1u);
    sources.emplace_back(draws[0].source.left, draws[0].source.top);
    EXPECT_EQ(draws[0].source.right - draws[0].source.left, 32);
  }
  EXPECT_EQ(sources, (std::vector<std::pair<int, int>>{
                         {0, 0}, {32, 0}, {64, 0}, {96, 0}, {0, 32}, {32, 32}, {64, 32}, {96, 32}, {0, 0}}));
  // Within the frame time it stays.
  const auto again = Frame(1.0f + 0.3f * 8.0f + 0.1f);
  // A draw shows the current frame and steps afterwards. The ninth draw showed column 0 and moved
  // to column 1, so 0.1 s later the source starts at 32, and at 0.15 s it still does.
  EXPECT_EQ(again[0].source.left, 32);
  EXPECT_EQ(Frame(1.0f + 0.3f * 8.0f + 0.15f)[0].source.left, 32);
}

TEST_F(SpriteControlsTest, WithoutAFrameSizeTheWholeSpriteDrawsAndDoesNotStep) {
  auto* sprite = new kv::XAnimatedSprite(root, kv::kvString(u"Anim"));
  Place(sprite, 0, 0, 32, 32);
  Set(sprite, "sprite", "texture:sheet.tga, src-rect:0|0|128|64");
  for (float t : {1.0f, 2.0f, 3.0f}) {
    const auto draws = Frame(t);
    // The sprite is still drawn once per frame. Its src-rect belongs to the composed image, so the
    // draw itself carries an empty source.
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].source.right, 0) << "no source: the whole texture";
  }
  EXPECT_EQ(sprite->GetColumn(), 0);
}

TEST_F(SpriteControlsTest, NinetyDegreesASecondIsAQuarterTurnASecond) {
  auto* sprite = new kv::XAnimatedSprite(root, kv::kvString(u"Spin"));
  Place(sprite, 0, 0, 32, 32);
  Set(sprite, "sprite", "texture:wheel.tga");
  Set(sprite, "angle_per_second", 90);
  // The first frame sets the starting time, so the angle is still 0 and later frames add the time
  // passed since the one before.
  Frame(0.0f);
  EXPECT_FLOAT_EQ(sprite->GetAngle(), 0.0f);
  Frame(1.0f);
  EXPECT_NEAR(sprite->GetAngle(), 3.14159265f / 2.0f, 1e-4);
  Frame(2.0f);
  EXPECT_NEAR(sprite->GetAngle(), 3.14159265f, 1e-4);
  // Three more seconds add 270 degrees to 180. The 450 degrees are two and a half times pi, and
  // taking off one turn leaves a quarter turn.
  Frame(5.0f);
  EXPECT_NEAR(sprite->GetAngle(), 3.14159265f * 2.5f - 6.2831855f, 1e-4) << "above a whole turn it is reduced";
  // Four seconds at -3000 degrees are -12000, about 33 turns, so taking off a single turn would
  // not bring the angle back into range.
  Set(sprite, "angle_per_second", -3000);
  Frame(9.0f);
  EXPECT_GE(sprite->GetAngle(), -6.2831855f) << "and kept within one turn either way";
}

TEST_F(SpriteControlsTest, AMultiSpriteShowsOneStateAndNeverItsChildren) {
  auto* multi = new kv::XMultiSprite(root, kv::kvString(u"Multi"));
  Place(multi, 0, 0, 20, 20);
  Set(multi, "sprite", "texture:own.tga");
  Set(multi, "sprite_2", "texture:two.tga");
  Set(multi, "sprite_0", "texture:zero.tga");
  // State 0 is written three times: by sprite, by sprite_0 and by this key, whose suffix is not a
  // number. The last one wins, so x.tga is what state 0 shows.
  Set(multi, "sprite_x", "texture:x.tga");
  auto* child = new kv::XSprite(multi, kv::kvString(u"Child"));
  Place(child, 0, 0, 5, 5);
  Set(child, "sprite", "texture:child.tga");
  EXPECT_EQ(multi->GetStateSprite(0)->FirstNamedLayer()->textureName, u"x.tga")
      << "sprite_0 and a non-number count as sprite";
  EXPECT_EQ(Frame(0.0f).size(), 1u) << "the child is not drawn";
  multi->SetState(7);
  EXPECT_EQ(multi->GetCurrentState(), 0) << "no picture for 7: no change";
  multi->SetState(2);
  EXPECT_EQ(multi->GetCurrentState(), 2);
  const auto draws = Frame(0.0f);
  ASSERT_EQ(draws.size(), 1u);
  // A draw carries just a texture id. The engine id leads to the build that composed the texture,
  // and the first command of that build names the image file, which shows that state 2's picture
  // was drawn.
  const int32_t serial = engine.GetTextureEngineId(draws[0].id);
  bool two = false;
  for (const auto& build : engine.builds) {
    two = two || (build.textureSerial == serial && std::u16string(build.commands[0].sprite.fileName) == u"two.tga");
  }
  EXPECT_TRUE(two);
  multi->SetState(0);
  EXPECT_EQ(multi->GetCurrentState(), 0);
}

TEST_F(SpriteControlsTest, ACaptionDragFadesItsParentAndTheReleaseRestoresIt) {
  auto* window = new kv::XPanel(root, kv::kvString(u"Window"));
  Place(window, 100, 100, 200, 150);
  auto* caption = new kv::XCaption(window, kv::kvString(u"Title"));
  Place(caption, 0, 0, 200, 20);
  root->onGUICreate();
  EXPECT_FALSE(caption->HasFlag(XWin::kTabStop));
  services.now = 5.0f;
  // The press is 10 right and 5 below the window's corner at (100, 100). The drag keeps that
  // offset, so the mouse at (160, 125) puts the window at (150, 120).
  Press(110, 105);
  EXPECT_TRUE(caption->IsDragging());
  EXPECT_EQ(XWin::GetCaptureWindow(), caption);
  MoveMouse(160, 125);
  EXPECT_EQ(window->GetRect().left, 150);
  EXPECT_EQ(window->GetRect().top, 120);
  EXPECT_EQ(caption->GetRect().left, 150) << "the caption moves with its window";
  ASSERT_NE(window->GetEffect(), nullptr);
  uint32_t colour = 0xFFFFFFFFu;
  window->GetEffect()->Apply(colour);
  // Apply scales the alpha of the colour it is given, so each check starts from opaque white. 70 %
  // of 255 is 178.5, cut to 178; 30 % is 76.5, cut to 76.
  EXPECT_EQ(colour >> 24, 178u) << "from 70 %";
  services.now = 5.3f;
  MoveMouse(900, 700);  // outside the window: the capture keeps the drag going
  // The offset still holds far outside the window: 900 - 10 = 890.
  EXPECT_EQ(window->GetRect().left, 890);
  colour = 0xFFFFFFFFu;
  window->GetEffect()->Apply(colour);
  EXPECT_EQ(colour >> 24, 76u) << "to 30 %";
  // The release ends everything the drag set up: the fade effect and its flag on the window, the
  // mouse capture, and the caption's dragging state.
  Release(900, 700);
  EXPECT_EQ(window->GetEffect(), nullptr);
  EXPECT_FALSE(window->HasFlag(XWin::kHasEffect));
  EXPECT_EQ(XWin::GetCaptureWindow(), nullptr);
  EXPECT_FALSE(caption->IsDragging());
}

TEST_F(SpriteControlsTest, APanelGrabbingTheMouseStopsClicksBehindItAndAllAlsoKeys) {
  test::TestWin* behind = Win(u"behind", {0, 0, 400, 400});
  auto* panel = new kv::XPanel(behind, kv::kvString(u"Panel"));
  Place(panel, 10, 10, 100, 100);
  test::TestWin* field = Win(u"field", {10, 10, 40, 30}, panel);
  field->ModifyFlags(XWin::kTabStop, 0);
  root->onGUICreate();

  // The point lies in the panel but below the field, so the panel is the window hit and decides
  // whether the click goes on to its parent.
  Press(50, 80);
  Release(50, 80);
  EXPECT_NE(std::find(log.begin(), log.end(), "behind.onLeftButtonDown"), log.end()) << "no grab: passed on";
  log.clear();
  Set(panel, "grab_input", "mouse");
  Press(50, 80);
  Release(50, 80);
  MoveMouse(51, 80);
  EXPECT_EQ(std::count(log.begin(), log.end(), "behind.onLeftButtonDown"), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "behind.onMouseMove"), 0);

  // Keys start at the focused window and climb through the panel to behind, so the field needs the
  // focus for the panel's grab to be tested.
  field->SetFocus();
  log.clear();
  Key(0x1E, true);
  Key(0x1E, false);
  EXPECT_NE(std::find(log.begin(), log.end(), "behind.onKeyDown"), log.end()) << "keys pass a mouse grab";
  log.clear();
  Set(panel, "grab_input", "all");
  Key(0x1E, true);
  Key(0x1E, false);
  // The whole log is compared: the field inside the panel still hears both events, and nothing
  // passes the panel.
  EXPECT_EQ(log, (std::vector<std::string>{"field.onKeyDown", "field.onKeyUp"}));
  Set(panel, "grab_input", "keyboard");
  EXPECT_EQ(panel->GetGrabMask(), 4);
  Set(panel, "grab_input", "none");
  EXPECT_EQ(panel->GetGrabMask(), 0);

  test::LogCapture capture;
  // An unknown word logs an error and leaves the mask as it was, here 0 from the none set before.
  Set(panel, "grab_input", "some");
  EXPECT_EQ(panel->GetGrabMask(), 0) << "unchanged";
  EXPECT_EQ(capture.Lines(), std::vector<std::u16string>{u"ERROR: XPanel::InitValue - grab_input some"});
}

TEST_F(SpriteControlsTest, TabAndShiftTabMoveThroughThePanelsStopsAndOtherModifiersAreSwallowed) {
  auto* panel = new kv::XPanel(root, kv::kvString(u"Panel"));
  Place(panel, 0, 0, 300, 100);
  Set(panel, "catch_tabs", 1);
  std::vector<test::TestWin*> stops;
  for (const char16_t* name : {u"a", u"b", u"c"}) {
    // The size is read before push_back adds the new window, so the three stops start at x = 0, 50
    // and 100 and do not overlap.
    stops.push_back(Win(name, {static_cast<int32_t>(stops.size()) * 50, 0, static_cast<int32_t>(stops.size()) * 50 + 40, 20}, panel));
    stops.back()->ModifyFlags(XWin::kTabStop, 0);
  }
  root->onGUICreate();
  const auto focused = [this] { return root->GetFocusWindow(); };
  stops[1]->SetFocus();
  ASSERT_EQ(focused(), stops[1]);
  constexpr int32_t kTab = 15, kLeftShift = 0x2A, kLeftCtrl = 0x1D;
  // The focus moves on the press. The release is sent as well, so that the next press is a new
  // one.
  Key(kTab, true);
  Key(kTab, false);
  EXPECT_EQ(focused(), stops[2]);
  Key(kTab, true);
  Key(kTab, false);
  EXPECT_EQ(focused(), stops[0]) << "wraps";
  // Shift is held around the Tab. From the first stop, going back wraps to the last.
  Key(kLeftShift, true);
  Key(kTab, true);
  Key(kTab, false);
  Key(kLeftShift, false);
  EXPECT_EQ(focused(), stops[2]) << "Shift+Tab goes back";
  const int heardBefore = CameraHeard();
  Key(kLeftCtrl, true);
  Key(kTab, true);
  EXPECT_EQ(focused(), stops[2]) << "Ctrl+Tab moves nothing";
  // Counted before either key is released, so just the two presses matter: Ctrl travels on and
  // adds one, Tab is taken by the panel and adds none.
  EXPECT_EQ(CameraHeard(), heardBefore + 1) << "the Ctrl went on, the Tab was swallowed";
  Key(kTab, false);
  Key(kLeftCtrl, false);

  // Written 0.0 because a literal 0 converts equally well to a null const char* and to a double,
  // which would make the call to Set ambiguous.
  Set(panel, "catch_tabs", 0.0);
  Key(kTab, true);
  EXPECT_EQ(focused(), stops[2]) << "a panel that does not catch tabs lets them pass";
}

}  // namespace
