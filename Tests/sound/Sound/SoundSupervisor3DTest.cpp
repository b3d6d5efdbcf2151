// The supervisors on the sound layer's loopback driver, whose audibility falls with distance
// (1 / d from a minimum of 1 m): ranking, demand, shares and the sources they let play, and in
// the rendered mix which of several looping sources are heard.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sound/Sound/Events/snd_common_evt.h"
#include "sound/Sound/SoundSupervisor3D.h"
#include "tests/sound/Sound/Events/SoundEventsFixture.h"

namespace soundtest {
namespace {

// Notes every number of playbacks it is given.
class Recorder : public SoundSupervisor3D {
 public:
  // Logs the number before forwarding it, so a test reads both the share a parent handed down and
  // the effect on the sources' `active` flags.
  void allocate_playbacks(unsigned int playbacks) override {
    given.push_back(playbacks);
    SoundSupervisor3D::allocate_playbacks(playbacks);
  }
  std::vector<unsigned int> given;
};

class Supervisors : public SoundEvents {
 protected:
  void SetUp() override {
    SoundEvents::SetUp();
    ASSERT_TRUE(Start());
    const FMOD_VECTOR origin{}, forward{0, 0, 1}, up{0, 1, 0};
    ASSERT_TRUE(system->set_listener_attributes(0, &origin, nullptr, &forward, &up));
    Prototype();
  }
  void TearDown() override {
    // Sources are attached to supervisors and supervisors to the system, so they are taken down in
    // that order. Children made by Make() go with the root that holds them.
    sources.clear();
    root.reset();
    SoundEvents::TearDown();
  }
  // A supervisor under `parent` (the test's root when that is null, which it makes first).
  Recorder& Make(Recorder* parent, int min_playbacks = 0, int max_playbacks = -1) {
    // With a parent the new supervisor is handed to it and the test keeps a plain reference;
    // without one it becomes the root the fixture owns. A second call without a parent would
    // replace that root and end the first.
    auto* made = new Recorder();
    made->initialize(system.get(), u"");
    made->min_playbacks = min_playbacks;
    made->max_playbacks = max_playbacks;
    if (parent != nullptr) {
      made->set_parent(parent);
    } else {
      root.reset(made);
    }
    return *made;
  }
  // A source in front of the listener at this distance whose slot 0 holds the hum (stored only
  // while inactive); at a distance of 0 it has no slot 0 at all.
  snd_evt::_snd_source& Source(snd_evt::_snd_supervisor& supervisor, float distance, bool active = false,
                               const char16_t* event = u"test/world/hum") {
    // Sources are stored in the order of creation, and the tests address them by that position
    // through Active(). Adding a call in the middle of a test shifts the positions of those after
    // it.
    sources.emplace_back(system->create_source(u"proto"));
    snd_evt::_snd_source& source = *sources.back();
    const FMOD_VECTOR at{0, 0, distance};
    source.set_position(&at, nullptr, false);
    if (distance > 0) {
      const snd_evt::_snd_work_record record = Record(event, 0);
      EXPECT_TRUE(source.apply(&record));
    }
    // Only the flag: what plays is not asked here.
    source.active = active;
    EXPECT_TRUE(source.set_supervisor(&supervisor));
    return source;
  }
  std::vector<bool> Active(size_t from, size_t count) const {
    std::vector<bool> out;
    for (size_t i = from; i < from + count; ++i) out.push_back(sources[i]->active);
    return out;
  }

  std::unique_ptr<Recorder> root;
  std::vector<std::unique_ptr<snd_evt::_snd_source>> sources;
};

using Flags = std::vector<bool>;
using Given = std::vector<unsigned int>;

TEST_F(Supervisors, WhenAllDemandFitsEachChildGetsItsDemandAndTheOwnSourcesTheRest) {
  Recorder& top = Make(nullptr);
  Recorder& a = Make(&top);
  Recorder& b = Make(&top);
  Source(top, 1);
  Source(top, 2);
  Source(a, 1);
  Source(a, 3);
  Source(b, 2);
  top.update_audibility();
  EXPECT_EQ(top.minimum_count(), 0u);
  EXPECT_EQ(top.extra_count(), 5u);
  // The demand is five and five playbacks are given, so no sharing is needed: a gets its 2, b its
  // 1, and the remaining 5 - 3 = 2 go to the top's own two sources.
  top.allocate_playbacks(5);
  EXPECT_EQ(a.given, Given{2});
  EXPECT_EQ(b.given, Given{1});
  EXPECT_EQ(Active(0, 5), Flags(5, true));
}

TEST_F(Supervisors, WhenNotEvenTheMinimumFitsTheChildrenShareByTheirMinimumMeans) {
  Recorder& top = Make(nullptr);
  Recorder& a = Make(&top, 2);
  Recorder& b = Make(&top, 2);
  Source(a, 1);    // 1.0
  Source(a, 2);    // 0.5: a's mean 0.75
  Source(b, 2.5);  // 0.4
  Source(b, 5);    // 0.2: b's mean 0.3
  top.update_audibility();
  EXPECT_EQ(top.minimum_count(), 4u);
  // The sum adds the children's means, 0.75 + 0.3 = 1.05, not the four single audibilities. A
  // child with many faint sources therefore gains no larger share by their number.
  EXPECT_NEAR(top.minimum_audibility_sum(), 1.05f, 1e-5);
  EXPECT_NEAR(top.minimum_audibility(), 0.525f, 1e-5) << "the mean of the two groups";
  top.allocate_playbacks(3);  // a: round(3 * 0.75 / 1.05) = 2, b: the 1 left
  EXPECT_EQ(a.given, Given{2});
  EXPECT_EQ(b.given, Given{1});
  EXPECT_EQ(Active(0, 4), (Flags{true, true, true, false}));
  top.update_audibility();
  // 2 * 0.75 / 1.05 = 1.43 rounds to 1, and b gets what is left. In both groups the nearer source
  // survives, so the second of a, active after the first round, is switched off again.
  top.allocate_playbacks(2);  // a: round(1.43) = 1, b: 1
  EXPECT_EQ(a.given, (Given{2, 1}));
  EXPECT_EQ(b.given, (Given{1, 1}));
  EXPECT_EQ(Active(0, 4), (Flags{true, false, true, false})) << "the best of each play";
}

TEST_F(Supervisors, WhenTheMinimumFitsTheExtraIsSharedByTheExtraMeans) {
  Recorder& top = Make(nullptr);
  Recorder& a = Make(&top, 1, 3);
  Recorder& b = Make(&top, 1, 2);
  Source(a, 1);     // minimum
  Source(a, 2);     // extra 0.5
  Source(a, 4);     // extra 0.25: a's extra mean 0.375
  Source(b, 1.25);  // minimum
  Source(b, 5);     // extra 0.2
  // The demand is capped by max_playbacks: b has three sources but a maximum of 2, so one counts
  // as minimum and one as extra. With a's 1 + 2 that gives a minimum of 2 and an extra of 3.
  Source(b, 8);     // beyond b's max_playbacks: no demand
  top.update_audibility();
  EXPECT_EQ(top.minimum_count(), 2u);
  EXPECT_EQ(top.extra_count(), 3u);
  EXPECT_NEAR(top.extra_audibility_sum(), 0.575f, 1e-5);
  // The two minimum places are taken first, leaving 3 - 2 = 1 to share. The extra means are 0.375
  // and 0.2, so a gets round(0.375 / 0.575) = 1 on top of its minimum and b stays at 1.
  top.allocate_playbacks(3);  // extra budget 1: a round(0.65) = 1, b 0
  EXPECT_EQ(a.given, Given{2});
  EXPECT_EQ(b.given, Given{1});
  EXPECT_EQ(Active(0, 6), (Flags{true, true, false, true, false, false}));
}

TEST_F(Supervisors, SharesAreRoundedHalfUp) {
  Recorder& top = Make(nullptr);
  Recorder& a = Make(&top);
  Recorder& b = Make(&top);
  for (Recorder* child : {&a, &b}) {
    Source(*child, 1);
    Source(*child, 2);
    Source(*child, 4);
  }
  top.update_audibility();
  // Both children have the same three distances and so the same mean. Six sources want to play and
  // five may, which puts a's share exactly on 2.5; the half goes up, and b takes the remainder, so
  // the total stays 5.
  top.allocate_playbacks(5);  // a: 5 * m / 2m = 2.5, b: the 2 left
  EXPECT_EQ(a.given, Given{3});
  EXPECT_EQ(b.given, Given{2});
}

TEST_F(Supervisors, NoPlaybacksSilenceEveryRankedSourceAndAChildWithoutDemandGetsNone) {
  Recorder& top = Make(nullptr);
  Recorder& quiet = Make(&top);
  // At 1 m the audibility is 1.0, below this limit, so the child has no demand. It is still called
  // with 0, which is what switches its active source off.
  quiet.min_audibility = 2.0f;  // nothing is that audible
  Source(top, 1, true);
  Source(top, 2, true);
  Source(quiet, 1, true);
  top.update_audibility();
  top.allocate_playbacks(1);
  EXPECT_EQ(quiet.given, Given{0});
  EXPECT_EQ(Active(0, 3), (Flags{true, false, false})) << "min_audibility limits only the demand";
  top.update_audibility();
  top.allocate_playbacks(0);
  EXPECT_EQ(quiet.given, (Given{0, 0}));
  EXPECT_EQ(Active(0, 3), Flags(3, false));
}

TEST_F(Supervisors, OfEquallyAudibleSourcesOnlyTheFirstIsRankedTheOtherKeepsItsState) {
  Recorder& top = Make(nullptr);
  Source(top, 2, false);
  Source(top, 2, true);
  top.update_audibility();
  // The ranking is keyed by audibility, so a second source with an equal value finds the key taken
  // and is left out. An allocation then does not touch its `active` flag, whichever number is
  // given.
  ASSERT_EQ(top.ranking().size(), 1u);
  EXPECT_EQ(top.ranking().begin()->second, sources[0].get()) << "the lower system index";
  top.allocate_playbacks(0);
  EXPECT_EQ(Active(0, 2), (Flags{false, true}));
  top.allocate_playbacks(2);
  EXPECT_EQ(Active(0, 2), (Flags{true, true}));
}

TEST_F(Supervisors, ASourceWithoutSlotZeroRanksAtZeroAndCountsOnlyBelowAZeroMinimum) {
  Recorder& top = Make(nullptr);
  Source(top, 0);
  Source(top, 2);
  top.update_audibility();
  EXPECT_EQ(top.ranking().size(), 2u);
  // The ranking runs from the loudest to the faintest, so the source with no slot 0 stands last
  // with 0. With the default limit it is ranked but adds no demand; lowering the limit to -1 makes
  // 0 count too.
  EXPECT_EQ(top.ranking().rbegin()->first, 0.0f);
  EXPECT_EQ(top.extra_count(), 1u);
  top.min_audibility = -1.0f;
  top.update_audibility();
  EXPECT_EQ(top.extra_count(), 2u);
  top.allocate_playbacks(2);
  EXPECT_EQ(Active(0, 2), Flags(2, true)) << "ranked, so let play";
}

TEST_F(Supervisors, TheMastersChildWithoutALimitGetsEveryPlaybackAndAllItsSourcesPlay) {
  auto master = std::make_unique<_snd_master_supervisor>();
  master->initialize(system.get(), u"master");
  system->set_master_supervisor(master.get());
  auto* company = static_cast<Recorder*>(nullptr);
  {
    // Built by hand because Make() takes a Recorder as parent, and the master is another class.
    // The master owns it afterwards, so `company` must not be used once the master is gone.
    auto* made = new Recorder();
    made->initialize(system.get(), u"company");
    made->set_parent(master.get());
    company = made;
  }
  Source(*company, 1);
  Source(*company, 2);
  Source(*company, 3);
  system->update_sources(0.05f);
  // The largest value of an unsigned int, the same bits as -1: without a limit the child is given
  // this number and all three of its sources fit in.
  EXPECT_EQ(company->given, Given{4294967295u});
  EXPECT_EQ(Active(0, 3), Flags(3, true));
  sources.clear();
  master.reset();  // deletes its child
  system->set_master_supervisor(nullptr);
}

TEST_F(Supervisors, TheTwoNearestOfFourLoopingSourcesAreHeardAndANearerOneSwapsIn) {
  // Every source has its own frequency, so the level at that frequency tells which of the four is
  // in the mix. One shared tone would show just the total loudness.
  const double tones[] = {400, 700, 1100, 1700};
  std::string project = R"(<?xml version="1.0" encoding="UTF-8"?><project name="tones"><group name="g">)";
  for (double hz : tones) {
    const std::string name = std::to_string(static_cast<int>(hz));
    files["sound/t" + name + ".wav"] = ToneWave(12000, hz);
    project += "<event name=\"t" + name +
               "\" mode=\"3d\" loop=\"1\" min_distance=\"1\" max_distance=\"1000\"><sound file=\"t" + name +
               ".wav\"/></event>";
  }
  project += "</group></project>";
  files["sound/tones.xml"] = std::vector<uint8_t>(project.begin(), project.end());
  ASSERT_EQ(system->event_system()->load("tones.xml", nullptr, nullptr), FMOD_OK);

  auto master = std::make_unique<_snd_master_supervisor>();
  master->initialize(system.get(), u"master");
  system->set_master_supervisor(master.get());
  snd_evt::_snd_supervisor* units = system->create_supervisor("SoundSupervisor3D", nullptr, u"units");
  ASSERT_NE(dynamic_cast<SoundSupervisor3D*>(units), nullptr);
  units->max_playbacks = 2;
  // All four are created inactive and the test starts none of them. What is heard later was
  // switched on by the supervisor, which may let two play: 1 / 5 = 0.2 and 1 / 10 = 0.1 beat 0.05
  // and 0.025.
  Source(*units, 5, false, u"tones/g/t400");
  Source(*units, 10, false, u"tones/g/t700");
  Source(*units, 20, false, u"tones/g/t1100");
  Source(*units, 40, false, u"tones/g/t1700");

  Play(0.1);
  std::vector<float> block = Render(4800);
  EXPECT_GT(ToneLevel(block, 400), 0.02);
  EXPECT_GT(ToneLevel(block, 700), 0.01);
  EXPECT_LT(ToneLevel(block, 1100), 0.001);
  EXPECT_LT(ToneLevel(block, 1700), 0.001);

  const FMOD_VECTOR near{0, 0, 3};
  // At 3 m the fourth source rises from 0.025 to about 0.33 and ranks first. The source at 5 m is
  // now second and keeps playing, while the one at 10 m drops out.
  sources[3]->set_position(&near, nullptr, false);
  Play(0.1);  // the sources update, then the stopped event ends with the system's
  block = Render(4800);
  EXPECT_GT(ToneLevel(block, 1700), 0.03) << "swapped in at 3 m";
  EXPECT_GT(ToneLevel(block, 400), 0.02);
  EXPECT_LT(ToneLevel(block, 700), 0.001) << "the third nearest now";
  EXPECT_LT(ToneLevel(block, 1100), 0.001);
  EXPECT_TRUE(Reports().empty());
  sources.clear();
  master.reset();
  system->set_master_supervisor(nullptr);
}

}  // namespace
}  // namespace soundtest
