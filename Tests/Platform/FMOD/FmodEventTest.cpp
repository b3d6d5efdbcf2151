// The event system on the test projects (TestData/Platform/FMOD): paths, parts and ids, the
// info-only carry-over, the time of starts and ends on the loopback mix, stealing, audibility,
// the voices the most audible instances get, parameters, keyOff, programmer sounds, and the
// project files that are refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/FMOD/Fmod.h"
#include "platform/FMOD/FmodEvent.h"
#include "platform/FMOD/FmodLayer.h"
#include "platform/System/Files.h"
#include "tests/Platform/FMOD/FmodTestSupport.h"
#include "tests/Support/TestData.h"

namespace fmodtest {
namespace {

// Runs the event system on three project files and generated tones that a file reader serves from
// memory, with no sound hardware involved. Time passes either by rendering frames from the
// loopback mix or, where no mix is rendered, by advancing a manual clock; events->update() then
// reports the natural ends. Results are read from the callbacks gathered in a Calls, from getInfo
// and from the level of rendered blocks. Output type and voice count are set before init. The
// hooks are process-wide, so SetUp installs them and TearDown takes them out again.
constexpr double kToneAmplitude = 16000.0;

// What an event's callback saw, and how it answers.
struct Calls {
  // Callback types in order of arrival, so a test can check the order as well as the number.
  std::vector<int> types;
  // Returned for STOLEN: FMOD_OK lets the instance go, FMOD_ERR_EVENT_KEEP refuses the theft. A
  // test may change it between starts, since it is read at the moment of the callback.
  FMOD_RESULT stolenAnswer = FMOD_OK;
  // Handed to the event system when it asks for a programmer sound. Calls does not own it; the
  // test that created the sound releases it.
  FMOD::Sound* programmer = nullptr;
  std::string programmerName;
};

// The userdata is the Calls given to setCallback. The type is stored before the answer is chosen,
// so a refused theft still shows up in types.
FMOD_RESULT Record(FMOD::Event*, FMOD_EVENT_CALLBACKTYPE type, void* param1, void* param2, void* userdata) {
  auto& calls = *static_cast<Calls*>(userdata);
  calls.types.push_back(type);
  if (type == FMOD_EVENT_CALLBACKTYPE_STOLEN) return calls.stolenAnswer;
  // For this type param1 is the sound definition's name and param2 points at the sound pointer the
  // callback has to fill in.
  if (type == FMOD_EVENT_CALLBACKTYPE_SOUNDDEF_CREATE) {
    calls.programmerName = static_cast<const char*>(param1);
    *static_cast<FMOD::Sound**>(param2) = calls.programmer;
  }
  return FMOD_OK;
}

class EventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock and the loopback driver go in before the event system is created, so it runs under
    // them from its first call.
    platform::SetMonotonicClock(&clock);
    platform::fmod::SetLoopbackDriver(true);
    // Mono 16-bit at 48000 Hz: 12000 frames last 0.25 s, 24000 last 0.5 s and 48000 last 1 s. The
    // timing tests rely on these lengths to the frame.
    files["sound/tone_quarter.wav"] = WaveFile(1, 16, 48000, Bytes(Tone(12000, kToneAmplitude)));
    files["sound/tone_half.wav"] = WaveFile(1, 16, 48000, Bytes(Tone(24000, kToneAmplitude)));
    files["sound/tone_second.wav"] = WaveFile(1, 16, 48000, Bytes(Tone(48000, kToneAmplitude)));
    for (const char* name : {"sfx.xml", "sfx_p01.xml", "sfx_p02.xml"}) {
      const std::optional<std::string> text = platform::ReadWholeFile(test::TestDataPath(std::string("Platform/FMOD/") + name));
      ASSERT_TRUE(text) << name;
      // Stored under "sound/", the media path set below, because the reader is asked for the
      // joined name: loading "sfx.xml" looks up "sound/sfx.xml".
      files[std::string("sound/") + name].assign(text->begin(), text->end());
    }
    // The lambda reads the files map at the time of the call, so a test can add or replace a file
    // after SetUp and the next load sees it. It captures this, which is why TearDown has to remove
    // it.
    platform::fmod::SetFileReader([this](std::string_view name, std::vector<uint8_t>& bytes, std::string& error) {
      const auto found = files.find(std::string(name));
      if (found == files.end()) {
        error = "no such file";
        return false;
      }
      bytes = found->second;
      return true;
    });
    ASSERT_EQ(FMOD::EventSystem_Create(&events), FMOD_OK);
    ASSERT_EQ(events->getSystemObject(&low), FMOD_OK);
    ASSERT_EQ(events->setMediaPath("sound"), FMOD_OK);
  }

  void TearDown() override {
    // SetUp can stop at a failed ASSERT before the system exists, and TearDown still runs then.
    // The release comes first, while the reader, driver and clock are still installed.
    if (events) {
      EXPECT_EQ(events->release(), FMOD_OK);
    }
    platform::fmod::SetFileReader({});
    // One test installs its own random source; clearing it here keeps that from reaching the next
    // test.
    platform::fmod::SetRandomSource({});
    platform::fmod::SetLoopbackDriver(false);
    // The clock is a member of this fixture, so the global pointer to it must be gone before the
    // fixture is destroyed.
    platform::SetMonotonicClock(nullptr);
  }

  // The number of mixed voices has to be set before init. It is separate from the 64 channels:
  // with Init(2) many events may run while two are heard.
  void Init(int voices = 32) {
    ASSERT_EQ(low->setSoftwareChannels(voices), FMOD_OK);
    ASSERT_EQ(events->init(64, FMOD_INIT_ENABLE_PROFILE | FMOD_INIT_VOL0_BECOMES_VIRTUAL, nullptr), FMOD_OK);
  }
  void LoadAll() {
    for (const char* name : {"sfx.xml", "sfx_p01.xml", "sfx_p02.xml"}) ASSERT_EQ(events->load(name, nullptr, nullptr), FMOD_OK) << name;
  }
  // Returns a value, and gtest's ASSERT macros need a void function, so a failed lookup is
  // reported by EXPECT and the caller gets the null pointer.
  FMOD::Event* Get(const char* path, FMOD_EVENT_MODE mode = FMOD_EVENT_DEFAULT) {
    FMOD::Event* event = nullptr;
    EXPECT_EQ(events->getEvent(path, mode, &event), FMOD_OK) << path;
    return event;
  }
  std::vector<float> Render(uint32_t frames) {
    // The mix is interleaved stereo, two floats a frame: 4800 frames fill 9600 floats. Channel 0
    // is left and channel 1 is right.
    std::vector<float> block(size_t{frames} * 2);
    EXPECT_EQ(platform::fmod::RenderLoopback(low, block.data(), frames), FMOD_OK);
    return block;
  }
  // Renders in steps of an update each.
  void Play(double seconds) {
    // 2400 frames are 50 ms at 48000 Hz, and the last step takes what is left. Play(0.15) is 7200
    // frames, so three renders with an update after each.
    for (uint32_t left = static_cast<uint32_t>(seconds * 48000); left > 0;) {
      const uint32_t n = std::min<uint32_t>(left, 2400);
      Render(n);
      ASSERT_EQ(events->update(), FMOD_OK);
      left -= n;
    }
  }
  // Reads the value through getInfo, which works on an info-only event too, so audibility can be
  // checked without starting a sound.
  float Audibility(FMOD::Event* event) {
    FMOD_EVENT_INFO info;
    EXPECT_EQ(event->getInfo(nullptr, nullptr, &info), FMOD_OK);
    return info.audibility;
  }

  // Stands still until a test advances it, so rendering does not move it.
  ManualClock clock;
  std::map<std::string, std::vector<uint8_t>> files;
  FMOD::EventSystem* events = nullptr;
  // Belongs to events and is not released separately.
  FMOD::System* low = nullptr;
};

// Builds the path from the inside out: "shot", then "rifles/shot", then "weapons/rifles/shot". The
// project name is not part of it.
std::string GroupPath(FMOD::Event* event) {
  char* name = nullptr;
  EXPECT_EQ(event->getInfo(nullptr, &name, nullptr), FMOD_OK);
  std::string path = name;
  FMOD::EventGroup* group = nullptr;
  EXPECT_EQ(event->getParentGroup(&group), FMOD_OK);
  while (group) {
    char* groupName = nullptr;
    EXPECT_EQ(group->getInfo(nullptr, &groupName), FMOD_OK);
    path = std::string(groupName) + "/" + path;
    // The same variable is the object asked and the place for the answer. The loop ends because
    // the outermost group's parent comes back as null.
    EXPECT_EQ(group->getParentGroup(&group), FMOD_OK);
  }
  return path;
}

TEST_F(EventTest, ProjectsAndPartsGiveEventsByPathIdAndIndex) {
  Init();
  LoadAll();
  // The paths stand in project index order, since each position is used as the id for
  // getEventByProjectID.
  const std::map<std::string, std::vector<std::string>> expected = {
      {"sfx", {"weapons/rifles/shot", "weapons/loop", "ui/click", "ui/ordered", "chat/voice"}},
      {"sfx_p01", {"weapons/mg/burst", "vehicles/engine"}},
      {"sfx_p02", {"ambient/wind"}}};
  std::vector<unsigned int> ids;
  for (const auto& [name, paths] : expected) {
    FMOD::EventProject* project = nullptr;
    ASSERT_EQ(events->getProject(name.c_str(), &project), FMOD_OK);
    FMOD_EVENT_PROJECTINFO info;
    ASSERT_EQ(project->getInfo(&info), FMOD_OK);
    EXPECT_STREQ(info.name, name.c_str());
    int count = 0;
    ASSERT_EQ(project->getNumEvents(&count), FMOD_OK);
    // Must stop the test on a mismatch, because the loop below uses count to index paths.
    ASSERT_EQ(count, static_cast<int>(paths.size()));
    for (int i = 0; i < count; ++i) {
      FMOD::Event* byIndex = nullptr;
      ASSERT_EQ(project->getEventByProjectID(i, FMOD_EVENT_INFOONLY, &byIndex), FMOD_OK);
      EXPECT_EQ(GroupPath(byIndex), paths[static_cast<size_t>(i)]);
      // An info-only lookup gives one shared object per event, so the pointers themselves can be
      // compared across the lookups by index, path and system id.
      FMOD::Event* byPath = Get((name + "/" + paths[static_cast<size_t>(i)]).c_str(), FMOD_EVENT_INFOONLY);
      EXPECT_EQ(byPath, byIndex);
      FMOD_EVENT_INFO eventInfo;
      ASSERT_EQ(byIndex->getInfo(nullptr, nullptr, &eventInfo), FMOD_OK);
      FMOD::Event* byId = nullptr;
      ASSERT_EQ(events->getEventBySystemID(eventInfo.systemid, FMOD_EVENT_INFOONLY, &byId), FMOD_OK);
      EXPECT_EQ(byId, byIndex);
      ids.push_back(eventInfo.systemid);
    }
  }
  std::sort(ids.begin(), ids.end());
  // After sorting, equal ids would be neighbours. The list holds the ids of all three projects, 5
  // + 2 + 1 = 8, so uniqueness is tested across projects and not just within one.
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "system ids are unique";

  FMOD::EventProject* sfx = nullptr;
  ASSERT_EQ(events->getProject("sfx", &sfx), FMOD_OK);
  int groups = 0;
  ASSERT_EQ(sfx->getNumGroups(&groups), FMOD_OK);
  // The top-level groups are weapons, ui and chat; rifles is nested in weapons and is not counted.
  EXPECT_EQ(groups, 3);
  FMOD::EventGroup* rifles = nullptr;
  ASSERT_EQ(sfx->getGroup("weapons/rifles", true, &rifles), FMOD_OK);
  int inRifles = 0;
  ASSERT_EQ(rifles->getNumEvents(&inRifles), FMOD_OK);
  EXPECT_EQ(inRifles, 1);

  FMOD::Event* event = nullptr;
  // These miss in different ways: a group left out, a part too many, an unknown project, a project
  // without an event, an empty path, an empty part, and an event that exists in sfx but is asked
  // for in sfx_p01.
  for (const char* unknown : {"sfx/weapons/shot", "sfx/weapons/rifles/shot/more", "nope/weapons/loop", "sfx",
                              "sfx/loop", "", "sfx_p01/weapons/rifles/shot", "sfx//loop"}) {
    EXPECT_EQ(events->getEvent(unknown, FMOD_EVENT_INFOONLY, &event), FMOD_ERR_EVENT_NOT_FOUND) << unknown;
  }
  EXPECT_EQ(events->getEventBySystemID(0xFFFFFFFFu, FMOD_EVENT_DEFAULT, &event), FMOD_ERR_EVENT_NOT_FOUND);
  // A second load of the same file is refused and does not replace the first.
  EXPECT_EQ(events->load("sfx.xml", nullptr, nullptr), FMOD_ERR_EVENT_ALREADY_LOADED);
}

TEST_F(EventTest, AnInfoOnlyEventCarriesItsPropertiesToTheNextInstance) {
  Init();
  LoadAll();
  // The info-only event serves as the template: what is set on it here must appear on an instance
  // fetched afterwards.
  FMOD::Event* info = Get("sfx/weapons/rifles/shot", FMOD_EVENT_INFOONLY);
  const FMOD_VECTOR position{3, 4, 5}, velocity{1, 0, 0};
  ASSERT_EQ(info->set3DAttributes(&position, &velocity), FMOD_OK);
  ASSERT_EQ(info->setPaused(true), FMOD_OK);
  ASSERT_EQ(info->setMute(true), FMOD_OK);
  ASSERT_EQ(info->setVolume(0.25f), FMOD_OK);
  // Set in octaves and read back below in semitones, which also tests the conversion: 1 octave is
  // 12 semitones.
  ASSERT_EQ(info->setPitch(1.0f, FMOD_EVENT_PITCHUNITS_OCTAVES), FMOD_OK);
  EXPECT_EQ(info->start(), FMOD_ERR_EVENT_INFOONLY);

  FMOD::Event* instance = Get("sfx/weapons/rifles/shot");
  // If the lookup returned the info-only object itself, the checks below would pass without
  // anything having been carried over.
  ASSERT_NE(instance, info);
  FMOD_VECTOR p, v;
  bool paused = false, mute = false;
  float volume = 0, pitch = 0;
  ASSERT_EQ(instance->get3DAttributes(&p, &v), FMOD_OK);
  ASSERT_EQ(instance->getPaused(&paused), FMOD_OK);
  ASSERT_EQ(instance->getMute(&mute), FMOD_OK);
  ASSERT_EQ(instance->getVolume(&volume), FMOD_OK);
  ASSERT_EQ(instance->getPitch(&pitch, FMOD_EVENT_PITCHUNITS_SEMITONES), FMOD_OK);
  EXPECT_EQ(p.x, 3);
  EXPECT_EQ(p.z, 5);
  EXPECT_EQ(v.x, 1);
  EXPECT_TRUE(paused);
  EXPECT_TRUE(mute);
  EXPECT_FLOAT_EQ(volume, 0.25f);
  EXPECT_NEAR(pitch, 12.0f, 1e-4);
}

TEST_F(EventTest, StartsAndEndsFollowTheRenderedTime) {
  Init();
  LoadAll();
  Calls shot, loop;
  FMOD::Event* one = Get("sfx/weapons/rifles/shot");
  ASSERT_EQ(one->setCallback(Record, &shot), FMOD_OK);
  ASSERT_EQ(one->start(), FMOD_OK);
  EXPECT_THAT(shot.types, testing::ElementsAre(FMOD_EVENT_CALLBACKTYPE_EVENTSTARTED));  // inside start
  FMOD::Event* looping = Get("sfx/weapons/loop");
  ASSERT_EQ(looping->setCallback(Record, &loop), FMOD_OK);
  ASSERT_EQ(looping->start(), FMOD_OK);

  // The shot lasts 12000 frames. 4800 + 7199 = 11999, so the second update still finds one frame
  // to play and reports no end.
  Render(4800);
  ASSERT_EQ(events->update(), FMOD_OK);
  Render(7199);  // one frame short of 0.25 s
  ASSERT_EQ(events->update(), FMOD_OK);
  EXPECT_EQ(shot.types.size(), 1u);
  // Frame 12000 finishes the sound in the mix, yet the callback waits for update, so rendering
  // alone does not call into the program.
  Render(1);
  EXPECT_EQ(shot.types.size(), 1u) << "the end is told by an update";
  ASSERT_EQ(events->update(), FMOD_OK);
  EXPECT_THAT(shot.types, testing::ElementsAre(FMOD_EVENT_CALLBACKTYPE_EVENTSTARTED,
                                               FMOD_EVENT_CALLBACKTYPE_EVENTFINISHED));

  // 2.5 s is longer than the longest test tone, so an event that did not loop would have ended by
  // now.
  Play(2.5);
  EXPECT_THAT(loop.types, testing::ElementsAre(FMOD_EVENT_CALLBACKTYPE_EVENTSTARTED));
  FMOD_EVENT_INFO info;
  ASSERT_EQ(looping->getInfo(nullptr, nullptr, &info), FMOD_OK);
  EXPECT_EQ(info.channelsplaying, 1);
  // All bits set is the length reported for an event that loops without end.
  EXPECT_EQ(info.lengthms, 0xFFFFFFFFu);
  ASSERT_GT(PeakOf(Render(480)), 0.1);
  // Without the immediate argument the end is reported by the next update; stop(true), used in
  // other tests, reports it before returning.
  ASSERT_EQ(looping->stop(), FMOD_OK);
  EXPECT_EQ(loop.types.size(), 1u) << "not immediate";
  ASSERT_EQ(events->update(), FMOD_OK);
  EXPECT_EQ(loop.types.back(), FMOD_EVENT_CALLBACKTYPE_EVENTFINISHED);
  ASSERT_EQ(looping->getInfo(nullptr, nullptr, &info), FMOD_OK);
  EXPECT_EQ(info.channelsplaying, 0);
  // Exactly zero, not merely quiet: a stopped instance adds nothing to the mix.
  EXPECT_EQ(PeakOf(Render(480)), 0.0);
}

TEST_F(EventTest, TheInstanceLimitStealsTheOldestUnlessItsAnswerKeepsIt) {
  Init();
  LoadAll();
  Calls first, second, third;
  FMOD::Event* a = Get("sfx/weapons/rifles/shot");
  ASSERT_EQ(a->setCallback(Record, &first), FMOD_OK);
  ASSERT_EQ(a->start(), FMOD_OK);
  FMOD::Event* b = Get("sfx/weapons/rifles/shot");
  // The first instance is still playing, so the second lookup has to give another object.
  ASSERT_NE(b, a);
  ASSERT_EQ(b->setCallback(Record, &second), FMOD_OK);
  ASSERT_EQ(b->start(), FMOD_OK);
  FMOD::Event* c = Get("sfx/weapons/rifles/shot");
  ASSERT_EQ(c->setCallback(Record, &third), FMOD_OK);
  ASSERT_EQ(c->start(), FMOD_OK);  // the limit is 2: the oldest goes, told by 3 and not by 4
  EXPECT_THAT(first.types,
              testing::ElementsAre(FMOD_EVENT_CALLBACKTYPE_EVENTSTARTED, FMOD_EVENT_CALLBACKTYPE_STOLEN));
  FMOD_EVENT_INFO info;
  ASSERT_EQ(a->getInfo(nullptr, nullptr, &info), FMOD_OK);
  EXPECT_EQ(info.channelsplaying, 0);
  // Asked through the idle a, but the figure belongs to the event: b and c are the two that play.
  EXPECT_EQ(info.instancesactive, 2);

  // With a gone, b is the oldest of the two playing and so the next to be asked.
  second.stolenAnswer = FMOD_ERR_EVENT_KEEP;
  FMOD::Event* d = Get("sfx/weapons/rifles/shot");
  EXPECT_EQ(d, a) << "the idle instance is handed out again";
  Calls fourth;
  ASSERT_EQ(d->setCallback(Record, &fourth), FMOD_OK);
  // When b refuses to go, the start fails; it does not take the newer c in its place.
  EXPECT_EQ(d->start(), FMOD_ERR_EVENT_FAILED);
  // A failed start makes no callback on the instance that wanted to start.
  EXPECT_TRUE(fourth.types.empty());
  EXPECT_EQ(second.types.back(), FMOD_EVENT_CALLBACKTYPE_STOLEN);
  ASSERT_EQ(b->getInfo(nullptr, nullptr, &info), FMOD_OK);
  EXPECT_EQ(info.channelsplaying, 1) << "kept";
}

TEST_F(EventTest, AudibilityFollowsDistanceCategoriesAndMute) {
  Init();
  LoadAll();
  FMOD::Event* shot = Get("sfx/weapons/rifles/shot", FMOD_EVENT_INFOONLY);  // min 2, max 40
  // Moves the event along x and reads the result, so x is the distance from a listener at the
  // origin.
  const auto at = [&](float x) {
    const FMOD_VECTOR position{x, 0, 0};
    EXPECT_EQ(shot->set3DAttributes(&position, nullptr), FMOD_OK);
    return Audibility(shot);
  };
  // Within the minimum distance of 2 there is no attenuation, so 1 and 2 both give full level.
  EXPECT_FLOAT_EQ(at(1.0f), 1.0f);
  EXPECT_FLOAT_EQ(at(2.0f), 1.0f);
  // Beyond the minimum the level is min / distance: 2 / 8 = 0.25.
  EXPECT_FLOAT_EQ(at(8.0f), 2.0f / 8.0f);
  // The distance is held at the maximum of 40, so at 80 the level stays at 2 / 40 = 0.05 and does
  // not fall to silence.
  EXPECT_FLOAT_EQ(at(80.0f), 2.0f / 40.0f);
  FMOD::EventCategory* guns = nullptr;
  ASSERT_EQ(events->getCategory("sfx/guns", &guns), FMOD_OK);
  ASSERT_EQ(guns->setVolume(0.5f), FMOD_OK);
  // The category volume multiplies the distance level: 0.25 * 0.5 = 0.125.
  EXPECT_FLOAT_EQ(at(8.0f), 0.125f);
  FMOD::EventCategory* sfx = nullptr;
  ASSERT_EQ(guns->getParentCategory(&sfx), FMOD_OK);
  char* name = nullptr;
  ASSERT_EQ(sfx->getInfo(nullptr, &name), FMOD_OK);
  EXPECT_STREQ(name, "sfx");
  // The event is in guns, whose parent is sfx, so a mute on the parent must reach it through the
  // tree.
  ASSERT_EQ(sfx->setMute(true), FMOD_OK);
  EXPECT_EQ(at(8.0f), 0.0f);
  // Taken back before the event's own mute is set, so the second zero can come from the event
  // alone.
  ASSERT_EQ(sfx->setMute(false), FMOD_OK);
  ASSERT_EQ(shot->setMute(true), FMOD_OK);
  EXPECT_EQ(at(8.0f), 0.0f);

  // The category tree under master.
  FMOD::EventCategory* master = nullptr;
  ASSERT_EQ(events->getCategory("master", &master), FMOD_OK);
  int count = 0;
  ASSERT_EQ(master->getNumCategories(&count), FMOD_OK);
  // Direct children are counted: sfx is one of them, while guns lies below sfx and is not
  // included.
  EXPECT_EQ(count, 2);
  FMOD::ChannelGroup* group = nullptr;
  // A category has a low-level channel group, which accepts an effect made by the low-level
  // system.
  EXPECT_EQ(guns->getChannelGroup(&group), FMOD_OK);
  FMOD::DSP* compressor = nullptr;
  ASSERT_EQ(low->createDSPByType(FMOD_DSP_TYPE_COMPRESSOR, &compressor), FMOD_OK);
  EXPECT_EQ(group->addDSP(compressor, nullptr), FMOD_OK);
}

TEST_F(EventTest, TheMostAudibleInstancesGetTheVoices) {
  // Two voices for the three instances started below, so one has to go without.
  Init(2);
  LoadAll();
  const auto wind = [&](float x) {
    FMOD::Event* event = Get("sfx_p02/ambient/wind");
    const FMOD_VECTOR position{x, 0, 0};
    EXPECT_EQ(event->set3DAttributes(&position, nullptr), FMOD_OK);
    EXPECT_EQ(event->start(), FMOD_OK);
    return event;
  };
  // Two sources on the left at distances 1 and 2 and one on the right at 50. The right one is the
  // least audible and gets no voice, which leaves the right channel almost empty.
  FMOD::Event* nearLeft = wind(-1.0f);
  wind(-2.0f);
  FMOD::Event* farRight = wind(50.0f);
  ASSERT_EQ(events->update(), FMOD_OK);
  // The first 0.1 s is rendered and thrown away so the measured block lies clear of the start.
  Render(4800);
  std::vector<float> block = Render(4800);
  EXPECT_GT(ChannelRms(block, 0), 0.05);
  EXPECT_LT(ChannelRms(block, 1), 0.01 * ChannelRms(block, 0)) << "the far right one is not mixed";
  FMOD_EVENT_INFO info;
  ASSERT_EQ(farRight->getInfo(nullptr, nullptr, &info), FMOD_OK);
  EXPECT_EQ(info.channelsplaying, 1) << "it runs on, unheard";

  // The distances become 0.5, 2 and 90, so the right source now ranks first and the near left one
  // last. The update that follows hands out the voices again.
  const FMOD_VECTOR closest{0.5f, 0, 0}, away{-90.0f, 0, 0};
  ASSERT_EQ(farRight->set3DAttributes(&closest, nullptr), FMOD_OK);
  ASSERT_EQ(nearLeft->set3DAttributes(&away, nullptr), FMOD_OK);
  ASSERT_EQ(events->update(), FMOD_OK);
  Render(4800);
  block = Render(4800);
  EXPECT_GT(ChannelRms(block, 1), 0.05) << "it comes in";
  int playing = 0;
  ASSERT_EQ(low->getChannelsPlaying(&playing), FMOD_OK);
  // Three instances are running, but the count covers those with a voice, which is 2.
  EXPECT_EQ(playing, 2);
}

TEST_F(EventTest, AtTheChannelCountTheLeastAudibleInstanceIsStolen) {
  // Two channels in all, unlike the voice limit above: a third event finds no channel and must
  // steal one, even though it belongs to a different event.
  ASSERT_EQ(events->init(2, FMOD_INIT_VOL0_BECOMES_VIRTUAL, nullptr), FMOD_OK);
  LoadAll();
  Calls quiet, loud;
  FMOD::Event* a = Get("sfx/weapons/loop");
  // The lowered volume makes a the less audible of the two, and so the one to be asked.
  ASSERT_EQ(a->setVolume(0.2f), FMOD_OK);
  ASSERT_EQ(a->setCallback(Record, &quiet), FMOD_OK);
  ASSERT_EQ(a->start(), FMOD_OK);
  FMOD::Event* b = Get("sfx_p01/vehicles/engine");
  ASSERT_EQ(b->setCallback(Record, &loud), FMOD_OK);
  ASSERT_EQ(b->start(), FMOD_OK);
  quiet.stolenAnswer = FMOD_ERR_EVENT_KEEP;
  // The quiet instance refuses, so the start fails. The louder one is not asked in its place, as
  // its single callback below shows.
  EXPECT_EQ(Get("sfx/ui/ordered")->start(), FMOD_ERR_EVENT_FAILED);
  EXPECT_EQ(quiet.types.back(), FMOD_EVENT_CALLBACKTYPE_STOLEN);
  EXPECT_EQ(loud.types.size(), 1u);
  // The same start succeeds once the answer changes, so the refused attempt left nothing blocked.
  quiet.stolenAnswer = FMOD_OK;
  EXPECT_EQ(Get("sfx/ui/ordered")->start(), FMOD_OK);
  FMOD_EVENT_INFO info;
  ASSERT_EQ(a->getInfo(nullptr, nullptr, &info), FMOD_OK);
  EXPECT_EQ(info.channelsplaying, 0);
}

TEST_F(EventTest, CategoriesReachTheMixAndAReverbPresetIsHeard) {
  Init();
  LoadAll();
  FMOD::Event* loop = Get("sfx/weapons/loop");  // category sfx
  ASSERT_EQ(loop->start(), FMOD_OK);
  // Rendered and dropped, so that the level is taken after the start has settled. The later
  // measurements do the same after a change of volume.
  Render(4800);
  const double full = ChannelRms(Render(4800), 0);
  FMOD::EventCategory* sfx = nullptr;
  ASSERT_EQ(events->getCategory("master/sfx", &sfx), FMOD_OK);
  ASSERT_EQ(sfx->setVolume(0.5f), FMOD_OK);
  Render(4800);
  // Compared with the level at full volume, so the result does not depend on the tone or the
  // panning: half the category volume gives a ratio of 0.5.
  EXPECT_NEAR(ChannelRms(Render(4800), 0) / full, 0.5, 0.005);
  ASSERT_EQ(sfx->setPaused(true), FMOD_OK);
  // No update stands between the pause and this render: a category pause acts on the mix directly.
  EXPECT_EQ(PeakOf(Render(1024)), 0.0);
  // Updates during the pause must not end the event, which is heard again once the pause is
  // lifted.
  Play(0.5);
  ASSERT_EQ(sfx->setPaused(false), FMOD_OK);
  EXPECT_GT(PeakOf(Render(1024)), 0.05);

  // A reverb leaves a tail after the sound has stopped.
  FMOD_REVERB_PROPERTIES hall;
  ASSERT_EQ(events->getReverbPreset("hall", &hall, nullptr), FMOD_OK);
  ASSERT_EQ(events->setReverbProperties(&hall), FMOD_OK);
  // Feeds 0.2 s of sound into the reverb before the stop. Stopping at once then leaves the tail as
  // the only thing that can be heard.
  Render(9600);
  ASSERT_EQ(loop->stop(true), FMOD_OK);
  EXPECT_GT(PeakOf(Render(2400)), 0.001);
  hall.enabled = 0;
  ASSERT_EQ(events->setReverbProperties(&hall), FMOD_OK);
  // One second is rendered before exact silence is expected, so what remains in the reverb has
  // time to clear.
  Render(48000);
  EXPECT_EQ(PeakOf(Render(2400)), 0.0);
}

TEST_F(EventTest, AVolumeCurveScalesTheMixAndKeyOffReleasesTheSustain) {
  Init();
  LoadAll();
  Calls calls;
  FMOD::Event* engine = Get("sfx_p01/vehicles/engine");
  ASSERT_EQ(engine->setCallback(Record, &calls), FMOD_OK);
  ASSERT_EQ(engine->start(), FMOD_OK);
  Render(4800);
  // The level at the parameter's starting value, used as the reference for the ratio below.
  const double full = ChannelRms(Render(4800), 0);
  ASSERT_GT(full, 0.05);
  FMOD::EventParameter* load = nullptr;
  ASSERT_EQ(engine->getParameter("load", &load), FMOD_OK);
  int index = -1;
  ASSERT_EQ(load->getInfo(&index, nullptr), FMOD_OK);
  EXPECT_EQ(index, 0);
  // The curve scales the volume with load, so 0.5 halves the measured level. The change is heard
  // without an update.
  ASSERT_EQ(load->setValue(0.5f), FMOD_OK);
  Render(4800);
  EXPECT_NEAR(ChannelRms(Render(4800), 0) / full, 0.5, 0.005);
  ASSERT_EQ(load->setValue(7.0f), FMOD_OK);
  float value = 0;
  ASSERT_EQ(load->getValue(&value), FMOD_OK);
  EXPECT_EQ(value, 1.0f) << "clamped into its range";

  FMOD::EventParameter* ignition = nullptr;
  ASSERT_EQ(engine->getParameterByIndex(1, &ignition), FMOD_OK);
  // There are two parameters, so indexes 0 and 1 are valid, and both -1 and 2 are refused.
  EXPECT_EQ(engine->getParameterByIndex(-1, &ignition), FMOD_ERR_INVALID_PARAM);
  EXPECT_EQ(engine->getParameterByIndex(2, &ignition), FMOD_ERR_INVALID_PARAM);
  // The two refused calls shared this out pointer, so it is fetched anew before use.
  ASSERT_EQ(engine->getParameterByIndex(1, &ignition), FMOD_OK);
  // The parameter is held at a sustain point until keyOff lets it run on. The event ends when the
  // release has run out: still going after 0.15 s, over by 0.25 s.
  ASSERT_EQ(ignition->keyOff(), FMOD_OK);
  Play(0.15);
  EXPECT_EQ(calls.types.size(), 1u) << "still releasing";
  Play(0.1);
  EXPECT_EQ(calls.types.back(), FMOD_EVENT_CALLBACKTYPE_EVENTFINISHED);
  EXPECT_EQ(PeakOf(Render(480)), 0.0);
}

TEST_F(EventTest, AProgrammerSoundIsAskedForAtStartAndPlays) {
  Init();
  LoadAll();
  FMOD_CREATESOUNDEXINFO info;
  info.cbsize = sizeof(info);
  info.numchannels = 1;
  info.defaultfrequency = 48000;
  info.format = FMOD_SOUND_FORMAT_PCM16;
  // The length is in bytes: 48000 mono samples of 2 bytes, one second of sound.
  info.length = 48000 * 2;
  FMOD::Sound* stream = nullptr;
  // FMOD_OPENUSER creates an empty buffer without a file, to be filled through lock and unlock.
  ASSERT_EQ(low->createSound(nullptr, FMOD_OPENUSER | FMOD_SOFTWARE | FMOD_2D | FMOD_LOOP_NORMAL, &info, &stream), FMOD_OK);
  void *p1 = nullptr, *p2 = nullptr;
  unsigned int l1 = 0, l2 = 0;
  ASSERT_EQ(stream->lock(0, info.length, &p1, &p2, &l1, &l2), FMOD_OK);
  const std::vector<uint8_t> tone = Bytes(Tone(48000, kToneAmplitude));
  // Locking the whole buffer from offset 0 needs no wrap, so the first part covers it all: 96000
  // bytes, the size of the tone.
  std::memcpy(p1, tone.data(), l1);
  ASSERT_EQ(stream->unlock(p1, p2, l1, l2), FMOD_OK);

  Calls calls;
  calls.programmer = stream;
  FMOD::Event* voice = Get("sfx/chat/voice");
  ASSERT_EQ(voice->setCallback(Record, &calls), FMOD_OK);
  ASSERT_EQ(voice->start(), FMOD_OK);
  // The sound is requested before the start is reported, since the event needs it in order to
  // play.
  EXPECT_THAT(calls.types, testing::ElementsAre(FMOD_EVENT_CALLBACKTYPE_SOUNDDEF_CREATE,
                                                FMOD_EVENT_CALLBACKTYPE_EVENTSTARTED));
  EXPECT_EQ(calls.programmerName, "speaker");
  FMOD::ChannelGroup* group = nullptr;
  ASSERT_EQ(voice->getChannelGroup(&group), FMOD_OK);
  FMOD::Channel* channel = nullptr;
  ASSERT_EQ(group->getChannel(0, &channel), FMOD_OK);
  unsigned int before = 0, after = 0;
  ASSERT_EQ(channel->getPosition(&before, FMOD_TIMEUNIT_PCM), FMOD_OK);
  EXPECT_GT(PeakOf(Render(4800)), 0.1);
  ASSERT_EQ(channel->getPosition(&after, FMOD_TIMEUNIT_PCM), FMOD_OK);
  // The sound's rate equals the mix rate, so rendering 4800 frames moves the position by exactly
  // 4800 samples.
  EXPECT_EQ(after - before, 4800u);
  EXPECT_EQ(voice->stop(true), FMOD_OK);
  // No update since the stop: an immediate stop reports the end from inside the call.
  EXPECT_EQ(calls.types.back(), FMOD_EVENT_CALLBACKTYPE_EVENTFINISHED);

  // The program's sound stays the program's: released while its event plays, the event ends at
  // the next update and plays nothing meanwhile.
  ASSERT_EQ(voice->start(), FMOD_OK);
  ASSERT_GT(PeakOf(Render(2400)), 0.1);
  ASSERT_EQ(stream->release(), FMOD_OK);
  // Silence comes with the release itself, before any update; the end callback then follows at the
  // update.
  EXPECT_EQ(PeakOf(Render(2400)), 0.0);
  ASSERT_EQ(events->update(), FMOD_OK);
  EXPECT_EQ(calls.types.back(), FMOD_EVENT_CALLBACKTYPE_EVENTFINISHED);
  // Further updates must not bring the released sound back.
  Play(0.1);
  EXPECT_EQ(PeakOf(Render(2400)), 0.0);
}

TEST_F(EventTest, SoundsArePickedInOrderOrThroughTheRandomSource) {
  Init();
  LoadAll();
  // The sound is picked at the start, so the length is read while the event plays and tells which
  // sound was chosen. The immediate stop frees the instance for the next call.
  const auto length = [&](const char* path) {
    FMOD::Event* event = Get(path);
    EXPECT_EQ(event->start(), FMOD_OK);
    FMOD_EVENT_INFO info;
    EXPECT_EQ(event->getInfo(nullptr, nullptr, &info), FMOD_OK);
    EXPECT_EQ(event->stop(true), FMOD_OK);
    return info.lengthms;
  };
  EXPECT_EQ(length("sfx/ui/ordered"), 250u);
  EXPECT_EQ(length("sfx/ui/ordered"), 500u);
  // With two sounds the order wraps: 250 ms, 500 ms, then 250 ms again.
  EXPECT_EQ(length("sfx/ui/ordered"), 250u);
  int draws = 0;
  // The draw is reduced modulo the number of sounds: 32767 gives index 1, the 500 ms tone, and 2
  // gives index 0, the 250 ms tone.
  platform::fmod::SetRandomSource([&draws] { return ++draws == 1 ? 32767 : 2; });
  EXPECT_EQ(length("sfx/ui/click"), 500u);  // 32767 % 2
  EXPECT_EQ(length("sfx/ui/click"), 250u);
  // One draw a start; a further hidden draw would shift the sequence.
  EXPECT_EQ(draws, 2);
}

TEST_F(EventTest, WithoutInitEventsStartEndAndCallBackOnTheLayersClock) {
  LoadAll();  // no init: no driver
  Calls calls;
  FMOD::Event* shot = Get("sfx/weapons/rifles/shot");
  ASSERT_EQ(shot->setCallback(Record, &calls), FMOD_OK);
  ASSERT_EQ(shot->start(), FMOD_OK);
  // Nothing can be rendered here, so the clock is what moves time on. 0.2 s falls short of the
  // shot's 0.25 s, and a further 0.06 s makes 0.26 s and passes it.
  clock.Advance(0.2);
  ASSERT_EQ(events->update(), FMOD_OK);
  EXPECT_EQ(calls.types.size(), 1u);
  clock.Advance(0.06);
  ASSERT_EQ(events->update(), FMOD_OK);
  EXPECT_THAT(calls.types, testing::ElementsAre(FMOD_EVENT_CALLBACKTYPE_EVENTSTARTED,
                                                FMOD_EVENT_CALLBACKTYPE_EVENTFINISHED));
  FMOD::ChannelGroup* group = nullptr;
  // Events run without init, but there is no low-level channel group to hand out.
  EXPECT_EQ(shot->getChannelGroup(&group), FMOD_ERR_UNINITIALIZED);
}

TEST_F(EventTest, OnTheNoSoundOutputEventsFollowTheLayersClock) {
  // The output type is chosen before init. From then on the clock sets the pace in place of
  // rendered frames: 0.24 s is before the shot's end, 0.26 s after it.
  ASSERT_EQ(low->setOutput(FMOD_OUTPUTTYPE_NOSOUND), FMOD_OK);
  Init();
  LoadAll();
  Calls calls;
  FMOD::Event* shot = Get("sfx/weapons/rifles/shot");
  ASSERT_EQ(shot->setCallback(Record, &calls), FMOD_OK);
  ASSERT_EQ(shot->start(), FMOD_OK);
  clock.Advance(0.24);
  ASSERT_EQ(events->update(), FMOD_OK);
  EXPECT_EQ(calls.types.size(), 1u);
  clock.Advance(0.02);
  ASSERT_EQ(events->update(), FMOD_OK);
  EXPECT_EQ(calls.types.back(), FMOD_EVENT_CALLBACKTYPE_EVENTFINISHED);
}

TEST_F(EventTest, GroupsLoadAndFreeTheirEventDataAndProjectsUnload) {
  Init();
  LoadAll();
  FMOD::EventProject* sfx = nullptr;
  ASSERT_EQ(events->getProject("sfx", &sfx), FMOD_OK);
  FMOD::EventGroup* weapons = nullptr;
  ASSERT_EQ(sfx->getGroupByIndex(0, true, &weapons), FMOD_OK);
  ASSERT_EQ(weapons->loadEventData(), FMOD_OK);
  Calls calls;
  FMOD::Event* loop = Get("sfx/weapons/loop");
  ASSERT_EQ(loop->setCallback(Record, &calls), FMOD_OK);
  ASSERT_EQ(loop->start(), FMOD_OK);
  ASSERT_GT(PeakOf(Render(2400)), 0.1);
  // Freed while the loop is playing, so the mix must drop it at once, without waiting for an
  // update.
  ASSERT_EQ(weapons->freeEventData(), FMOD_OK);
  EXPECT_EQ(PeakOf(Render(2400)), 0.0) << "its instances end with their data";
  ASSERT_EQ(loop->start(), FMOD_OK) << "the data comes back when it is needed";
  ASSERT_GT(PeakOf(Render(2400)), 0.1);

  FMOD_REVERB_PROPERTIES hall;
  ASSERT_EQ(events->getReverbPreset("hall", &hall, nullptr), FMOD_OK);
  EXPECT_FLOAT_EQ(hall.decaytime, 2.5f);
  EXPECT_EQ(events->setReverbProperties(&hall), FMOD_OK);
  // The failed lookup comes after the preset has been applied, so the hall settings are already in
  // use.
  EXPECT_EQ(events->getReverbPreset("cave", &hall, nullptr), FMOD_ERR_EVENT_NOT_FOUND);

  // Releasing one project also ends its playing instances, and leaves the other two loaded.
  ASSERT_EQ(sfx->release(), FMOD_OK);
  EXPECT_EQ(PeakOf(Render(2400)), 0.0);
  int projects = 0;
  ASSERT_EQ(events->getNumProjects(&projects), FMOD_OK);
  EXPECT_EQ(projects, 2);
  FMOD::Event* gone = nullptr;
  EXPECT_EQ(events->getEvent("sfx/weapons/loop", FMOD_EVENT_INFOONLY, &gone), FMOD_ERR_EVENT_NOT_FOUND);
  // Loading works again after the release, where a file still loaded answers
  // FMOD_ERR_EVENT_ALREADY_LOADED. The unload that follows then drops all three projects in one
  // call.
  ASSERT_EQ(events->load("sfx.xml", nullptr, nullptr), FMOD_OK);
  ASSERT_EQ(events->unload(), FMOD_OK);
  ASSERT_EQ(events->getNumProjects(&projects), FMOD_OK);
  EXPECT_EQ(projects, 0);
}

// Writes a well-formed project whose event names differ (e0, e1 and so on), so the number of
// events is the one thing that can be wrong with it.
std::string ManyEvents(int count) {
  std::string text = "<project name=\"big\"><group name=\"g\">";
  for (int i = 0; i < count; ++i) text += "<event name=\"e" + std::to_string(i) + "\"/>";
  return text + "</group></project>";
}

// The points rise by 0.01, from 0 up to 0.32 for 33 of them, so the load fails for their number
// and not for their order.
std::string ManyPoints(int count) {
  std::string text =
      "<project name=\"curves\"><group name=\"g\"><event name=\"e\"><parameter index=\"0\" name=\"p\"><volume>";
  for (int i = 0; i < count; ++i) text += "<point x=\"" + std::to_string(i / 100.0) + "\" y=\"1\"/>";
  return text + "</volume></parameter></event></group></project>";
}

TEST_F(EventTest, UserPropertiesAreTheEventsSharedByItsInstancesUntilTheProjectLoadsAgain) {
  Init();
  // Two instances are allowed, so a second can be fetched while the first plays. The second
  // property has no value, to test the default.
  const std::string text = "<project name=\"p\"><group name=\"g\"><event name=\"e\" instances=\"2\">"
                           "<sound file=\"tone_quarter.wav\"/><property name=\"turn\" value=\"3\"/>"
                           "<property name=\"zero\"/></event></group></project>";
  files["sound/props.xml"].assign(text.begin(), text.end());
  FMOD::EventProject* project = nullptr;
  ASSERT_EQ(events->load("props.xml", nullptr, &project), FMOD_OK);
  FMOD::Event* info = Get("p/g/e", FMOD_EVENT_INFOONLY);
  FMOD::Event* one = Get("p/g/e");
  ASSERT_EQ(one->start(), FMOD_OK);
  FMOD::Event* two = Get("p/g/e");
  ASSERT_NE(one, two);
  int value = 0;
  ASSERT_EQ(two->getProperty("turn", &value), FMOD_OK);
  EXPECT_EQ(value, 3);
  ASSERT_EQ(info->getProperty("zero", &value), FMOD_OK);
  EXPECT_EQ(value, 0) << "the default";
  const int next = 4;
  // Written through one instance and read through another: the value is kept with the event, not
  // with the instance.
  ASSERT_EQ(one->setProperty("turn", &next), FMOD_OK);
  ASSERT_EQ(two->getProperty("turn", &value), FMOD_OK);
  EXPECT_EQ(value, 4) << "one value for the event and its instances";
  EXPECT_EQ(info->getProperty("other", &value), FMOD_ERR_EVENT_NOT_FOUND);
  // setProperty changes properties that the file declares; it does not create new ones.
  EXPECT_EQ(info->setProperty("other", &next), FMOD_ERR_EVENT_NOT_FOUND);
  EXPECT_EQ(info->getProperty("turn", nullptr), FMOD_ERR_INVALID_PARAM);
  // Releasing the project discards the changed value, and the event has to be looked up again
  // after the load.
  ASSERT_EQ(project->release(), FMOD_OK);
  ASSERT_EQ(events->load("props.xml", nullptr, nullptr), FMOD_OK);
  ASSERT_EQ(Get("p/g/e", FMOD_EVENT_INFOONLY)->getProperty("turn", &value), FMOD_OK);
  EXPECT_EQ(value, 3) << "the file's value again";
}

TEST_F(EventTest, BadProjectFilesFailTheLoadWithOneRecordAndLeaveTheRestAsItWas) {
  Init();
  // One project is loaded beforehand, so every failed load below must leave the count at 1.
  ASSERT_EQ(events->load("sfx.xml", nullptr, nullptr), FMOD_OK);
  struct Case {
    const char* what;
    std::string text;
    FMOD_RESULT result;
  };
  // Deliberately left unclosed: as it stands, it is the file that is cut off.
  const std::string good = "<project name=\"x\"><group name=\"g\"><event name=\"e\"><sound file=\"tone_quarter.wav\"/>";
  // Missing files and bad content are told apart: gone.wav is not in the map and gives
  // FMOD_ERR_FILE_NOT_FOUND, while sfx.xml used as a sound is found but is no WAV and gives
  // FMOD_ERR_FORMAT.
  const std::vector<Case> cases = {
      {"cut off", good, FMOD_ERR_FORMAT},
      {"more events than the cap", ManyEvents(4097), FMOD_ERR_FORMAT},
      {"more curve points than the cap", ManyPoints(33), FMOD_ERR_FORMAT},
      {"a parameter index of -1", "<project name=\"x\"><group name=\"g\"><event name=\"e\"><parameter index=\"-1\" "
                                  "name=\"p\"/></event></group></project>", FMOD_ERR_FORMAT},
      {"a gap in the parameter indexes", "<project name=\"x\"><group name=\"g\"><event name=\"e\"><parameter "
                                         "index=\"1\" name=\"p\"/></event></group></project>", FMOD_ERR_FORMAT},
      {"a missing sound file", "<project name=\"x\"><group name=\"g\"><event name=\"e\"><sound file=\"gone.wav\"/>"
                               "</event></group></project>", FMOD_ERR_FILE_NOT_FOUND},
      {"a sound that is no WAV", "<project name=\"x\"><group name=\"g\"><event name=\"e\"><sound file=\"sfx.xml\"/>"
                                 "</event></group></project>", FMOD_ERR_FORMAT},
      {"curve points that do not rise", "<project name=\"x\"><group name=\"g\"><event name=\"e\"><parameter index=\"0\" "
                                        "name=\"p\"><pitch><point x=\"0.5\" y=\"1\"/><point x=\"0.5\" y=\"2\"/></pitch>"
                                        "</parameter></event></group></project>", FMOD_ERR_FORMAT},
      {"a name with a slash", "<project name=\"x/y\"/>", FMOD_ERR_FORMAT},
      {"a number out of range", "<project name=\"x\"><group name=\"g\"><event name=\"e\" volume=\"2\"/></group></project>",
       FMOD_ERR_FORMAT},
      {"an unknown attribute", "<project name=\"x\" size=\"1\"/>", FMOD_ERR_FORMAT},
      {"a property name twice", "<project name=\"x\"><group name=\"g\"><event name=\"e\"><property name=\"p\"/>"
                                "<property name=\"p\" value=\"2\"/></event></group></project>", FMOD_ERR_FORMAT},
      {"a property that is no whole number", "<project name=\"x\"><group name=\"g\"><event name=\"e\"><property "
                                             "name=\"p\" value=\"1.5\"/></event></group></project>", FMOD_ERR_FORMAT},
      {"a document type", "<!DOCTYPE project [<!ENTITY a \"b\">]><project name=\"x\"/>", FMOD_ERR_FORMAT},
      {"groups nested too deep", std::string("<project name=\"x\">") + [] {
         std::string nest;
         // 17 groups opened and 17 closed, so the XML is well formed and the depth alone is at
         // fault.
         for (int i = 0; i < 17; ++i) nest += "<group name=\"g\">";
         for (int i = 0; i < 17; ++i) nest += "</group>";
         return nest;
       }() + "</project>", FMOD_ERR_FORMAT},
  };
  for (const Case& c : cases) {
    // The same name is reused for each case, which also shows that a failed load does not leave
    // the file marked as loaded.
    files["sound/bad.xml"].assign(c.text.begin(), c.text.end());
    // Created anew for each case, so the record count covers this load alone.
    LogCapture log;
    FMOD::EventProject* project = nullptr;
    EXPECT_EQ(events->load("bad.xml", nullptr, &project), c.result) << c.what;
    EXPECT_EQ(project, nullptr) << c.what;
    ASSERT_EQ(log.records.size(), 1u) << c.what;
    // The record names the file with its media path, as the reader was asked for it, not as it was
    // given to load.
    EXPECT_THAT(log.records[0], testing::StartsWith("FMOD::EventSystem::load: 'sound/bad.xml': ")) << c.what;
    int projects = 0;
    ASSERT_EQ(events->getNumProjects(&projects), FMOD_OK);
    EXPECT_EQ(projects, 1) << c.what;
  }
  // The project loaded before the failures must still give an event that starts.
  FMOD::Event* still = Get("sfx/weapons/loop");
  EXPECT_EQ(still->start(), FMOD_OK);
  LogCapture log;
  EXPECT_EQ(events->load("absent.xml", nullptr, nullptr), FMOD_ERR_FILE_NOT_FOUND);
  EXPECT_EQ(log.records.size(), 1u);
  // A media path that climbs out with ".." is refused.
  EXPECT_EQ(events->setMediaPath("../elsewhere"), FMOD_ERR_INVALID_PARAM);
}

}  // namespace
}  // namespace fmodtest
