// The Lua-configured window: its keys, the layout by each alignment, re-layout and reset.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

#include "tests/Support/LogCapture.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Script/kvLuaMachine.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XWinLua.h"

namespace {

using kv::variant;
using kv::XRect;
using kv::XWin;
using kv::XWinLua;

// The application's side with a language and a localisation table of two keys.
struct TranslatingServices : test::GuiTestServices {
  // A key outside the table comes back with a question mark in front, so a text that was looked up
  // by mistake is easy to see in a comparison.
  kv::kvString TranslateText(const char* key) override {
    const std::string text(key ? key : "");
    if (text == "APP_LANG") return kv::kvString(u"en");
    if (text == "HINT_FIRE") return kv::kvString(u"Open fire");
    return kv::kvString(u"?") + kv::kvString(key);
  }
};

// Runs the window tests with the translating services in place of the base fixture's. Windows are
// made with Lua() and configured through Set, the same InitValue path a Lua table ends in.
class LuaWindowTest : public test::GuiFixture {
 protected:
  void SetUp() override {
    GuiFixture::SetUp();
    // Installed after the base set-up so that it replaces the services in force, and undone in the
    // opposite order: the base fixture is torn down with its own services back in place.
    kv::XWinServices::Install(&m_translating);
  }
  void TearDown() override {
    kv::XWinServices::Install(&services);
    GuiFixture::TearDown();
  }

  // A window under `parent` (the root when null).
  XWinLua* Lua(const char16_t* name, XWin* parent = nullptr) { return new XWinLua(parent ? parent : root, name); }
  // Two overloads choose between a text and a number. The literal 0 converts equally well to a
  // pointer and to a double and would be ambiguous, so the tests write 0.0 or "0".
  static void Set(XWinLua* window, const char* key, const char* text) { window->InitValue(key, variant::FromNarrow(text)); }
  static void Set(XWinLua* window, const char* key, double number) { window->InitValue(key, variant::FromDouble(number)); }
  static void Place(XWinLua* window, int32_t left, int32_t top, int32_t width, int32_t height) {
    Set(window, "left", left);
    Set(window, "top", top);
    Set(window, "width", width);
    Set(window, "height", height);
  }
  // A vector compares as a whole, and a failed check prints all four edges.
  static std::vector<int32_t> Edges(const XRect& r) { return {r.left, r.top, r.right, r.bottom}; }

  // 100,50 to 400,250 under the root with a padding of 10: its client rectangle is 110,60 to
  // 390,240 (280 x 180).
  XWinLua* PaddedParent() {
    // Placed by code rather than by keys and not yet created; a test that needs it laid out calls
    // onGUICreate once its children are configured.
    XWinLua* parent = Lua(u"parent");
    parent->MoveTo(100, 50);
    parent->SetSize(300, 200);
    Set(parent, "padding", 10);
    return parent;
  }

  TranslatingServices m_translating;
};

// Names are searched as one padded text in the order of their numbers, so a part of a name counts
// as a match while a longer or differently cased word does not.
TEST_F(LuaWindowTest, AlignmentNamesGiveTheirNumbersAndAnUnknownOneKeepsTheAlignmentAndLogsOnce) {
  XWinLua* window = Lua(u"w");
  Set(window, "child_align", "left");
  EXPECT_EQ(window->GetAlign(), XWinLua::kAlignLeft);
  Set(window, "child_align", "right_center");
  EXPECT_EQ(window->GetAlign(), 14);
  EXPECT_EQ(window->GetProperty(1), 14) << "the window's alignment property";
  test::LogCapture log;
  // None of these occurs in the padded names: "Left" differs in case, and "nonex" fails because
  // "none" is followed by padding. A failed search leaves the alignment at 14.
  for (const char* wrong : {"sideways", "Left", "left_right", "nonex"}) Set(window, "child_align", wrong);
  EXPECT_EQ(window->GetAlign(), 14);
  ASSERT_EQ(log.Lines().size(), 4u) << "one record each for a text the padded names do not hold";
  EXPECT_EQ(log.Lines()[0], u"ERROR: InitValue: Unknown key value child_align - sideways");
  // A part of a name is the first name that holds it, dots of the padding included; an empty
  // text is found at the start: none.
  const struct {
    const char* value;
    int32_t align;
  } parts[] = {{"lef", 4}, {"left.", 4}, {"ent", 1}, {"cent", 3}, {"_center", 13}, {"right_c", 14},
               {"op", 6}, {"", 0}, {"...", 0}, {"ter..", 3}, {"e.", 0}};
  // For example, "ent" gives 1 because client comes before center, while "cent" is first found in
  // center and gives 3. "e." matches the end of none and its padding, so it gives 0 without a log
  // record.
  for (const auto& part : parts) {
    Set(window, "child_align", part.value);
    EXPECT_EQ(window->GetAlign(), part.align) << '"' << part.value << '"';
  }
  EXPECT_EQ(log.Lines().size(), 4u) << "nothing more logged";
  // The position in the array is the expected number, so the names must stay in the order of the
  // alignment values from 0 to 16.
  for (int32_t value = 0; value <= XWinLua::kAlignBottomCenter; ++value) {
    static const char* const kNames[] = {"none", "client", "screen", "center", "left", "right", "top", "bottom",
                                         "left_top", "left_bottom", "right_top", "right_bottom", "whole_width",
                                         "left_center", "right_center", "top_center", "bottom_center"};
    EXPECT_EQ(XWinLua::AlignFromName(kNames[value]), value) << kNames[value];
  }
}

TEST_F(LuaWindowTest, AnUnknownKeyIsLoggedWithTheClassNameAndTheOtherKeysOfTheTableStillApply) {
  XWinLua* window = Lua(u"w");
  // Goes through a real Lua state, so the table is walked by InitObject and not by the test's Set.
  // The window is handed over as a global that the script names.
  kv::kvLuaMachine machine;
  kv::UICreator::OpenLua(machine.GetState());
  XWinLua::PushLua(machine.GetState(), window);
  lua_setglobal(machine.GetState(), "window");
  test::LogCapture log;
  // Lua promises no order for the keys of a table, so the unknown one may come before or after the
  // others; they must be applied in either case.
  ASSERT_TRUE(machine.ExecString(u"InitObject(window, { tag = 12, colour = 3, width = 40, visible = false })"));
  EXPECT_EQ(window->GetTag(), 12);
  EXPECT_EQ(window->GetWidth(), 40);
  EXPECT_FALSE(window->HasFlag(XWin::kVisible)) << "a boolean is the integer 0";
  EXPECT_EQ(log.Lines(), std::vector<std::u16string>{u"ERROR: InitValue: XWinLua - Unknown parameter 'colour'"});
}

TEST_F(LuaWindowTest, TheFlagKeysSetAndClearTheirBits) {
  XWinLua* window = Lua(u"w");
  const struct {
    const char* key;
    uint32_t flag;
  } cases[] = {{"visible", XWin::kVisible}, {"disabled", XWin::kDisabled}, {"transparent", XWin::kTransparent}};
  for (const auto& c : cases) {
    // Sets the bit from a number and clears it from a text, which covers both forms in which a
    // value can arrive.
    Set(window, c.key, 1);
    EXPECT_TRUE(window->HasFlag(c.flag)) << c.key;
    Set(window, c.key, "0");
    EXPECT_FALSE(window->HasFlag(c.flag)) << c.key << ": a text value is read as a number";
  }
}

TEST_F(LuaWindowTest, AlphaKeepsTheColourAndColourKeepsTheAlpha) {
  XWinLua* window = Lua(u"w");
  window->SetColour(0xFF102030u);
  // 0.5 x 255 = 127.5 is cut to 127, which is 0x7F; the lower 24 bits stay as they are.
  Set(window, "alpha", 0.5);
  EXPECT_EQ(window->GetColour(), 0x7F102030u);
  Set(window, "color", 0xABCDEF);
  EXPECT_EQ(window->GetColour(), 0x7FABCDEFu);
  Set(window, "color", "0x123456");
  EXPECT_EQ(window->GetColour(), 0x7F123456u) << "hexadecimal text";
  // The top byte 0xFF is dropped and the alpha stays 0x7F, so the alpha key alone decides the
  // opacity of a colour that is set.
  Set(window, "color", "0xFFE8E8E8");
  EXPECT_EQ(window->GetColour(), 0x7FE8E8E8u) << "a whole ARGB number keeps its colour";
  Set(window, "color", -1);
  EXPECT_EQ(window->GetColour(), 0x7FFFFFFFu) << "a negative number as its 32 bits";
  // A colour a control left unset counts as opaque white.
  window->SetColour(static_cast<uint32_t>(XWinLua::kUnset));
  // 0.25 x 255 = 63.75 gives 0x3F on top of white. When the colour key comes first instead, as
  // below, the missing alpha is taken as 0xFF.
  Set(window, "alpha", 0.25);
  EXPECT_EQ(window->GetColour(), 0x3FFFFFFFu);
  window->SetColour(static_cast<uint32_t>(XWinLua::kUnset));
  Set(window, "color", 0x000080);
  EXPECT_EQ(window->GetColour(), 0xFF000080u);
  // Out of range or not a number: no undefined conversion, only the low byte counts.
  Set(window, "alpha", 1e300);
  Set(window, "alpha", "nan");
  EXPECT_EQ(window->GetColour() & 0xFFFFFFu, 0x000080u);
}

TEST_F(LuaWindowTest, TheLanguageKeyShowsTheWindowOnlyForTheCurrentLanguageWhateverVisibleSaid) {
  XWinLua* window = Lua(u"w");
  Set(window, "visible", 0.0);
  // The key is compared with the translation of APP_LANG, "en" here, and writes the visible flag
  // itself. It overrides the 0 given before it, and "ru" below overrides a 1 in the same way.
  Set(window, "language", "en");
  EXPECT_TRUE(window->HasFlag(XWin::kVisible));
  Set(window, "visible", 1);
  Set(window, "language", "ru");
  EXPECT_FALSE(window->HasFlag(XWin::kVisible));
}

TEST_F(LuaWindowTest, AHintIsTranslatedFromADollarKeyAndAnEmptyOneClearsTheHintFlag) {
  XWinLua* window = Lua(u"w");
  EXPECT_EQ(window->GetHint({}), nullptr);
  // The dollar sign marks a key to look up. A text without it is taken as it is; a lookup would
  // have returned it with a question mark in front.
  Set(window, "hint", "$HINT_FIRE");
  ASSERT_NE(window->GetHint({}), nullptr);
  EXPECT_EQ(std::u16string(window->GetHint({})), u"Open fire");
  EXPECT_TRUE(window->HasFlag(XWin::kHasHint));
  Set(window, "hint", "plain words");
  EXPECT_EQ(std::u16string(window->GetHint({})), u"plain words");
  Set(window, "hint", "");
  EXPECT_EQ(window->GetHint({}), nullptr);
  EXPECT_FALSE(window->HasFlag(XWin::kHasHint));
}

TEST_F(LuaWindowTest, MarginsAndPaddingsAreTheWindowsPropertiesAndThePaddingShrinksTheClientRectangle) {
  XWinLua* window = Lua(u"w");
  window->SetSize(100, 80);
  // The general key fills all four sides, so it has to come before the key for a single side,
  // which then replaces one of them.
  Set(window, "padding", 3);
  Set(window, "padding_right", 9);
  Set(window, "margin", 2);
  Set(window, "margin_bottom", 7);
  // The right edge is 100 - 9 = 91 and the bottom 80 - 3 = 77. Margins do not count here: they act
  // on the window's place in its parent.
  EXPECT_EQ(Edges(window->GetClientRect()), (std::vector<int32_t>{3, 3, 91, 77}));
  const int32_t expected[] = {3, 9, 3, 3, 2, 2, 2, 7};
  // Kinds 4 to 7 are the paddings, with the right one at 5; kinds 8 to 11 are the margins, with
  // the bottom one last.
  for (int32_t kind = 4; kind <= 11; ++kind) EXPECT_EQ(window->GetProperty(kind), expected[kind - 4]) << kind;
  EXPECT_EQ(window->GetProperty(2), window->GetTag()) << "other kinds as every window";
}

// Each alignment on a child with margins 5, 6, 7, 8 (left, top, right, bottom), a position 20, 30
// and a size 100 x 40, inside the padded parent's client rectangle 110,60 to 390,240.
TEST_F(LuaWindowTest, EachAlignmentPlacesTheChildInsideItsParentsClientRectangle) {
  XWinLua* parent = PaddedParent();
  const struct {
    const char* align;
    std::vector<int32_t> rect;
  } cases[] = {
      {"none", {130, 90, 230, 130}},         {"client", {198, 128, 298, 168}},
      {"screen", {588, 378, 688, 418}},      {"center", {198, 128, 298, 168}},
      {"left", {115, 66, 215, 232}},         {"right", {283, 66, 383, 232}},
      {"top", {115, 66, 383, 106}},          {"bottom", {115, 192, 383, 232}},
      {"left_top", {115, 66, 215, 106}},     {"left_bottom", {115, 192, 215, 232}},
      {"right_top", {283, 66, 383, 106}},    {"right_bottom", {283, 192, 383, 232}},
      {"whole_width", {115, 96, 383, 203}},  {"left_center", {115, 128, 215, 168}},
      {"right_center", {283, 128, 383, 168}}, {"top_center", {198, 66, 298, 106}},
      {"bottom_center", {198, 192, 298, 232}},
  };
  // In center, x is 110 + (280 - 100) / 2 = 200, then + 5 - 7 for the margins, which gives 198.
  // Whole_width spans 115 to 383, 268 wide, so its height is 40 x 268 / 100 = 107, from 60 + 30 +
  // 6 = 96 to 203. In none the margins have no effect.
  for (const auto& c : cases) {
    XWinLua* child = Lua(u"child", parent);
    Set(child, "margin_left", 5);
    Set(child, "margin_top", 6);
    Set(child, "margin_right", 7);
    Set(child, "margin_bottom", 8);
    Set(child, "left", 20);
    Set(child, "top", 30);
    Set(child, "width", 100);
    Set(child, "height", 40);
    Set(child, "child_align", c.align);
    child->onGUICreate();
    EXPECT_EQ(Edges(child->GetRect()), c.rect) << c.align;
    EXPECT_EQ(child->GetAlign(), XWinLua::AlignFromName(c.align));
    EXPECT_TRUE(child->IsCreated());
    // The parent is shared by all cases, so each child is removed before the next one is made.
    child->Destroy();
  }
}

TEST_F(LuaWindowTest, TheScreenAlignmentUsesTheScreenInGuiCoordinates) {
  XWinLua* window = Lua(u"w", PaddedParent());
  Set(window, "margin", 4);
  Set(window, "child_align", "screen");
  // The scale must be in force before the window is created, because the layout reads the screen
  // size then. The padded parent has no influence: 640 - 4 = 636 and 400 - 4 = 396.
  kv::kvGUIRenderer::PushScale(2.0f);  // the 1280 x 800 back buffer is 640 x 400 in GUI coordinates
  window->onGUICreate();
  EXPECT_EQ(Edges(window->GetRect()), (std::vector<int32_t>{4, 4, 636, 396}));
}

TEST_F(LuaWindowTest, AClientChildWithoutSizeFillsTheParentLessItsMarginsAndASetWidthIsCentred) {
  XWinLua* parent = PaddedParent();
  XWinLua* filling = Lua(u"filling", parent);
  Set(filling, "margin", 5);
  Set(filling, "child_align", "client");
  XWinLua* narrow = Lua(u"narrow", parent);
  Set(narrow, "width", 80);
  Set(narrow, "child_align", "client");
  parent->onGUICreate();
  // Each edge moves in by the margin of 5. For the narrow child (280 - 80) / 2 = 100 is left on
  // both sides, which gives 210 to 290.
  EXPECT_EQ(Edges(filling->GetRect()), (std::vector<int32_t>{115, 65, 385, 235}));
  EXPECT_EQ(Edges(narrow->GetRect()), (std::vector<int32_t>{210, 60, 290, 240}))
      << "centred across, the full height; the set width is kept";

  XWinLua* wide = Lua(u"wide");
  wide->SetSize(300, 100);
  XWinLua* third = Lua(u"third", wide);
  Set(third, "width", 100);
  Set(third, "child_align", "client");
  wide->onGUICreate();
  EXPECT_EQ(third->GetRect().left - wide->GetClientRect().left, 100);
}

TEST_F(LuaWindowTest, WholeWidthKeepsTheAspectRatioAndWithoutAWidthKeepsTheHeight) {
  XWinLua* parent = PaddedParent();  // 280 wide
  XWinLua* picture = Lua(u"picture", parent);
  Set(picture, "width", 70);
  Set(picture, "height", 30);
  Set(picture, "child_align", "whole_width");
  XWinLua* unsized = Lua(u"unsized", parent);
  Set(unsized, "height", 30);
  Set(unsized, "child_align", "whole_width");
  parent->onGUICreate();
  // The width grows from 70 to 280, four times, so the height becomes 120. With no top given, 30
  // remain above and below within 60 to 240.
  EXPECT_EQ(Edges(picture->GetRect()), (std::vector<int32_t>{110, 90, 390, 210}));
  EXPECT_EQ(unsized->GetHeight(), 30) << "nothing to scale from";
}

TEST_F(LuaWindowTest, ParentsAreLaidOutBeforeTheirChildrenAndRefreshFollowsTheParent) {
  XWinLua* screen = Lua(u"screen");
  Set(screen, "child_align", "client");
  Set(screen, "padding", 10);
  // The root gets its size before onGUICreate. The screen has to be laid out first, since the
  // footer's rectangle comes from the screen's client area: 480 - 10 = 470 for its bottom and 450
  // for its top.
  root->SetSize(640, 480);
  XWinLua* footer = Lua(u"footer", screen);
  Set(footer, "child_align", "bottom");
  Set(footer, "height", 20);
  screen->onGUICreate();
  EXPECT_EQ(Edges(footer->GetRect()), (std::vector<int32_t>{10, 450, 630, 470}));
  root->SetSize(800, 600);
  // Resizing the root is followed by an explicit Refresh, which lays out the screen from the
  // root's new size and then the footer inside it.
  screen->Refresh();
  EXPECT_EQ(Edges(footer->GetRect()), (std::vector<int32_t>{10, 570, 790, 590}));
}

TEST_F(LuaWindowTest, AWindowMovedOrResizedByCodeStaysSoThroughRefreshInModeNone) {
  XWinLua* parent = PaddedParent();
  XWinLua* child = Lua(u"child", parent);
  Place(child, 10, 10, 50, 50);
  parent->onGUICreate();
  EXPECT_EQ(Edges(child->GetRect()), (std::vector<int32_t>{120, 70, 170, 120}));
  child->MoveTo(200, 150);
  child->SetSize(30, 20);
  // MoveTo takes screen coordinates but the window stores its offset from the parent's client
  // corner: 200 - 110 and 150 - 60 are both 90. Refresh rebuilds the same place from that offset.
  EXPECT_EQ(child->GetX(), 90);
  EXPECT_EQ(child->GetY(), 90);
  parent->Refresh();
  EXPECT_EQ(Edges(child->GetRect()), (std::vector<int32_t>{200, 150, 230, 170}));
  // The parent moved by code takes its child along, and the child's position stays relative.
  parent->MoveTo(0, 0);
  parent->Refresh();
  // The parent moved by -100, -50, which takes the child from 200, 150 to 100, 100. Refresh
  // agrees: the client corner is now at 10, 10, plus the stored 90.
  EXPECT_EQ(Edges(child->GetRect()), (std::vector<int32_t>{100, 100, 130, 120}));
}

// A created child's stored offset is rewritten from where it stands whenever its parent is moved,
// even by nothing. WatchesMoves tells whether such a move would change anything below the window.
TEST_F(LuaWindowTest, ARefreshThatMovesNothingStillGivesCreatedChildrenTheirOffsetsAgain) {
  XWinLua* parent = Lua(u"parent");
  Set(parent, "padding", 10);
  Place(parent, 100, 50, 300, 200);
  XWinLua* loose = Lua(u"loose", parent);  // no position: stays where it is
  Set(loose, "width", 20);
  Set(loose, "height", 20);
  XWinLua* placed = Lua(u"placed", parent);
  Place(placed, 30, 40, 20, 20);
  parent->onGUICreate();
  ASSERT_EQ(loose->GetX(), XWinLua::kUnset);
  ASSERT_EQ(Edges(placed->GetRect()), (std::vector<int32_t>{140, 100, 160, 120}));
  // Changes the stored number but not the rectangle. Refresh then derives the offset from the
  // rectangle again, 140 - 110 = 30, and the 70 is lost.
  Set(placed, "left", 70);  // given after creation: the parent's move by nothing takes it back
  parent->Refresh();
  EXPECT_EQ(loose->GetX(), 0);
  EXPECT_EQ(loose->GetY(), 0);
  EXPECT_EQ(placed->GetX(), 30);
  EXPECT_EQ(Edges(placed->GetRect()), (std::vector<int32_t>{140, 100, 160, 120}));
  EXPECT_FALSE(parent->WatchesMoves()) << "every offset is its stored one again";
  // A padding changed after creation: the children's offsets from the client rectangle changed.
  Set(parent, "padding_left", 20);
  EXPECT_TRUE(parent->WatchesMoves());
  parent->Refresh();
  EXPECT_EQ(placed->GetX(), 20);
  EXPECT_EQ(Edges(placed->GetRect()), (std::vector<int32_t>{140, 100, 160, 120}));
}

TEST_F(LuaWindowTest, AWindowAddedAfterCreationIsLaidOutAtItsFirstDraw) {
  XWinLua* parent = PaddedParent();
  parent->onGUICreate();
  XWinLua* late = Lua(u"late", parent);
  Set(late, "child_align", "right_top");
  Set(late, "width", 30);
  Set(late, "height", 10);
  EXPECT_FALSE(late->IsCreated());
  // Drawing the parent creates and lays out the child that missed onGUICreate: right edge 390,
  // left edge 360, at the top of the client rectangle.
  parent->onDraw();
  EXPECT_TRUE(late->IsCreated());
  EXPECT_EQ(Edges(late->GetRect()), (std::vector<int32_t>{360, 60, 390, 70}));
}

TEST_F(LuaWindowTest, HugeValuesFromAScreenFileAreBoundedNotOverflowed) {
  XWinLua* parent = PaddedParent();
  XWinLua* child = Lua(u"child", parent);
  // The largest 32-bit numbers, so that adding a size or a parent's edge to them as they stand
  // would overflow. The right edge must stay within 1 << 25, which is 33554432.
  Set(child, "left", 2147483647.0);
  Set(child, "top", -2147483647.0);
  Set(child, "width", 2147483647.0);
  Set(child, "height", 2147483647.0);
  Set(child, "child_align", "right_bottom");
  parent->onGUICreate();
  EXPECT_TRUE(child->IsCreated());
  EXPECT_LE(child->GetRect().right, 1 << 25);
}

struct Listener : kv::kvEventer {
  void Heard() { ++heard; }
  int heard = 0;
};

// A reset takes a window back to its state before layout without replacing it: what describes its
// place goes, while its tag, colour and hint stay.
TEST_F(LuaWindowTest, ResetContentKeepsMarkedChildrenDropsTheOthersTheBindingsAndTheLayout) {
  XWinLua* screen = PaddedParent();
  Set(screen, "child_align", "center");
  Set(screen, "margin", 3);
  Set(screen, "width", 100);
  Set(screen, "height", 50);
  screen->SetTag(5);
  screen->SetColour(0x80FFFFFFu);
  Set(screen, "hint", "kept");
  XWinLua* kept = Lua(u"kept", screen);
  kept->ModifyFlags(XWin::kKept, 0);
  // Ids are stored because the pointers are worthless after the reset. The inner window lies one
  // level deeper, to show that a dropped child takes its own children along.
  const int32_t dropped = Lua(u"dropped", screen)->GetId();
  const int32_t droppedChild = Lua(u"inner", XWin::FindById(dropped))->GetId();
  screen->onGUICreate();
  Listener listener;
  listener.SetName(&listener, kv::kvString(u"Listener"));
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  const int32_t event = screen->RegisterEvent(kv::kvString(u"OnChange"));
  events->AddListener(event, screen->GetEventerId(), &listener, &Listener::Heard, 0);
  events->PostEvent(event, screen->GetEventerId(), nullptr, 0);
  events->ProcessQueue(0);
  // Proves that the listener is bound before the reset; otherwise the unchanged count afterwards
  // would mean nothing.
  ASSERT_EQ(listener.heard, 1);

  screen->ResetContent();
  // The same event from the same source as before, so the only difference is the reset in between.
  events->PostEvent(event, screen->GetEventerId(), nullptr, 0);
  events->ProcessQueue(0);
  EXPECT_EQ(listener.heard, 1) << "the window's bindings are gone";
  EXPECT_EQ(screen->GetChildren().size(), 1u);
  EXPECT_EQ(screen->GetChildren().front(), kept);
  EXPECT_EQ(XWin::FindById(dropped), nullptr);
  EXPECT_EQ(XWin::FindById(droppedChild), nullptr);
  EXPECT_FALSE(screen->IsCreated());
  EXPECT_EQ(screen->GetAlign(), XWinLua::kAlignNone);
  // Covers the padding of 10 from PaddedParent as well as the margin of 3 set here.
  for (int32_t kind = 4; kind <= 11; ++kind) EXPECT_EQ(screen->GetProperty(kind), 0) << kind;
  EXPECT_EQ(screen->GetWidth(), XWinLua::kUnset);
  EXPECT_EQ(screen->GetX(), XWinLua::kUnset);
  EXPECT_EQ(screen->GetTag(), 5);
  EXPECT_EQ(screen->GetColour(), 0x80FFFFFFu);
  EXPECT_EQ(std::u16string(screen->GetHint({})), u"kept");
  // The listener is a local object, so it is unregistered before it goes out of scope.
  listener.Unregister();
}

}  // namespace
