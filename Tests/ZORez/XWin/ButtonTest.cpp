// Buttons on a recording renderer and the injected clock: clicks, faces and their fades, hit
// regions, sounds, skin defaults, captions and their placement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/Support/LogCapture.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "tests/ZORez/XWin/RecordingRenderer.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XSkinManager.h"

namespace {

using kv::variant;
using kv::XButton;
using kv::XTextButton;
using kv::XWin;

// The application's side: a localisation table of one key and the sounds it was asked to play.
struct SoundingServices : test::GuiTestServices {
  // A null key is read as empty text. Every key but the one known gives "?", so a wrong lookup
  // shows up in the caption.
  kv::kvString TranslateText(const char* key) override {
    return std::string(key ? key : "") == "MENU_OK" ? kv::kvString(u"Okay") : kv::kvString(u"?");
  }
  void PlayGuiSound(const char16_t* name) override { guiSounds.emplace_back(name); }
  void PlayWaveFile(const char16_t* path, uint32_t flags) override {
    waves.emplace_back(path);
    // The flags are checked at each call, so a test that plays a wave file need only compare the
    // paths.
    EXPECT_EQ(flags, kSoundFileAsyncNoWait);
  }
  std::vector<std::u16string> guiSounds;
  std::vector<std::u16string> waves;
};

// Counts the posts of one event.
struct Listener : kv::kvEventer {
  void Heard() { ++heard; }
  int heard = 0;
};

// Ties the recording renderer, the sounding services and one event listener to the root window. A
// test sets values on a button, runs onGUICreate, moves the mouse or the clock, and then reads the
// clicks, sounds or draws that were recorded.
class ButtonTest : public test::GuiFixture {
 protected:
  // The base goes first because the root is used below. The renderer is attached before the
  // services are installed, and both steps come before the root creates its renderers.
  void SetUp() override {
    GuiFixture::SetUp();
    sounds.renderer = &engine;
    kv::XWinServices::Install(&sounds);
    ASSERT_TRUE(root->CreateRenderers());
    root->SetSize(1280, 800);
    m_listener.SetName(&m_listener, kv::kvString(u"Screen"));
  }
  void TearDown() override {
    // The listener is withdrawn while what the base set up still stands.
    m_listener.Unregister();
    GuiFixture::TearDown();
  }

  // The variant keeps the pointer and makes no copy, so the text must outlive it; the tests pass
  // literals.
  static void Set(kv::XWinLua* window, const char* key, const char* text) {
    window->InitValue(key, variant::FromNarrow(text));
  }
  // Whole numbers arrive here as doubles. A bare literal 0 would match this overload and the text
  // one equally well and would not compile.
  static void Set(kv::XWinLua* window, const char* key, double number) {
    window->InitValue(key, variant::FromDouble(number));
  }
  // A button of 40 x 40 at (10, 10) under the parent (the root when null), created.
  template <class Button = XButton>
  Button* Make(const char16_t* name, XWin* parent = nullptr) {
    // Only the values are set here. The test adds its own and then runs onGUICreate, which lets a
    // later Set change what the button is created with.
    auto* button = new Button(parent ? parent : root, kv::kvString(name));
    Set(button, "left", 10);
    Set(button, "top", 10);
    Set(button, "width", 40);
    Set(button, "height", 40);
    Set(button, "sprite_normal", "texture:normal.tga");
    Set(button, "sprite_over", "texture:over.tga");
    Set(button, "sprite_pressed", "texture:pressed.tga");
    return button;
  }
  // Listens to the button's click; the count of clicks heard.
  void Listen(XButton* button) {
    kv::kvEventManager::Instance()->AddListener(button->GetEventerName() + u".OnClick", m_listener.GetEventerId(),
                                                &m_listener, &Listener::Heard, 0);
  }
  // Clicks arrive through the event queue, so it is run before the count is read. The count is a
  // running total for the whole test and is not reset, which is why the expectations climb from 0
  // to 2.
  int Clicks() {
    kv::kvEventManager::Instance()->ProcessQueue(0);
    return m_listener.heard;
  }
  // The image file the texture of a draw was composed from.
  std::u16string FileOf(const test::RecordingRenderer::Draw& draw) {
    // Goes from the draw's texture id to the engine's serial, then to the build with that serial,
    // and takes the file of its first command. "?" means that no build with commands matched.
    const int32_t serial = engine.GetTextureEngineId(draw.id);
    for (const auto& build : engine.builds) {
      if (build.textureSerial == serial && !build.commands.empty()) return build.commands[0].sprite.fileName;
    }
    return u"?";
  }
  // The faces one frame draws: file and alpha.
  std::vector<std::pair<std::u16string, uint32_t>> Frame(float now) {
    // The clock is set before drawing because the fades read it, and old draws are cleared so that
    // the result covers one frame. Captions are left out, as only DrawTexture calls count. The
    // alpha is the top byte of the colour: 0x7F101010 gives 127.
    sounds.now = now;
    engine.draws.clear();
    root->onDraw();
    std::vector<std::pair<std::u16string, uint32_t>> faces;
    for (const auto& draw : engine.draws) {
      if (draw.call == "DrawTexture") faces.emplace_back(FileOf(draw), draw.colour >> 24);
    }
    return faces;
  }

  SoundingServices sounds;
  test::RecordingRenderer engine;

 private:
  Listener m_listener;
};

TEST_F(ButtonTest, OneClickPerPressAndReleaseOnTheButtonAndNoneDisabledMutedOrAfterLeaving) {
  XButton* button = Make(u"Ok");
  root->onGUICreate();
  Listen(button);
  // The button's event id is the one registered under its full name plus the event name; a name it
  // does not have gives -1.
  EXPECT_EQ(button->GetEventId(u"OnClick"), kv::kvEventManager::Instance()->FindEvent(button->GetFullName() + u".OnClick"));
  EXPECT_EQ(button->GetEventId(u"OnPress"), -1);
  Press(20, 20);
  EXPECT_EQ(Clicks(), 0) << "the press alone does not click";
  Release(20, 20);
  EXPECT_EQ(Clicks(), 1);
  Press(20, 20);
  Release(20, 20);
  EXPECT_EQ(Clicks(), 2);

  Press(20, 20);
  MoveMouse(300, 300);
  // Coming back with the mouse button still held does not restore the press, so the release that
  // follows clicks nothing.
  MoveMouse(20, 20);
  Release(20, 20);
  EXPECT_EQ(Clicks(), 2) << "leaving dropped the press";

  button->ModifyFlags(XWin::kMuted, 0);
  Press(20, 20);
  Release(20, 20);
  EXPECT_EQ(Clicks(), 2) << "muted";
  // The first argument holds the flags to set and the second those to clear, so the button goes
  // from muted to disabled in one call.
  button->ModifyFlags(XWin::kDisabled, XWin::kMuted);
  Press(20, 20);
  Release(20, 20);
  // The handlers are also called directly, so the result rests on the button itself and not on how
  // the root routes the mouse.
  button->onLeftButtonDown({20, 20});
  EXPECT_EQ(button->onLeftButtonUp({20, 20}), 0);
  EXPECT_EQ(Clicks(), 2) << "disabled";
  EXPECT_EQ(button->GetState() & XButton::kPressed, 0u) << "the release clears the press in every case";
}

TEST_F(ButtonTest, TheOverFaceFadesInAndLeavingStartsTheNormalEffectFromWhereItStands) {
  XButton* button = Make(u"Ok");
  // The two effects both drive the over face: effect_over raises its alpha from 0 to 1 while the
  // mouse is on the button, and effect_normal lowers it again after the mouse has left.
  Set(button, "effect_over", "alpha_begin:0, alpha_end:1; duration:0.2; endless:1");
  Set(button, "effect_normal", "alpha_begin:1, alpha_end:0; duration:0.2");
  root->onGUICreate();
  // A clock long after the start: an effect that never ran stands at its end.
  sounds.now = 16.0f;
  using Faces = std::vector<std::pair<std::u16string, uint32_t>>;
  EXPECT_EQ(Frame(16.0f), (Faces{{u"normal.tga", 255}})) << "at rest only the normal face";

  MoveMouse(20, 20);
  // The over face is drawn from the first hovered frame on, although its alpha is still 0 at the
  // start of the effect.
  EXPECT_EQ(Frame(16.0f), (Faces{{u"normal.tga", 255}, {u"over.tga", 0}}));
  EXPECT_EQ(Frame(16.2f), (Faces{{u"normal.tga", 255}, {u"over.tga", 255}})) << "full alpha after 0.2 s";

  // Out at 17.0 (the normal effect takes over at full alpha and runs out), in again at 18.0 and out
  // at 18.1, where the over face stands at a half.
  sounds.now = 17.0f;
  MoveMouse(300, 300);
  // The fade that began at 17.0 ended at 17.2, yet this frame still draws the face, at alpha 0.
  // Only the next frame leaves it out, so a finished effect costs one more draw.
  EXPECT_EQ(Frame(17.4f), (Faces{{u"normal.tga", 255}, {u"over.tga", 0}})) << "the fade out ran out";
  EXPECT_EQ(Frame(17.5f), (Faces{{u"normal.tga", 255}})) << "stopped: the over face is gone";
  sounds.now = 18.0f;
  MoveMouse(20, 20);
  sounds.now = 18.1f;
  MoveMouse(300, 300);
  // Hovering for 0.1 s of 0.2 s brings the over face to a half, about 127 of 255. The normal
  // effect has to start from that half and not from its own alpha_begin of 1, or the face would
  // flash.
  const Faces leaving = Frame(18.1f);
  ASSERT_EQ(leaving.size(), 2u);
  EXPECT_EQ(leaving[1].first, u"over.tga");
  EXPECT_NEAR(static_cast<double>(leaving[1].second), 127.0, 2.0) << "no jump at the hand-over";
  // Starting at a half, the fade has only 0.1 s left, so it is almost done at 18.2 and not at
  // 18.3.
  const Faces later = Frame(18.2f);
  ASSERT_EQ(later.size(), 2u);
  EXPECT_LT(later[1].second, 10u) << "the normal effect fades it out";
  EXPECT_EQ(Frame(18.3f), (Faces{{u"normal.tga", 255}}));

  // The clock stays at 18.3 from here on. The pressed face stands in place of the over face and
  // has full alpha with no time gone by, so it does not fade in.
  button->onMouseIn();
  button->onLeftButtonDown({20, 20});
  EXPECT_EQ(Frame(18.3f), (Faces{{u"normal.tga", 255}, {u"pressed.tga", 255}})) << "pressed at full colour";
}

TEST_F(ButtonTest, WithoutAnOverFaceTheNormalFaceDrawsTwiceWhileHovered) {
  // Built by hand, because Make would give the button an over face and a pressed face.
  auto* button = new XButton(root, kv::kvString(u"Plain"));
  Set(button, "width", 40);
  Set(button, "height", 40);
  Set(button, "sprite_normal", "texture:normal.tga");
  root->onGUICreate();
  EXPECT_EQ(button->OverFace().FirstNamedLayer()->textureName, u"normal.tga") << "a copy of the normal face";
  MoveMouse(5, 5);
  const auto faces = Frame(1.0f);
  // The second draw is the over face, which took over the normal image at creation.
  ASSERT_EQ(faces.size(), 2u);
  EXPECT_EQ(faces[0].first, u"normal.tga");
  EXPECT_EQ(faces[1].first, u"normal.tga");
}

TEST_F(ButtonTest, ACircleRegionPassesClicksInTheCornersToTheParent) {
  test::TestWin* parent = Win(u"parent", {0, 0, 200, 200});
  parent->result = 0;
  XButton* button = Make(u"Round", parent);
  // The centre counts from the button's own corner, so it lies at (30, 30) of the root. The point
  // (11, 11) is (1, 1) in the button, about 27 pixels from the centre and outside the radius of
  // 16.
  Set(button, "region", "type: circle, center: 20, 20, radius: 16");
  button->onGUICreate();
  // The points below are written in root coordinates and hold only if the button really starts at
  // 10.
  ASSERT_EQ(button->GetRect().left, 10);
  for (kv::XPoint corner : {kv::XPoint{11, 11}, kv::XPoint{48, 11}, kv::XPoint{11, 48}, kv::XPoint{48, 48}}) {
    EXPECT_EQ(root->HitTest(corner), parent) << corner.x << "," << corner.y;
  }
  EXPECT_EQ(root->HitTest({30, 30}), button);
  // This point is exactly 16 pixels above the centre, so the edge of the circle belongs to the
  // region.
  EXPECT_EQ(root->HitTest({30, 14}), button) << "the top of the circle";
  log.clear();
  Press(12, 12);
  EXPECT_EQ(log.back(), "parent.onLeftButtonDown");
}

TEST_F(ButtonTest, ARestingMouseLeavesAButtonWhoseRegionChangedAwayFromIt) {
  // The holder is given no size of its own, so once the button no longer takes the corner, the
  // root is what lies under the mouse.
  auto* holder = new kv::XWinLua(root, kv::kvString(u"Holder"));
  XButton* button = Make(u"Round", holder);
  button->onGUICreate();
  MoveMouse(12, 12);
  root->Run();
  root->Run();
  ASSERT_FALSE(root->HasOwnHitTests());
  EXPECT_EQ(XWin::GetHoverWindowPointer(), button);
  // The mouse does not move after this. The hover can change only because Run looks again at what
  // lies under the resting mouse.
  Set(button, "region", "type: circle, center: 20, 20, radius: 16");
  root->Run();
  EXPECT_EQ(XWin::GetHoverWindowPointer(), root) << "the corner is outside the circle: the root is under it";
}

TEST_F(ButtonTest, EnteringPlaysTheSkinSoundEvenDisabledAndTheOverSoundOnlyEnabled) {
  // The key is built from the class and the handler, with two underscores for each pair of colons:
  // kv::XButton::onMouseIn gives kv__XButton__onMouseIn.
  root->GetSkinManager()->InitValue("sound_kv__XButton__onMouseIn", variant::FromNarrow("sounds/tick.wav"));
  XButton* button = Make(u"Ok");
  Set(button, "sound_over", "gui_over");
  Set(button, "sound_press", "gui_press");
  root->onGUICreate();
  MoveMouse(20, 20);
  EXPECT_EQ(sounds.waves, std::vector<std::u16string>{u"sounds/tick.wav"});
  EXPECT_EQ(sounds.guiSounds, std::vector<std::u16string>{u"gui_over"});
  Press(20, 20);
  Release(20, 20);
  EXPECT_EQ(sounds.guiSounds, (std::vector<std::u16string>{u"gui_over", u"gui_press"}));

  // The mouse has to leave before it can enter a second time. The flag is set in between, so the
  // second entry is the first one made while disabled.
  button->onMouseOut();
  button->ModifyFlags(XWin::kDisabled, 0);
  button->onMouseIn();
  EXPECT_EQ(sounds.waves.size(), 2u) << "the skin's sound also for a disabled button";
  EXPECT_EQ(sounds.guiSounds.size(), 2u) << "no own sound while disabled";
}

TEST_F(ButtonTest, WhatTheScreenLeftUnsetComesFromTheSkinAtCreation) {
  kv::XSkinManager* skin = root->GetSkinManager();
  skin->InitValue("button_width", variant::FromInt(120));
  skin->InitValue("button_height", variant::FromInt(24));
  skin->InitValue("button_sprite_normal", variant::FromNarrow("texture:skin.tga, src-rect:0|0|41|24"));
  skin->InitValue("button_sprite_over", variant::FromNarrow("texture:skin.tga, src-rect:82|0|123|24"));
  skin->InitValue("button_text_left", variant::FromInt(8));
  skin->InitValue("button_text_top", variant::FromInt(4));
  skin->InitValue("button_text_color", variant::FromNarrow("0xFFE8E8E8"));
  skin->InitValue("button_text_font", variant::FromNarrow("face:Skin, height:20"));
  // The capture must be in place before onGUICreate, because the skin is asked for the missing
  // face during creation.
  test::LogCapture capture;
  auto* button = new XTextButton(root, kv::kvString(u"Skinned"));
  // A value set on the button wins over the skin's: the height stays 30 although the skin says 24,
  // while the width, left unset, becomes 120.
  Set(button, "height", 30);
  Set(button, "sprite_pressed", "texture:own.tga");
  Set(button, "text", "Go");
  root->onGUICreate();
  EXPECT_EQ(button->GetWidth(), 120);
  EXPECT_EQ(button->GetHeight(), 30) << "given by the screen";
  EXPECT_EQ(button->NormalFace().FirstNamedLayer()->textureName, u"skin.tga");
  // The normal and the over face share one image file, so the left edge of the source rectangle,
  // 82 against 0, is what tells them apart.
  EXPECT_EQ(button->OverFace().FirstNamedLayer()->source.left, 82);
  EXPECT_EQ(button->PressedFace().FirstNamedLayer()->textureName, u"own.tga");
  EXPECT_EQ(button->DisabledFace().FirstNamedLayer()->source.left, 0) << "no skin face: the normal one";
  EXPECT_EQ(button->GetFont().GetSpecifier(), u"face:Skin, height:20");
  EXPECT_EQ(button->GetTextPosition(), (kv::XPoint{8, 4}));
  // The caption's colour keeps all 32 bits of the skin's text, with the window's alpha.
  engine.draws.clear();
  root->onDraw();
  ASSERT_FALSE(engine.draws.empty());
  // The caption is drawn after the faces, so it is the last draw of the frame.
  EXPECT_EQ(engine.draws.back().call, "DrawTextAt");
  EXPECT_EQ(engine.draws.back().colour, 0xFFE8E8E8u);
  EXPECT_EQ(engine.draws.back().text, u"Go");
  EXPECT_EQ(engine.draws.back().rect.left, 8);
  bool missingLogged = false;
  for (const auto& line : capture.Lines()) {
    // Other lines may be logged as well, so every line is searched for the name of the missing
    // face.
    missingLogged = missingLogged || line.find(u"button_sprite_disabled") != std::u16string::npos;
  }
  EXPECT_TRUE(missingLogged) << "a face the skin lacks is logged by the skin";
}

TEST_F(ButtonTest, CaptionsArePlacedByTheirAlignmentAndDimensionSizesTheButton) {
  struct Case {
    const char* align;
    const char* font;
    const char* text;
    int32_t x;
  };
  // The recording renderer's fonts: every character half the height wide.
  for (const Case& c : {Case{"center", "face:F, height:80", "W", 30}, Case{"center", "face:F, height:202", "W", -1},
                        Case{"right", "face:F, height:20", "WWWW", 55}, Case{"left", "face:F, height:20", "WW", 5},
                        Case{"sideways", "face:F, height:20", "WW", 5}}) {
    auto* button = new XTextButton(root, kv::kvString(u"Caption"));
    Set(button, "width", 100);
    Set(button, "height", 30);
    Set(button, "text_left", 5);
    Set(button, "text_top", 3);
    Set(button, "text_font", c.font);
    Set(button, "text_align", c.align);
    Set(button, "text_valign", "middle");
    Set(button, "text", c.text);
    button->onGUICreate();
    EXPECT_EQ(button->GetTextPosition().x, c.x) << c.align << " " << c.text;
    // Each round ends by removing its button, so the captions, which share one name, do not pile
    // up under the root.
    button->Destroy();
  }
  auto* sized = new XTextButton(root, kv::kvString(u"Sized"));
  Set(sized, "left", 7);
  Set(sized, "top", 9);
  Set(sized, "text_left", 5);
  Set(sized, "text_top", 3);
  Set(sized, "text_font", "face:F, height:20");
  Set(sized, "text_align", "dimension");
  Set(sized, "text_valign", "bottom");
  Set(sized, "text", "WWWW");
  sized->onGUICreate();
  // Four characters of 10 make 40. With the text starting at 5, a width of 50 leaves 5 on the
  // right as well.
  EXPECT_EQ(sized->GetWidth(), 50);
  EXPECT_EQ(sized->GetHeight(), 26) << "th + 6";
  EXPECT_EQ(sized->GetRect().right - sized->GetRect().left, 50);
  EXPECT_EQ(sized->GetRect().bottom - sized->GetRect().top, 26);
  EXPECT_EQ(sized->GetRect().left, 7) << "laid out again where it was";
  // The height fits the text of 20 with 3 above and 3 below, so the bottom alignment has no room
  // left to move it.
  EXPECT_EQ(sized->GetTextPosition(), (kv::XPoint{5, 3}));
}

TEST_F(ButtonTest, ADollarTextShowsItsTranslationInTheStateColour) {
  auto* button = Make<XTextButton>(u"Ok");
  // The dollar sign marks the rest as a key: MENU_OK goes to TranslateText, and the caption holds
  // the answer.
  Set(button, "text", "$MENU_OK");
  Set(button, "text_font", "face:F, height:20");
  Set(button, "text_color", "0xFF101010");
  Set(button, "text_color_over", 0x00202020);
  Set(button, "alpha", 0.5);
  root->onGUICreate();
  EXPECT_EQ(button->GetText(), u"Okay");
  engine.draws.clear();
  root->onDraw();
  ASSERT_FALSE(engine.draws.empty());
  EXPECT_EQ(engine.draws.back().text, u"Okay");
  // Half of 255 is cut to 127, or 0x7F, and takes the place of the colour's own top byte. The over
  // colour below has 00 there and still comes out as 7F.
  EXPECT_EQ(engine.draws.back().colour, 0x7F101010u) << "the text colour with the window's alpha";
  MoveMouse(20, 20);
  // Without clearing, the last draw could be one from the frame before the hover.
  engine.draws.clear();
  root->onDraw();
  EXPECT_EQ(engine.draws.back().colour, 0x7F202020u) << "hovered";
}

TEST_F(ButtonTest, TheCreatorMakesTheControlsOfTheirTypeNames) {
  struct Case {
    const char* type;
    const char16_t* className;
  };
  kv::UICreator& creator = kv::UICreator::Instance();
  auto* screen = new kv::XWinLua(root, kv::kvString(u"Screen"));
  // The class name is mostly the type name with an X before it; XWin is the exception and makes an
  // XWinLua.
  for (const Case& c : {Case{"Button", u"XButton"}, Case{"TextButton", u"XTextButton"}, Case{"XWin", u"XWinLua"},
                        Case{"Sprite", u"XSprite"}, Case{"MultiSprite", u"XMultiSprite"},
                        Case{"AnimatedSprite", u"XAnimatedSprite"}, Case{"Panel", u"XPanel"},
                        Case{"Caption", u"XCaption"}}) {
    kv::XWinLua* made = creator.CreateControl(screen, c.type, kv::kvString(u"made"));
    // The pointer is used right below, so a null ends the test here instead of crashing it.
    ASSERT_NE(made, nullptr) << c.type;
    EXPECT_EQ(made->GetClassName(), c.className);
    EXPECT_EQ(made->GetParent(), screen);
  }
}

}  // namespace
