// The tutorial page as the game's main menu makes it, built from the test screens of
// Tests/Data/FrontEndTutorialSurvival over a data tree of tutorial missions: a block per mission,
// the completed stamps by the setting the tutorial game writes, the picture's source rectangle,
// the start's payload byte for byte (its button clicked as the engine's input handler reports it)
// and the page's item without tutorial missions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "logic/Game/CombatParams.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/TestData.h"
#include "tests/ui/FrontEnd/FrontPageFixture.h"
#include "ui/FrontEnd/UIFrontTutorial.h"
#include "zorez/Data/Variant.h"
#include "zorez/XWin/XContainer.h"
#include "zorez/XWin/XLabel.h"

namespace {

using kv::kvString;

// Tutorial missions: "t_one" (title, description and a picture), "t_two" (no texts, no picture),
// "ghost" (no scenario), a name with a quote that would widen the scenario query to "t_one",
// "t_one" again and "t_three"; "t_two" is a survival mission too, so that the other page opens.
constexpr const char* kMain = R"(<root>
<default_settings><settings><tutorial><completed></completed></tutorial></settings></default_settings>
<preferences><campaigns><campaigns><campaign name="tutorial"><missions>
  <mission>t_one</mission><mission>t_two</mission><mission>ghost</mission><mission>x' or @name='t_one</mission>
  <mission>t_one</mission><mission>t_three</mission>
</missions></campaign>
<campaign name="survival"><missions><mission>t_two</mission></missions></campaign></campaigns></campaigns></preferences>
<game><scenarios><tutorials>
  <scenario name="t_one"><UI><caption>T_ONE</caption><description>T_ONE_TEXT</description></UI></scenario>
  <scenario name="t_two"/>
  <scenario name="t_three"/>
</tutorials></scenarios></game>
</root>)";

constexpr const char* kNoTutorial = R"(<root>
<preferences><campaigns><campaigns><campaign name="usa"><missions><mission>t_one</mission></missions></campaign></campaigns></campaigns></preferences>
<game><scenarios><tutorials><scenario name="t_one"/></tutorials></scenarios></game>
</root>)";

class TutorialPageTest : public test::FrontPageFixture {
 protected:
  std::string Xml() const override { return kMain; }
  std::string DataFolder() const override { return test::TestDataPath("FrontEndTutorialSurvival"); }
  const char16_t* PageName() const override { return UIFrontTutorial::kWindowName; }
  const char16_t* EventName() const override { return UIFrontTutorial::kEvent; }

  UIFrontTutorial* Page() { return dynamic_cast<UIFrontTutorial*>(page); }
  // The recorded blocks' windows and scenarios, in their order.
  std::vector<kv::XWin*> Blocks() {
    std::vector<kv::XWin*> blocks;
    for (const auto& [id, name] : Page()->GetBlocks()) blocks.push_back(page->FindChildById(id));
    return blocks;
  }
  std::vector<std::string> Scenarios() {
    std::vector<std::string> names;
    for (const auto& [id, name] : Page()->GetBlocks()) names.push_back(name.ToUtf8());
    return names;
  }
  static kv::XWin* In(kv::XWin* block, const char16_t* name) { return block->FindChildByName(kvString(name), false); }
  std::vector<bool> Stamps() {
    std::vector<bool> shown;
    for (kv::XWin* block : Blocks()) shown.push_back((In(block, u"sprStampComplete")->GetFlags() & kv::XWin::kVisible) != 0);
    return shown;
  }
  // The page opened through its item, its blocks laid out one under the other.
  void OpenArranged() {
    OpenPage();
    Control<kv::XContainer>(u"conBlocks")->Arrange();
  }
  void Complete(const char16_t* names) {
    ASSERT_TRUE(profile.SetValue(kvString(UIFrontTutorial::kCompletedSetting), Variant::fromWString(names)));
  }
};

TEST_F(TutorialPageTest, EveryFoundMissionGetsABlockAndTheSameScenarioTwiceGivesTwo) {
  EXPECT_EQ(Scenarios(), (std::vector<std::string>{"t_one", "t_two", "t_one", "t_three"}));
  auto* container = Control<kv::XContainer>(u"conBlocks");
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->GetChildCount(), 4);
  kv::XWin* first = Blocks()[0];
  EXPECT_EQ(dynamic_cast<kv::XStaticText*>(In(first, u"lbMissionTitle"))->GetText(), u"T_ONE");
  EXPECT_EQ(dynamic_cast<kv::XStaticText*>(In(first, u"lbMissionDescription"))->GetText(), u"T_ONE_TEXT");
  EXPECT_EQ(dynamic_cast<kv::XStaticText*>(In(Blocks()[1], u"lbMissionTitle"))->GetText(), u"untitled");
  EXPECT_EQ(page->GetMenuButton()->GetFlags() & kv::XWin::kDisabled, 0u);
}

TEST_F(TutorialPageTest, AMissingScenarioAndANameThatWouldWidenTheQueryGetNoBlockAndAreLogged) {
  test::LogCapture log;
  MakeMenu();
  EXPECT_NE(log.Text().find(u"UIFrontTutorial::addBlock: Trere is no scenario with name 'ghost'"), std::u16string::npos);
  EXPECT_NE(log.Text().find(u"UIFrontTutorial::addBlock: Trere is no scenario with name 'x' or @name='t_one'"),
            std::u16string::npos)
      << "the quote is refused, not read as part of the query";
  EXPECT_EQ(Scenarios().size(), 4u);
}

TEST_F(TutorialPageTest, ThePictureShowsTheSourceRectangleOfTheTagAndTheSpritesHeight) {
  test::LogCapture log;
  MakeMenu();
  auto* picture = dynamic_cast<kv::XSprite*>(In(Blocks()[0], u"sprMissionSprite"));
  ASSERT_NE(picture, nullptr);
  const kv::kvSpriteLayer* layer = picture->GetSprite().FirstNamedLayer();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->textureName.ToUtf8(), "Data/GUI/Scenarious/tutorial/t_one.dds");
  EXPECT_EQ(layer->Mode(), kv::kvSpriteLayer::kModeNone);
  EXPECT_EQ(layer->source.left, 0);
  EXPECT_EQ(layer->source.top, 0);
  EXPECT_EQ(layer->source.right, 200) << "the tag, not the width of 150";
  EXPECT_EQ(layer->source.bottom, 100);
  EXPECT_EQ(Texture(In(Blocks()[1], u"sprMissionSprite")), "") << "no picture of t_two";
  EXPECT_NE(log.Text().find(u"UIFrontTutorial::addBlock: There is no mission sprite for t_two scenario!"), std::u16string::npos);
}

TEST_F(TutorialPageTest, TheCompletedListStampsExactlyItsNamesInTheirCaseOnEveryShow) {
  EXPECT_EQ(Stamps(), (std::vector<bool>{false, false, false, false}));
  struct Case {
    const char16_t* completed;
    std::vector<bool> stamps;
  };
  const Case cases[] = {
      // A comma and a blank, two semicolons, a line end: three names; both t_one blocks.
      {u"t_one, t_two;;t_three\r\n", {true, true, true, true}},
      {u"T_ONE", {false, false, false, false}},
      {u"t_two:t_one\t", {true, true, true, false}},
      {u"Aborted", {false, false, false, false}},
  };
  OpenPage();
  for (const Case& c : cases) {
    SCOPED_TRACE(kvString(c.completed).ToUtf8());
    Complete(c.completed);
    menu->OnUpdateContent(0);  // as the menu's content updates do
    EXPECT_EQ(Stamps(), c.stamps);
  }
  // Shown again through its item after another page.
  Complete(u"t_three");
  Click(menu->FindChildByName(kvString(u"btn_OnFrontSurvival"), false));
  Frames(6);
  OpenPage();
  EXPECT_EQ(Stamps(), (std::vector<bool>{false, false, false, true}));
}

TEST_F(TutorialPageTest, TheStartButtonOfTheSecondBlockOfAScenarioStartsItByteForByte) {
  OpenArranged();
  Click(In(Blocks()[2], u"btnStartMission"));
  EXPECT_TRUE(listener.payloads.empty()) << "the menu leaves first";
  Frames(12);
  ASSERT_EQ(listener.payloads.size(), 1u);
  EXPECT_EQ(listener.raw[0], test::PayloadBytes(u"\nuri=about:blank\nscenario=t_one\nmode=1\ndifficulty=0\nvictory=0\n"
                                                u"resources_quantity=1\nresources_increase=1\nadditional_flags=0\n"));
  EXPECT_EQ(logic::COMBAT_PARAMS(listener.payloads[0]).scenario, u"t_one");
}

TEST_F(TutorialPageTest, AStartWithoutAClickOrFromAnotherSenderStartsNothing) {
  Page()->OnStartMission();
  Frames(12);
  EXPECT_TRUE(listener.payloads.empty());
}

class NoTutorialTest : public TutorialPageTest {
 protected:
  std::string Xml() const override { return kNoTutorial; }
};

TEST_F(NoTutorialTest, WithoutATutorialCampaignThePagesItemIsDisabledAndNoBlockIsBuilt) {
  EXPECT_NE(page->GetMenuButton()->GetFlags() & kv::XWin::kDisabled, 0u);
  EXPECT_TRUE(Page()->GetBlocks().empty());
}

class BrokenTutorialTest : public TutorialPageTest {
 protected:
  bool Broken() const override { return true; }
};

TEST_F(BrokenTutorialTest, AMissingStampIsLoggedAndTheBlocksStillStart) {
  test::LogCapture log;
  Complete(u"t_one");
  OpenArranged();
  EXPECT_NE(log.Text().find(u"UIInit: control not found - sprStampComplete"), std::u16string::npos);
  Click(In(Blocks()[1], u"btnStartMission"));
  Frames(12);
  ASSERT_EQ(listener.payloads.size(), 1u);
  EXPECT_EQ(logic::COMBAT_PARAMS(listener.payloads[0]).scenario, u"t_two");
}

}  // namespace
