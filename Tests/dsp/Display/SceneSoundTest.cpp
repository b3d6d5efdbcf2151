// The scene sound and video commands through the dispatcher, frame by frame on the engine timer,
// against a recording sound system (its ready flag, categories with their silence counters, the
// scene source, events at a point, the mission project and the ambience) and a back end whose
// ground rises with x. Saved forms go through a saved game's round trip and run on.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/SoundVideoCommands.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/MOBEntity.h"
#include "engine/Core/Timer.h"
#include "tests/dsp/Commands/NullGraphics.h"
#include "tests/dsp/Display/SceneSkipFakes.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

// Queues sound, mute, ambience, project and video commands, steps a dispatcher and reads back what
// this fake sound subsystem recorded. The fixture owns the dispatcher and a hand-moved wall clock;
// a frame updates the engine timer, advances that clock and then runs the dispatcher, so commands
// see the new time. Music goes through the scene entity's fader, which reads the wall clock, while
// delayed commands wait on engine time. On the way out the entities and pending commands must go
// before the sound subsystem does, because a command may still call it while it is being deleted.
class SceneSound : public test::CategorySound {
 public:
  bool IsSoundEnabled() const override { return ready; }
  // Keeps one counter per category: a mute adds one, an unmute takes one off but stops at zero. An
  // unknown category returns false and, through find, adds no entry to the map.
  bool ChangeCategoryMute(const char16_t* category, bool mute) override {
    auto it = counters.find(category);
    if (it == counters.end()) return false;
    it->second = mute ? it->second + 1 : std::max(0, it->second - 1);
    return true;
  }
  bool PlayEventAt(const kv::kvString& event, const crvVec3& point) override {
    events.push_back(event);
    points.push_back(point);
    return true;
  }
  // Notes the name before deciding, so a refused load is still recorded. The refused name leaves
  // project as it was, which is how a test tells a failed load from a finished one.
  bool LoadMOBSoundProject(const kv::kvString& name) override {
    loads.push_back(name);
    if (name == u"broken.xml") return false;
    project = name;
    return true;
  }
  void EnableAmbient(bool terrain, bool cannonade) override { ambience.push_back({terrain, cannonade}); }

  bool ready = true;
  std::map<std::u16string, int> counters{{u"effects", 2}, {u"ambient", 0}, {u"game", 1}};
  std::vector<kv::kvString> events;
  std::vector<crvVec3> points;
  std::vector<kv::kvString> loads;
  kv::kvString project = u"old.xml";
  std::vector<std::pair<bool, bool>> ambience;
};

// The ground is x / 10 high.
class SlopeGraphics : public test::NullGraphics {
 public:
  // The height depends on x and ignores z, so swapped coordinates show up: the point (30, -7)
  // gives 3.0, while asking with the two exchanged would give -0.7.
  float GetHeight(float x, float z) override {
    asked.push_back({x, z});
    return x / 10.0f;
  }
  std::vector<std::pair<float, float>> asked;
};

class SceneSoundTest : public test::SceneFrames {
 protected:
  void SetUp() override {
    SceneFrames::SetUp();
    sound = new SceneSound();
    kv::SubsystemRegistry::RegisterSubsystem(sound);
    sound->SetState(kv::Subsystem::State::Active);
    sound->volumes = {{u"game", 1.0f}, {u"ambient", 0.5f}, {u"music", 0.8f}, {u"effects", 0.4f}};
    // The fader reads the fixture's wall value instead of real time, so a fade moves just as far
    // as the test advances the clock.
    dispatcher.GetMOBEntity()->GetSoundFader().SetClock([this] { return wall; });
  }
  void TearDown() override {
    dispatcher.DestroyEntities();
    // Commands still pending go with the dispatcher, while the sound system is still there.
    DeletePending();
    kv::SubsystemRegistry::ShutdownSubsystem(sound);
    SceneFrames::TearDown();
  }
  // Clears playing before every frame, since a music command waits for its work to end. The loop
  // has no limit: a command that never finishes would hang the teardown here.
  void DeletePending() {
    while (!dispatcher.HasNoPendingCommands()) {
      sound->playing = false;
      Frame();
    }
  }
  // Both clocks move before the dispatcher runs. A bare dispatcher.Update() in a test therefore
  // steps the commands without any time passing.
  void Frame() {
    crv::getEngineTimer()->update();
    wall += 0.25f;
    dispatcher.Update();
  }
  static dsp::cmd::GUI_PlaySound* Music(const char16_t* work, float volume = 1.0f) {
    auto* music = new dsp::cmd::GUI_PlaySound();
    music->m_work = work;
    music->m_volume = volume;
    music->SetAppTime(false);
    return music;
  }
  // The command that holds the scene's sound channel, or null once the channel is free.
  dsp::CmdBase* Holder() { return dispatcher.GetMOBEntity()->Get(dsp::MOBEntity::kSoundChannel); }

  SceneSound* sound = nullptr;
  float wall = 100.0f;
  dsp::CmdDispatcher dispatcher;
};

// Both commands run in one update. Two records are left, an empty name at 1.0 and then "second" at
// 0.0, so the displaced first work never shows up in the player's list.
TEST_F(SceneSoundTest, OfTwoMusicsTheSecondTakesTheChannelAndTheFirstEndsAtItsNextStep) {
  Queue(Music(u"first"));
  Queue(Music(u"second", 0.5f));
  dispatcher.Update();
  EXPECT_EQ(dispatcher.GetCommandCount(), 2u);
  ASSERT_EQ(sound->played.size(), 2u);
  EXPECT_EQ(sound->played[1].name, u"second") << "the player plays the later work";
  EXPECT_EQ(sound->played[0].name, u"");
  EXPECT_EQ(sound->played[0].first, 1.0f);
  EXPECT_EQ(sound->played[0].second, 1.0f);
  EXPECT_EQ(sound->played[1].second, 0.0f);
  // Taken while both commands are pending, so the second is the first one's successor in the list.
  // After the next frame the same pointer must be the head.
  const dsp::CmdBase* second = dispatcher.GetFirstPending()->m_pNext;
  EXPECT_EQ(Holder(), second);
  Frame();
  EXPECT_EQ(dispatcher.GetCommandCount(), 1u);
  EXPECT_EQ(dispatcher.GetFirstPending(), second) << "the first ended without touching the player";
  // A stop sent by the displaced command would have cut off the second work, which shares the one
  // player.
  EXPECT_EQ(sound->stops, 0);
  sound->playing = false;
  Frame();
  Frame();
  EXPECT_TRUE(dispatcher.HasNoPendingCommands());
  EXPECT_EQ(Holder(), nullptr) << "channel 3 is free again";
}

// Two separate reasons to drop a music at its first step. The skip flag is cleared before the
// second case, so there the sound system that is not ready is the sole cause.
TEST_F(SceneSoundTest, NothingPlaysWhileTheSceneIsSkippedOrWithoutAReadySoundSystem) {
  dispatcher.GetMOBEntity()->m_isSkipedMovie = true;
  Queue(Music(u"skipped"));
  dispatcher.Update();
  EXPECT_TRUE(dispatcher.HasNoPendingCommands());
  dispatcher.GetMOBEntity()->m_isSkipedMovie = false;
  sound->ready = false;
  Queue(Music(u"silent"));
  dispatcher.Update();
  EXPECT_TRUE(dispatcher.HasNoPendingCommands());
  EXPECT_TRUE(sound->played.empty());
  EXPECT_FALSE(dispatcher.GetMOBEntity()->GetSoundFader().IsActive());
}

TEST_F(SceneSoundTest, VolumesComeBackWhenTheWorkEndsOutsideAScenesAndStayDownInsideOne) {
  for (const bool inScene : {false, true}) {
    SCOPED_TRACE(inScene ? "in a scene" : "outside a scene");
    // Both passes start from the same volumes; without this the second would begin from whatever
    // the first one left behind.
    sound->volumes = {{u"game", 1.0f}, {u"ambient", 0.5f}, {u"music", 0.8f}, {u"effects", 0.4f}};
    dispatcher.GetMOBEntity()->m_bSceneRunning = inScene;
    Queue(Music(u"work", 0.5f));
    dispatcher.Update();
    // Eight frames make 2 s on the wall clock, enough for the music to come down from 0.8 to 0.4.
    for (int i = 0; i < 8; ++i) Frame();
    // Level 0.5 x (0.8 / the loudest 1.0) x the kept "game" 1.0.
    EXPECT_FLOAT_EQ(sound->volumes[u"music"], 0.4f) << "faded to the level, relative to the loudest";
    EXPECT_FLOAT_EQ(sound->volumes[u"game"], 1.0f) << "\"game\" is never faded";
    sound->playing = false;
    Frame();
    Frame();
    EXPECT_TRUE(dispatcher.HasNoPendingCommands());
    if (inScene) {
      EXPECT_TRUE(dispatcher.GetMOBEntity()->GetSoundFader().IsActive());
      EXPECT_LT(sound->volumes[u"music"], 0.8f) << "the scene's end gives them back";
      // No scene end runs in this test, so the fade is ended by hand; otherwise the fader would
      // stay active after the loop.
      dispatcher.GetMOBEntity()->GetSoundFader().Stop();
    } else {
      EXPECT_FALSE(dispatcher.GetMOBEntity()->GetSoundFader().IsActive());
      // Compared exactly and not within a tolerance: the saved volumes themselves come back, not
      // values worked out from the faded ones.
      EXPECT_EQ(sound->volumes[u"music"], 0.8f);
      EXPECT_EQ(sound->volumes[u"ambient"], 0.5f);
      EXPECT_EQ(sound->volumes[u"effects"], 0.4f);
    }
  }
}

// The command stays pending through three frames without a ready sound system and makes no load
// attempt in them. The first frame after ready turns true both loads the project and finishes the
// command.
TEST_F(SceneSoundTest, AProjectAskedBeforeTheSoundIsReadyLoadsInItsFirstReadyFrame) {
  sound->ready = false;
  auto* load = new dsp::cmd::GUI_LoadMOBSoundProject();
  load->m_sProjectName = u"mission.xml";
  Queue(load);
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_TRUE(sound->loads.empty());
  EXPECT_EQ(dispatcher.GetCommandCount(), 1u) << "it waits";
  sound->ready = true;
  Frame();
  EXPECT_EQ(sound->loads, std::vector<kv::kvString>{u"mission.xml"});
  EXPECT_TRUE(dispatcher.HasNoPendingCommands());
  // A failed load is done all the same; the sound system keeps the name it had.
  auto* broken = new dsp::cmd::GUI_LoadMOBSoundProject();
  broken->m_sProjectName = u"broken.xml";
  Queue(broken);
  Frame();
  EXPECT_TRUE(dispatcher.HasNoPendingCommands());
  EXPECT_EQ(sound->project, u"mission.xml");
}

// One update runs and deletes the command, so a mute counts twice: "effects" goes from 2 to 4 and
// "game" from 1 to 3. The unmute takes both steps back, and the whole map is compared so that
// "ambient" is covered too.
TEST_F(SceneSoundTest, MuteThenUnmuteLeavesTheCountersAsTheyWere) {
  const auto before = sound->counters;
  auto* mute = new dsp::cmd::GUI_MuteSound();
  mute->m_mute = true;
  Queue(mute);
  dispatcher.Update();
  EXPECT_EQ(sound->counters[u"effects"], 4) << "once when it acts, once when it is deleted";
  EXPECT_EQ(sound->counters[u"game"], 3);
  auto* unmute = new dsp::cmd::GUI_MuteSound();
  unmute->m_mute = false;
  Queue(unmute);
  dispatcher.Update();
  EXPECT_EQ(sound->counters, before);
  // One deleted before its delay ran out changes them once.
  auto* early = new dsp::cmd::GUI_MuteSound();
  early->m_mute = true;
  early->SetDelay(10.0f);
  Queue(early);
  {
    // This dispatcher takes the queued command and still holds it when the block ends. Its
    // destructor deletes the command with the 10 s delay running, so just the deletion counts and
    // "effects" goes from 2 to 3.
    dsp::CmdDispatcher local;
    local.Update();
    EXPECT_EQ(sound->counters, before);
  }
  EXPECT_EQ(sound->counters[u"effects"], before.at(u"effects") + 1);
}

TEST_F(SceneSoundTest, ASoundAtAMapPointPlaysAtTheGroundHeightThere) {
  auto* graphics = new SlopeGraphics();
  kv::SubsystemRegistry::RegisterSubsystem(graphics);
  graphics->SetState(kv::Subsystem::State::Active);
  // The back end has to be registered and active before it is attached, and is detached again
  // before it is shut down, so the dispatcher never keeps a back end that is gone.
  dispatcher.AttachGraphics();
  auto* shot = new dsp::cmd::GUI_Play3DSound();
  shot->m_name = u"mob/world/shot";
  shot->m_x = 30.0f;
  shot->m_y = -7.0f;
  Queue(shot);
  dispatcher.Update();
  dispatcher.DetachGraphics();
  kv::SubsystemRegistry::ShutdownSubsystem(graphics);
  ASSERT_EQ(sound->events.size(), 1u);
  EXPECT_EQ(sound->events[0], u"mob/world/shot");
  EXPECT_EQ(sound->points[0].x, 30.0f);
  EXPECT_EQ(sound->points[0].y, 3.0f) << "the height is the second component";
  EXPECT_EQ(sound->points[0].z, -7.0f);
  EXPECT_TRUE(dispatcher.HasNoPendingCommands());
}

TEST_F(SceneSoundTest, TheAmbienceCommandHandsItsFlagsOnAndIsDone) {
  // The two unequal pairs would expose swapped flags. All three commands are queued before the
  // single update, so the record also proves that they run in queue order.
  for (const auto& [terrain, cannonade] : std::vector<std::pair<bool, bool>>{{false, false}, {true, false}, {false, true}}) {
    auto* ambience = new dsp::cmd::GUI_EnableAmbient();
    ambience->m_bEnabledTerrain = terrain;
    ambience->m_bEnabledCannonade = cannonade;
    Queue(ambience);
  }
  dispatcher.Update();
  EXPECT_EQ(sound->ambience, (std::vector<std::pair<bool, bool>>{{false, false}, {true, false}, {false, true}}));
  EXPECT_TRUE(dispatcher.HasNoPendingCommands());
  EXPECT_FALSE(dsp::cmd::GUI_EnableAmbient().m_bEnabledTerrain);
  EXPECT_FALSE(dsp::cmd::GUI_EnableAmbient().m_bEnabledCannonade);
}

TEST_F(SceneSoundTest, WaitingCommandsAreSavedLoadedAndRunOn) {
  auto* music = Music(u"saved", 0.7f);
  auto* load = new dsp::cmd::GUI_LoadMOBSoundProject();
  load->m_sProjectName = u"saved.xml";
  auto* mute = new dsp::cmd::GUI_MuteSound();
  mute->m_mute = true;
  mute->SetDelay(1.0f);
  auto* shot = new dsp::cmd::GUI_Play3DSound();
  shot->m_name = u"saved/shot";
  shot->m_x = 4.0f;
  shot->m_y = 5.0f;
  shot->SetDelay(1.0f);
  auto* ambience = new dsp::cmd::GUI_EnableAmbient();
  ambience->m_bEnabledCannonade = true;
  ambience->SetDelay(1.0f);
  auto* video = new dsp::cmd::GUI_PlayVideo();
  video->filePath = u"video/intro.bik";
  video->SetDelay(30.0f);
  // Without a ready sound system the music ends at once and the project load keeps waiting, which
  // leaves five of the six commands to be saved.
  sound->ready = false;
  for (dsp::CmdBase* command : std::vector<dsp::CmdBase*>{music, load, mute, shot, ambience, video}) Queue(command);
  const auto before = sound->counters;
  dispatcher.Update();
  EXPECT_EQ(dispatcher.GetCommandCount(), 5u) << "the music ended without a ready sound system";
  sound->ready = true;
  {
    dsp::CmdDispatcher loaded;
    ASSERT_TRUE(test::SaveAndLoad(dispatcher, loaded));
    ASSERT_EQ(loaded.GetCommandCount(), 5u);
    EXPECT_EQ(sound->counters, before) << "loading a mute changes no counter";
    loaded.Update();
    EXPECT_EQ(sound->loads, std::vector<kv::kvString>{u"saved.xml"});
    EXPECT_EQ(loaded.GetCommandCount(), 3u) << "the project loaded, the video started; the others wait";
    EXPECT_EQ(loaded.GetVideoCount(), 1u) << "the video kept no delay and plays at once";
    // These updates have to carry engine time past the 1 s delays of the mute, the shot and the
    // ambience. The fixture's own dispatcher is not stepped meanwhile, so the recorded effects
    // come from the loaded copies.
    for (int i = 0; i < 5; ++i) {
      crv::getEngineTimer()->update();
      loaded.Update();
    }
    EXPECT_EQ(sound->events, std::vector<kv::kvString>{u"saved/shot"});
    EXPECT_EQ(sound->ambience, (std::vector<std::pair<bool, bool>>{{false, true}}));
    // Two more, one for acting and one for being deleted, so a restored mute behaves like a fresh
    // one.
    EXPECT_EQ(sound->counters[u"effects"], before.at(u"effects") + 2);
    EXPECT_TRUE(loaded.HasNoPendingCommands());
    EXPECT_EQ(loaded.GetVideoCount(), 0u) << "without a screen factory there is no window and it is over";
  }
  // The saved music itself: its work and level, and that it had not started.
  sound->ready = true;
  auto* again = Music(u"again", 0.3f);
  Queue(again);
  {
    dsp::CmdDispatcher fresh;
    dsp::CmdDispatcher loaded;
    // These dispatchers have scene entities and faders of their own, so the clock set in SetUp
    // does not reach them.
    fresh.GetMOBEntity()->GetSoundFader().SetClock([this] { return wall; });
    loaded.GetMOBEntity()->GetSoundFader().SetClock([this] { return wall; });
    fresh.Update();  // takes the queue, the music starts
    ASSERT_TRUE(test::SaveAndLoad(fresh, loaded));
    ASSERT_EQ(loaded.GetCommandCount(), 1u);
    const auto* restored = dynamic_cast<const dsp::cmd::GUI_PlaySound*>(loaded.GetFirstPending());
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->m_work, u"again");
    EXPECT_EQ(restored->m_volume, 0.3f);
    // The step that started the music was taken before saving, and the flag comes back in that
    // state.
    EXPECT_FALSE(restored->m_isFirst);
    EXPECT_EQ(loaded.GetMOBEntity()->Get(dsp::MOBEntity::kSoundChannel), restored) << "it holds channel 3 again";
    sound->playing = false;
    loaded.Update();
    EXPECT_TRUE(loaded.HasNoPendingCommands()) << "its work has ended";
    // The music in this dispatcher was never brought to its end, so its fade is closed by hand
    // before the block destroys it.
    fresh.GetMOBEntity()->GetSoundFader().Stop();
  }
}

}  // namespace
