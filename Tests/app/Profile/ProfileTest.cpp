// The user profile: defaults, stored values laid over them, saving and a second start, campaign
// paths, additional content ids, the console command and use from two threads.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "zorez/Console/kvConsole.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDataManager.h"
#include "tests/Support/LogCapture.h"
#include "app/Profile/Profile.h"
#include "app/Version/AppVersion.h"
#include "zorez/CommandLine/kvCommandLine.h"
#include "zorez/Resource/kvResourceManager.h"
#include "platform/System/Files.h"
#include "tests/Support/TempHome.h"

namespace {

namespace fs = std::filesystem;

// Hangs a new node under parent and returns it, so calls can be nested to build a path, or
// followed by SetAttribute.
kv::kvDMNode* Add(kv::kvDMNode* parent, const char16_t* name, Variant value = Variant()) {
  kv::kvDMNode* node = parent->AddChild(new kv::kvDMNode(name));
  node->setValue(value);
  return node;
}

class ProfileTest : public test::TempHomeTest {
 protected:
  void SetUp() override {
    // The base comes first because it prepares the temporary home that InHome refers to below.
    TempHomeTest::SetUp();
    m_data.Initialize();
    m_data.SetInstance(&m_data);
    // The settings file is written and read through this loader, so without it the tests would
    // fail for the wrong reason.
    ASSERT_NE(m_data.GetLoader(u"BIN"), nullptr);

    // The root's own name is not part of a path: lookups begin at its child, as in
    // settings/sound/channels.
    m_defaults = std::make_unique<kv::kvDMNode>(u"default_settings");
    kv::kvDMNode* settings = Add(m_defaults.get(), u"settings");
    Add(Add(settings, u"application"), u"content_id", Variant::fromWString(u""));
    kv::kvDMNode* sound = Add(settings, u"sound");
    Add(sound, u"channels", Variant::fromInt(64));
    Add(sound, u"volume", Variant::fromInt(80));
    kv::kvDMNode* keys = Add(settings, u"keys");
    // Two siblings share the name key and differ in their id, which is what the merge and the
    // [@id=1] paths have to go by.
    Add(keys, u"key", Variant::fromWString(u"a"))->SetAttribute(u"id", u"1");
    Add(keys, u"key", Variant::fromWString(u"b"))->SetAttribute(u"id", u"2");
    kv::kvDMNode* campaigns = Add(settings, u"campaigns");
    // An empty value means that no campaign is current.
    Add(campaigns, u"current", Variant::fromWString(u""));
    Add(Add(campaigns, u"c1"), u"medals", Variant::fromInt(3));
    m_file = kv::kvString::FromUtf8(InHome("settings"));
  }
  void TearDown() override {
    // The published pointer is cleared while m_data still exists.
    m_data.SetInstance(nullptr);
    TempHomeTest::TearDown();
  }

  int32_t Int(const app::Profile& profile, const char16_t* path) const {
    // None of the defaults is -1, so this result means that the path was not found.
    return profile.GetValue(path, Variant::fromInt(-1)).toInt();
  }
  kv::kvString Text(const app::Profile& profile, const char16_t* path) const {
    return profile.GetValue(path, Variant::fromWString(u"<none>")).toWString();
  }

  kv::kvDataManager m_data;
  std::unique_ptr<kv::kvDMNode> m_defaults;
  kv::kvString m_file;
};

TEST_F(ProfileTest, AFirstRunReadsTheDefaultsAndASavedProfileIsWhatTheNextStartReads) {
  {
    app::Profile first;
    ASSERT_TRUE(first.BuildTrees(m_defaults.get(), m_file));
    EXPECT_EQ(Int(first, u"settings/sound/channels"), 64);
    EXPECT_EQ(Int(first, u"settings/sound/missing"), -1) << "the caller's default";
    EXPECT_TRUE(first.SetValue(u"settings/sound/channels", Variant::fromInt(100)));
    // SetValue changes nodes that exist and refuses other paths, so a mistyped path cannot add
    // entries to the saved file.
    EXPECT_FALSE(first.SetValue(u"settings/sound/missing", Variant::fromInt(1)));
    EXPECT_EQ(first.GetWorkingTree()->GetNode(u"settings/sound/missing"), nullptr) << "nothing created";
    ASSERT_TRUE(first.SaveCurrentProfile());
  }
  ASSERT_TRUE(platform::FileExists(m_file.ToUtf8()));
  app::Profile second;
  ASSERT_TRUE(second.BuildTrees(m_defaults.get(), m_file));
  // 100 comes from the file, while volume was never changed and is 80 either way.
  EXPECT_EQ(Int(second, u"settings/sound/channels"), 100);
  EXPECT_EQ(Int(second, u"settings/sound/volume"), 80);
  // The reset changes the tree in memory and leaves the file alone, which is why the reload after
  // it brings 100 back.
  ASSERT_TRUE(second.ResetToDefault());
  EXPECT_EQ(Int(second, u"settings/sound/channels"), 64);
  ASSERT_TRUE(second.Reload());
  EXPECT_EQ(Int(second, u"settings/sound/channels"), 100);
}

TEST_F(ProfileTest, StoredNodesReplaceTheSiblingWithTheSameIdAndKeepTheirOwnNodes) {
  // A settings file holding only what the user changed, written by the binary node loader.
  auto stored = std::make_unique<kv::kvDMNode>(u"settings");
  // The two attributes on the root tell Save which loader the tree belongs to and which file to
  // write.
  stored->SetAttribute(u"loader", u"BIN");
  stored->SetAttribute(u"loader_data", m_file.c_str());
  kv::kvDMNode* settings = Add(stored.get(), u"settings");
  kv::kvDMNode* keys = Add(settings, u"keys");
  // Matching by name alone would hit the first key, id 1, and turn a into z. Matching by id
  // changes b to z and leaves a as it was.
  Add(keys, u"key", Variant::fromWString(u"z"))->SetAttribute(u"id", u"2");
  // The defaults have no game node, so this branch can reach the profile only by being added from
  // the file.
  Add(Add(settings, u"game"), u"difficulty", Variant::fromInt(2));
  ASSERT_TRUE(m_data.GetLoader(u"BIN")->Save(*stored));

  app::Profile profile;
  ASSERT_TRUE(profile.BuildTrees(m_defaults.get(), m_file));
  EXPECT_EQ(Text(profile, u"settings/keys/key[@id=1]"), u"a");
  EXPECT_EQ(Text(profile, u"settings/keys/key[@id=2]"), u"z");
  EXPECT_EQ(Int(profile, u"settings/game/difficulty"), 2);
  EXPECT_EQ(Int(profile, u"settings/sound/channels"), 64);
}

TEST_F(ProfileTest, ADamagedSettingsFileIsKeptBesideAndTheDefaultsStandIn) {
  const std::string damaged = "COMPRESSEDSTREAM and then nothing a reader takes";
  ASSERT_TRUE(platform::WriteFileAtomically(m_file.ToUtf8(), damaged));
  // Capturing has to begin before BuildTrees, which writes the line checked below.
  test::LogCapture log;
  app::Profile profile;
  ASSERT_TRUE(profile.BuildTrees(m_defaults.get(), m_file));
  EXPECT_EQ(Int(profile, u"settings/sound/channels"), 64);
  // The file was moved aside rather than copied, so the next save finds its place free.
  EXPECT_FALSE(platform::FileExists(m_file.ToUtf8()));
  EXPECT_EQ(platform::ReadWholeFile(m_file.ToUtf8() + ".damaged").value_or(""), damaged);
  EXPECT_NE(log.Text().find(u"app::Profile::BuildTrees: cannot read '" + m_file + u"'; it is kept as '" + m_file +
                            u".damaged'"),
            std::u16string::npos)
      << kv::kvString(log.Text()).ToUtf8();
  // Saving the defaults writes a new file and leaves the damaged one alone.
  ASSERT_TRUE(profile.SaveCurrentProfile());
  EXPECT_TRUE(platform::FileExists(m_file.ToUtf8()));
  EXPECT_EQ(platform::ReadWholeFile(m_file.ToUtf8() + ".damaged").value_or(""), damaged);
}

// Every damaged start keeps its file under a name of its own: a second truncated file does not
// replace the first copy (the older progress), and the log names where each went.
TEST_F(ProfileTest, EachDamagedStartKeepsItsFileUnderANameOfItsOwn) {
  const std::string file = m_file.ToUtf8();
  const std::string contents[] = {"COMPRESSEDSTREAM first truncated", "COMPRESSEDSTREAM second truncated",
                                  "COMPRESSEDSTREAM third truncated"};
  // The first copy has no number and the second is number 2, so the name .damaged.1 does not
  // occur.
  const std::string kept[] = {file + ".damaged", file + ".damaged.2", file + ".damaged.3"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(platform::WriteFileAtomically(file, contents[i]));
    test::LogCapture log;
    app::Profile profile;
    ASSERT_TRUE(profile.BuildTrees(m_defaults.get(), m_file));
    EXPECT_EQ(Int(profile, u"settings/sound/channels"), 64);
    EXPECT_NE(log.Text().find(kv::kvString::FromUtf8("'; it is kept as '" + kept[i] + "'")), std::u16string::npos)
        << kv::kvString(log.Text()).ToUtf8();
    // Checks the earlier copies again as well: in the last round all three must still hold their
    // own text.
    for (int j = 0; j <= i; ++j) EXPECT_EQ(platform::ReadWholeFile(kept[j]).value_or(""), contents[j]) << kept[j];
  }
  // With every name taken no copy is given up: the damaged file stays where it is, said so.
  for (int32_t n = 4; n <= platform::kMaxDamagedCopies; ++n)
    ASSERT_TRUE(platform::WriteFileAtomically(file + ".damaged." + std::to_string(n), "x"));
  // An empty name says that no free one is left, so the caller must not use it as a target.
  EXPECT_EQ(platform::DamagedCopyName(file), "");
  ASSERT_TRUE(platform::WriteFileAtomically(file, "COMPRESSEDSTREAM fourth"));
  test::LogCapture log;
  app::Profile profile;
  ASSERT_TRUE(profile.BuildTrees(m_defaults.get(), m_file));
  EXPECT_NE(log.Text().find(u"100 damaged copies are kept already"), std::u16string::npos) << kv::kvString(log.Text()).ToUtf8();
  EXPECT_EQ(platform::ReadWholeFile(kept[0]).value_or(""), contents[0]) << "the oldest copy is kept";
}

// "profile reload" after a save rebuilds from what was saved, not from the file as it was read
// at start-up: a save after the reload then keeps the progress made since.
TEST_F(ProfileTest, AReloadAfterASaveKeepsWhatWasSavedAndTheNextSaveWritesItAgain) {
  {
    app::Profile profile;
    ASSERT_TRUE(profile.BuildTrees(m_defaults.get(), m_file));
    ASSERT_TRUE(profile.SetValue(u"settings/campaigns/c1/medals", Variant::fromInt(5)));
    ASSERT_TRUE(profile.SaveCurrentProfile());
    // Saves a second value so that the possible sources differ: 3 is the default, 5 the first save
    // and 9 the last one.
    ASSERT_TRUE(profile.SetValue(u"settings/campaigns/c1/medals", Variant::fromInt(9)));
    ASSERT_TRUE(profile.SaveCurrentProfile());
    ASSERT_TRUE(profile.SetValue(u"settings/sound/volume", Variant::fromInt(10)));  // not saved
    ASSERT_TRUE(profile.Reload());
    EXPECT_EQ(Int(profile, u"settings/campaigns/c1/medals"), 9) << "the last save";
    EXPECT_EQ(Int(profile, u"settings/sound/volume"), 80) << "what was not saved is gone, as a reload says";
    // Writes the tree as the reload left it. Had the reload gone back to older data, this save
    // would put 3 or 5 over the 9, and the next start would show it.
    ASSERT_TRUE(profile.SaveCurrentProfile());
  }
  app::Profile next;
  ASSERT_TRUE(next.BuildTrees(m_defaults.get(), m_file));
  EXPECT_EQ(Int(next, u"settings/campaigns/c1/medals"), 9);
}

// A campaign branch reset takes the defaults again (children, value and attributes) under the
// profile's lock while the logic thread writes the tree; without defaults for the path nothing
// changes.
TEST_F(ProfileTest, ABranchResetTakesTheDefaultsUnderTheLockAndNeedsDefaultsForThePath) {
  app::Profile profile;
  ASSERT_TRUE(profile.BuildTrees(m_defaults.get(), m_file));
  ASSERT_TRUE(profile.SetValue(u"settings/campaigns/c1/medals", Variant::fromInt(7)));
  // The tree is edited directly here before the logic thread starts, and again further down after
  // it was joined. In between, both threads go through the profile's own methods.
  profile.GetWorkingTree()->GetNode(u"settings/campaigns/c1")->AddChild(new kv::kvDMNode(u"progress"));
  EXPECT_TRUE(profile.HasNode(u"settings/campaigns/c1/progress"));
  std::atomic<bool> done{false};
  std::thread logic([&] {
    while (!done) profile.SetValue(u"settings/sound/volume", Variant::fromInt(81));
  });
  // Many rounds make it likely that resets and writes overlap. The writer stays in another branch,
  // so the medals checked below depend on the resets alone.
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(profile.ResetBranch(u"settings/campaigns/c1"));
  done = true;
  logic.join();
  EXPECT_EQ(Int(profile, u"settings/campaigns/c1/medals"), 3);
  // The added child is gone, so a reset replaces the whole branch instead of laying the defaults
  // over it.
  EXPECT_FALSE(profile.HasNode(u"settings/campaigns/c1/progress"));
  profile.GetWorkingTree()->GetNode(u"settings/campaigns")->AddChild(new kv::kvDMNode(u"own"));
  EXPECT_FALSE(profile.ResetBranch(u"settings/campaigns/own")) << "no defaults for it";
  EXPECT_TRUE(profile.HasNode(u"settings/campaigns/own"));
  // This path is in neither tree, whereas the one above existed in the working tree but had no
  // defaults.
  EXPECT_FALSE(profile.ResetBranch(u"settings/campaigns/none"));
}

TEST_F(ProfileTest, CampaignPathsNameTheCurrentCampaignOnlyWhenThereIsOne) {
  app::Profile profile;
  ASSERT_TRUE(profile.BuildTrees(m_defaults.get(), m_file));
  // With current empty the placeholder leads nowhere, so the caller's default comes back.
  EXPECT_EQ(Int(profile, u"$CURRENT_CAMPAIGN/medals"), -1);
  ASSERT_TRUE(profile.SetValue(u"settings/campaigns/current", Variant::fromWString(u"c1")));
  // The placeholder now stands for settings/campaigns/c1, so the path ends at the medals node with
  // its default of 3.
  EXPECT_EQ(Int(profile, u"$CURRENT_CAMPAIGN/medals"), 3);
  EXPECT_TRUE(profile.SetValue(u"$CURRENT_CAMPAIGN/medals", Variant::fromInt(4)));
  // Read back through the full path, to show that the write reached the campaign's own node.
  EXPECT_EQ(Int(profile, u"settings/campaigns/c1/medals"), 4);
  // Other names after the dollar sign are not resolved, even while a campaign is current.
  EXPECT_EQ(Int(profile, u"$OTHER/medals"), -1);
}

TEST_F(ProfileTest, AdditionalContentIdsAreTheDigitsOfEachFileName) {
  fs::create_directories(InHome("data"));
  fs::create_directories(InHome("game"));
  std::ofstream(InHome("data/pack17.dlc")) << "";
  std::ofstream(InHome("game/extra21.dlc")) << "";
  kv::kvResourceManager resources;
  ASSERT_TRUE(resources.CreateProviders());
  ASSERT_TRUE(resources.AddMount(u"data", u"file", kv::kvString::FromUtf8(InHome("data"))));
  ASSERT_TRUE(resources.AddMount(u"game", u"file", kv::kvString::FromUtf8(InHome("game"))));
  // ReadContentIds is given no resource manager, so the one holding these mounts has to be
  // published first.
  resources.SetInstance(&resources);
  app::Profile profile;
  kv::kvString ids;
  test::LogCapture log;
  EXPECT_TRUE(profile.ReadContentIds(ids));
  // pack17.dlc gives 17 and extra21.dlc gives 21, joined by a dot although they come from
  // different mounts.
  EXPECT_EQ(ids, u"17.21");
  EXPECT_EQ(log.Lines(), (std::vector<std::u16string>{u"Loading addition content (DLC: 17)",
                                                       u"Loading addition content (DLC: 21)"}));

  // The digits of this name are just 7, which is refused where 17 and 21 were accepted. One such
  // file makes the whole call fail.
  std::ofstream(InHome("data/pack7.dlc")) << "";
  log.Clear();
  EXPECT_FALSE(profile.ReadContentIds(ids));
  // Just the last line is compared, since files accepted before the bad one may have been logged
  // as well.
  EXPECT_EQ(log.Lines().back(), u"ERROR: Invalid DLC id: pack7.dlc");
  // Withdrawn before the local manager is destroyed, so that no dangling pointer stays published.
  resources.SetInstance(nullptr);
}

TEST_F(ProfileTest, TheApplicationVersionTextEndsWithTheRegisteredProfilesContentIds) {
  // The expected text takes the build from the command line object, so the test does not depend on
  // a particular build.
  const kv::kvString plain = kv::kvString(u"1.02:") + kv::kvCommandLine::Instance().GetBuild();
  app::Profile profile;
  ASSERT_TRUE(profile.BuildTrees(m_defaults.get(), m_file));
  // GetAppVersionString takes no argument and finds the profile through this registration.
  // BuildTrees alone would not make the ids appear.
  profile.SetInstance(&profile);
  EXPECT_EQ(GetAppVersionString(), plain) << "no additional content";
  ASSERT_TRUE(profile.SetValue(u"settings/application/content_id", Variant::fromWString(u"12.34")));
  // The ids are added after a further colon. With the empty default above, the colon is left out
  // too.
  EXPECT_EQ(GetAppVersionString(), plain + u":12.34");
  profile.SetInstance(nullptr);
  EXPECT_EQ(GetAppVersionString(), plain) << "no profile";
}

TEST_F(ProfileTest, WithoutTheSwitchCheatsTheConsoleCommandDoesNothingAndSaysWhy) {
  app::Profile profile;
  ASSERT_TRUE(profile.BuildTrees(m_defaults.get(), m_file));
  // Captures the console channel, where the refusal is written.
  test::LogCapture console(kv::kLogChannelConsole);
  // The command's own name is the first argument. The path and value are valid, so the missing
  // switch is the reason for the refusal.
  EXPECT_FALSE(profile.Execute(kv::kvConsoleArgs({u"profile", u"set", u"settings/sound/channels", u"7"})));
  EXPECT_EQ(Int(profile, u"settings/sound/channels"), 64);
  EXPECT_EQ(console.Lines(), std::vector<std::u16string>{
                                 u"Error: Parameters format not correct: 'profile' needs the switch -cheats=1"});
}

TEST_F(ProfileTest, TheMainAndTheLogicThreadUseTheProfileWhileItIsRebuilt) {
  app::Profile profile;
  ASSERT_TRUE(profile.BuildTrees(m_defaults.get(), m_file));
  std::atomic<bool> done{false};
  std::atomic<int> wrong{0};
  std::thread logic([&] {
    while (!done) {
      const int32_t channels = Int(profile, u"settings/sound/channels");
      // A read finds either the default 64 or, when the node is not there at that moment, the
      // fallback -1. Another number would mean that a half-built tree was read.
      if (channels != 64 && channels != -1) ++wrong;
      profile.SetValue(u"settings/sound/volume", Variant::fromInt(81));
    }
  });
  // Nothing was saved, so each reload builds the defaults anew and channels should stay 64 while
  // the other thread keeps writing volume.
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(profile.Reload());
  done = true;
  logic.join();
  // Read after the join, when the count can no longer change.
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
