// Sound sources on the sound layer's loopback driver: records in slots and once, value and
// value_to, the active flag, the event callback's notifications (finished, stolen), disable and
// enable of the system, audibility and supervisors, checked in the rendered mix where sound is
// what they make.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sound/Sound/Events/snd_common_evt.h"
#include "tests/sound/Sound/Events/SoundEventsFixture.h"

namespace soundtest {
namespace {

using snd_evt::_snd_work_parameter;
using snd_evt::_snd_work_record;
using Strings = std::vector<std::string>;

// Counts the notifications the event callback hands it.
class WatchedSource : public snd_evt::_snd_source {
 public:
  // The count goes up before the base handler decides, so a notification is counted even when the
  // base class refuses what it asks for. The base result is handed back unchanged, which keeps the
  // slot handling as it is in an unwatched source.
  FMOD_RESULT on_event_stolen(FMOD::Event* event, snd_evt::_snd_playback* playback, void* p1, void* p2) override {
    ++stolen;
    return _snd_source::on_event_stolen(event, playback, p1, p2);
  }
  FMOD_RESULT on_event_started(FMOD::Event* event, snd_evt::_snd_playback* playback, void* p1, void* p2) override {
    ++started;
    return _snd_source::on_event_started(event, playback, p1, p2);
  }
  FMOD_RESULT on_event_finished(FMOD::Event* event, snd_evt::_snd_playback* playback, void* p1,
                                void* p2) override {
    ++finished;
    return _snd_source::on_event_finished(event, playback, p1, p2);
  }
  int stolen = 0, started = 0, finished = 0;
};

// Each test begins with the system started, the prototype "proto" in place, and listener 0 at the
// origin looking along +z with +y up. A source at positive x is therefore heard in channel 1 and
// one at negative x in channel 0.
class SoundSources : public SoundEvents {
 protected:
  void SetUp() override {
    SoundEvents::SetUp();
    ASSERT_TRUE(Start());
    const FMOD_VECTOR origin{}, forward{0, 0, 1}, up{0, 1, 0};
    ASSERT_TRUE(system->set_listener_attributes(0, &origin, nullptr, &forward, &up));
    Prototype();
  }
  void TearDown() override {
    // The sources were initialized with a plain pointer to the system, so they go before the base
    // fixture takes down its own part.
    sources.clear();
    SoundEvents::TearDown();
  }
  // A source of the system (index in its table), active or not.
  WatchedSource& Source(bool active) {
    auto source = std::make_unique<WatchedSource>();
    // The first source gets index 100 and the second 101, well clear of the low indices that
    // create_source gives out from 0.
    const int index = static_cast<int>(sources.size()) + 100;
    EXPECT_TRUE(source->initialize(system.get(), index, u"proto"));
    source->active = active;
    sources.push_back(std::move(source));
    return *sources.back();
  }
  // Taking a reference lets a test pass a temporary record, which is gone after the statement.
  // Later checks on a slot's record therefore read the copy kept in the slot.
  static bool Apply(snd_evt::_snd_source& source, const _snd_work_record& record) { return source.apply(&record); }
  int Playing() {
    int playing = 0;
    EXPECT_TRUE(system->get_channel_usage(nullptr, nullptr, &playing));
    return playing;
  }
  // The first 2400 frames are thrown away so that the gain ramp of a starting voice does not lower
  // the reading. Only channel 0 is measured, so this suits centred sounds; a source far to the
  // right would read as almost silent.
  double Level() {
    Render(2400);
    return ChannelRms(Render(2400), 0);
  }
  // Reads the parameter from the live event, not from the stored record, so the slot must hold an
  // event. The -1 it starts from is what comes back if the call fails.
  float LiveValue(snd_evt::_snd_source& source, int slot, int parameter) {
    float value = -1;
    EXPECT_TRUE(source.snd_get_parameter(slot, parameter, &value));
    return value;
  }

  // Held by pointer so that the references given out by Source() stay valid when the vector grows.
  std::vector<std::unique_ptr<WatchedSource>> sources;
};

TEST_F(SoundSources, AOneShotRecordPlaysAtTheSourceAndKeepsNothing) {
  WatchedSource& source = Source(false);
  EXPECT_TRUE(Apply(source, Record(u"", -1))) << "an empty event does nothing";
  EXPECT_EQ(Playing(), 0);
  const FMOD_VECTOR right{4, 0, 0};
  source.set_position(&right, nullptr, false);
  EXPECT_TRUE(Apply(source, Record(u"test/world/hum", -1))) << "played whether active or not";
  EXPECT_TRUE(source.slots().empty());
  EXPECT_EQ(Playing(), 1);
  Render(2400);
  const std::vector<float> block = Render(4800);
  EXPECT_GT(ChannelRms(block, 1), 0.05);
  EXPECT_LT(ChannelRms(block, 0), 0.01 * ChannelRms(block, 1)) << "at the source's place";
  // The cast picks the overload for records; apply also takes works, so a bare nullptr would be
  // ambiguous.
  EXPECT_FALSE(source.apply(static_cast<const _snd_work_record*>(nullptr)));
}

TEST_F(SoundSources, AStopRecordForAMissingSlotCreatesItEmpty) {
  WatchedSource& source = Source(true);
  _snd_work_record stop(kv::kvString(), 2, true);
  EXPECT_TRUE(source.apply(&stop));
  const snd_evt::_snd_playback* slot = source.playback(2);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->event, nullptr);
  EXPECT_TRUE(slot->record.event.empty());
  EXPECT_EQ(slot->record.index, 2);
  // The stop is carried out, not remembered: the new slot keeps its index 2 but none of the
  // record's stop flag.
  EXPECT_FALSE(slot->record.stop);
  EXPECT_TRUE(slot->record.parameters.empty());
  EXPECT_EQ(slot->source, &source);
}

TEST_F(SoundSources, ASlotBelowMinusOneIsRefused) {
  WatchedSource& source = Source(true);
  // -2 is the first value refused, since -1 means play once and slots count up from 0. The refusal
  // comes before a slot is created.
  EXPECT_FALSE(Apply(source, Record(u"test/ui/loop", -2)));
  EXPECT_TRUE(source.slots().empty());
  EXPECT_EQ(Reports(), Strings{"A record for the slot -2 is refused: slots are numbered from 0, -1 plays once!"});
}

TEST_F(SoundSources, ASecondEventRecordStopsTheFirstNotImmediately) {
  WatchedSource& source = Source(true);
  ASSERT_TRUE(Apply(source, Record(u"test/ui/loop", 0)));
  FMOD::Event* first = source.playback(0)->event;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(source.started, 1);
  ASSERT_TRUE(Apply(source, Record(u"test/ui/solo", 0)));
  EXPECT_EQ(source.playback(0)->record.event, kv::kvString(u"test/ui/solo"));
  EXPECT_NE(source.playback(0)->event, first);
  // The old event is stopped but keeps its channel until the event system is updated, so for a
  // moment "loop" and "solo" both count.
  EXPECT_EQ(Playing(), 2) << "the first ends at the next update";
  system->update(0.05f);
  EXPECT_EQ(Playing(), 1);
  // A finished notification empties a slot, and slot 0 already belongs to "solo" when "loop" ends.
  // Taking the callback off first keeps the end of the old event from touching the new one.
  EXPECT_EQ(source.finished, 0) << "its callback was taken off before it was stopped";
  bool playing = false;
  ASSERT_TRUE(source.is_playing(0, &playing));
  EXPECT_TRUE(playing);
}

TEST_F(SoundSources, AnInactiveSourceOnlyStoresAndStartsWithValueToWhenMadeActive) {
  WatchedSource& source = Source(false);
  // Each entry maps a parameter index to its value, its value_to and a key-off flag. With no event
  // to set, only the targets are stored: 7 for parameter 0 and 4 for parameter 3, while the
  // starting values 2 and 1 are dropped.
  ASSERT_TRUE(Apply(source, Record(u"test/ui/loop", 1, {{0, {2.0f, 7.0f, false}}, {3, {1.0f, 4.0f, false}}})));
  EXPECT_EQ(source.playback(1)->event, nullptr);
  EXPECT_EQ(Playing(), 0);
  EXPECT_EQ(source.started, 0);
  EXPECT_EQ(source.playback(1)->record.parameters.at(0).value, 7.0f);
  EXPECT_EQ(source.playback(1)->record.parameters.at(3).value, 4.0f);
  EXPECT_EQ(Level(), 0.0);

  source.active = true;
  // The flag is a plain field that starts nothing by being set; resume() is the call that starts
  // events from the slots' records.
  source.resume();
  ASSERT_NE(source.playback(1)->event, nullptr);
  EXPECT_EQ(LiveValue(source, 1, 0), 7.0f);
  EXPECT_EQ(LiveValue(source, 1, 3), 4.0f);
  EXPECT_GT(Level(), 0.1);
}

TEST_F(SoundSources, AnActiveSourceStartsWithValueAndKeepsValueTo) {
  WatchedSource& source = Source(true);
  ASSERT_TRUE(Apply(source, Record(u"test/ui/loop", 0, {{0, {2.0f, 7.0f, false}}})));
  // The live event begins at 2 while the record already holds the target 7, so the two differ for
  // as long as nothing moves the live value.
  EXPECT_EQ(LiveValue(source, 0, 0), 2.0f);
  EXPECT_EQ(source.playback(0)->record.parameters.at(0).value, 7.0f);
}

TEST_F(SoundSources, ParameterOnlyRecords) {
  WatchedSource& source = Source(true);
  // Without a live event: keyoff fails, plain values are stored.
  EXPECT_FALSE(Apply(source, Record(u"", 0, {{2, {0.0f, 0.0f, true}}})));
  // The slot is created for the values alone: it has a record but no event, and 5, the value_to,
  // is what it keeps.
  EXPECT_TRUE(Apply(source, Record(u"", 1, {{0, {3.0f, 5.0f, false}}})));
  EXPECT_EQ(source.playback(1)->record.parameters.at(0).value, 5.0f);
  EXPECT_EQ(source.playback(1)->event, nullptr);

  // With one: set on the live event, and the keyoff releases it.
  ASSERT_TRUE(Apply(source, Record(u"test/ui/loop", 0)));
  ASSERT_TRUE(Apply(source, Record(u"", 0, {{1, {6.0f, 8.0f, false}}})));
  EXPECT_EQ(LiveValue(source, 0, 1), 6.0f);
  EXPECT_EQ(source.playback(0)->record.parameters.at(1).value, 8.0f);
  EXPECT_EQ(source.playback(0)->record.event, kv::kvString(u"test/ui/loop")) << "the event record stays";
  // The key-off goes to the live event that was just started in slot 0, so the same record that
  // failed at the top of the test now succeeds.
  ASSERT_TRUE(Apply(source, Record(u"", 0, {{2, {0.0f, 0.0f, true}}})));
  system->update(0.05f);
  system->update(0.1f);
  EXPECT_EQ(source.playback(0)->event, nullptr) << "released, it ended and emptied its slot";
  // Unlike an event replaced by another record, this one ends with its callback still on, so the
  // source is told and clears the slot's pointer.
  EXPECT_EQ(source.finished, 1);
  // Slot 0 still exists here but has no event, which is enough for both calls to fail; the null
  // output pointer is not reached as a separate case.
  EXPECT_FALSE(source.snd_key_off(0, 2));
  EXPECT_FALSE(source.snd_get_parameter(0, 1, nullptr));
  EXPECT_FALSE(source.set_parameter(9, 0, {})) << "no such slot";
}

TEST_F(SoundSources, AFinishedEventEmptiesItsSlot) {
  WatchedSource& source = Source(true);
  ASSERT_TRUE(Apply(source, Record(u"test/ui/click", 0)));
  bool playing = false;
  ASSERT_TRUE(source.is_playing(0, &playing));
  EXPECT_TRUE(playing);
  Play(0.5);
  EXPECT_EQ(source.finished, 1);
  // The return value says whether the slot has an event to ask, and the flag carries the answer.
  // After a false return the flag is not to be read.
  EXPECT_FALSE(source.is_playing(0, &playing));
  ASSERT_NE(source.playback(0), nullptr) << "the slot and its record stay";
  EXPECT_EQ(source.playback(0)->record.event, kv::kvString(u"test/ui/click"));
  EXPECT_FALSE(source.is_playing(5, &playing)) << "no such slot";
}

TEST_F(SoundSources, AnActiveSourceKeepsAStolenEventAnInactiveOneLosesIt) {
  WatchedSource& first = Source(true);
  WatchedSource& second = Source(true);
  ASSERT_TRUE(Apply(first, Record(u"test/ui/solo", 0)));
  // The new event's start sends the stolen notification to the holder of "solo". An active holder
  // does not give it up, so the start fails, is reported, and leaves the second slot without an
  // event.
  EXPECT_FALSE(Apply(second, Record(u"test/ui/solo", 0)));
  EXPECT_EQ(Reports(), Strings{"Fail on FMOD::Event::start()!"});
  EXPECT_EQ(first.stolen, 1);
  EXPECT_NE(first.playback(0)->event, nullptr);
  EXPECT_EQ(second.playback(0)->event, nullptr);
  EXPECT_EQ(Playing(), 1);

  first.active = false;  // as a supervisor would, before its suspend
  ASSERT_TRUE(Apply(second, Record(u"test/ui/solo", 0)));
  // Counted twice, once for the refused attempt and once for the granted one. This time the
  // inactive source lets go, and its slot's pointer is cleared before apply returns.
  EXPECT_EQ(first.stolen, 2);
  EXPECT_EQ(first.playback(0)->event, nullptr);
  EXPECT_EQ(first.playback(0)->record.event, kv::kvString(u"test/ui/solo")) << "the record stays for resume";
  EXPECT_NE(second.playback(0)->event, nullptr);
  system->update(0.05f);
  EXPECT_EQ(Playing(), 1);
  EXPECT_GT(Level(), 0.1);
}

TEST_F(SoundSources, DisableSilencesAndEnableRestartsWithTheLargerOfTheValueReachedAndValueTo) {
  // Created through the system, so it stands in the system's table and is disabled and enabled
  // along with it.
  std::unique_ptr<snd_evt::_snd_source> source(system->create_source(u"proto"));
  ASSERT_NE(source, nullptr);
  source->active = true;
  // Slot 0 is raised beyond its value_to, slot 1 stays below it.
  ASSERT_TRUE(Apply(*source, Record(u"test/ui/loop", 0, {{0, {1.0f, 3.0f, false}}})));
  // A record without an event changes the running one: the live value jumps to 8 while value_to
  // stays 3. At disable the larger is kept, max(8, 3) = 8 for slot 0 and max(1, 6) = 6 for slot 1.
  ASSERT_TRUE(Apply(*source, Record(u"", 0, {{0, {8.0f, 3.0f, false}}})));
  ASSERT_TRUE(Apply(*source, Record(u"test/ui/loop", 1, {{0, {1.0f, 6.0f, false}}})));
  ASSERT_TRUE(Apply(*source, Record(u"", 1, {{0, {1.0f, 6.0f, false}}})));
  EXPECT_EQ(LiveValue(*source, 0, 0), 8.0f);
  EXPECT_EQ(LiveValue(*source, 1, 0), 1.0f);
  EXPECT_GT(Level(), 0.1);

  ASSERT_TRUE(system->disable(false));
  EXPECT_EQ(source->prototype(), nullptr);
  // Called directly because update() runs nothing while the system is disabled, and the stopped
  // events still need FMOD's update to end.
  system->update_system(0.05f);  // the stopped events end at FMOD's next update
  EXPECT_LT(ChannelRms(Render(2400), 0), 0.01) << "silent from the next block";
  EXPECT_EQ(ChannelRms(Render(2400), 0), 0.0);
  EXPECT_EQ(source->playback(0)->record.parameters.at(0).value, 8.0f);
  EXPECT_EQ(source->playback(1)->record.parameters.at(0).value, 6.0f);

  ASSERT_TRUE(system->enable(false));
  // Disabling dropped the link to the prototype; enabling finds it again by name, and gets the
  // same object because the table was left alone.
  EXPECT_EQ(source->prototype(), prototype.get());
  EXPECT_EQ(LiveValue(*source, 0, 0), 8.0f);
  EXPECT_EQ(LiveValue(*source, 1, 0), 6.0f);
  EXPECT_GT(Level(), 0.1);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(SoundSources, AnInactiveSourceStaysSilentThroughEnable) {
  std::unique_ptr<snd_evt::_snd_source> source(system->create_source(u"proto"));
  ASSERT_TRUE(Apply(*source, Record(u"test/ui/loop", 0)));
  ASSERT_TRUE(system->disable(false));
  // With the table emptied, the lookup of "proto" during enable fails. That is reported and leaves
  // the source without a prototype, but enable itself still answers true.
  system->prototypes().clear();
  ASSERT_TRUE(system->enable(false));
  EXPECT_EQ(Reports(), Strings{"Can't find a prototype with the name 'proto'!"});
  EXPECT_EQ(source->prototype(), nullptr);
  EXPECT_EQ(source->playback(0)->event, nullptr);
  EXPECT_EQ(Level(), 0.0);
}

TEST_F(SoundSources, AWorkAppliesItsRecordsInOrderUntilOneFails) {
  WatchedSource& source = Source(true);
  snd_evt::_snd_work work;
  work.add_record(u"test/ui/loop", 0, false);
  work.add_record(u"test/ui/none", 1, false);
  work.add_record(u"test/ui/loop", 2, false);
  EXPECT_FALSE(source.apply(&work));
  EXPECT_NE(source.playback(0)->event, nullptr);
  EXPECT_EQ(source.playback(1)->event, nullptr) << "a failed record keeps the slot without an event";
  EXPECT_EQ(source.playback(1)->record.event, kv::kvString(u"test/ui/none"));
  // Slot 1 exists without an event because its record was tried; slot 2 does not exist at all
  // because the work stopped before its record.
  EXPECT_EQ(source.playback(2), nullptr);
  EXPECT_FALSE(source.apply(static_cast<const snd_evt::_snd_work*>(nullptr)));
  snd_evt::_snd_work holed;
  // A null record makes the work fail; it is not skipped.
  holed.add_record(std::unique_ptr<_snd_work_record>());
  EXPECT_FALSE(source.apply(&holed));
}

TEST_F(SoundSources, TheUpdateMovesTheLiveEventsWithTheSource) {
  WatchedSource& source = Source(true);
  const FMOD_VECTOR left{-2, 0, 0}, right{2, 0, 0};
  source.set_position(&left, nullptr, false);
  ASSERT_TRUE(Apply(source, Record(u"test/world/hum", 0)));
  Render(2400);
  std::vector<float> block = Render(4800);
  EXPECT_GT(ChannelRms(block, 0), 0.05);
  source.set_position(&right, nullptr, false);
  // The new position reaches the live event through the source's update, after which the tone has
  // moved from the left channel to the right.
  source.update(0.05f);
  Render(2400);
  block = Render(4800);
  EXPECT_GT(ChannelRms(block, 1), 0.05);
  EXPECT_LT(ChannelRms(block, 0), 0.01 * ChannelRms(block, 1));
}

TEST_F(SoundSources, AudibilityIsThatOfAnInstanceAtTheSourceWithTheKeptValues) {
  WatchedSource& source = Source(false);
  const FMOD_VECTOR far{4, 0, 0};
  source.set_position(&far, nullptr, false);
  ASSERT_TRUE(Apply(source, Record(u"test/world/hum", 0)));
  float audibility = -1;
  ASSERT_TRUE(source.get_audibility(0, &audibility));
  // At x = 4 with a minimum distance of 1 the gain is 1 / 4 = 0.25. The source is inactive, so
  // this is worked out from the slot's record without a playing event.
  EXPECT_NEAR(audibility, 0.25f, 1e-5) << "inverse distance from a minimum of 1 m";
  source.muted = true;
  ASSERT_TRUE(source.get_audibility(0, &audibility));
  // Muting gives a valid answer of 0, while a slot that does not exist makes the call fail.
  EXPECT_EQ(audibility, 0.0f);
  EXPECT_FALSE(source.get_audibility(3, &audibility));
  EXPECT_EQ(Playing(), 0) << "no instance was needed";
}

TEST_F(SoundSources, ASourceIsInOneSupervisorsTableAtATime) {
  // Declared before the source so that they outlive it, since a source leaves its supervisor's
  // table when it is released.
  snd_evt::_snd_supervisor a, b;
  a.initialize(system.get(), u"a");
  b.initialize(system.get(), u"b");
  std::unique_ptr<snd_evt::_snd_source> source(system->create_source(u"proto"));
  // Kept aside because the source is gone by the time the system's table is checked.
  const int index = source->system_index();
  EXPECT_TRUE(source->set_supervisor(&a));
  EXPECT_EQ(a.sources().at(index), source.get());
  EXPECT_TRUE(source->set_supervisor(&b));
  EXPECT_EQ(a.sources().count(index), 0u);
  EXPECT_EQ(b.sources().at(index), source.get());
  EXPECT_EQ(source->supervisor(), &b);
  source.reset();
  EXPECT_TRUE(b.sources().empty()) << "release leaves the table";
  EXPECT_EQ(system->sources()[static_cast<size_t>(index)], nullptr);
}

TEST_F(SoundSources, ReleaseStopsEverySlotAndResetsTheSource) {
  WatchedSource& source = Source(true);
  source.volume = 0.5f;
  ASSERT_TRUE(Apply(source, Record(u"test/ui/loop", 0)));
  ASSERT_TRUE(Apply(source, Record(u"test/ui/loop", 4)));
  source.stop_all(false);
  // stop_all ends the events but keeps the slots, so slot 0 can be filled again; release() is what
  // removes them.
  EXPECT_EQ(source.slots().size(), 2u);
  ASSERT_TRUE(Apply(source, Record(u"test/ui/loop", 0)));
  source.release();
  EXPECT_TRUE(source.slots().empty());
  EXPECT_FALSE(source.active);
  EXPECT_EQ(source.volume, 1.0f);
  EXPECT_EQ(source.system(), nullptr);
  EXPECT_EQ(source.system_index(), -1);
  // The stops are not immediate, so the channels are given back at this update. The released
  // source hears nothing of it, which is why its finished count stays 0.
  system->update(0.05f);
  EXPECT_EQ(Playing(), 0);
  EXPECT_EQ(source.finished, 0);
}

}  // namespace
}  // namespace soundtest
