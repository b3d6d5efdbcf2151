// Refresh after changes: a window whose layout inputs did not change is passed by, so every input
// that did change must still lay out what depends on it. Each case changes one input of a laid-out
// screen (refreshed until nothing moves) and compares the whole screen with a second one built
// with that input from the start, so the result is the full layout's.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/ZORez/XWin/ControlFixture.h"
#include "zorez/XWin/XContainer.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"

namespace {

using kv::XContainer;
using kv::XLabel;
using kv::XRect;
using kv::XSprite;
using kv::XWinLua;

// What the layout decides of one window.
struct Placed {
  int32_t depth;  // negative: hidden, nothing else taken
  XRect rect;
  int32_t x, y, width, height;
  XRect textRect;
  std::u16string shown;
  friend bool operator==(const Placed&, const Placed&) = default;
};

void PrintTo(const Placed& p, std::ostream* out) {
  *out << "{depth " << p.depth << ", rect ";
  kv::PrintTo(p.rect, out);
  *out << ", x " << p.x << ", y " << p.y << ", " << p.width << " x " << p.height;
  if (!p.shown.empty()) {
    *out << ", text ";
    kv::PrintTo(p.textRect, out);
    *out << " \"" << kv::kvString(p.shown).ToUtf8() << "\"";
  }
  *out << "}";
}

// A hidden window keeps whatever place it had: where it is then is no layout's.
void Collect(const kv::XWin& window, int32_t depth, std::vector<Placed>& out) {
  if (!window.HasFlag(kv::XWin::kVisible)) {
    out.push_back(Placed{-depth, XRect{}, 0, 0, 0, 0, XRect{}, {}});
    return;
  }
  Placed p{depth, window.GetRect(), 0, 0, 0, 0, XRect{}, {}};
  if (const auto* lua = dynamic_cast<const XWinLua*>(&window)) {
    p.x = lua->GetX();
    p.y = lua->GetY();
    p.width = lua->GetWidth();
    p.height = lua->GetHeight();
  }
  if (const auto* label = dynamic_cast<const XLabel*>(&window)) {
    p.textRect = label->GetTextRect();
    p.shown = label->GetShownText();
  }
  out.push_back(p);
  for (const kv::XWin* child : window.GetChildren()) Collect(*child, depth + 1, out);
}

// A screen of nested windows, aligned ones, the three label layouts, a row and a column.
struct Screen {
  XWinLua* screen;
  XWinLua* panel;   // placed, padded
  XWinLua* inner;   // placed in the panel
  XWinLua* leaf;    // placed in inner: the panel's grandchild
  XWinLua* corner;  // at inner's right bottom
  XSprite* badge;   // centred in the panel
  XLabel* fixed;
  XLabel* tall;     // autoheight
  XContainer* row;  // right, linear
  XLabel* caption;  // autosize, first in the row
  XWinLua* box;
  XSprite* icon;
  XLabel* centred;  // centred across the row
  XContainer* column;
  XWinLua* banner;  // aligned to the screen
  XWinLua* topRight;

  std::vector<Placed> Layout() const {
    std::vector<Placed> out;
    Collect(*screen, 0, out);
    return out;
  }
};

class RefreshTest : public test::ControlFixture {
 protected:
  XWinLua* Lua(kv::XWin* parent, int32_t left, int32_t top, int32_t width, int32_t height) {
    auto* window = new XWinLua(parent);
    Place(window, left, top, width, height);
    return window;
  }
  XWinLua* Aligned(kv::XWin* parent, const char* align, int32_t width, int32_t height) {
    auto* window = new XWinLua(parent);
    Set(window, "child_align", align);
    Set(window, "width", width);
    Set(window, "height", height);
    return window;
  }
  XLabel* Label(kv::XWin* parent, const char* layout, const char* text) {
    auto* label = new XLabel(parent);
    Set(label, "text_font", kFont);
    Set(label, "layout", layout);
    Set(label, "text", text);
    return label;
  }
  // Built, given what the case gives, and created.
  Screen Build(const std::function<void(Screen&)>& given) {
    Screen s{};
    s.screen = new XWinLua(root);
    Set(s.screen, "child_align", "client");
    Set(s.screen, "padding", 5);
    s.panel = Lua(s.screen, 20, 30, 400, 300);
    Set(s.panel, "padding", 4);
    s.inner = Lua(s.panel, 10, 10, 200, 100);
    s.leaf = Lua(s.inner, 5, 5, 20, 20);
    s.corner = Aligned(s.inner, "right_bottom", 10, 10);
    Set(s.corner, "margin", 2);
    s.badge = new XSprite(s.panel);
    Set(s.badge, "child_align", "center");
    Set(s.badge, "width", 50);
    Set(s.badge, "height", 20);
    s.fixed = Label(s.panel, "fixed", "abc def ghi jkl");
    Place(s.fixed, 10, 150, 100, 40);
    s.tall = Label(s.panel, "autoheight", "one two three four");
    Place(s.tall, 200, 150, 80, 0);
    s.row = new XContainer(s.screen);
    Set(s.row, "left", 10);
    Set(s.row, "top", 400);
    Set(s.row, "direction", "right");
    Set(s.row, "space_x", 4);
    s.caption = Label(s.row, "autosize", "Label 1");
    s.box = Aligned(s.row, "none", 30, 40);
    s.icon = new XSprite(s.row);
    Set(s.icon, "width", 16);
    Set(s.icon, "height", 16);
    s.centred = Label(s.row, "autosize", "x");
    Set(s.centred, "child_align", "center");
    s.column = new XContainer(s.screen);
    Set(s.column, "left", 600);
    Set(s.column, "top", 10);
    Set(s.column, "direction", "bottom");
    Set(s.column, "space_y", 3);
    for (int32_t height : {10, 20, 30}) Aligned(s.column, "center", 40 + height, height);
    s.banner = new XWinLua(s.screen);
    Set(s.banner, "child_align", "screen");
    Set(s.banner, "height", 30);
    s.topRight = Aligned(s.screen, "right_top", 50, 50);
    Set(s.topRight, "margin", 3);
    given(s);
    s.screen->onGUICreate();
    return s;
  }
  // Refreshes and draws (containers arrange at the draw after a refresh) twice over.
  void Settle() {
    for (int i = 0; i < 2; ++i) {
      root->Refresh();
      Frame();
    }
  }
};

TEST_F(RefreshTest, AChangedInputRelaysWhatDependsOnItAsAFreshScreenLaysItOut) {
  struct Case {
    const char* name;
    std::function<void(Screen&)> change;  // on the laid-out screen
    std::function<void(Screen&)> given;   // to the fresh one before it is created
  };
  const auto nothing = [](Screen&) {};
  const Case cases[] = {
      {"the grandchild of a moved parent",
       [](Screen& s) { s.panel->MoveTo(s.panel->GetRect().left + 40, s.panel->GetRect().top + 35); },
       [this](Screen& s) { Place(s.panel, 60, 65, 400, 300); }},
      {"the children of a resized parent", [](Screen& s) { s.panel->SetSize(300, 200); },
       [this](Screen& s) { Place(s.panel, 20, 30, 300, 200); }},
      {"a label whose text changed inside a container", [](Screen& s) { s.caption->SetText(kv::kvString(u"A longer label")); },
       [this](Screen& s) { Set(s.caption, "text", "A longer label"); }},
      {"a fixed label whose text changed", [](Screen& s) { s.fixed->SetText(kv::kvString(u"a b c d e f g")); },
       [this](Screen& s) { Set(s.fixed, "text", "a b c d e f g"); }},
      {"labels whose font changed",
       [this](Screen& s) {
         Set(s.caption, "text_font", "face:F, height:30");
         Set(s.tall, "text_font", "face:F, height:10");
       },
       [this](Screen& s) {
         Set(s.caption, "text_font", "face:F, height:30");
         Set(s.tall, "text_font", "face:F, height:10");
       }},
      {"a label's layout word", [this](Screen& s) { Set(s.fixed, "text_align", "right"); },
       [this](Screen& s) { Set(s.fixed, "text_align", "right"); }},
      {"a hidden child in a linear container", [](Screen& s) { s.box->ModifyFlags(0, kv::XWin::kVisible); },
       [](Screen& s) { s.box->ModifyFlags(0, kv::XWin::kVisible); }},
      {"the order of a container's children",
       [](Screen& s) {
         s.row->RemoveChild(s.icon);
         s.row->InsertChild(s.icon, false);
       },
       [](Screen& s) {
         s.row->RemoveChild(s.icon);
         s.row->InsertChild(s.icon, false);
       }},
      {"a child's size given again", [this](Screen& s) { Set(s.leaf, "width", 50); },
       [this](Screen& s) { Set(s.leaf, "width", 50); }},
      {"a child's size set by code", [](Screen& s) { s.icon->SetSize(24, 30); },
       [this](Screen& s) {
         Set(s.icon, "width", 24);
         Set(s.icon, "height", 30);
       }},
      {"an alignment", [this](Screen& s) { Set(s.badge, "child_align", "right_bottom"); },
       [this](Screen& s) { Set(s.badge, "child_align", "right_bottom"); }},
      {"margins", [this](Screen& s) { Set(s.corner, "margin", 7); }, [this](Screen& s) { Set(s.corner, "margin", 7); }},
      {"the screen size",
       [this](Screen&) {
         root->SetSize(1024, 768);
         services.screen = kv::kvGUIRect{0, 0, 1024, 768};
       },
       nothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen laidOut = Build(nothing);
    Frame();
    Settle();
    const std::vector<Placed> before = laidOut.Layout();
    // Refresh places an aligned child of a container by its alignment, the draw after arranges it.
    root->Refresh();
    Frame();
    ASSERT_EQ(laidOut.Layout(), before) << "a refresh and a draw that change nothing move nothing";

    c.change(laidOut);
    Screen fresh = Build(c.given);
    Frame();
    Settle();
    const std::vector<Placed> after = laidOut.Layout();
    EXPECT_NE(after, before) << "the change changes the layout";
    EXPECT_EQ(after, fresh.Layout());

    laidOut.screen->Destroy();
    fresh.screen->Destroy();
    root->SetSize(1280, 800);
    services.screen = kv::kvGUIRect{0, 0, 1280, 800};
  }
}

TEST_F(RefreshTest, TheGrandchildOfAMovedParentMovesWithItAndStaysThroughRefresh) {
  Screen s = Build([](Screen&) {});
  Settle();
  const XRect leaf = s.leaf->GetRect();
  s.panel->MoveTo(s.panel->GetRect().left + 40, s.panel->GetRect().top + 35);
  root->Refresh();
  EXPECT_EQ(s.leaf->GetRect(), (XRect{leaf.left + 40, leaf.top + 35, leaf.right + 40, leaf.bottom + 35}));
  EXPECT_EQ(s.leaf->GetX(), 5) << "its offset from its parent is the one it was given";
  // Moved back by code: laid out where it was.
  s.panel->MoveTo(s.panel->GetRect().left - 40, s.panel->GetRect().top - 35);
  root->Refresh();
  EXPECT_EQ(s.leaf->GetRect(), leaf);
}

// What the layout's fields do not follow: a rectangle written around them, a font made again.
TEST_F(RefreshTest, ARectangleWrittenAroundTheLayoutAndAFontMadeAgainAreLaidOutAgain) {
  Screen s = Build([](Screen&) {});
  Settle();
  const XRect leaf = s.leaf->GetRect();
  s.leaf->kv::XWin::SetSize(70, 80);
  root->Refresh();
  EXPECT_EQ(s.leaf->GetRect(), leaf);

  const int32_t measures = engine.measures;
  s.caption->GetFont().Recreate();
  root->Refresh();
  EXPECT_GT(engine.measures, measures);
}

// A refresh that lays nothing out still does what every refresh does: a sprite composes again at
// its next draw, and a class with a Refresh of its own is called.
TEST_F(RefreshTest, AStillWindowIsStillRefreshedSpritesComposeAgainAndOwnRefreshesAreCalled) {
  struct Counting : XWinLua {
    using XWinLua::XWinLua;
    void Refresh() override {
      ++refreshes;
      XWinLua::Refresh();
    }
    int refreshes = 0;
  };
  auto* row = new XContainer(root);
  Set(row, "direction", "right");
  auto* sprite = new XSprite(row);
  Set(sprite, "sprite", "texture:sheet.tga, src-rect:0|0|16|16");
  Set(sprite, "width", 16);
  Set(sprite, "height", 16);
  auto* counting = new Counting(row);
  Set(counting, "width", 10);
  Set(counting, "height", 10);
  row->onGUICreate();
  Settle();
  ASSERT_TRUE(sprite->GetSprite().IsLaidOut());
  ASSERT_NE(sprite->GetSprite().GetTexture(), -1);
  const int refreshes = counting->refreshes;
  root->Refresh();
  EXPECT_FALSE(sprite->GetSprite().IsLaidOut()) << "composed again at the next draw";
  EXPECT_EQ(counting->refreshes, refreshes + 1);
  Frame();
  EXPECT_TRUE(sprite->GetSprite().IsLaidOut());
}

}  // namespace
