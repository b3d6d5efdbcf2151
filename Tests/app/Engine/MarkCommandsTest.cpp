// The console command "marks" against the headless engine: a selection ring or a fire range put
// on a stand-in of its own where the command says, and the words it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/Engine/MarkCommands.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Landscape/crvFireRangeFactory.h"
#include "engine/Landscape/crvFireRangeNode2.h"
#include "engine/Main/crvMain.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/ItemController.h"
#include "engine/Scene/ItemControllersManager.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/crvSelectionNode.h"
#include "tests/Support/LogCapture.h"
#include "tests/engine/Facade/FacadeReset.h"
#include "zorez/Console/kvConsole.h"
#include "zorez/Log/kvLog.h"

namespace {

class MarkCommandsTest : public testing::Test {
 protected:
  void SetUp() override {
    test::ResetEngineFacade();
    ASSERT_TRUE(test::StartEngineFacade(640, 480));
  }
  void TearDown() override { test::ResetEngineFacade(); }

  static bool Run(const char16_t* line) {
    std::vector<kv::kvString> words;
    std::u16string text(line);
    for (size_t start = 0; start < text.size();) {
      // After the last word find returns npos, which min turns into the length of the text; start
      // then passes the end and the loop stops.
      const size_t end = std::min(text.find(u' ', start), text.size());
      // Skips the empty piece between two adjacent spaces. The command's own name stays in the
      // list as the first word.
      if (end > start) words.emplace_back(text.substr(start, end - start));
      start = end + 1;
    }
    return app::MarksCommand(kv::kvConsoleArgs(std::move(words)));
  }
  // The scene's manager keeps ownership; these pointers are only for looking and must not be used
  // after the facade is reset.
  static std::vector<crv::ItemController*> Controllers() {
    std::vector<crv::ItemController*> out;
    for (const auto& controller : crvMain::pSceneManager->controllersManager()->controllers()) {
      out.push_back(controller.get());
    }
    return out;
  }
};

TEST_F(MarkCommandsTest, ARingAndAFireRangeEachStandOnAStandInWhereTheCommandSays) {
  ASSERT_TRUE(Run(u"marks ring 30 2 1.5"));
  ASSERT_TRUE(Run(u"marks firerange 21 5 2 4"));
  const std::vector<crv::ItemController*> made = Controllers();
  ASSERT_EQ(made.size(), 2u);
  const crv::Item& ringItem = *made[0]->getItem();
  // The first two numbers are x and z on the ground, and the height stays 0: "30 2" becomes {30,
  // 0, 2}. The third number, 1.5, belongs to the ring itself.
  EXPECT_EQ(ringItem.getTransform().translation, (crvVec3{30.0f, 0.0f, 2.0f}));
  // The cast gives null both when the item has no such node and when the node is of another type,
  // so the check below covers both.
  auto* ring = dynamic_cast<crv::crvSelectionNode*>(ringItem.getFunctionNode(crv::FN_SELECTION, 0));
  ASSERT_NE(ring, nullptr);
  const crv::Item& rangeItem = *made[1]->getItem();
  EXPECT_EQ(rangeItem.getTransform().translation, (crvVec3{21.0f, 0.0f, 5.0f}));
  auto* range = dynamic_cast<crv::crvFireRangeNode2*>(rangeItem.getFunctionNode(crv::FN_FIRERANGE, 0));
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(range->colours(), std::set<uint32_t>{0xFFE04020u});
  // The scene's factory must hold a cluster under the same colour that the node reports, which
  // ties the range to the shared factory.
  EXPECT_NE(crvMain::pSceneManager->fireRangeFactory().findCluster(0xFFE04020u), nullptr);
}

TEST_F(MarkCommandsTest, OtherWordsCountsAndValuesAreRefusedAndPutNothing) {
  // Besides wrong words and counts, the list holds values that read as numbers but cannot be used:
  // a ring size of zero or less, a fire range whose last two numbers are equal or whose first is
  // negative, and nan and inf, which the C library's parsing would accept.
  const char16_t* refused[] = {
      u"marks",
      u"marks circle 1 2 3",
      u"marks ring 1 2",
      u"marks ring 1 2 3 4",
      u"marks ring 1 two 3",
      u"marks ring 1 2 3x",
      u"marks ring 1 2 0",
      u"marks ring 1 2 -1",
      u"marks ring 1 2 nan",
      u"marks firerange 1 2 3",
      u"marks firerange 1 2 4 4",
      u"marks firerange 1 2 -1 4",
      u"marks firerange 1 2 inf 4",
  };
  for (const char16_t* line : refused) {
    SCOPED_TRACE(kv::kvString(line).ToUtf8());
    // A new capture for each line, so the single message expected below belongs to this line
    // alone.
    test::LogCapture log(kv::kLogChannelConsole);
    EXPECT_FALSE(Run(line));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0], u"Error: Parameters format not correct");
  }
  EXPECT_TRUE(Controllers().empty());
}

TEST_F(MarkCommandsTest, WithoutAnEngineTheCommandSaysSoAndFails) {
  // Takes down the engine that SetUp started, so a well-formed command has nowhere to put its
  // ring.
  test::ResetEngineFacade();
  test::LogCapture log(kv::kLogChannelFile);
  EXPECT_FALSE(Run(u"marks ring 30 2 1.5"));
  bool said = false;
  for (const std::u16string& line : log.Lines()) {
    // Looks for the message among all the lines, because this channel may carry others as well.
    said = said || line.find(u"marks: the engine made no stand-in") != std::u16string::npos;
  }
  EXPECT_TRUE(said);
}

TEST_F(MarkCommandsTest, TheCommandIsRegisteredWithTheConsole) {
  app::RegisterMarkCommands();
  // Goes through the console by the command's name, so the console does the lookup and splits the
  // line, not Run.
  EXPECT_TRUE(kv::kvConsole::getInstance()->Execute(u"marks ring 3 4 1"));
  EXPECT_EQ(Controllers().size(), 1u);
}

}  // namespace
