// The scene set-up commands: clones keep their data and the console command runs its text once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dsp/Commands/SceneSetUp.h"
#include "zorez/Console/kvConsole.h"

namespace {

TEST(SceneSetUp, TheConsoleCommandRunsItsTextOnceAndIsFinished) {
  std::vector<kv::kvString> heard;
  kv::kvConsole* console = kv::kvConsole::getInstance();
  // The handler keeps a reference to the local list, so it is unregistered below before that list
  // goes away. Word 1 is the token after the command's name, here "fog".
  console->RegisterCommand(u"scene_test_echo", u"", [&heard](const kv::kvConsoleArgs& args) {
    heard.push_back(args.Word(1));
    return true;
  });
  dspCmd_RunConsoleInAppThread command;
  command.m_sCommand = u"scene_test_echo fog";
  // The null dispatcher shows that this command needs no display, and true means that it is
  // finished after one run.
  EXPECT_TRUE(command.Process(nullptr));
  console->Unregister(u"scene_test_echo");
  EXPECT_EQ(heard, std::vector<kv::kvString>{u"fog"});

  // The clone is made after the run, so it also shows that running leaves the text in place.
  std::unique_ptr<dsp::CmdBase> copy(command.Clone());
  EXPECT_EQ(dynamic_cast<dspCmd_RunConsoleInAppThread&>(*copy).m_sCommand, u"scene_test_echo fog");
}

TEST(SceneSetUp, ClonesKeepTheSceneAndPrecachingData) {
  dsp::cmd::SceneInit scene;
  scene.m_wWidth = 64;
  scene.m_wHeight = 32;
  scene.m_bNightScene = true;
  scene.m_sLandscapePath = u"scenes/field";
  std::unique_ptr<dsp::CmdBase> sceneCopy(scene.Clone());
  // The cast to a reference throws if Clone returned another type, which fails the test before a
  // field is read.
  auto& s = dynamic_cast<dsp::cmd::SceneInit&>(*sceneCopy);
  EXPECT_EQ(s.m_wWidth, 64u);
  EXPECT_EQ(s.m_wHeight, 32u);
  EXPECT_TRUE(s.m_bNightScene);
  EXPECT_EQ(s.m_sLandscapePath, u"scenes/field");

  dsp::cmd::UnitPrecaching precaching;
  // Two names are used so that the comparison below covers the whole list and its order.
  precaching.m_units = {u"tank", u"rifleman"};
  std::unique_ptr<dsp::CmdBase> precachingCopy(precaching.Clone());
  EXPECT_EQ(dynamic_cast<dsp::cmd::UnitPrecaching&>(*precachingCopy).m_units, precaching.m_units);
}

}  // namespace

// The scene build itself is the dispatcher's step: tests/dsp/Units/MapEntitySceneStepsTest.cpp.
