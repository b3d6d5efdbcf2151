// Categories and listeners: the counted mute heard in the rendered mix, the compressor on the
// category's channel group, and the listener's velocity from its displacement over the time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sound/Sound/Events/snd_category_evt.h"
#include "sound/Sound/Events/snd_pause_evt.h"
#include "tests/sound/Sound/Events/SoundEventsFixture.h"

namespace soundtest {
namespace {

// Wraps FMOD's "master" category, so that what is done to the category can be heard in the whole
// mix.
class Categories : public SoundEvents {
 protected:
  void SetUp() override {
    SoundEvents::SetUp();
    // A fatal failure here keeps the test body from running on a system that did not start.
    ASSERT_TRUE(Start());
    ASSERT_EQ(system->event_system()->getCategory("master", &fmod), FMOD_OK);
    ASSERT_TRUE(category.initialize(system.get(), u"master", fmod));
    // The table gets a plain pointer to a member of this fixture, which release takes out again.
    system->categories()[u"master"] = &category;
  }
  void TearDown() override {
    // The category is released first, while the system and the FMOD category it refers to still
    // exist.
    category.release();
    SoundEvents::TearDown();
  }
  double Level() {
    // The first 50 ms are rendered and thrown away, so that a change made just before has settled
    // when the next block is measured.
    Render(2400);
    return ChannelRms(Render(2400), 0);
  }
  bool Muted() {
    bool muted = false;
    EXPECT_TRUE(category.get_muted(&muted));
    return muted;
  }

  FMOD::EventCategory* fmod = nullptr;
  snd_evt::_snd_category category;
};

// The count goes 1, 2, 1 and the category stays muted. The next release brings it to 0 and the
// sound back, and one release too many leaves it at 0, so a later mute works at once.
TEST_F(Categories, MuteRequestsAreCountedAndTheMixFollowsThem) {
  FMOD::Event* loop = system->get_fmod_event(u"test/ui/solo", false, false);
  ASSERT_NE(loop, nullptr);
  ASSERT_EQ(loop->start(), FMOD_OK);
  const double heard = Level();
  // The sound has to be clearly audible first, or the silence measured below would prove nothing.
  ASSERT_GT(heard, 0.05);
  EXPECT_TRUE(category.set_muted(true));
  EXPECT_TRUE(category.set_muted(true));
  EXPECT_TRUE(category.set_muted(false));
  EXPECT_EQ(category.mute_count(), 1);
  EXPECT_TRUE(Muted());
  EXPECT_LT(Level(), 0.001) << "one request is still open";
  EXPECT_TRUE(category.set_muted(false));
  EXPECT_FALSE(Muted());
  EXPECT_NEAR(Level(), heard, heard * 0.05);
  EXPECT_TRUE(category.set_muted(false));
  EXPECT_EQ(category.mute_count(), 0) << "never below 0";
  EXPECT_FALSE(Muted());
}

TEST_F(Categories, VolumePitchAndPauseGoToTheFmodCategory) {
  EXPECT_TRUE(category.set_volume(0.5f));
  float volume = 0;
  EXPECT_TRUE(category.get_volume(&volume));
  EXPECT_FLOAT_EQ(volume, 0.5f);
  EXPECT_TRUE(category.set_pitch(0.25f));
  float pitch = 0;
  EXPECT_TRUE(category.get_pitch(&pitch));
  EXPECT_FLOAT_EQ(pitch, 0.25f);
  EXPECT_TRUE(category.set_paused(true));
  bool paused = false;
  EXPECT_TRUE(category.get_paused(&paused));
  EXPECT_TRUE(paused);
}

// Volume, pitch and pause live in the FMOD category, so without one their calls return false. The
// mute count is the wrapper's own and still answers.
TEST_F(Categories, WithoutAnFmodCategoryOnlyTheCountAnswers) {
  snd_evt::_snd_category bare;
  ASSERT_TRUE(bare.initialize(nullptr, u"bare"));
  float value = 0;
  bool flag = false;
  EXPECT_FALSE(bare.set_volume(1.0f));
  EXPECT_FALSE(bare.get_volume(&value));
  EXPECT_FALSE(bare.set_pitch(0.0f));
  EXPECT_FALSE(bare.set_paused(true));
  EXPECT_FALSE(bare.get_paused(&flag));
  EXPECT_TRUE(bare.set_muted(true));
  ASSERT_TRUE(bare.get_muted(&flag));
  EXPECT_TRUE(flag) << "from the count";
  EXPECT_TRUE(bare.set_muted(false));
  ASSERT_TRUE(bare.get_muted(&flag));
  EXPECT_FALSE(flag);
  EXPECT_TRUE(bare.set_compressor_params(1, 2, 3, 4)) << "nothing to set";
  EXPECT_FALSE(bare.get_compressor_params(&value, &value, &value, &value));
  // The refused calls show in their return values alone and write no report.
  EXPECT_TRUE(Reports().empty());
}

TEST_F(Categories, TheCompressorSitsOnTheChannelGroupUntilReplacedOrReleased) {
  FMOD::DSP* compressor = nullptr;
  ASSERT_EQ(system->low_level_system()->createDSPByType(FMOD_DSP_TYPE_COMPRESSOR, &compressor), FMOD_OK);
  // The category takes the compressor over: the test never releases either of the two it creates.
  ASSERT_TRUE(category.set_compressor(compressor));
  EXPECT_EQ(category.compressor(), compressor);
  EXPECT_TRUE(category.set_compressor_params(-20.0f, 30.0f, 200.0f, 3.0f));
  float threshold = 0, attack = 0, release = 0, gain = 0;
  ASSERT_TRUE(category.get_compressor_params(&threshold, &attack, &release, &gain));
  EXPECT_EQ((std::vector<float>{threshold, attack, release, gain}), (std::vector<float>{-20.0f, 30.0f, 200.0f, 3.0f}));
  FMOD::DSP* second = nullptr;
  ASSERT_EQ(system->low_level_system()->createDSPByType(FMOD_DSP_TYPE_COMPRESSOR, &second), FMOD_OK);
  ASSERT_TRUE(category.set_compressor(second)) << "the first is released";
  // Null takes the compressor off without putting another in its place, after which there are no
  // parameters to read and the getter returns false.
  EXPECT_TRUE(category.set_compressor(nullptr));
  EXPECT_EQ(category.compressor(), nullptr);
  EXPECT_FALSE(category.get_compressor_params(&threshold, &attack, &release, &gain));
  EXPECT_TRUE(Reports().empty());
}

// Release drops the FMOD category and the table entry but leaves the open mute request counted.
// The count goes back to 0 when the category is initialized again.
TEST_F(Categories, ReleaseLeavesTheTableAndKeepsTheMuteCount) {
  category.set_muted(true);
  category.release();
  EXPECT_EQ(system->categories().count(kv::kvString(u"master")), 0u);
  EXPECT_EQ(category.category(), nullptr);
  EXPECT_EQ(category.mute_count(), 1);
  EXPECT_TRUE(category.initialize(system.get(), u"again", fmod));
  EXPECT_EQ(category.mute_count(), 0);
  category.release();
}

// The listener starts at the origin and at time 0, so moving to x = 2 by 0.5 s gives a velocity of
// 4.
TEST(SoundListener, VelocityIsTheDisplacementOverTheTimeSinceTheLastUpdate) {
  snd_evt::_snd_listener listener;
  ASSERT_TRUE(listener.initialize(nullptr, 0));
  const FMOD_VECTOR a{2, 0, 0}, b{3, 0, 1}, forward{0, 0, 1}, up{0, 1, 0};
  listener.set_attributes(&a, &forward, &up, false);
  listener.update(0.5f);
  EXPECT_FLOAT_EQ(listener.velocity().x, 4.0f);
  listener.set_attributes(&b, nullptr, nullptr, false);
  // The time is the same as at the last update, so dividing by it is not possible. The velocity is
  // kept, and the move from a to b is dropped and not carried into the next update.
  listener.update(0.5f);
  EXPECT_FLOAT_EQ(listener.velocity().x, 4.0f) << "no time passed: the velocity stays";
  EXPECT_FLOAT_EQ(listener.displacement().z, 0.0f) << "but the displacement is gone";
  // Half a second passes with no new move, so the velocity falls to 0. The forward and up vectors
  // are still those of the first call, since null leaves them as they were.
  listener.update(1.0f);
  EXPECT_FLOAT_EQ(listener.velocity().x, 0.0f);
  EXPECT_FLOAT_EQ(listener.forward().z, 1.0f);
  EXPECT_FLOAT_EQ(listener.up().y, 1.0f);
}

// The reset at -50 discards the move to 100 and its own jump. The call with nulls moves nothing,
// and the step to -49 is 1 m in 0.25 s, which gives 4.
TEST(SoundListener, AfterAResetOnlyLaterMovesCount) {
  snd_evt::_snd_listener listener;
  ASSERT_TRUE(listener.initialize(nullptr, 1));
  const FMOD_VECTOR far{100, 0, 0}, jump{-50, 0, 0}, step{-49, 0, 0};
  listener.set_attributes(&far, nullptr, nullptr, false);
  listener.set_attributes(&jump, nullptr, nullptr, true);
  listener.set_attributes(nullptr, nullptr, nullptr, false);
  listener.set_attributes(&step, nullptr, nullptr, false);
  listener.update(0.25f);
  EXPECT_FLOAT_EQ(listener.velocity().x, 4.0f);
  EXPECT_FLOAT_EQ(listener.position().x, -49.0f);
  // Release puts the listener back to its unused state, with index -1 and the position at the
  // origin.
  listener.release();
  EXPECT_EQ(listener.index(), -1);
  EXPECT_FLOAT_EQ(listener.position().x, 0.0f);
}

TEST_F(Categories, TheListenerGoesToFmodUnderItsIndexAndMovesWhatIsHeard) {
  snd_evt::_snd_listener* listener = system->get_listener(0);
  ASSERT_EQ(listener->index(), 0);
  const FMOD_VECTOR origin{}, forward{0, 0, 1}, up{0, 1, 0}, moved{0, 0, 1};
  // Placing the listener with a reset keeps this first position from counting as a move. The later
  // step of 1 m between 1.0 and 1.5 s then gives the velocity 2.
  listener->set_attributes(&origin, &forward, &up, true);
  listener->update(1.0f);
  listener->set_attributes(&moved, nullptr, nullptr, false);
  listener->update(1.5f);
  FMOD_VECTOR position{}, velocity{};
  ASSERT_TRUE(system->get_listener_attributes(0, &position, &velocity, nullptr, nullptr));
  EXPECT_FLOAT_EQ(position.z, 1.0f);
  EXPECT_FLOAT_EQ(velocity.z, 2.0f);
  // A hum 2 m to the right of where the listener now stands is heard on the right only.
  FMOD::Event* hum = system->get_fmod_event(u"test/world/hum", false, false);
  ASSERT_NE(hum, nullptr);
  // The listener looks along +z with +y up, which puts its right side at -x. It stands at z = 1,
  // so this point is 2 m straight to the side.
  const FMOD_VECTOR right{-2, 0, 1};
  ASSERT_EQ(hum->set3DAttributes(&right, nullptr, nullptr), FMOD_OK);
  ASSERT_EQ(hum->start(), FMOD_OK);
  Render(2400);
  const std::vector<float> block = Render(4800);
  EXPECT_GT(std::max(ChannelRms(block, 0), ChannelRms(block, 1)), 0.05);
  // The quieter channel must stay below one hundredth of the louder one, so the sound is all but
  // wholly on one side.
  EXPECT_LT(std::min(ChannelRms(block, 0), ChannelRms(block, 1)),
            0.01 * std::max(ChannelRms(block, 0), ChannelRms(block, 1)));
}

// The pause overlay's holds on a category: paused exactly while a hold is open, heard again after.
TEST_F(Categories, PauseCounterPausesTheCategoryWhileAboveZero) {
  FMOD::Event* loop = system->get_fmod_event(u"test/ui/solo", false, false);
  ASSERT_NE(loop, nullptr);
  ASSERT_EQ(loop->start(), FMOD_OK);
  const double heard = Level();
  ASSERT_GT(heard, 0.05);
  // The counter starts at 0 with the category playing. Two holds and one release leave it at 1,
  // still paused. The next release resumes the sound and the one after that changes nothing.
  snd_evt::SoundPauseCounter counter(&category);
  auto paused = [&] {
    bool value = false;
    EXPECT_TRUE(category.get_paused(&value));
    return value;
  };
  counter.Change(true);
  counter.Change(true);
  counter.Change(false);
  EXPECT_EQ(counter.Count(), 1);
  EXPECT_TRUE(paused());
  EXPECT_LT(Level(), 0.001);
  counter.Change(false);
  counter.Change(false);
  EXPECT_EQ(counter.Count(), 0) << "never below 0";
  EXPECT_FALSE(paused());
  EXPECT_NEAR(Level(), heard, heard * 0.05);
  snd_evt::SoundPauseCounter none;
  none.Change(true);  // without a category only the count moves
  EXPECT_EQ(none.Count(), 1);
}

TEST_F(Categories, AnEventGroupPausesAndResumesItsEvents) {
  FMOD::Event* loop = system->get_fmod_event(u"test/ui/solo", false, false);
  ASSERT_NE(loop, nullptr);
  ASSERT_EQ(loop->start(), FMOD_OK);
  const double heard = Level();
  snd_evt::SoundEventGroup group;
  // Adding the same event twice or adding null leaves one entry, so a single Remove is enough to
  // empty the group.
  group.Add(loop);
  group.Add(loop);
  group.Add(nullptr);
  EXPECT_EQ(group.Size(), 1u);
  bool paused = false;
  // The second argument decides whether the events are told. With false the group just stores the
  // state and the event plays on, and with true the event itself is paused or resumed.
  group.SetPausedAll(true, false);
  ASSERT_EQ(loop->getPaused(&paused), FMOD_OK);
  EXPECT_FALSE(paused) << "stored only";
  group.SetPausedAll(true, true);
  ASSERT_EQ(loop->getPaused(&paused), FMOD_OK);
  EXPECT_TRUE(paused);
  EXPECT_LT(Level(), 0.001);
  group.SetPausedAll(false, true);
  ASSERT_EQ(loop->getPaused(&paused), FMOD_OK);
  EXPECT_FALSE(paused);
  EXPECT_NEAR(Level(), heard, heard * 0.05);
  group.Remove(loop);
  EXPECT_EQ(group.Size(), 0u);
}

}  // namespace
}  // namespace soundtest
