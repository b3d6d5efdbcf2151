// The flow of a scripted scene through the dispatcher on the engine timer, stepped frame by
// frame: begin, the pause requests, the stop closing every step, the finalisation putting the
// camera and the engine back; the chosen end camera; the delayed control command.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/Hooks/AppHooks.h"
#include "app/Hooks/PauseRequests.h"
#include "dsp/Commands/CameraCommands.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/SceneCommands.h"
#include "dsp/Commands/StopMOBCmd.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/MOBEntity.h"
#include "engine/Core/Timer.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/ItemController.h"
#include "engine/Scene/Nodes.h"
#include "tests/app/Hooks/RecordingPauseOverlay.h"
#include "tests/engine/Facade/FacadeReset.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"
#include "zorez/Text/StringId.h"

namespace {

class CountingSend : public dsp::cmd::DelayedClientCommand {
 public:
  CountingSend(int* sent, int* deleted) : m_sent(sent), m_deleted(deleted) {}
  ~CountingSend() override { ++*m_deleted; }
  void Send() override { ++*m_sent; }

 private:
  int* m_sent;
  int* m_deleted;
};

class SceneFlow : public testing::Test {
 protected:
  void SetUp() override {
    dsp::CmdQueue::getInstance()->Clear();
    test::ResetEngineFacade();
    ASSERT_TRUE(test::StartEngineFacade(64, 48));
    corvidEngResetTimer();
    // The scenes here count frames of application time: from a real clock at 0 the quarter
    // seconds add up exactly, whichever tests ran before.
    test::ZeroEngineRealTime();
    corvidEngSetTimeMode(4, 1.0f);  // quarter-second frames
    app::PauseRequests::SetOverlay(&overlay);
  }
  void TearDown() override {
    app::PauseRequests::SetOverlay(nullptr);
    dispatcher.DestroyEntities();
    dsp::CmdQueue::getInstance()->Clear();
    corvidEngSetTimerPaused(false);
    corvidEngSetTimeMode(0, 1.0f);
    corvidEngResetTimer();
    test::ResetEngineFacade();
  }
  static void Queue(dsp::CmdBase* command) { dsp::CmdQueue::getInstance()->PushLocked(command); }
  void Frame() {
    crv::getEngineTimer()->update();
    dispatcher.Update();
  }
  // Looking along +X, rolled 30 degrees about the view.
  static crvMat34 Rolled() {
    crvMat34 rolled;
    rolled.z = crvVec3{1.0f, 0.0f, 0.0f};
    rolled.x = crvVec3{0.0f, 0.5f, -0.8660254f};
    rolled.y = rolled.z.cross(rolled.x);
    rolled.translation = crvVec3{10.0f, 20.0f, 30.0f};
    return rolled;
  }
  // Every geometry of the controller's item is hidden (false without any).
  static bool Hidden(const crv::ItemController& controller) {
    bool any = false;
    for (const auto& root : controller.getItem()->roots()) {
      for (const auto& geometry : root->geometryNodes()) {
        if (!geometry->hidden()) return false;
        any = true;
      }
    }
    return any;
  }
  static crvMat34 Camera() {
    crvMat34 now;
    corvidEngGetCameraTransformation(now);
    return now;
  }

  test::RecordingPauseOverlay overlay;
  dsp::CmdDispatcher dispatcher;
};

TEST_F(SceneFlow, ASceneInPauseBeginsPausedAndItsStopPutsEverythingBack) {
  crv::ItemController* border = corvidEngCreateCubeItemController(1.0f, 1.0f, 1.0f, 0xFFFFFFFFu);
  ASSERT_NE(border, nullptr);
  border->setName(u"map_border_controller");
  ASSERT_FALSE(Hidden(*border));
  corvidEngSetCameraTransformation(Rolled());
  auto* begin = new dsp::cmd::MOBBegin();
  begin->m_isPause = true;
  Queue(begin);
  auto* stop = new dsp::cmd::StopMOBCmd(5.0f, 0);
  stop->SetAppTime(true);
  Queue(stop);
  auto* step = new dsp::cmd::MOBGamePause();  // a step that would outlast the scene
  step->SetDelay(60.0f);
  step->SetAppTime(true);
  Queue(step);
  Frame();
  dsp::MOBEntity& scene = *dispatcher.GetMOBEntity();
  EXPECT_EQ(overlay.requests, (std::vector<uint32_t>{6}));
  EXPECT_TRUE(scene.m_isPauseRuning);
  EXPECT_TRUE(scene.m_bSceneRunning);
  bool blending = true;
  float distance = -1.0f;
  ASSERT_TRUE(corvidEngGetDistanceBlending(blending, distance));
  EXPECT_FALSE(blending);
  EXPECT_EQ(distance, 0.0f);
  EXPECT_EQ(scene.m_startCamera.x.y, 0.0f) << "the start camera is kept level";
  EXPECT_EQ(scene.m_startCamera.translation, Rolled().translation);
  EXPECT_EQ(scene.GetCommands().size(), 2u);
  corvidEngSetTimerPaused(true);  // what the overlay's request does to game time
  crvMat34 moved;
  moved.translation = crvVec3{-5.0f, 1.0f, 2.0f};
  corvidEngSetCameraTransformation(moved);  // the scene's camera work
  // 5 s of app time are 20 frames from the one the stop was made in.
  for (int frame = 2; frame < 20; ++frame) Frame();
  EXPECT_EQ(overlay.requests.size(), 1u);
  EXPECT_TRUE(scene.m_bSceneRunning);
  Frame();  // the stop: every step closed, the pause ended, the finalisation queued
  EXPECT_EQ(overlay.requests, (std::vector<uint32_t>{6, 8}));
  EXPECT_FALSE(scene.m_isPauseRuning);
  EXPECT_EQ(scene.m_lastDelay, 0.0f);
  EXPECT_TRUE(scene.m_bSceneRunning) << "the finalisation runs next frame";
  Frame();  // the closed step ends, the finalisation runs
  EXPECT_TRUE(scene.GetCommands().empty());
  EXPECT_FALSE(scene.m_bSceneRunning);
  EXPECT_TRUE(scene.m_bFreeCamera);
  const crvMat34 back = Camera();
  EXPECT_EQ(back.translation, Rolled().translation);
  EXPECT_EQ(back.x.y, 0.0f) << "the camera comes back level";
  EXPECT_TRUE(Hidden(*border)) << "the map border is hidden again";
  ASSERT_TRUE(corvidEngGetDistanceBlending(blending, distance));
  EXPECT_TRUE(blending);
  EXPECT_EQ(distance, 1.5f);
  EXPECT_TRUE(dispatcher.IsEmpty()) << "one finalisation, run and gone";
}

TEST_F(SceneFlow, ASceneToldNotToReturnEndsAtItsEndCameraTheNextReturns) {
  corvidEngSetCameraTransformation(Rolled());
  Queue(new dsp::cmd::MOBBegin());
  auto* keep = new dsp::cmd::MOBSaveStartCamera();
  keep->m_save = false;
  Queue(keep);
  auto* end = new dsp::cmd::MOBEnd();
  end->m_endCamera.translation = crvVec3{7.0f, 8.0f, 9.0f};
  Queue(end);
  Queue(new dsp::cmd::StopMOBCmd(0.0f, 0));
  Frame();
  Frame();
  EXPECT_EQ(Camera().translation, (crvVec3{7.0f, 8.0f, 9.0f}));
  EXPECT_TRUE(dispatcher.GetMOBEntity()->m_bReturnToStartCamera) << "for the current scene only";
  EXPECT_TRUE(overlay.requests.empty()) << "a scene on game time asks for no pause";

  Queue(new dsp::cmd::MOBBegin());
  Queue(new dsp::cmd::StopMOBCmd(0.0f, 0));
  Frame();  // begins at the end camera of the last scene
  Frame();
  EXPECT_EQ(Camera().translation, (crvVec3{7.0f, 8.0f, 9.0f})) << "its start camera was the last end";
  corvidEngSetCameraTransformation(Rolled());
  Queue(new dsp::cmd::MOBBegin());
  Queue(new dsp::cmd::StopMOBCmd(0.0f, 0));
  Frame();
  corvidEngSetCameraTransformation(crvMat34{});
  Frame();
  EXPECT_EQ(Camera().translation, Rolled().translation);
}

TEST_F(SceneFlow, TheStopGivesTheSceneItsStopTimeAtItsFirstRun) {
  Queue(new dsp::cmd::StopMOBCmd(3.0f, 123000));
  Frame();
  EXPECT_EQ(dispatcher.GetMOBEntity()->m_nSceneEndTime, 123000);
}

TEST_F(SceneFlow, TheWrapperSendsWhenDueAndAClosedOneSendsNothing) {
  int sent = 0, deleted = 0;
  auto* due = new dsp::cmd::MOBDspClientCmdWrapper();
  due->m_cmd = std::make_unique<CountingSend>(&sent, &deleted);
  due->SetDelay(0.5f);
  Queue(due);
  int sentEarly = 0, deletedEarly = 0;
  auto* early = new dsp::cmd::MOBDspClientCmdWrapper();
  early->m_cmd = std::make_unique<CountingSend>(&sentEarly, &deletedEarly);
  early->SetDelay(0.5f);
  Queue(early);
  Frame();
  early->Close(&dispatcher);  // its delay runs out in the Process that ends it
  EXPECT_EQ(sent, 0);
  Frame();
  EXPECT_EQ(sent, 1);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(sentEarly, 0);
  EXPECT_EQ(deletedEarly, 1) << "the unsent command goes with its wrapper";
  EXPECT_TRUE(dispatcher.IsEmpty());
}

template <class T>
struct Root {
  T* object;
  void Serialize(kv::Archive& ar) { object->Serialize(ar); }
};

// The camera choice, the end camera and the finalisation are registered, so a game saved while
// they wait loads and closes its scene.
TEST_F(SceneFlow, ASaveWithTheCameraChoiceTheEndAndTheFinalisationWaitingLoadsAndRunsOn) {
  auto& factory = kv::PatternFactory<dsp::CmdBase>::getInstance();
  for (const char* name : {"MOBSaveStartCamera", "MOBEnd", "MOBFinalize"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(factory.HasId(StringId::Of(name)));
  }
  kv::kvMemStream stream;
  crvMat34 endCamera;
  endCamera.translation = crvVec3{4.0f, 5.0f, 6.0f};
  {
    dsp::CmdDispatcher saved;
    saved.GetMOBEntity()->m_bSceneRunning = true;
    auto* keep = new dsp::cmd::MOBSaveStartCamera();
    keep->m_save = false;
    auto* end = new dsp::cmd::MOBEnd();
    end->m_endCamera = endCamera;
    Queue(keep);
    Queue(end);
    ArchiveHolder holder;
    Root<dsp::CmdDispatcher> root{&saved};
    ASSERT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, root));
    dsp::CmdQueue::getInstance()->Clear();
  }
  dsp::CmdDispatcher loaded;
  stream.Seek(0, kv::kvSeekBegin);
  {
    ArchiveHolder holder;
    Root<dsp::CmdDispatcher> root{&loaded};
    ASSERT_TRUE(kv::LoadRoot(*holder.CreateBinary(), stream, root));
  }
  loaded.Update();
  EXPECT_EQ(loaded.GetMOBEntity()->m_endCamera, endCamera);
  EXPECT_FALSE(loaded.GetMOBEntity()->m_bReturnToStartCamera);
  // A finalisation saved waiting comes back and closes the scene at that end camera.
  kv::kvMemStream second;
  Queue(new MOBFinalize());
  {
    ArchiveHolder holder;
    Root<dsp::CmdDispatcher> root{&loaded};
    ASSERT_TRUE(kv::SaveRoot(*holder.CreateBinary(), second, root));
    dsp::CmdQueue::getInstance()->Clear();
  }
  dsp::CmdDispatcher again;
  second.Seek(0, kv::kvSeekBegin);
  {
    ArchiveHolder holder;
    Root<dsp::CmdDispatcher> root{&again};
    ASSERT_TRUE(kv::LoadRoot(*holder.CreateBinary(), second, root));
  }
  again.GetMOBEntity()->m_bSceneRunning = true;
  again.GetMOBEntity()->m_endCamera = endCamera;
  again.GetMOBEntity()->m_bReturnToStartCamera = false;
  again.Update();
  EXPECT_FALSE(again.GetMOBEntity()->m_bSceneRunning);
  EXPECT_EQ(Camera().translation, endCamera.translation);
  EXPECT_TRUE(again.IsEmpty());
}

}  // namespace
