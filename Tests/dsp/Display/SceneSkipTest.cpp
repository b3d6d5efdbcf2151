// Skipping a scripted scene through the dispatcher, frame by frame on the engine timer, with a
// small stand-in of the game server that runs the battle forward in its chunks of 1.9 s (each
// released once engine game time has reached the previous chunk's end) and queues the scene's
// end once the battle has passed its stop. What each row asks of the interface, the movie
// screen, the server, the sound and the renderer is recorded and compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "app/Hooks/AppTime.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/FadeCommands.h"
#include "dsp/Commands/SceneCommands.h"
#include "dsp/Commands/SceneSkipCommands.h"
#include "dsp/Commands/StopMOBCmd.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/MOBEntity.h"
#include "engine/Core/Timer.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Renderer/Renderer.h"
#include "engine/StandIn/HeadlessRenderer.h"
#include "tests/dsp/Display/SceneSkipFakes.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

constexpr int32_t kStopMs = 10000;
constexpr int32_t kBattleStartMs = 500;

// The game server's fast-forward as the lock-step server runs it, on the engine's game time.
struct FastForwardServer {
  void Tick(test::RecordingSkipLink& link) {
    const double clock = GetTimeSeconds(false);
    for (; taken < link.targets.size(); ++taken) remaining = std::max(0, link.targets[taken] - battle);
    if (deadline != 0.0 && std::floor(clock * 1000.0) < std::floor(deadline * 1000.0 + 1e-6)) return;
    if (remaining > 0) {
      const int32_t step = std::min(remaining, 1900);
      remaining -= step;
      deadline = deadline != 0.0 ? deadline + step * 0.001 : clock + step * 0.001;
      battle += step;
      dsp::CmdQueue::getInstance()->PushLocked(new dsp::cmd::MOBSkipGraphic(true, static_cast<float>(deadline)));
      ++steps;
    } else {
      deadline = 0.0;
    }
    dsp::CmdQueue::getInstance()->SetBattleTime(battle);
    // The script's check of the scene's stop.
    if (!endQueued && battle > kStopMs) {
      endQueued = true;
      dsp::CmdQueue::getInstance()->PushLocked(new dsp::cmd::MOBSkipMovieEnd());
    }
  }
  int32_t battle = kBattleStartMs;
  int32_t remaining = 0;
  double deadline = 0.0;
  size_t taken = 0;
  bool endQueued = false;
  int steps = 0;
};

// What a run showed.
struct Seen {
  std::vector<uint32_t> requests;
  std::vector<int32_t> targets;
  bool everBlack = false;        // the overlay was opaque in some frame
  int32_t overlayAtEnd = 0;      // its alpha at the end, -1 hidden
  bool everSkipOverlay = false;
  bool skipOverlayAtEnd = false;
  float masterLowest = 1.0f;
  float masterAtEnd = 0.0f;
  bool renderEverOff = false;
  bool renderAtEnd = false;
  bool sceneRunningAtEnd = false;
  bool skippedAtEnd = false;
  int32_t battleAtEnd = 0;
  int fastForwardSteps = 0;
  int realTimeFrames = 0;        // frames the engine timer stepped on real time again
  float firstRequestAt = -1.0f;  // game time of the first pause request after the scene's own
  // The overlay's alphas between opaque and clear, frame by frame, once it had been black, and
  // the game time of the first and the last of them; the game time the screen went.
  std::vector<int32_t> fadingBack;
  float fadeBackFrom = -1.0f, fadeBackTo = -1.0f;
  float screenGoneAt = -1.0f;
};

class SceneSkip : public test::SceneFrames {
 protected:
  void SetUp() override {
    SceneFrames::SetUp();
    app::PauseRequests::SetOverlay(&overlay);
    m_previousLink = dsp::cmd::GetSceneSkipLink();
    dsp::cmd::SetSceneSkipLink(&link);
    sound = new test::CategorySound();
    kv::SubsystemRegistry::RegisterSubsystem(sound);
    sound->SetState(kv::Subsystem::State::Active);
    dsp::CmdQueue::getInstance()->SetBattleTime(kBattleStartMs);
  }
  void TearDown() override {
    dsp::CmdQueue::getInstance()->SetBattleTime(-1);
    kv::SubsystemRegistry::ShutdownSubsystem(sound);
    dsp::cmd::SetSceneSkipLink(m_previousLink);
    app::PauseRequests::SetOverlay(nullptr);
    dispatcher.DestroyEntities();
    SceneFrames::TearDown();
  }
  static bool Rendering() {
    auto* renderer = dynamic_cast<crv::HeadlessRenderer*>(crv::Renderer::instance());
    return renderer == nullptr || renderer->sceneRenderEnabled();
  }
  // A scene of `length` seconds (a step that long and its stop), begun at game time 0.
  void BeginScene(bool inPause, float length) {
    auto* begin = new dsp::cmd::MOBBegin();
    begin->m_isPause = inPause;
    Queue(begin);
    auto* step = new dsp::cmd::MOBGamePause();
    step->SetDelay(length);
    step->SetAppTime(inPause);
    Queue(step);
    auto* stop = new dsp::cmd::StopMOBCmd(length, kStopMs);
    stop->SetAppTime(inPause);
    Queue(stop);
    current->Update();
    sceneRequests = overlay.requests.size();
  }
  // Frames for `seconds` of game time at four frames a second (a fast-forwarded frame counts one
  // second); `each` runs before each frame with the game time.
  Seen Run(float seconds, const std::function<void(float)>& each = {}) {
    Seen seen;
    for (int frame = 0; frame < 400 && GetTimeSeconds(false) < seconds; ++frame) {
      if (each) each(GetTimeSeconds(false));
      crv::getEngineTimer()->update();
      if (crv::getEngineTimer()->getFrameTime() < 0.1f && !corvidEngIsTimerPaused()) {
        // Back on real time: the next frames are the test's quarter seconds again.
        ++seen.realTimeFrames;
        corvidEngSetTimeMode(4, 1.0f);
      }
      current->Update();
      server.Tick(link);
      if (seen.firstRequestAt < 0.0f && overlay.requests.size() > sceneRequests)
        seen.firstRequestAt = GetTimeSeconds(false);
      const int32_t alpha = app::MovieScreen::Current() == &screen ? screen.Seen() : -1;
      if (seen.everBlack && alpha > 0 && alpha < 255) {
        seen.fadingBack.push_back(alpha);
        if (seen.fadeBackFrom < 0.0f) seen.fadeBackFrom = GetTimeSeconds(false);
        seen.fadeBackTo = GetTimeSeconds(false);
      }
      if (seen.screenGoneAt < 0.0f && app::MovieScreen::Current() != &screen) seen.screenGoneAt = GetTimeSeconds(false);
      seen.everBlack = seen.everBlack || alpha == 255;
      seen.everSkipOverlay = seen.everSkipOverlay || screen.skipOverlay;
      seen.masterLowest = std::min(seen.masterLowest, sound->volumes[u"master"]);
      seen.renderEverOff = seen.renderEverOff || !Rendering();
    }
    const dsp::MOBEntity& scene = *current->GetMOBEntity();
    seen.requests = overlay.requests;
    seen.targets = link.targets;
    seen.overlayAtEnd = screen.Seen();
    seen.skipOverlayAtEnd = screen.skipOverlay;
    seen.masterAtEnd = sound->volumes[u"master"];
    seen.renderAtEnd = Rendering();
    seen.sceneRunningAtEnd = scene.m_bSceneRunning;
    seen.skippedAtEnd = scene.m_isSkipedMovie;
    seen.battleAtEnd = server.battle;
    seen.fastForwardSteps = server.steps;
    return seen;
  }

  test::SwitchPauseOverlay overlay;
  test::RecordingSkipLink link;
  test::RecordingMovieScreen screen;
  test::CategorySound* sound = nullptr;
  FastForwardServer server;
  dsp::CmdDispatcher dispatcher;
  dsp::CmdDispatcher* current = &dispatcher;  // the one the frames run
  size_t sceneRequests = 0;

 private:
  dsp::cmd::SceneSkipLink* m_previousLink = nullptr;
};

TEST_F(SceneSkip, TenSecondsLeftFadeBlackMuteRunTheBattleToTheStopAndComeBackBehindAFade) {
  // The scene's border ends with the scene and takes the movie screen with it.
  screen.withdrawOnPop = true;
  BeginScene(false, 10.0f);
  auto* border = new dsp::cmd::GUI_HideMovieBorder();
  border->SetDelay(10.0f);
  Queue(border);
  current->Update();
  Queue(new dsp::cmd::MOBSkipMovieBegin());
  // The fade to black: two seconds, the scene still drawn and heard.
  Seen fading = Run(2.0f);
  EXPECT_EQ(fading.requests, (std::vector<uint32_t>{7})) << "the game runs through the scene's pauses";
  EXPECT_TRUE(fading.targets.empty());
  EXPECT_FALSE(fading.renderEverOff);
  EXPECT_EQ(fading.masterLowest, 0.8f);
  EXPECT_TRUE(fading.skippedAtEnd);
  Seen seen = Run(40.0f);
  EXPECT_EQ(seen.requests, (std::vector<uint32_t>{7, 8}));
  EXPECT_EQ(seen.targets, (std::vector<int32_t>{kStopMs + 2000}));
  EXPECT_EQ(seen.battleAtEnd, kStopMs + 2000) << "the battle ran to two seconds past the stop";
  EXPECT_EQ(seen.fastForwardSteps, 7) << "11.5 s in chunks of 1.9 s";
  EXPECT_TRUE(seen.everBlack);
  EXPECT_TRUE(seen.everSkipOverlay);
  EXPECT_TRUE(seen.renderEverOff);
  EXPECT_EQ(seen.masterLowest, 0.0f);
  // Back: drawn, heard at the volume before, the black faded away, the scene closed.
  EXPECT_TRUE(seen.renderAtEnd);
  EXPECT_EQ(seen.masterAtEnd, 0.8f);
  EXPECT_EQ(seen.overlayAtEnd, -1);
  // The black faded away over two seconds on the movie screen (four frames a second: the
  // alphas fall frame by frame), and the border took the screen only after that; before, the
  // border's end took it first and the picture jumped from black to lit in one frame.
  EXPECT_GE(seen.fadingBack.size(), 6u) << "frames between black and clear";
  EXPECT_TRUE(std::is_sorted(seen.fadingBack.rbegin(), seen.fadingBack.rend())) << "the black only lightens";
  EXPECT_GE(seen.fadeBackTo - seen.fadeBackFrom, 1.4f);
  EXPECT_EQ(screen.pops, 1);
  EXPECT_GE(seen.screenGoneAt, seen.fadeBackTo) << "the screen went after the fade";
  EXPECT_FALSE(seen.skipOverlayAtEnd);
  EXPECT_FALSE(seen.sceneRunningAtEnd);
  EXPECT_FALSE(seen.skippedAtEnd);
  EXPECT_TRUE(dispatcher.GetMOBEntity()->GetCommands().empty());
  EXPECT_EQ(seen.realTimeFrames, 0) << "the engine timer steps as before the skip, not on real time";
  EXPECT_EQ(crv::getEngineTimer()->getFixedFrameRate(), 4) << "the test's four frames a second";
  EXPECT_TRUE(dispatcher.IsEmpty());
}

// The rows where no fast-forward happens, or where the skip waits first.
struct Row {
  const char* name;
  bool inPause;
  float length;
  bool maySkip;
  std::vector<uint32_t> requests;  // after the scene's own
  std::vector<int32_t> targets;
  bool black;
  bool muted;
  bool renderOff;
};

TEST_F(SceneSkip, EachKindOfSkipAsksWhatItShould) {
  const Row rows[] = {
      // The stop closes the scene after 1 s; the dip's fades run on to a clear picture.
      {"one second left: a dip to black and back", false, 1.0f, true, {}, {}, true, false, false},
      {"a scene in pause: finalised at once", true, 10.0f, true, {6, 8}, {}, false, false, false},
      {"a client that may not skip: the scene plays on", false, 10.0f, false, {}, {}, false, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TearDown();
    SetUp();
    overlay.requests.clear();
    screen.black = false;
    screen.skipOverlay = false;
    link.maySkip = row.maySkip;
    BeginScene(row.inPause, row.length);
    Queue(new dsp::cmd::MOBSkipMovieBegin());
    const Seen seen = Run(12.0f);
    EXPECT_EQ(seen.requests, row.requests);
    EXPECT_EQ(seen.targets, row.targets);
    EXPECT_EQ(seen.everBlack, row.black);
    EXPECT_EQ(seen.masterLowest < 0.8f, row.muted);
    EXPECT_EQ(seen.renderEverOff, row.renderOff);
    EXPECT_EQ(seen.overlayAtEnd, -1) << "the picture is clear at the end";
    EXPECT_EQ(seen.masterAtEnd, 0.8f);
    EXPECT_TRUE(seen.renderAtEnd);
    EXPECT_FALSE(seen.sceneRunningAtEnd) << "the scene ended, by its stop or the skip";
    EXPECT_FALSE(seen.skippedAtEnd);
    EXPECT_EQ(seen.realTimeFrames, 0);
    EXPECT_TRUE(current->IsEmpty());
  }
}

TEST_F(SceneSkip, ASkipWaitsWhileThePlayerPausesAndASecondEscapeDoesNothing) {
  BeginScene(false, 10.0f);
  overlay.paused = true;
  Queue(new dsp::cmd::MOBSkipMovieBegin());
  const Seen seen = Run(40.0f, [&](float now) {
    if (now >= 3.0f) overlay.paused = false;
    if (now == 4.0f) Queue(new dsp::cmd::MOBSkipMovieBegin());  // during the fade to black
  });
  EXPECT_GE(seen.firstRequestAt, 3.0f) << "nothing happens while the game is paused";
  EXPECT_LT(seen.firstRequestAt, 3.5f) << "then the skip goes on";
  EXPECT_EQ(seen.requests, (std::vector<uint32_t>{7, 8}));
  EXPECT_EQ(seen.targets, (std::vector<int32_t>{kStopMs + 2000})) << "one fast-forward";
  EXPECT_EQ(seen.masterAtEnd, 0.8f);
  EXPECT_TRUE(seen.renderAtEnd);
  EXPECT_EQ(seen.overlayAtEnd, -1);
  EXPECT_FALSE(seen.sceneRunningAtEnd);
}

TEST_F(SceneSkip, TheSceneEndDuringTheFadeToBlackWaitsForItAndAStopLongPastOnlyDips) {
  // The battle passes the stop while the screen still fades to black: the script's one end of
  // the scene comes then, and waits for the fade rather than be lost.
  BeginScene(false, 10.0f);
  Queue(new dsp::cmd::MOBSkipMovieBegin());
  Run(1.0f);
  server.endQueued = true;
  Queue(new dsp::cmd::MOBSkipMovieEnd());
  Seen seen = Run(30.0f);
  EXPECT_EQ(seen.requests, (std::vector<uint32_t>{7, 8}));
  EXPECT_EQ(seen.masterAtEnd, 0.8f);
  EXPECT_TRUE(seen.renderAtEnd);
  EXPECT_EQ(seen.overlayAtEnd, -1);
  EXPECT_FALSE(seen.skippedAtEnd);
  EXPECT_FALSE(seen.sceneRunningAtEnd);

  // A stop the battle has long passed (a scene without a stop of its own): nothing to run the
  // battle to, and no end would bring the picture back, so the screen only dips.
  TearDown();
  SetUp();
  overlay.requests.clear();
  screen.black = false;
  server = FastForwardServer();
  link.targets.clear();
  server.battle = 30000;
  dsp::CmdQueue::getInstance()->SetBattleTime(30000);
  BeginScene(false, 10.0f);
  Queue(new dsp::cmd::MOBSkipMovieBegin());
  seen = Run(6.0f);
  EXPECT_TRUE(seen.targets.empty());
  EXPECT_TRUE(seen.requests.empty());
  EXPECT_TRUE(seen.everBlack);
  EXPECT_EQ(seen.overlayAtEnd, -1);
  EXPECT_EQ(seen.masterLowest, 0.8f);
  EXPECT_FALSE(seen.renderEverOff);
  EXPECT_FALSE(seen.skippedAtEnd);
}

TEST_F(SceneSkip, TheOlderFastForwardStepEndsWhenTheNewerTakesTheEngineClock) {
  // Without the engine's longest frame a fast-forwarded frame is one second of game time.
  crv::getEngineTimer()->setMaxFrameTime(0.0f);
  dsp::MOBEntity& scene = *dispatcher.GetMOBEntity();
  scene.m_isSkipedMovie = true;
  auto* older = new dsp::cmd::MOBSkipGraphic(true, 100.0f);
  Queue(older);
  dispatcher.Update();
  EXPECT_EQ(scene.Get(dsp::MOBEntity::kSkipGraphicChannel), older);
  crv::getEngineTimer()->update();
  EXPECT_EQ(crv::getEngineTimer()->getFrameTime(), 1.0f) << "one frame a second";
  auto* newer = new dsp::cmd::MOBSkipGraphic(true, GetTimeSeconds(false) + 2.5f);
  Queue(newer);
  dispatcher.Update();  // the newer takes the channel after the older's step of this frame
  EXPECT_EQ(scene.Get(dsp::MOBEntity::kSkipGraphicChannel), newer);
  crv::getEngineTimer()->update();
  dispatcher.Update();
  EXPECT_EQ(dispatcher.GetCommandCount(), 1u) << "the older gave up, long before its end time";
  int frames = 1;
  while (!dispatcher.IsEmpty() && frames < 10) {
    crv::getEngineTimer()->update();
    EXPECT_EQ(crv::getEngineTimer()->getFrameTime(), 1.0f);
    dispatcher.Update();
    ++frames;
  }
  EXPECT_EQ(frames, 3) << "the newer ends once game time is past its end";
  EXPECT_EQ(scene.Get(dsp::MOBEntity::kSkipGraphicChannel), nullptr);
  crv::getEngineTimer()->update();
  EXPECT_EQ(crv::getEngineTimer()->getFrameTime(), 0.25f) << "the timer steps as before, four frames a second";
  crv::getEngineTimer()->setMaxFrameTime(0.25f);
}

// The fast-forward gives the engine timer back the stepping it found: a player's real time with a
// time ratio (the console's "game ratio"), as a fixed frame rate ("game fps") above.
TEST_F(SceneSkip, TheFastForwardGivesTheTimerBackTheRateAndScaleItFound) {
  crv::getEngineTimer()->setMaxFrameTime(0.0f);
  corvidEngSetTimeMode(0, 0.5f);
  dsp::MOBEntity& scene = *dispatcher.GetMOBEntity();
  scene.m_isSkipedMovie = true;
  Queue(new dsp::cmd::MOBSkipGraphic(true, GetTimeSeconds(false) + 1.5f));
  dispatcher.Update();
  EXPECT_EQ(crv::getEngineTimer()->getFixedFrameRate(), 1) << "one frame a second while it runs";
  EXPECT_EQ(crv::getEngineTimer()->getTimeScale(), 1.0f);
  for (int frames = 0; !dispatcher.IsEmpty() && frames < 10; ++frames) {
    crv::getEngineTimer()->update();
    dispatcher.Update();
  }
  EXPECT_TRUE(dispatcher.IsEmpty());
  EXPECT_EQ(crv::getEngineTimer()->getFixedFrameRate(), 0);
  EXPECT_EQ(crv::getEngineTimer()->getTimeScale(), 0.5f);
  corvidEngSetTimeMode(4, 1.0f);
  crv::getEngineTimer()->setMaxFrameTime(0.25f);
}

TEST_F(SceneSkip, AGameSavedDuringTheFastForwardLoadsInAFreshProgramAndTheSkipEnds) {
  BeginScene(false, 10.0f);
  Queue(new dsp::cmd::MOBSkipMovieBegin());
  Run(6.0f);  // black, muted, fast-forwarding
  ASSERT_TRUE(dispatcher.GetMOBEntity()->m_isSkipedMovie);
  ASSERT_GE(server.steps, 1);
  // A new program: its own dispatcher, the player's volume, the scene drawn.
  dsp::CmdDispatcher loaded;
  ASSERT_TRUE(test::SaveAndLoad(dispatcher, loaded));  // loading the queue replaces what it held
  dispatcher.DestroyEntities();
  sound->volumes[u"master"] = 0.8f;
  corvidEngEnableSceneRender(true);
  EXPECT_TRUE(loaded.GetMOBEntity()->m_isSkipedMovie);
  current = &loaded;
  const Seen seen = Run(60.0f);
  EXPECT_EQ(seen.targets, (std::vector<int32_t>{kStopMs + 2000}));
  EXPECT_EQ(seen.battleAtEnd, kStopMs + 2000);
  EXPECT_EQ(seen.requests, (std::vector<uint32_t>{7, 8}));
  EXPECT_EQ(seen.masterAtEnd, 0.8f) << "the player's volume, which this program never lowered, stays";
  EXPECT_TRUE(seen.renderAtEnd);
  EXPECT_EQ(seen.overlayAtEnd, -1);
  EXPECT_FALSE(seen.skippedAtEnd);
  EXPECT_TRUE(loaded.IsEmpty());
  loaded.DestroyEntities();
  current = &dispatcher;
}

}  // namespace
