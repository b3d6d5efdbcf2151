// The windows' kept draws within the root's drawing: a steady screen replays exactly what it
// draws live, every change of what a control draws is drawn at the next frame, a window whose draw
// reads the clock draws live between the kept draws around it, and a class the toolkit does not
// know draws live; the flat draw list's cut and its unit-scale test.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/ZORez/XWin/ControlFixture.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XCheckBox.h"
#include "zorez/XWin/XContainer.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"
#include "zorez/XWin/kvEffect.h"
#include "zorez/XWin/kvEffectualRenderer.h"
#include "zorez/XWin/kvGUIDrawList.h"

namespace {

using Draws = std::vector<std::string>;
using test::Describe;

// A sprite that counts its live draws, kept as a sprite is.
struct CountedSprite : kv::XSprite {
  using kv::XSprite::XSprite;
  void onDraw() override {
    ++draws;
    kv::XSprite::onDraw();
  }
  int draws = 0;
};
[[maybe_unused]] const bool g_countedKept = kv::XWin::DrawsAsRecorded<CountedSprite>();

class RetainedDrawsTest : public test::ControlFixture {
 protected:
  static constexpr const char* kSprite = "texture:face.tga, src-rect:0|0|16|16, mode:stretch";

  // A screen with a row of a text button, a label, a check box and a sprite, and a second row
  // with a hidden sprite, all drawn a few frames so that everything is made and composed.
  void MakeScreen() {
    screen = new kv::XWinLua(root, kv::kvString(u"Screen"));
    Set(screen, "child_align", "client");
    column = new kv::XContainer(screen, kv::kvString(u"Column"));
    Set(column, "left", 10);
    Set(column, "top", 10);
    Set(column, "direction", "bottom");
    Set(column, "space_y", 6);
    row = MakeRow(u"Row1");
    button = new kv::XTextButton(row, kv::kvString(u"Button"));
    Place(button, 0, 0, 60, 20);
    Set(button, "text", "B");
    Set(button, "text_font", kFont);
    Set(button, "text_color", "0xFFE8E8E8");
    // Each face its own picture.
    for (const char* face : {"sprite_normal", "sprite_over", "sprite_pressed", "sprite_disabled", "sprite_selected"}) {
      Set(button, face, (std::string("texture:") + face + ".tga, src-rect:0|0|16|16, mode:stretch").c_str());
    }
    Set(button, "effect_over", "alpha_begin:0, alpha_end:1; duration:0.2; endless:1");
    Set(button, "effect_normal", "alpha_begin:1, alpha_end:0; duration:0.2");
    label = new kv::XLabel(row, kv::kvString(u"Label"));
    Set(label, "text_font", kFont);
    Set(label, "text", "Label");
    Set(label, "text_color", "0xFFD0D4DA");
    check = new kv::XCheckBox(row, kv::kvString(u"Check"));
    Set(check, "sprite_back", "texture:box.tga, src-rect:0|0|16|16");
    Set(check, "sprite_check", "texture:mark.tga, src-rect:0|0|16|16");
    sprite = new kv::XSprite(row, kv::kvString(u"Picture"));
    Place(sprite, 0, 0, 16, 16);
    Set(sprite, "sprite", kSprite);
    second = MakeRow(u"Row2");
    hidden = new kv::XSprite(second, kv::kvString(u"Hidden"));
    Place(hidden, 0, 0, 16, 16);
    Set(hidden, "sprite", "texture:other.tga, src-rect:0|0|16|16");
    hidden->ModifyFlags(0, kv::XWin::kVisible);
    MoveMouse(1000, 700);
    for (int i = 0; i < 3; ++i) Frame();
  }
  kv::XContainer* MakeRow(const char16_t* name) {
    auto* made = new kv::XContainer(column, kv::kvString(name));
    Set(made, "direction", "right");
    Set(made, "space_x", 4);
    return made;
  }
  void DestroyScreen() {
    if (screen != nullptr) screen->Destroy();
    screen = nullptr;
  }
  // The draws of a frame of the root, described.
  Draws Drawn() { return Describe(Frame()); }
  // The screen drawn live, outside the root's drawing (nothing kept, nothing replayed).
  Draws Live() {
    engine.draws.clear();
    {
      const kv::kvEffectualRenderer::DrawPass pass;
      screen->DrawAsChild();
    }
    return Describe(engine.draws);
  }

  kv::XWinLua* screen = nullptr;
  kv::XContainer* column = nullptr;
  kv::XContainer* row = nullptr;
  kv::XContainer* second = nullptr;
  kv::XTextButton* button = nullptr;
  kv::XLabel* label = nullptr;
  kv::XCheckBox* check = nullptr;
  kv::XSprite* sprite = nullptr;
  kv::XSprite* hidden = nullptr;
};

TEST_F(RetainedDrawsTest, ASteadyScreenReplaysExactlyWhatItDrawsLive) {
  MakeScreen();
  const Draws first = Drawn();
  const Draws replayed = Drawn();
  EXPECT_TRUE(screen->WasReplayed());
  EXPECT_EQ(replayed, first);
  EXPECT_EQ(replayed, Live());
  // Button face, caption, label, check box back, sprite.
  EXPECT_EQ(replayed.size(), 5u);
}

TEST_F(RetainedDrawsTest, EveryChangeOfWhatAControlDrawsIsDrawnAtTheNextFrame) {
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"a label's text", [this] { label->SetText(kv::kvString(u"Changed")); }},
      {"a label's text by its key", [this] { Set(label, "text", "Keyed"); }},
      {"a label's colour", [this] { label->SetColour(0x80FFFFFFu); }},
      {"a label's font", [this] { label->GetFont().SetSpecifier(kv::kvString(u"face:F, height:30")); }},
      {"a button's caption", [this] { button->SetText(kv::kvString(u"Other")); }},
      {"the mouse over the button", [this] {
         const kv::XPoint at = Centre(*button);
         MoveMouse(at.x, at.y);
       }},
      {"a pressed button", [this] {
         const kv::XPoint at = Centre(*button);
         MoveMouse(at.x, at.y);
         Press(at.x, at.y);
       }},
      {"a disabled button", [this] { button->ModifyFlags(kv::XWin::kDisabled, 0); }},
      {"a selected button", [this] { button->SetSelected(true); }},
      {"a button's face", [this] { button->NormalFace().Set(kv::kvString(u"texture:new.tga")); }},
      {"a checked box", [this] { check->SetChecked(true, true); }},
      {"a sprite's picture", [this] {
         sprite->GetSprite().Set(kv::kvString(u"texture:new.tga, src-rect:0|0|8|8, mode:stretch"));
       }},
      {"a sprite hidden", [this] { sprite->ModifyFlags(0, kv::XWin::kVisible); }},
      {"a sprite shown", [this] { hidden->ModifyFlags(kv::XWin::kVisible, 0); }},
      {"a row moved", [this] { row->MoveTo(row->GetRect().left + 30, row->GetRect().top + 20); }},
      {"a sprite resized", [this] { sprite->SetSize(24, 24); }},
      {"a child added", [this] {
         auto* added = new kv::XSprite(row, kv::kvString(u"Added"));
         Place(added, 0, 0, 16, 16);
         Set(added, "sprite", "texture:added.tga, src-rect:0|0|16|16");
       }},
      {"a child removed", [this] { label->Destroy(); }},
      {"children reordered", [this] {
         row->RemoveChild(sprite);
         row->InsertChild(sprite, false);
       }},
      {"an effect running on the row", [this] {
         auto* fade = new kv::kvEffect();
         fade->Parse(kv::kvString(u"alpha_begin:0, alpha_end:1; duration:1"));
         fade->Start();
         services.now += 0.5f;
         row->SetEffect(fade);
       }},
      {"the GUI scale", [this] { kv::kvGUIRenderer::PushScale(2.0f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeScreen();
    const Draws before = Drawn();
    ASSERT_TRUE(screen->WasReplayed());
    c.change();
    const Draws after = Drawn();
    EXPECT_NE(after, before);
    EXPECT_EQ(after, Live());
    // And it is kept again, or drawn live while it shows time: the next frame draws the same.
    const Draws next = Drawn();
    EXPECT_EQ(next, Live());
    kv::kvGUIRenderer::ResetScale();
    buttons[0] = 0;
    DestroyScreen();
  }
}

TEST_F(RetainedDrawsTest, AChangeOfWhatTheListsWereMadeUnderDrawsThemAgain) {
  MakeScreen();
  Drawn();
  services.screen = kv::kvGUIRect{0, 0, 1024, 768};
  const Draws drawn = Drawn();
  EXPECT_EQ(drawn, Live());
  EXPECT_FALSE(screen->WasReplayed());
  Drawn();
  EXPECT_TRUE(screen->WasReplayed());
  // Another engine renderer.
  test::RecordingRenderer other;
  services.renderer = &other;
  Drawn();
  EXPECT_FALSE(screen->WasReplayed());
  EXPECT_FALSE(other.draws.empty());
  services.renderer = &engine;
}

TEST_F(RetainedDrawsTest, AButtonFadingByTheClockDrawsLiveBetweenTheKeptDrawsAroundIt) {
  MakeScreen();
  const kv::XPoint at = Centre(*button);
  MoveMouse(at.x, at.y);
  Drawn();
  // Out again: the over face fades out over 0.2 s by the normal effect.
  services.now = 1.0f;
  MoveMouse(1000, 700);
  Drawn();  // the row draws again around the button
  std::vector<Draws> fading;
  for (const float now : {1.05f, 1.1f, 1.15f}) {
    services.now = now;
    fading.push_back(Drawn());
    // The row's list is split around the button: the row replays, the button draws live.
    EXPECT_TRUE(screen->WasReplayed()) << now;
    EXPECT_EQ(fading.back(), Live()) << now;
  }
  EXPECT_NE(fading[0], fading[1]);
  EXPECT_NE(fading[1], fading[2]);
  // The first frame after the fade's end finds it ended; from then on the button is kept again.
  services.now = 2.0f;
  Drawn();
  for (int i = 0; i < 3; ++i) {
    const Draws drawn = Drawn();
    EXPECT_EQ(drawn, Live()) << i;
  }
  Drawn();
  EXPECT_TRUE(screen->WasReplayed());
}

// The mouse crossing a button frame after frame while its fades run: the button draws itself from
// an entry of its row's list, and the row's other windows stay kept (not drawn again).
TEST_F(RetainedDrawsTest, AButtonTheMouseCrossesEveryFrameLeavesTheDrawsAroundItKept) {
  MakeScreen();
  auto* counted = new CountedSprite(row, kv::kvString(u"Counted"));
  Place(counted, 0, 0, 16, 16);
  Set(counted, "sprite", kSprite);
  for (int i = 0; i < 3; ++i) Drawn();
  const kv::XPoint at = Centre(*button);
  for (int i = 0; i < 8; ++i) {
    services.now += 0.01f;
    if (i % 2 == 0) {
      MoveMouse(at.x, at.y);
    } else {
      MoveMouse(1000, 700);
    }
    const int before = counted->draws;
    const Draws drawn = Drawn();
    // The first crossing finds the button kept in the row's list: the row draws again, and once
    // more as the fade started while it was recorded; from then on the button is an entry.
    if (i > 1) {
      EXPECT_EQ(counted->draws, before) << i;
    }
    EXPECT_EQ(drawn, Live()) << i;
  }
  // At rest after the fade the button is kept in the row's list again.
  services.now += 1.0f;
  for (int i = 0; i < 3; ++i) Drawn();
  const Draws rested = Drawn();
  EXPECT_TRUE(screen->WasReplayed());
  EXPECT_EQ(rested, Live());
}

TEST_F(RetainedDrawsTest, AControlChangingEveryFrameIsDrawnRightAndKeptAgainOnceItRests) {
  MakeScreen();
  Drawn();
  for (int i = 0; i < 6; ++i) {
    label->SetText(kv::kvString::Format(u"Tick %d", i));
    const Draws drawn = Drawn();
    EXPECT_EQ(drawn, Live()) << i;
  }
  for (int i = 0; i < 3; ++i) Drawn();
  const Draws rested = Drawn();
  EXPECT_TRUE(screen->WasReplayed());
  EXPECT_EQ(rested, Live());
}

// A row changing frame after frame is an entry of the column's one run that draws itself; once
// it rests the run takes its draws in again. Two rows taking turns pass both ways.
TEST_F(RetainedDrawsTest, RowsChangingInTurnsAreDrawnRightAndTakenBackIntoTheColumnsRun) {
  MakeScreen();
  auto* other = new kv::XLabel(second, kv::kvString(u"Other"));
  Set(other, "text_font", kFont);
  Set(other, "text", "Other");
  for (int i = 0; i < 3; ++i) Drawn();
  for (int turn = 0; turn < 4; ++turn) {
    kv::XLabel* changing = turn % 2 == 0 ? label : other;
    for (int i = 0; i < 5; ++i) {
      changing->SetText(kv::kvString::Format(u"Turn %d tick %d", turn, i));
      const Draws drawn = Drawn();
      EXPECT_EQ(drawn, Live()) << turn << " " << i;
    }
  }
  for (int i = 0; i < 3; ++i) Drawn();
  const Draws rested = Drawn();
  EXPECT_TRUE(screen->WasReplayed());
  EXPECT_EQ(rested, Live());
}

TEST_F(RetainedDrawsTest, ARecursiveContainerArrangesAgainWhenAGrandchildIsShown) {
  MakeScreen();
  auto* outer = new kv::XContainer(screen, kv::kvString(u"Outer"));
  Set(outer, "left", 300);
  Set(outer, "direction", "right");
  Set(outer, "reorder", "recurse");
  // A holder bounding its visible child (10 x 10 without), then a sprite placed after it.
  auto* holder = new kv::XContainer(outer, kv::kvString(u"Holder"));
  Set(holder, "direction", "none");
  Set(holder, "minimal_width", 10);
  Set(holder, "minimal_height", 10);
  auto* grandchild = new kv::XSprite(holder, kv::kvString(u"Grandchild"));
  Place(grandchild, 0, 0, 30, 16);
  auto* after = new kv::XSprite(outer, kv::kvString(u"After"));
  Place(after, 0, 0, 16, 16);
  Set(after, "sprite", kSprite);
  Set(grandchild, "sprite", "texture:other.tga, src-rect:0|0|16|16");
  grandchild->ModifyFlags(0, kv::XWin::kVisible);
  for (int i = 0; i < 3; ++i) Drawn();
  const Draws before = Drawn();
  EXPECT_TRUE(screen->WasReplayed());
  grandchild->ModifyFlags(kv::XWin::kVisible, 0);
  const int32_t placed = after->GetRect().left;
  const Draws drawn = Drawn();
  EXPECT_EQ(after->GetRect().left, placed + 20) << "the holder's bounding rectangle grew";
  EXPECT_NE(drawn, before);
  EXPECT_EQ(drawn, Live());
}

TEST_F(RetainedDrawsTest, AWindowOfAClassTheToolkitDoesNotKnowDrawsLiveEveryFrame) {
  MakeScreen();
  test::TestWin* own = Win(u"Own", kv::XRect{0, 0, 10, 10}, row);
  auto* inside = new kv::XSprite(own, kv::kvString(u"Inside"));
  Place(inside, 0, 0, 16, 16);
  Set(inside, "sprite", kSprite);
  for (int i = 0; i < 3; ++i) Drawn();
  log.clear();
  const Draws drawn = Drawn();
  EXPECT_EQ(log, (std::vector<std::string>{"Own.onDraw"}));
  EXPECT_TRUE(screen->WasReplayed());
  EXPECT_EQ(drawn, Live());
}

TEST_F(RetainedDrawsTest, OutsideTheRootsDrawingNothingIsKept) {
  MakeScreen();
  Live();
  EXPECT_FALSE(screen->WasReplayed());
  label->SetText(kv::kvString(u"Changed"));
  const Draws live = Live();
  const Draws drawn = Drawn();
  EXPECT_EQ(drawn, live);
}

// ---- The flat draw list ----

TEST(GUIDrawListTest, ACutKeepsTheDrawsBeforeItAndTheirTexts) {
  kv::kvGUIDrawList list;
  list.AddTextAt(1, u"one", 1, 2, 0xFFFFFFFFu);
  list.AddTexture(7, kv::kvGUIRect{0, 0, 4, 4}, 0.0f, kv::kvGUIRect{}, 0xFFFFFFFFu, 1);
  list.AddText(2, u"two", kv::kvGUIRect{0, 0, 8, 8}, 0xFF000000u, 0);
  list.AddTextAt(3, u"three", 5, 6, 0xFFFFFFFFu);
  list.Truncate(2);
  list.AddTextAt(4, u"four", 7, 8, 0xFFFFFFFFu);
  list.Truncate(9);  // past the end: nothing
  test::RecordingRenderer engine;
  list.Replay(engine);
  ASSERT_EQ(engine.draws.size(), 3u);
  EXPECT_EQ(engine.draws[0].text, u"one");
  EXPECT_EQ(engine.draws[1].call, "DrawTexture");
  EXPECT_EQ(engine.draws[2].text, u"four");
  EXPECT_EQ(engine.draws[2].id, 4);
}

TEST(GUIDrawListTest, OnlyOnScreenFlatDrawsPassTheUnitScaleUnchanged) {
  kv::kvGUIDrawList list(true);
  list.AddTexture(1, kv::kvGUIRect{0, 0, 4, 4}, 0.0f, kv::kvGUIRect{}, 0xFFFFFFFFu, 1);   // 0
  list.AddTextAt(1, u"a", 10, 10, 0xFFFFFFFFu);                                        // 1
  list.AddTexture(1, kv::kvGUIRect{-5, 0, 4, 4}, 0.0f, kv::kvGUIRect{}, 0xFFFFFFFFu, 1);  // 2: off the screen
  list.AddText(1, u"b", kv::kvGUIRect{0, 0, 8, 8}, 0xFFFFFFFFu, 0);                    // 3
  list.AddTexture(1, kv::kvGUIRect{8, 0, 4, 4}, 0.0f, kv::kvGUIRect{}, 0xFFFFFFFFu, 1);   // 4: reversed
  list.AddTextureF(1, kv::kvGUIRectF{0, 0, 4, 4}, 0.0f, kv::kvGUIRect{}, 0xFFFFFFFFu, 1);  // 5: float
  struct Range {
    size_t begin, end;
    bool keeps;
  };
  for (const Range& r : {Range{0, 2, true}, Range{0, 3, false}, Range{3, 4, true}, Range{2, 3, false},
                         Range{3, 5, false}, Range{5, 6, false}, Range{4, 4, true}, Range{1, 99, false}}) {
    EXPECT_EQ(list.KeepsUnderUnitScale(r.begin, r.end), r.keeps) << r.begin << ".." << r.end;
  }
  // After a cut, and in a list that does not count: never.
  list.Truncate(2);
  EXPECT_TRUE(list.KeepsUnderUnitScale(0, 2));
  kv::kvGUIDrawList uncounted;
  uncounted.AddTexture(1, kv::kvGUIRect{0, 0, 4, 4}, 0.0f, kv::kvGUIRect{}, 0xFFFFFFFFu, 1);
  EXPECT_FALSE(uncounted.KeepsUnderUnitScale(0, 1));
}

}  // namespace
