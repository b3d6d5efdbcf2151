// The army blocks built from the sample's screen files (the main page's and the full
// profile's), filled from the test record of three armies: rank texts and pictures, the
// generalship table, the next or highest rank, the caller's small-picture names; and the army
// tab header's colours.
#include <gtest/gtest.h>

#include "app/Localization/Localization.h"
#include "tests/ui/Multiplayer/InetStatsFixture.h"
#include "ui/Multiplayer/UIArmyFullProfileItem.h"
#include "ui/Multiplayer/UIArmyTabLabel.h"
#include "ui/Multiplayer/UIRankScale.h"
#include "ui/Screens/UIHttpSprite.h"
#include "zorez/XWin/XLabel.h"

namespace {

using gs::StatData::ArmyData;
using gs::StatData::ProfileArmyData;
using kv::kvString;
using test::ThreeArmies;

// Builds profile blocks and a tab label under the fixture's root window, feeds them records and
// tables, and reads the result back from their child windows by name. The helpers turn a missing
// child into a marker text or false, so a lookup cannot crash a test. Records come from Record or
// the sample player, the rank table from ThreeArmies, passed by pointer because a block must also
// cope without one. The array small plays the caller's picture names: its "keep" texts reveal
// which entry SetArmyData wrote, if it wrote one.
class ArmyItems : public test::InetStatsFixture {
 protected:
  // The marker differs from an empty label, so comparing with an empty text also proves that the
  // label exists.
  static kvString Text(kv::XWin* block, const char16_t* name) {
    auto* label = dynamic_cast<kv::XLabel*>(block->FindChildByName(kvString(name), false));
    return label != nullptr ? label->GetText() : kvString(u"<none>");
  }
  // A missing child counts as hidden, so only a true result proves the name.
  static bool Shown(kv::XWin* block, const char16_t* name) {
    kv::XWin* window = block->FindChildByName(kvString(name), false);
    return window != nullptr && window->HasFlag(kv::XWin::kVisible);
  }
  // Reads the first named layer; a sprite without one gives the same marker as a missing child.
  static kvString Texture(kv::XWin* block, const char16_t* name) {
    auto* sprite = dynamic_cast<kv::XSprite*>(block->FindChildByName(kvString(name), false));
    if (sprite == nullptr || sprite->GetSprite().FirstNamedLayer() == nullptr) return kvString(u"<none>");
    return sprite->GetSprite().FirstNamedLayer()->textureName;
  }
  // Just experience and position vary. The date is fixed because the tests using this record
  // compare no date text.
  static ProfileArmyData Record(int32_t experience, int32_t pos) {
    ProfileArmyData army;
    army.Experience = experience;
    army.RankPos = pos;
    army.RankDate = {2026, 3, 0, 14, 0, 0, 0, 0};
    return army;
  }
  kvString small[3] = {kvString(u"keep0"), kvString(u"keep1"), kvString(u"keep2")};
};

TEST_F(ArmyItems, TheMainPageBlockShowsTheRankOfItsArmyAndNamesItsSmallPicture) {
  auto* block = new UIArmyProfileItem(root, 0, false);
  EXPECT_EQ(block->GetWindowName(), u"usaPage_back");
  ASSERT_NE(block->GetRankScale(), nullptr);
  EXPECT_EQ(block->GetRankScale()->GetArmy(), 0);
  const ArmyData usa = ThreeArmies::Army(0);
  block->SetArmyData(ThreeArmies::AnnIn(0), &usa, small);
  EXPECT_EQ(Text(block, u"txtRankName"), u"Lieutenant");
  EXPECT_EQ(Text(block, u"txtExperience"), u"450");
  // "Rank since " is 11 characters long; the formatted date behind it is left out of the
  // comparison.
  EXPECT_EQ(Text(block, u"txtRankDate").substr(0, 11), u"Rank since ");
  // The army's index selects the entry: army 0 writes entry 0 and leaves its neighbours alone.
  EXPECT_EQ(small[0], u"usa_2_s");
  EXPECT_EQ(small[1], u"keep1");
  EXPECT_EQ(block->GetRankScale()->GetExperience(), 450);
  EXPECT_EQ(block->GetRankScale()->GetRank(), 2);
}

TEST_F(ArmyItems, EmptyPictureNamesKeepThePlaceholderAndTheCallersName) {
  auto* block = new UIArmyProfileItem(root, 1, false);
  const ArmyData ger = ThreeArmies::Army(1);
  // Position 2 has a name in this table but no picture names, so the text is filled while both
  // sprites stay on the placeholder and the caller's entry is kept.
  block->SetArmyData(Record(500, 2), &ger, small);
  EXPECT_EQ(Text(block, u"txtRankName"), u"Generalmajor");
  EXPECT_EQ(Texture(block, u"sptRankIconBig"), u"Data/GUI/Outgame/Multiplayer/dds/rank_big_unknown.dds");
  EXPECT_EQ(Texture(block, u"sptFakeRankIconSmall"), u"Data/GUI/Outgame/Multiplayer/dds/rank_big_unknown.dds");
  EXPECT_EQ(small[1], u"keep1");
  // A position outside the table: no name, the placeholder pictures.
  block->SetArmyData(Record(500, 7), &ger, small);
  // This table has three ranks, at positions 0 to 2, so 7 finds none. The earlier name must be
  // cleared, not left standing.
  EXPECT_EQ(Text(block, u"txtRankName"), u"");
}

TEST_F(ArmyItems, ANegativeExperienceIsZeroOnTheScaleAndShownAsItIs) {
  auto* block = new UIArmyProfileItem(root, 2, false);
  const ArmyData rus = ThreeArmies::Army(2);
  block->SetArmyData(Record(-5, 0), &rus, small);
  EXPECT_EQ(block->GetRankScale()->GetExperience(), 0);
  kvString expected;
  // The expected text comes from FormatInt and not from a literal, so the test does not fix how a
  // negative number is written.
  EXPECT_EQ(Text(block, u"txtExperience"), app::FormatInt(expected, -5));
}

TEST_F(ArmyItems, AnArmyOutsideTheThreeWritesNoSmallPictureName) {
  auto* block = new UIArmyProfileItem(root, 3, false);
  EXPECT_EQ(block->GetWindowName(), u"unknownPage_back");
  const ArmyData usa = ThreeArmies::Army(0);
  // The same record and table made army 0 write a picture name, so index 3 alone must prevent it
  // here. The array ends at index 2, and a write at 3 would land behind it.
  block->SetArmyData(ThreeArmies::AnnIn(0), &usa, small);
  EXPECT_EQ(small[0], u"keep0");
  EXPECT_EQ(small[2], u"keep2");
}

TEST_F(ArmyItems, TheGeneralshipTable) {
  // state and emblem are compared in each row, the next label and rank just where nextShown is
  // true; the rank named in a hidden row is therefore not checked.
  struct Case {
    int32_t army, experience, pos;
    const char16_t* state;
    const char16_t* emblem;
    bool nextShown;
    const char16_t* nextLabel;
    const char16_t* next;
    const char* what;
  };
  const char16_t* dds = u"Data/GUI/Outgame/Multiplayer/dds/";
  // ger: 50, 150, 400 with generals from rank 2; usa: 0, 100, 300, 600, 1000 from rank 3.
  const Case cases[] = {
      {1, 399, 1, u"Pretender to the generalship", u"generalship_bronze.dds", false, u"", u"", "one short of the first general rank"},
      {1, 400, 1, u"Candidate for the generalship", u"generalship_silver.dds", true, u"Highest rank within reach:", u"Generalmajor", "at its threshold"},
      {1, 160, 1, u"Pretender to the generalship", u"generalship_bronze.dds", false, u"", u"", "a candidate only from the threshold on"},
      {1, 500, 2, u"Member of the generalship", u"generalship_gold.dds", true, u"Highest rank within reach:", u"Generalmajor", "a member"},
      {0, 700, 3, u"Member of the generalship", u"generalship_gold.dds", true, u"Highest rank within reach:", u"General", "1000 not reached yet"},
      {0, 150, 1, u"", u"generalship_iron.dds", true, u"Next rank:", u"Lieutenant", "two below"},
      {0, 50, 0, u"", u"generalship_iron.dds", true, u"Next rank:", u"Sergeant", "three below"},
  };
  // The emblem depends on the distance to the first general rank. For ger that is 2, so position 1
  // is one below: 399 points stay bronze, 400 reach the threshold and give silver. For usa it is
  // 3, so position 1 is two below and iron, with position 2, Lieutenant, as the next rank. A
  // member with 700 points is past 600 but short of 1000, so General at position 3 is the highest
  // within reach.
  for (const Case& c : cases) {
    auto* block = new UIArmyFullProfileItem(root, c.army);
    const ArmyData table = ThreeArmies::Army(c.army);
    block->SetArmyData(Record(c.experience, c.pos), &table, small);
    EXPECT_EQ(Text(block, u"txtGeneralshipState"), c.state) << c.what;
    EXPECT_EQ(Texture(block, u"sptGeneralshipState"), kvString(dds) + c.emblem) << c.what;
    EXPECT_EQ(Shown(block, u"txtNextMaxRankLabel"), c.nextShown) << c.what;
    EXPECT_EQ(Shown(block, u"txtNextMaxRank"), c.nextShown) << c.what;
    if (c.nextShown) {
      EXPECT_EQ(Text(block, u"txtNextMaxRankLabel"), c.nextLabel) << c.what;
      EXPECT_EQ(Text(block, u"txtNextMaxRank"), c.next) << c.what;
    }
    // Destroyed before the next round, so blocks with the same child names do not pile up under
    // the root.
    block->Destroy();
  }
  auto* iron = new UIArmyFullProfileItem(root, 0);
  const ArmyData usa = ThreeArmies::Army(0);
  iron->SetArmyData(Record(0, 0), &usa, small);
  auto* emblem = dynamic_cast<kv::XSprite*>(iron->FindChildByName(kvString(u"sptGeneralshipState"), false));
  // The top byte is the alpha: 0x7F is 127 of 255, over an unchanged white.
  EXPECT_EQ(emblem->GetSprite().GetColour(), 0x7FFFFFFFu) << "the iron emblem at half alpha";
}

TEST_F(ArmyItems, TheLastRankBelowTheGeneralLevelHidesTheNextRank) {
  auto* block = new UIArmyFullProfileItem(root, 1);
  ArmyData ger = ThreeArmies::Army(1);
  ger.FirstGeneralRank = 9;  // beyond the table: every rank below the generals
  // Position 2 would be a member with the usual limit of 2. With 9 it is an ordinary rank whose
  // successor, position 3, is not in the table, so there is nothing to name.
  block->SetArmyData(Record(450, 2), &ger, small);
  EXPECT_FALSE(Shown(block, u"txtNextMaxRankLabel"));
  EXPECT_FALSE(Shown(block, u"txtNextMaxRank"));
}

TEST_F(ArmyItems, WithoutATableTheFullBlockHidesItsGeneralshipAndNextRank) {
  auto* block = new UIArmyFullProfileItem(root, 0);
  // Experience comes from the record and is still shown; the rank name needs the table and stays
  // empty.
  block->SetArmyData(Record(10, 0), nullptr, small);
  for (const char16_t* name : {u"txtGeneralshipState", u"sptGeneralshipState", u"txtNextMaxRankLabel", u"txtNextMaxRank"})
    EXPECT_FALSE(Shown(block, name)) << kvString(name).ToUtf8();
  EXPECT_EQ(Text(block, u"txtRankName"), u"");
  EXPECT_EQ(Text(block, u"txtExperience"), u"10");
}

TEST_F(ArmyItems, TheTabLabelColoursItsTextByItsState) {
  auto* tab = new UIArmyTabLabel(root, kvString(u"txtTabArmy_usa"));
  kv::XLabel* text = tab->GetLabel();
  EXPECT_TRUE(text->HasFlag(kv::XWin::kTransparent));
  EXPECT_TRUE(tab->GetIcon()->HasFlag(kv::XWin::kTransparent));
  tab->UpdateTextColor();
  EXPECT_EQ(text->GetColour(), 0xFFC0C0C0u) << "an unset colour made opaque";
  Set(tab, "text_color_active", "0xFF112233");
  Set(tab, "text_color_inactive", "0xFF445566");
  // The tab is active, so the first key shows at once, and setting the inactive colour afterwards
  // must not disturb it.
  EXPECT_EQ(text->GetColour(), 0xFF112233u);
  tab->SetActive(false);
  EXPECT_EQ(text->GetColour(), 0xFF445566u);
  // Painted by hand to reveal a repaint: if the repeated SetActive(false) applied its colour, this
  // value would be lost.
  text->SetColour(0x80ABCDEFu);
  tab->SetActive(false);
  EXPECT_EQ(text->GetColour(), 0x80ABCDEFu) << "the same state changes nothing";
  Set(tab, "active", 0.0);
  // Here the state does not change either, yet the colour is applied: 445566 comes from the
  // inactive colour, while 0x80 stays from the text and is not replaced by that colour's FF.
  EXPECT_EQ(text->GetColour(), 0x80445566u) << "the key applies the colour always, keeping the alpha";
  Set(tab, "text", "USA");
  EXPECT_EQ(text->GetText(), u"USA");
  Set(tab, "icon_width", 24.0);
  Set(tab, "icon_sprite", "texture: a.dds");
  // Read after the picture was set, so the width given by the key must survive the new sprite.
  EXPECT_EQ(tab->GetIcon()->GetWidth(), 24);
}

}  // namespace
