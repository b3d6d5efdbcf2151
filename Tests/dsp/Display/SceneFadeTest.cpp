// The scene fades on the movie screen's black overlay, read frame by frame on the engine timer,
// and the post-processing switch on the engine's post-process object.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/FadeCommands.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/MOBEntity.h"
#include "engine/Core/Timer.h"
#include "engine/Facade/corvidEng.h"
#include "tests/dsp/Display/SceneSkipFakes.h"

namespace {

class SceneFade : public test::SceneFrames {
 protected:
  void TearDown() override {
    dispatcher.DestroyEntities();
    SceneFrames::TearDown();
  }
  // One frame: the engine timer moves a quarter second, then the commands run.
  void Frame() {
    crv::getEngineTimer()->update();
    dispatcher.Update();
  }
  // The overlay as seen at each whole and half second from 0 to `seconds` (the commands run once
  // at 0 before the clock moves), and the frame in which the last command ended (-1: none did).
  std::vector<int32_t> Watch(float seconds, int& endFrame) {
    std::vector<int32_t> seen;
    dispatcher.Update();
    seen.push_back(screen.Seen());
    endFrame = -1;
    for (int frame = 1; frame <= static_cast<int>(seconds * 4.0f); ++frame) {
      Frame();
      if (endFrame < 0 && dispatcher.IsEmpty()) endFrame = frame;
      if (frame % 2 == 0) seen.push_back(screen.Seen());
    }
    return seen;
  }
  template <class Fade>
  static Fade* Make(float delay, float fadeTime) {
    auto* fade = new Fade();
    fade->SetDelay(delay);
    fade->m_fadeTime = fadeTime;
    return fade;
  }

  test::RecordingMovieScreen screen;
  dsp::CmdDispatcher dispatcher;
};

TEST_F(SceneFade, FadeInShowsTheOverlayClearAfterItsDelayHalfwayAtHalfTimeOpaqueAtTheEnd) {
  Queue(Make<dsp::cmd::FadeInCmdScript>(1.0f, 2.0f));
  int endFrame = 0;
  const std::vector<int32_t> seen = Watch(4.0f, endFrame);
  // Every half second from 0: hidden until 1 s, then 0, 63, 127, 191, 255 and black stays.
  EXPECT_EQ(seen, (std::vector<int32_t>{-1, -1, 0, 63, 127, 191, 255, 255, 255}));
  EXPECT_EQ(endFrame, 13) << "the first frame after the fade is complete";
}

TEST_F(SceneFade, FadeZeroOneTwoOneIsBlackAfterASecondHeldTwoAndClearAfterFour) {
  // "Fade"(0, 1, 2, 1): the fade-in now over 1 s, the fade-out after 1 + 2 s over 1 s.
  Queue(Make<dsp::cmd::FadeInCmdScript>(0.0f, 1.0f));
  Queue(Make<dsp::cmd::FadeOutCmdScript>(3.0f, 1.0f));
  int endFrame = 0;
  const std::vector<int32_t> seen = Watch(5.0f, endFrame);
  EXPECT_EQ(seen, (std::vector<int32_t>{0, 127, 255, 255, 255, 255, 255, 127, -1, -1, -1}));
  EXPECT_EQ(endFrame, 16) << "the fade-out ends in the frame that clears the screen";
  EXPECT_EQ(screen.colour, 0u);
}

TEST_F(SceneFade, AFadeOfNoTimeIsDoneInItsFirstStepEitherWay) {
  Queue(Make<dsp::cmd::FadeInCmdBasic>(0.0f, 0.0f));
  dispatcher.Update();
  EXPECT_TRUE(dispatcher.IsEmpty());
  EXPECT_EQ(screen.Seen(), 255) << "black at once, no division by the fade time";
  Queue(Make<dsp::cmd::FadeOutCmdBasic>(0.0f, 0.0f));
  dispatcher.Update();
  EXPECT_TRUE(dispatcher.IsEmpty());
  EXPECT_EQ(screen.Seen(), -1) << "hidden at once";
  EXPECT_EQ(screen.colour, 0u);
}

TEST_F(SceneFade, WithoutAMovieScreenAFadeIsDoneAtOnceAndDuringASkipAScriptFadeTooButABasicOneNot) {
  {
    test::RecordingMovieScreen other;  // published over the fixture's screen
  }
  ASSERT_EQ(app::MovieScreen::Current(), nullptr);
  Queue(Make<dsp::cmd::FadeInCmdScript>(0.0f, 2.0f));
  Queue(Make<dsp::cmd::FadeOutCmdBasic>(0.0f, 2.0f));
  dispatcher.Update();
  EXPECT_TRUE(dispatcher.IsEmpty());

  test::RecordingMovieScreen skipped;
  dispatcher.GetMOBEntity()->m_isSkipedMovie = true;
  Queue(Make<dsp::cmd::FadeOutCmdScript>(0.0f, 2.0f));
  Queue(Make<dsp::cmd::FadeInCmdScript>(0.0f, 2.0f));
  dispatcher.Update();
  EXPECT_TRUE(dispatcher.IsEmpty()) << "the skip's own fades decide the picture";
  EXPECT_FALSE(skipped.black);
  EXPECT_EQ(skipped.colour, 0x12345678u);
  Queue(Make<dsp::cmd::FadeInCmdBasic>(0.0f, 2.0f));
  dispatcher.Update();
  EXPECT_FALSE(dispatcher.IsEmpty()) << "the skip's fade runs";
  EXPECT_EQ(skipped.Seen(), 0);
}

TEST_F(SceneFade, AFadeSavedHalfwayLoadsAndEndsInTheFrameItWouldHaveEnded) {
  Queue(Make<dsp::cmd::FadeInCmdScript>(0.0f, 2.0f));
  dispatcher.Update();
  for (int frame = 0; frame < 4; ++frame) Frame();
  ASSERT_EQ(screen.Seen(), 127);
  dsp::CmdDispatcher loaded;
  ASSERT_TRUE(test::SaveAndLoad(dispatcher, loaded));
  dispatcher.DestroyEntities();
  std::vector<int32_t> seen;
  int endFrame = -1;
  for (int frame = 1; frame <= 6 && endFrame < 0; ++frame) {
    crv::getEngineTimer()->update();
    loaded.Update();
    seen.push_back(screen.Seen());
    if (loaded.IsEmpty()) endFrame = frame;
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{159, 191, 223, 255, 255}));
  EXPECT_EQ(endFrame, 5);
}

// Records what the facade hands the post-process object.
class RecordingPostProcess : public corvidEngPostProcess {
 public:
  explicit RecordingPostProcess(std::vector<std::u16string>* loaded) : m_loaded(loaded) {}
  void update(float) override {}
  void loadEffect(const char16_t* file) override { m_loaded->push_back(file); }

 private:
  std::vector<std::u16string>* m_loaded;
};

TEST_F(SceneFade, PostProcessSwitchesTheParameterAndLoadsANamedEffectOnly) {
  std::vector<std::u16string> loaded;
  auto* post = new RecordingPostProcess(&loaded);
  corvidEngSetPostProcess(post);
  struct Row {
    bool on;
    const char16_t* name;
    int32_t parameter;
    std::vector<std::u16string> loaded;
  };
  const Row rows[] = {
      {true, u"bloom.fx", 1, {u"Data\\Shaders\\PostProcess\\bloom.fx"}},
      {false, u"", 0, {}},
      {true, u"", 1, {}},  // on with the effect already loaded
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.parameter);
    loaded.clear();
    post->parameter = row.on ? 0 : 1;
    auto* command = new dsp::cmd::PostProcess();
    command->isOn = row.on;
    command->shaderName = row.name;
    Queue(command);
    dispatcher.Update();
    EXPECT_TRUE(dispatcher.IsEmpty());
    EXPECT_EQ(post->parameter, row.parameter);
    EXPECT_EQ(loaded, row.loaded);
  }
}

}  // namespace
