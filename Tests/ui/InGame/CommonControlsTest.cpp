// The game's common controls on the toolkit without drawing: the shadow label's rectangle and
// colour, and the main window's control provider.
#include <gtest/gtest.h>

#include "tests/ui/InGame/MainWindowFixture.h"
#include "ui/InGame/UIShadowLabel.h"
#include "zorez/Text/kvVariant.h"

namespace {

using CommonControls = test::MainWindowFixture;

// Builds controls under the fixture's main window and checks them through their getters. The label
// is configured by named text values, as a layout would give them, and its shadow rectangle is
// compared with its text rectangle before and after a move. The second test asks the main window
// for controls by type name.
TEST_F(CommonControls, ShadowLabelFollowsItsTextAndKeepsItsShadowAlpha) {
  auto* label = new UIShadowLabel(main, kv::kvString(u"Shadowed"));
  EXPECT_EQ(label->GetShadowColor(), 0xFF666666u);
  // Only the low three bytes are taken: the 0x20 on top is dropped and the 0xFF already there
  // stays, giving 0xFF123456.
  label->InitValue("shadow_color", kv::variant::FromNarrow("0x20123456"));
  EXPECT_EQ(label->GetShadowColor(), 0xFF123456u) << "the alpha of the shadow stays";
  label->InitValue("shadow_x", kv::variant::FromNarrow("3"));
  label->InitValue("shadow_y", kv::variant::FromNarrow("-2"));
  const kv::XRect text = label->GetTextRect();
  kv::XRect shadow = label->GetShadowRect();
  EXPECT_EQ(shadow.left, text.left + 3);
  EXPECT_EQ(shadow.top, text.top - 2);
  label->Offset(10, 20);
  shadow = label->GetShadowRect();
  EXPECT_EQ(shadow.left, label->GetTextRect().left + 3) << "moves with the label";
  EXPECT_EQ(shadow.bottom, label->GetTextRect().bottom - 2);
  label->InitValue("show_shadow", kv::variant::FromNarrow("0"));
  EXPECT_FALSE(label->IsShadowShown());
  EXPECT_EQ(label->GetClassName(), u"UIShadowLabel");
}

TEST_F(CommonControls, TheMainWindowMakesTheGameControlsByTypeName) {
  auto* parent = new kv::XWinLua(main, kv::kvString(u"Holder"));
  kv::XWinLua* made = main->CreateControl(parent, "ShadowLabel", kv::kvString(u"L"));
  ASSERT_NE(dynamic_cast<UIShadowLabel*>(made), nullptr);
  EXPECT_EQ(made->GetParent(), parent);
  // An unknown type name yields null, so callers must check the result.
  EXPECT_EQ(main->CreateControl(parent, "NoSuchControl", kv::kvString(u"X")), nullptr);
}

}  // namespace
