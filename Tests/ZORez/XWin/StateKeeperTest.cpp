// The state keeper: its parent's position, visibility and availability restored once from the
// profile (the position clamped to the screen), mirrored every frame and written when the keeper
// goes, under keys made of the ancestors' names; each test has a home of its own, so the profile's
// file is new.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/Support/TempHome.h"
#include "tests/ZORez/XWin/GuiFixture.h"
#include "zorez/Settings/kvProfile.h"
#include "zorez/XWin/XStateKeeper.h"
#include "zorez/XWin/XWinMain.h"
#include "zorez/XWin/XWinServices.h"

namespace {

using kv::XRect;
using kv::XStateKeeper;
using kv::XWin;
using kv::kvString;

constexpr const char16_t* kSection = u"XStateKeeper";

class StateKeeperTest : public test::TempHomeTest {
 protected:
  void SetUp() override {
    TempHomeTest::SetUp();
    kv::kvGUIRenderer::ResetScale();
    services.screen = kv::kvGUIRect{0, 0, 1024, 768};
    kv::XWinServices::Install(&services);
    root = new kv::XWinMain(0);
  }
  void TearDown() override {
    if (root != nullptr) root->Destroy();
    kv::XWinServices::Install(nullptr);
    kv::kvGUIRenderer::ResetScale();
    TempHomeTest::TearDown();
  }

  // A window (named "Panel" unless given) under the root with the rectangle, and a keeper in it
  // keeping `what`.
  XStateKeeper* Keep(const XRect& rect, const char* what, const char* name = "Panel") {
    panel = new XWin(root, kvString(name), &rect);
    auto* keeper = new XStateKeeper(panel, kvString(u"Keeper"));
    keeper->InitValue("save_parameters", kv::variant::FromNarrow(what));
    return keeper;
  }
  // A value of the profile as the next run of the program reads it.
  static int32_t Stored(const char16_t* key, int32_t fallback = -999) {
    return kv::kvProfile().ReadInt(kSection, kvString(key), fallback);
  }
  static void Store(const char16_t* key, int32_t value) { kv::kvProfile().WriteInt(kSection, kvString(key), value); }

  test::GuiTestServices services;
  kv::XWinMain* root = nullptr;
  XWin* panel = nullptr;
};

TEST_F(StateKeeperTest, WithoutAStoredPositionAParentStickingOutIsPulledInsideTheScreen) {
  const struct {
    const char* what;
    XRect rect;
    kv::XPoint expected;
  } cases[] = {
      {"inside stays", {100, 100, 300, 200}, {100, 100}},
      {"off the left and the bottom", {-30, 700, 170, 800}, {0, 668}},
      {"off the right and the top", {900, -5, 1100, 95}, {824, 0}},
      {"wider and taller than the screen", {50, 20, 1150, 820}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A window of its own each: the one before wrote its position when it went.
    Keep(c.rect, "position", c.what);
    root->Run();
    EXPECT_EQ(panel->GetRect().left, c.expected.x);
    EXPECT_EQ(panel->GetRect().top, c.expected.y);
    EXPECT_EQ(panel->GetRect().right - panel->GetRect().left, c.rect.right - c.rect.left) << "moved, not resized";
    panel->Destroy();
  }
}

TEST_F(StateKeeperTest, AStoredPositionIsClampedToTheScreenInGuiCoordinates) {
  const struct {
    int32_t storedX;
    float scale;
    kv::kvGUIRect screen;
    int32_t expected;
  } cases[] = {
      {-50, 1.0f, {0, 0, 1024, 768}, 0},
      {900, 1.0f, {0, 0, 1024, 768}, 824},
      {400, 1.0f, {0, 0, 1024, 768}, 400},
      // Twice the pixels at a scale of 2 are the same screen for the window.
      {900, 2.0f, {0, 0, 2048, 1536}, 824},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.storedX);
    kv::kvGUIRenderer::ResetScale();
    kv::kvGUIRenderer::PushScale(c.scale);
    services.screen = c.screen;
    Store(u"XWinMain_Panel_X", c.storedX);
    Store(u"XWinMain_Panel_Y", 30);
    XStateKeeper* keeper = Keep({0, 0, 200, 100}, "position");
    root->Run();
    EXPECT_EQ(keeper->GetKeyPrefix(), u"XWinMain_Panel_");
    EXPECT_EQ(panel->GetRect().left, c.expected);
    EXPECT_EQ(panel->GetRect().top, 30);
    panel->Destroy();
  }
}

TEST_F(StateKeeperTest, StoredFlagsOfZeroAndOneApplyAndAnyOtherValueChangesNothing) {
  const struct {
    const char* what;
    const char16_t* key;
    int32_t stored;
    uint32_t before;  // the panel's visible and disabled flags
    uint32_t after;
  } cases[] = {
      {"visibility", u"XWinMain_Panel_visible", 0, XWin::kVisible, 0},
      {"visibility", u"XWinMain_Panel_visible", 1, 0, XWin::kVisible},
      {"visibility", u"XWinMain_Panel_visible", 5, XWin::kVisible, XWin::kVisible},
      {"visibility", u"XWinMain_Panel_visible", 5, 0, 0},
      {"availability", u"XWinMain_Panel_enable", 0, XWin::kVisible, XWin::kVisible | XWin::kDisabled},
      {"availability", u"XWinMain_Panel_enable", 1, XWin::kVisible | XWin::kDisabled, XWin::kVisible},
      {"availability", u"XWinMain_Panel_enable", 5, XWin::kVisible | XWin::kDisabled,
       XWin::kVisible | XWin::kDisabled},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.stored));
    Store(c.key, c.stored);
    Keep({0, 0, 10, 10}, c.what);
    panel->ModifyFlags(c.before, XWin::kVisible | XWin::kDisabled);
    root->Run();
    EXPECT_EQ(panel->GetFlags() & (XWin::kVisible | XWin::kDisabled), c.after);
    panel->Destroy();
  }
}

TEST_F(StateKeeperTest, SaveParametersAreWordsOfAnyCaseAndOnlyAddFlags) {
  XStateKeeper keeper(nullptr, kvString(u"Keeper"));
  keeper.InitValue("save_parameters", kv::variant::FromNarrow("Position ;  VISIBILITY, foo"));
  EXPECT_EQ(keeper.GetSaveFlags(), XStateKeeper::kPosition | XStateKeeper::kVisibility);
  keeper.InitValue("save_parameters", kv::variant::FromNarrow("\tavailability\r\n"));
  EXPECT_EQ(keeper.GetSaveFlags(), 7u);
  keeper.InitValue("save_parameters", kv::variant::FromNarrow(""));
  EXPECT_EQ(keeper.GetSaveFlags(), 7u);
  keeper.InitValue("save_parameters", kv::variant::FromNarrow("position"));
  EXPECT_EQ(keeper.GetSaveFlags(), 7u);
  // It writes bare keys at the end of this test; nothing reads them.
}

TEST_F(StateKeeperTest, AKeeperWithoutParentRestoresNothingAndRunsNoChildren) {
  std::vector<std::string> log;
  auto* keeper = new XStateKeeper(nullptr, kvString(u"Keeper"));
  new test::TestWin(keeper, u"Child", {0, 0, 5, 5}, &log);
  keeper->Run();
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(keeper->GetKeyPrefix().empty());
  EXPECT_EQ(keeper->GetMirroredRect(), (XRect{0, 0, 0, 0}));
  keeper->Destroy();
  EXPECT_EQ(Stored(u"X"), -999) << "nothing to keep, nothing written";
}

TEST_F(StateKeeperTest, AKeeperDestroyedBeforeItsFirstFrameWritesTheBareKeys) {
  Keep({100, 200, 300, 300}, "position visibility availability");
  panel->Destroy();
  EXPECT_EQ(Stored(u"X"), 0);
  EXPECT_EQ(Stored(u"Y"), 0);
  EXPECT_EQ(Stored(u"visible"), 1);
  EXPECT_EQ(Stored(u"enable"), 1);
  EXPECT_EQ(Stored(u"XWinMain_Panel_X"), -999);
}

TEST_F(StateKeeperTest, ItRestoresOnceAndWritesWhatItMirroredLastForTheNextRun) {
  Store(u"XWinMain_Panel_X", 300);
  Store(u"XWinMain_Panel_Y", 40);
  XStateKeeper* keeper = Keep({0, 0, 200, 100}, "position,visibility;availability");
  root->Run();
  EXPECT_EQ(panel->GetRect().left, 300);
  // Code moves, hides and disables the window later: the keeper restores no more, it follows.
  panel->MoveTo(123, 45);
  panel->ModifyFlags(XWin::kDisabled, XWin::kVisible);
  root->Run();
  EXPECT_EQ(panel->GetRect().left, 123);
  EXPECT_EQ(keeper->GetMirroredRect(), (XRect{123, 45, 323, 145}));
  panel->Destroy();

  EXPECT_EQ(Stored(u"XWinMain_Panel_X"), 123);
  EXPECT_EQ(Stored(u"XWinMain_Panel_Y"), 45);
  EXPECT_EQ(Stored(u"XWinMain_Panel_visible"), 0);
  EXPECT_EQ(Stored(u"XWinMain_Panel_enable"), 0);
  // The next run: the same screen, the window made where its file puts it.
  Keep({0, 0, 200, 100}, "position visibility availability");
  root->Run();
  EXPECT_EQ(panel->GetRect(), (XRect{123, 45, 323, 145}));
  EXPECT_EQ(panel->GetFlags() & (XWin::kVisible | XWin::kDisabled), XWin::kDisabled);
}

}  // namespace
