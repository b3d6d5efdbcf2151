// The award list built from the sample's screen files: rows of ten, the pictures and hints of
// the awards, hidden pictures past the last award, a row whose file lacks an award control, and
// the tactical skill label.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/System/LocaleText.h"
#include "tests/Support/LogCapture.h"
#include "tests/ui/Multiplayer/InetStatsFixture.h"
#include "ui/Multiplayer/UIInetAward.h"
#include "ui/Multiplayer/UIInetAwardsContainer.h"
#include "ui/Multiplayer/UIInetAwardsRow.h"
#include "ui/Multiplayer/UIInetSkillLabel.h"
#include "ui/Screens/UIHttpSprite.h"
#include "zorez/XWin/XLabel.h"

namespace {

using gs::StatData::Award;
using kv::kvString;

// Builds the award list, its rows and their items under the fixture's root window and checks which
// pictures and hints they show. The list takes a pointer to a vector of awards and makes one row
// for every ten begun. Rows refer to a vector that is local to the test, so the tests take their
// rows down before it goes out of scope. The awards made here are numbered: index 2 gives
// medal_2.dds, "Medal 2" and 3 January 2026.
std::vector<Award> Awards(size_t count) {
  std::vector<Award> awards;
  // The day runs from 1 to 28 and then starts over, index 28 being day 1 again, so larger counts
  // still give valid dates.
  for (size_t i = 0; i < count; ++i)
    awards.push_back({{2026, 1, 0, static_cast<uint16_t>(1 + i % 28), 0, 0, 0, 0},
                      kvString::Format(u"medal_%d.dds", static_cast<int32_t>(i)), kvString::Format(u"Medal %d", static_cast<int32_t>(i)),
                      kvString(u"For valour")});
  return awards;
}

class InetAwards : public test::InetStatsFixture {
 protected:
  // The list is created in code, so the test itself has to call onGUICreate, after the list has
  // its place.
  UIInetAwardsContainer* List() {
    auto* list = new UIInetAwardsContainer(root, kvString(u"ctrlInetAwardsContainer"));
    Place(list, 10, 10, 420, 300);
    list->onGUICreate();
    return list;
  }
  // Gives null when the index holds no award row, so a test can assert on the result.
  UIInetAwardsRow* Row(UIInetAwardsContainer* list, int32_t index) {
    auto* row = dynamic_cast<UIInetAwardsRow*>(list->GetItem(index));
    if (row != nullptr) row->onDraw();  // as its first frame on screen
    return row;
  }
  static bool Shown(const kv::XWin* window) { return window != nullptr && window->HasFlag(kv::XWin::kVisible); }
  static const char16_t* HintOf(UIInetAward* award) { return award->GetImage()->GetHint(kv::XPoint{0, 0}); }
};

// One list is filled again and again, so each SetAwards must replace the rows before it: 0, 10, 11
// and 30 awards give 0, 1, 2 and 3 rows. With eleven, the second row holds award 10 in its first
// item and hides the other nine. A null pointer counts as an empty list.
TEST_F(InetAwards, RowsOfTenWithThePicturesPastTheLastAwardHiddenAndWithoutHints) {
  UIInetAwardsContainer* list = List();
  const std::vector<Award> none, ten = Awards(10), eleven = Awards(11), thirty = Awards(30);
  list->SetAwards(&none);
  EXPECT_EQ(list->GetCount(), 0);
  list->SetAwards(&ten);
  ASSERT_EQ(list->GetCount(), 1);
  UIInetAwardsRow* full = Row(list, 0);
  for (int32_t i = 0; i < 10; ++i) EXPECT_TRUE(Shown(full->GetAward(i)->GetImage())) << i;
  list->SetAwards(&eleven);
  ASSERT_EQ(list->GetCount(), 2);
  UIInetAwardsRow* second = Row(list, 1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetRow(), 1);
  EXPECT_TRUE(Shown(second->GetAward(0)->GetImage()));
  EXPECT_NE(HintOf(second->GetAward(0)), nullptr);
  for (int32_t i = 1; i < 10; ++i) {
    EXPECT_FALSE(Shown(second->GetAward(i)->GetImage())) << i;
    EXPECT_EQ(HintOf(second->GetAward(i)), nullptr) << i;
  }
  list->SetAwards(&thirty);
  EXPECT_EQ(list->GetCount(), 3) << "whole rows, no empty fourth";
  list->SetAwards(nullptr);
  EXPECT_EQ(list->GetCount(), 0);
}

TEST_F(InetAwards, AnAwardShowsItsSmallPictureAndTheExactAwardHint) {
  UIInetAwardsContainer* list = List();
  const std::vector<Award> awards = Awards(3);
  list->SetAwards(&awards);
  UIInetAward* award = Row(list, 0)->GetAward(2);
  EXPECT_EQ(award->GetImage()->GetDisplayState(), UIHttpSprite::kStateFailed) << "no picture host in the test";
  platform::LocalTime day;
  day.year = 2026;
  day.month = 1;
  day.day = 3;
  // The date's form depends on the user's settings, so the expected text comes from the formatter
  // instead of being written out.
  const kvString date = kvString::FromUtf8(platform::FormatUserDate(day, false));
  ASSERT_FALSE(date.empty());
  ASSERT_NE(HintOf(award), nullptr);
  // The hint is one text with a field on each line, and its image names the file under awards/big,
  // not the small picture.
  EXPECT_EQ(kvString(HintOf(award)), u"#type=award\nimage=awards/big/medal_2.dds\ntitle=Medal 2\nawarded=Awarded " + date +
                                         u"\ndesc=For valour");
  list->SetAwards(nullptr);  // no row outlives the test's award list
}

TEST_F(InetAwards, ARowWithoutItsFourthAwardLogsItOnceAndLeavesTheRestAlone) {
  UIInetAwardsContainer* list = List();
  const std::vector<Award> awards = Awards(10);
  // The row is made by hand so that one of its items can be destroyed before onGUICreate looks for
  // them.
  auto* row = new UIInetAwardsRow(list, 0, &awards);
  kv::XWin* fourth = row->FindChildByName(kvString(u"itemInetAward_3"), false);
  ASSERT_NE(fourth, nullptr);
  // Items 4 to 9 are found by name beforehand, so they can be checked without relying on what the
  // half-built row returns.
  std::vector<UIInetAward*> later;
  for (int32_t i = 4; i < 10; ++i)
    later.push_back(dynamic_cast<UIInetAward*>(row->FindChildByName(kvString::Format(u"itemInetAward_%d", i), false)));
  fourth->Destroy();
  test::LogCapture log;
  list->AddItem(row, 0);
  row->onGUICreate();
  const std::vector<std::u16string> lines = log.Lines();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::u16string& l) { return l.find(u"UIInit: control not found - itemInetAward_3") != std::u16string::npos; }),
            1);
  // Building goes in order and stops at the gap: item 2 is filled, item 3 is null and the later
  // ones keep their initial state.
  EXPECT_NE(HintOf(row->GetAward(2)), nullptr);
  EXPECT_EQ(row->GetAward(3), nullptr);
  for (UIInetAward* award : later) {
    ASSERT_NE(award, nullptr);
    EXPECT_EQ(HintOf(award), nullptr) << "untouched";
    // kStateNone, not kStateFailed, shows that no picture was even requested.
    EXPECT_EQ(award->GetImage()->GetDisplayState(), UIHttpSprite::kStateNone);
  }
  list->Clear();
}

TEST_F(InetAwards, TheRowMakesItsAwardTypeOnlyWhileItLives) {
  UIInetAwardsContainer* list = List();
  const std::vector<Award> awards = Awards(1);
  auto* row = new UIInetAwardsRow(list, 0, &awards);
  EXPECT_EQ(row->CreateControl(row, "ctrlInetAwardX", kvString(u"x")), nullptr);
  // Counted while the row lives, so its own provider is included; Destroy must take away exactly
  // that one, without a frame in between.
  const size_t providers = kv::UICreator::Instance().GetProviders().size();
  row->Destroy();
  EXPECT_EQ(kv::UICreator::Instance().GetProviders().size(), providers - 1);
}

TEST_F(InetAwards, TheSkillLabelShowsItsTextAndArrangesAroundIt) {
  auto* skill = new UIInetSkillLabel(root, kvString(u"skill"));
  skill->onGUICreate();
  ASSERT_NE(skill->GetLabel(), nullptr);
  // The font goes in before the text, because the control sizes itself around that text.
  skill->GetLabel()->InitValue("text_font", kv::variant::FromNarrow(kFont));
  skill->SetText(kvString(u"1 234"));
  EXPECT_EQ(skill->GetLabel()->GetText(), u"1 234");
  // Only a lower bound, since the exact width depends on the font.
  EXPECT_GE(skill->GetRect().right - skill->GetRect().left, 50);
}

}  // namespace
