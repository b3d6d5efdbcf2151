// The close-up generator and the chatter layers on the loopback driver: how the generator hands
// sources to its layers, which candidates a layer takes, who speaks when and what, the slots'
// timing with a seeded generator, the voices' callbacks, and the voices in the rendered mix.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/Random/SingletonRandom.h"
#include "sound/Sound/Events/snd_category_evt.h"
#include "sound/Sound/Events/snd_closeup_evt.h"
#include "sound/Sound/SoundCloseupLayers.h"
#include "sound/Sound/SoundSources.h"
#include "sound/Sound/SoundStateProcessor.h"
#include "sound/Sound/SoundSupervisor3D.h"
#include "tests/Support/LogCapture.h"
#include "tests/sound/Sound/Events/SoundEventsFixture.h"
#include "zorez/Data/kvDMNode.h"

namespace soundtest {
namespace {

// A unit's source with its sound state, as the display's unit sources have one.
class UnitSource : public SoundSourceBase {
 public:
  static constexpr const char* kTypeName = "class test::CloseupUnitSource";
  SoundStateProcessor* get_state_processor() override { return &processor; }
  // The processor is a member, so the pointer handed out by get_state_processor() is valid exactly
  // as long as the unit itself.
  SoundStateProcessor processor{this};
};

// A layer that takes what its rule lets through and notes what it saw, stopped and whether it
// still lives.
class NotingLayer : public snd_evt::_snd_closeup_layer {
 public:
  // The journal is borrowed and may be null. It has to outlive the layer, because the destructor
  // still writes to it.
  explicit NotingLayer(bool takes, std::vector<std::string>* journal = nullptr) : m_takes(takes), m_journal(journal) {}
  ~NotingLayer() override {
    if (m_journal) m_journal->push_back("deleted");
  }
  // The source is noted before the answer is given, so "seen" also holds the sources this layer
  // refused.
  bool accept_source(snd_evt::_snd_source* source, float) override {
    seen.push_back(source);
    return m_takes;
  }
  void stop_all(bool remove) override {
    if (m_journal) m_journal->push_back(remove ? "stop remove" : "stop keep");
  }
  std::vector<snd_evt::_snd_source*> seen;

 private:
  bool m_takes;
  std::vector<std::string>* m_journal;
};

// Events of the close-up projects: "emotes_" (no race) and "emotes_allies", each with groups
// "infantry" and "artillery" holding danger_1 .. danger_7 with every suffix combination (3D,
// a quarter second of 500 Hz, four at a time); "emotes_/infantry/danger_3_move_fight" sounds
// 700 Hz and "emotes_allies/infantry/danger_1" 900 Hz; "emotes_/infantry/danger_5" loops and plays
// once at a time.
std::string EmotesProject(const std::string& name) {
  // Each project gets 2 groups of 7 levels with 8 suffix combinations, 112 events, so a name built
  // from any tested state and danger finds an event.
  std::string xml = "<project name=\"" + name + "\">";
  for (const char* kind : {"infantry", "artillery"}) {
    xml += std::string("<group name=\"") + kind + "\">";
    for (int level = 1; level <= 7; ++level) {
      for (int suffixes = 0; suffixes < 8; ++suffixes) {
        std::string event = "danger_" + std::to_string(level);
        // The three bits of "suffixes" switch the endings on independently, and their order is
        // fixed: 3 gives "_move_fight", 6 gives "_fight_fort". The names must match what
        // event_name() builds, character for character.
        if (suffixes & 1) event += "_move";
        if (suffixes & 2) event += "_fight";
        if (suffixes & 4) event += "_fort";
        std::string file = "v500.wav", extra = " instances=\"4\"";
        // The exceptions compare the complete event name, so only that one combination changes:
        // "danger_3_move" and "danger_3_move_fight_fort" keep the 500 Hz file.
        if (name == "emotes_" && std::string(kind) == "infantry" && event == "danger_3_move_fight") file = "v700.wav";
        if (name == "emotes_allies" && std::string(kind) == "infantry" && event == "danger_1") file = "v900.wav";
        // This replaces the four instances instead of adding to them. With a single instance, a
        // second start of the same event has to compete with the first.
        if (name == "emotes_" && std::string(kind) == "infantry" && event == "danger_5") extra = " loop=\"1\" instances=\"1\"";
        xml += "<event name=\"" + event + "\" mode=\"3d\" min_distance=\"1\" max_distance=\"1000\"" + extra +
               "><sound file=\"" + file + "\"/></event>";
      }
    }
    xml += "</group>";
  }
  return xml + "</project>";
}

// Common ground of the close-up tests. A test makes a generator with MakeLayer(), places units
// with Unit(), and drives both with Step(), which passes the generator explicit times. A slot made
// in one update speaks in a later one at the earliest, so most tests step at least twice before
// they look at a voice.
class Closeup : public SoundEvents {
 protected:
  void SetUp() override {
    // Unit() casts what the system creates under this name to UnitSource without a check, so the
    // registration must be in place before the first unit is made.
    kv::PatternFactory<snd_evt::_snd_source>::getInstance().Register<UnitSource>("test_closeup_unit");
    SoundEvents::SetUp();
    // 12000 samples are a quarter of a second at 48000 per second, the rate at which Heard() takes
    // 4800 samples for a tenth.
    files["sound/v500.wav"] = ToneWave(12000, 500.0);
    files["sound/v700.wav"] = ToneWave(12000, 700.0);
    files["sound/v900.wav"] = ToneWave(12000, 900.0);
    for (const char* name : {"emotes_", "emotes_allies"}) {
      const std::string xml = EmotesProject(name);
      files["sound/" + std::string(name) + ".xml"] = std::vector<uint8_t>(xml.begin(), xml.end());
    }
    ASSERT_TRUE(Start());
    ASSERT_EQ(system->event_system()->load("emotes_.xml", nullptr, nullptr), FMOD_OK);
    ASSERT_EQ(system->event_system()->load("emotes_allies.xml", nullptr, nullptr), FMOD_OK);
    // The listener stands at the origin and looks along +z with +y up. Units with positive x are
    // therefore heard on the right, and the signs of a unit's x and z alone decide its quadrant.
    const FMOD_VECTOR origin{}, forward{0, 0, 1}, up{0, 1, 0};
    system->get_listener(0)->set_attributes(&origin, &forward, &up, true);
    system->get_listener(0)->update(now);
    // A fixed seed makes the slots' delays repeatable. The delay test replays the same sequence
    // with a generator of its own, so a draw added between here and its first slot would shift the
    // expected timers.
    app::SingletonRandom::Instance().Seed(7);
  }
  // Deleting a generator takes its entry out of the system's map, and that is what lets the loop
  // end. It walks the map and not the "generator" member, which may point to an object the test
  // has already deleted.
  void TearDown() override {
    // The event layer's maps own nothing: its service deletes the generators; here the test.
    while (!system->closeuppers().empty()) delete system->closeuppers().begin()->second;
    units.clear();
    SoundEvents::TearDown();
  }

  // The generator "near" with one layer of that class and settings.
  template <class Layer = InfantryCloseupLayer>
  Layer& MakeLayer(float min_distance, float max_distance, float time_spawn, int max_playbacks) {
    // An existing generator of this name is returned as it is. A test that wants a fresh one has
    // to delete the old generator first, or the new layer lands behind the earlier layers, which
    // are offered each source before it.
    generator = system->create_closeupper("closeupper_infantry", u"near");
    auto layer = std::make_unique<Layer>();
    kv::kvDMNode node(u"layer");
    node.SetValueByPath(u"min_distance", Variant::fromFloat(min_distance));
    node.SetValueByPath(u"max_distance", Variant::fromFloat(max_distance));
    node.SetValueByPath(u"time_spawn", Variant::fromFloat(time_spawn));
    node.SetValueByPath(u"max_playbacks", Variant::fromInt(max_playbacks));
    EXPECT_TRUE(layer->initialize(system.get()));
    EXPECT_TRUE(layer->load(&node));
    // The reference is taken before the pointer is moved away. The generator owns the layer from
    // then on, so the reference ends with the generator.
    Layer& held = *layer;
    generator->add_layer(std::move(layer));
    return held;
  }
  // A unit at (x, z) with that state word and, when given, danger and race.
  UnitSource& Unit(float x, float z, uint32_t state = 0, float danger = -1.0f, const char16_t* race = nullptr) {
    // The vector holds pointers, so references returned earlier stay good when it grows. They end
    // with units.clear() or in TearDown().
    units.emplace_back(static_cast<UnitSource*>(system->create_source_by_class("test_closeup_unit")));
    UnitSource& unit = *units.back();
    unit.position = FMOD_VECTOR{x, 0.0f, z};
    // The last argument commits the state at once; without it the word would stay pending and the
    // layer would not see it in applied().
    unit.processor.set_state(state, 0, true);
    // A negative danger stores nothing, which lets a test tell a unit that never got a danger from
    // one whose danger is 0.
    if (danger >= 0.0f) unit.processor.set_value(u"danger", Variant::fromFloat(danger));
    if (race != nullptr) unit.processor.set_value(u"race", Variant::fromWString(race));
    return unit;
  }
  // One sound update of the generator: every unit offered, then the update at now + step.
  void Step(const std::vector<UnitSource*>& offered, float step = 0.1f) {
    // The layer forgets its candidates at the end of an update, so the units have to be offered
    // anew before each one. The order here is also the order in which the layer meets them.
    for (UnitSource* unit : offered) generator->offer_source(unit);
    now += step;
    // The generator receives the absolute time, not the step; slots count down by the difference
    // between two updates, so "now" must only grow.
    generator->update(now);
  }
  // The event system's update (voices are handed out there), then a tenth of a second of the mix.
  std::vector<float> Heard() {
    system->event_system()->update();
    return Render(4800);
  }
  // Where the slot's voice plays, and which event it is ("project/group/event").
  static FMOD_VECTOR VoiceAt(const CloseupPlayback& slot) {
    // The event is used without a null check, so a test first asserts that the slot has a voice.
    FMOD_VECTOR at{};
    EXPECT_EQ(slot.event->get3DAttributes(&at, nullptr), FMOD_OK);
    return at;
  }
  static std::string VoiceName(const CloseupPlayback& slot) {
    char* name = nullptr;
    FMOD::EventGroup* group = nullptr;
    FMOD::EventProject* project = nullptr;
    char* groupName = nullptr;
    FMOD_EVENT_PROJECTINFO info;
    // Each link of the chain fills the pointer the next one uses, so the order matters, and the
    // first failure ends it. A slot without a voice gives an empty name, which fails a comparison
    // instead of ending the test run.
    if (slot.event == nullptr || slot.event->getInfo(nullptr, &name, nullptr) != FMOD_OK ||
        slot.event->getParentGroup(&group) != FMOD_OK || group->getInfo(nullptr, &groupName) != FMOD_OK ||
        group->getParentProject(&project) != FMOD_OK || project->getInfo(&info) != FMOD_OK) {
      return "";
    }
    return std::string(info.name) + "/" + groupName + "/" + name;
  }

  // Not an owning pointer: the system's map is what TearDown() empties. After a test deletes the
  // generator, this dangles until it is assigned again.
  snd_evt::_snd_closeupper* generator = nullptr;
  std::vector<std::unique_ptr<UnitSource>> units;
};

TEST_F(Closeup, TheGeneratorHandsEachSourceToTheFirstLayerThatTakesIt) {
  generator = system->create_closeupper("SoundCloseupper", u"near");
  UnitSource& right = Unit(5, 5);
  UnitSource& left = Unit(-5, 5);
  EXPECT_FALSE(generator->offer_source(&right)) << "no layers: nothing taken";
  // The first layer takes what is on the right; the second takes everything.
  class RightOnly : public NotingLayer {
   public:
    RightOnly() : NotingLayer(true) {}
    bool accept_source(snd_evt::_snd_source* source, float distance_sq) override {
      // The base call is made for the record only. Its answer is dropped, and the sign of x
      // decides.
      NotingLayer::accept_source(source, distance_sq);
      return source->position.x > 0;
    }
  };
  auto first = std::make_unique<RightOnly>();
  auto second = std::make_unique<NotingLayer>(true);
  // Both references are taken while the test still holds the layers; after add_layer() the unique
  // pointers are empty.
  NotingLayer& a = *first;
  NotingLayer& b = *second;
  generator->add_layer(std::move(first));
  generator->add_layer(std::move(second));
  EXPECT_TRUE(generator->offer_source(&right));
  EXPECT_TRUE(generator->offer_source(&left));
  EXPECT_EQ(a.seen, (std::vector<snd_evt::_snd_source*>{&right, &left}));
  EXPECT_EQ(b.seen, std::vector<snd_evt::_snd_source*>{&left}) << "the second sees only what the first refused";
  // The second layer takes everything, so a null source is turned down by the generator before any
  // layer is asked.
  EXPECT_FALSE(generator->offer_source(nullptr));
}

TEST_F(Closeup, BindingAgainStopsAndDeletesTheLayersAndMovesTheNameBetweenMaps) {
  generator = system->create_closeupper("closeupper_artillery", u"near");
  ASSERT_NE(generator, nullptr);
  // The class name differs from the one used above, yet no second object is made: the name "near"
  // alone decides.
  EXPECT_EQ(system->create_closeupper("snd_evt::closeupper", u"near"), generator) << "found by name";
  std::vector<std::string> journal;
  generator->add_layer(std::make_unique<NotingLayer>(true, &journal));
  generator->on_system_disable();
  EXPECT_EQ(journal, std::vector<std::string>{"stop keep"}) << "the base layer's disable stops without removing";
  journal.clear();

  TestSystem other;
  // Binding to another system drops everything tied to the first one: the layers as well as the
  // map entry.
  ASSERT_TRUE(generator->initialize(&other, u"far"));
  EXPECT_EQ(journal, (std::vector<std::string>{"stop remove", "deleted"})) << "stopped, then deleted";
  EXPECT_TRUE(generator->layers().empty());
  EXPECT_EQ(system->closeuppers().count(u"near"), 0u) << "the old name left the old system's map";
  EXPECT_EQ(generator->system(), &other);
  EXPECT_EQ(generator->name(), u"far");
  // The entry is made by hand so that release() has one to remove from the second system's map.
  other.closeuppers()[u"far"] = generator;
  generator->release();
  EXPECT_TRUE(other.closeuppers().empty());
  EXPECT_EQ(generator->system(), nullptr);

  // Destroyed, a generator leaves its owner's map; another one under its name stays.
  snd_evt::_snd_closeupper* doomed = system->create_closeupper("closeupper_infantry", u"gone");
  delete doomed;
  EXPECT_EQ(system->closeuppers().count(u"gone"), 0u);
  // After release() the generator is in no map, so TearDown() would not find it and the test has
  // to delete it.
  delete generator;
}

TEST_F(Closeup, FactoryNamesGiveTheirClasses) {
  for (const char* name : {"SoundCloseupper", "closeupper_infantry", "closeupper_artillery", "snd_evt::closeupper",
                           "no_such_class"}) {
    std::unique_ptr<snd_evt::_snd_closeupper> made(
        kv::PatternFactory<snd_evt::_snd_closeupper>::getInstance().GetFactoryInfo(name)->Create());
    // Comparing typeid of the object checks its exact class, so a derived generator would fail
    // here. An unknown name still yields a usable factory, whose result is the base class.
    EXPECT_EQ(typeid(*made), typeid(snd_evt::_snd_closeupper)) << name;
  }
  const struct {
    const char* name;
    const std::type_info& type;
  } layers[] = {{"SoundCloseupLayer", typeid(SoundCloseupLayer)},
                {"closeup_layer_infantry", typeid(InfantryCloseupLayer)},
                {"closeup_layer_artillery", typeid(ArtilleryCloseupLayer)},
                {"snd_evt::closeup_layer", typeid(snd_evt::_snd_closeup_layer)},
                {"no_such_layer", typeid(snd_evt::_snd_closeup_layer)}};
  for (const auto& entry : layers) {
    // The caller owns the created layer, hence the unique pointer. As with generators, an unknown
    // name falls back to the base class.
    std::unique_ptr<snd_evt::_snd_closeup_layer> made(system->create_closeup_layer(entry.name));
    EXPECT_EQ(typeid(*made), entry.type) << entry.name;
  }
  SoundCloseupLayer bare;
  kv::kvDMNode node(u"layer");
  EXPECT_FALSE(bare.load(&node)) << "no settings of its own";
}

// A damaged "game/main.xml": a layer's slot count of two billion ended the program with
// std::bad_alloc (and would walk two billion slots per update), and a delay beyond an int made the
// conversion to hundredths undefined. Each is refused with one record naming the layer.
TEST_F(Closeup, LayerSettingsOutsideTheirRangesAreRefusedWithOneRecordNamingTheLayer) {
  constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // The accepted rows include the upper limits themselves, 3600 seconds and 64 slots, and 65 is
  // the first refused count. Each refused row spoils one setting and keeps the others at ordinary
  // values, so the refusal can be put down to that setting.
  const struct {
    const char* what;
    float time_spawn;
    int max_playbacks;
    float max_distance;
    bool loads;
  } cases[] = {
      {"the sample's settings", 2.0f, 2, 60.0f, true},
      {"the bounds", 3600.0f, 64, 60.0f, true},
      {"two billion slots", 2.0f, 2000000000, 60.0f, false},
      {"65 slots", 2.0f, 65, 60.0f, false},

      {"a time_spawn that is not a number", kNan, 2, 60.0f, false},
      {"an infinite time_spawn", kInf, 2, 60.0f, false},
      {"a time_spawn beyond an int of hundredths", 1e10f, 2, 60.0f, false},
      {"a negative time_spawn", -1.0f, 2, 60.0f, false},
      {"an infinite max_distance", 2.0f, 2, kInf, false},
      {"a max_distance that is not a number", 2.0f, 2, kNan, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The layer's node sits below a named closeupper node because the record quotes both: the
    // class name from the layer's own attribute and "infantry" from its parent.
    kv::kvDMNode closeupper(u"closeupper");
    closeupper.SetAttribute(u"name", u"infantry");
    auto* node = closeupper.AddChild(new kv::kvDMNode(u"layer"));
    node->SetAttribute(u"class_name", u"closeup_layer_infantry");
    node->SetValueByPath(u"min_distance", Variant::fromFloat(0.0f));
    node->SetValueByPath(u"max_distance", Variant::fromFloat(c.max_distance));
    node->SetValueByPath(u"time_spawn", Variant::fromFloat(c.time_spawn));
    node->SetValueByPath(u"max_playbacks", Variant::fromInt(c.max_playbacks));
    // The capture is made anew for each case and before load(), so the single line counted below
    // belongs to this case.
    test::LogCapture log;
    InfantryCloseupLayer layer;
    ASSERT_TRUE(layer.initialize(system.get()));
    EXPECT_EQ(layer.load(node), c.loads);
    const std::vector<std::u16string> lines = log.Lines();
    if (c.loads) {
      EXPECT_TRUE(lines.empty());
      EXPECT_EQ(layer.max_playbacks(), c.max_playbacks);
      continue;
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(u"ERROR"), std::u16string::npos);
    EXPECT_NE(lines[0].find(u"'closeup_layer_infantry' of the closeupper 'infantry'"), std::u16string::npos);
    EXPECT_EQ(layer.max_playbacks(), 0) << "nothing of a refused layer is kept";
    EXPECT_EQ(layer.time_spawn(), 0.0f);
    // With a slot count of 0, an update after a refused load has nothing to make, so the layer
    // stays harmlessly idle.
    layer.update(1.0f);
    EXPECT_TRUE(layer.slots().empty());
  }
}

TEST_F(Closeup, TheDangerWalkPicksTheSpeakerOfAQuadrant) {
  // The speaker is not simply the unit in the greatest danger: among 0.5, 0.3 and 0.2 the last one
  // speaks, while between 0.7 and 0 it is the 0.7, in either order. If nobody is in danger, the
  // first one speaks.
  const struct {
    std::vector<float> dangers;
    size_t speaker;
  } cases[] = {{{0.5f, 0.3f, 0.2f}, 2}, {{0.7f, 0.0f}, 0}, {{0.0f, 0.0f, 0.0f}, 0}, {{0.0f, 0.7f}, 1}};
  for (const auto& c : cases) {
    // The trace number names the case: three dangers with speaker 2 give 32, two dangers with
    // speaker 1 give 21.
    SCOPED_TRACE(c.dangers.size() * 10 + c.speaker);
    MakeLayer(0.0f, 100.0f, 0.0f, 1);
    std::vector<UnitSource*> offered;
    // Each unit gets its own x, 1 for the first, 2 for the second and so on, so the voice's x
    // tells which unit spoke.
    for (size_t i = 0; i < c.dangers.size(); ++i)
      offered.push_back(&Unit(1.0f + static_cast<float>(i), 2.0f, 0, c.dangers[i]));  // all in quadrant 0
    Step(offered);  // makes the slot
    Step(offered);
    const auto& layer = static_cast<const InfantryCloseupLayer&>(*generator->layers().front());
    ASSERT_NE(layer.slots().at(0)->event, nullptr);
    EXPECT_FLOAT_EQ(VoiceAt(*layer.slots().at(0)).x, offered[c.speaker]->position.x);
    // Without this the next case would get the same generator back by name, with the old layer
    // still first in line.
    delete generator;
    units.clear();
  }
}

TEST_F(Closeup, EventNamesSayTheRaceTheKindTheDangerAndWhatTheUnitDoes) {
  // The levels fit one plus the number of whole quarters in the danger: 0.24 holds none and gives
  // 1, 0.25 holds one and gives 2, 1.5 holds six and gives 7, the highest level the test projects
  // have.
  const struct {
    float danger;
    int level;
  } levels[] = {{0.0f, 1}, {0.24f, 1}, {0.25f, 2}, {0.5f, 3}, {0.99f, 4}, {1.0f, 5}, {1.5f, 7}};
  for (const auto& entry : levels) EXPECT_EQ(SoundUnitCloseupLayer::danger_level(entry.danger), entry.level) << entry.danger;

  InfantryCloseupLayer infantry;
  ArtilleryCloseupLayer artillery;
  const uint32_t moving = SoundStateProcessor::kMoving, firing = SoundStateProcessor::kFiring,
                 fort = SoundStateProcessor::kInFortification;
  // A danger of 0.6 holds two whole quarters and gives level 3. The endings come in the order
  // move, fight, fort, whatever the order of the flags.
  EXPECT_EQ(infantry.event_name(u"", 0.6f, moving | firing), u"emotes_/infantry/danger_3_move_fight");
  EXPECT_EQ(infantry.event_name(u"", 0.6f, firing | fort), u"emotes_/infantry/danger_3_fight_fort");
  EXPECT_EQ(artillery.event_name(u"axis", 0.0f, moving | fort), u"emotes_axis/artillery/danger_1_move_fort");

  // In the mix: a moving, firing unit without race at 0.6 on the right speaks its event there.
  InfantryCloseupLayer& layer = MakeLayer(0.0f, 100.0f, 0.0f, 1);
  UnitSource& unit = Unit(10.0f, 1.0f, moving | firing, 0.6f);
  Step({&unit});
  Step({&unit});
  ASSERT_NE(layer.slots().at(0)->event, nullptr);
  EXPECT_EQ(VoiceName(*layer.slots().at(0)), "emotes_/infantry/danger_3_move_fight");
  const std::vector<float> block = Heard();
  // Only one event in the loaded projects sounds at 700 Hz, so hearing that tone proves which
  // event was chosen, not merely that something plays.
  EXPECT_GT(ToneLevel(block, 700.0), 0.02) << "the voice is heard";
  EXPECT_GT(ChannelRms(block, 1), 2.0 * ChannelRms(block, 0)) << "from the speaker's side";

  // A unit whose processor never got a danger speaks level 1; its race names the project.
  delete generator;
  InfantryCloseupLayer& allied = MakeLayer(0.0f, 100.0f, 0.0f, 1);
  // The danger of -1 makes Unit() store none, so the layer works with its fallback value. At x =
  // -10 the voice belongs in the left channel, index 0.
  UnitSource& ally = Unit(-10.0f, 1.0f, 0, -1.0f, u"allies");
  Step({&ally});
  Step({&ally});
  EXPECT_EQ(VoiceName(*allied.slots().at(0)), "emotes_allies/infantry/danger_1");
  const std::vector<float> heard = Heard();
  EXPECT_GT(ToneLevel(heard, 900.0), 0.02);
  EXPECT_GT(ChannelRms(heard, 0), 2.0 * ChannelRms(heard, 1));
  delete generator;

  // The artillery events all share the 500 Hz file, so the tone would not tell them apart and the
  // event's name is checked instead.
  ArtilleryCloseupLayer& guns = MakeLayer<ArtilleryCloseupLayer>(0.0f, 100.0f, 0.0f, 1);
  UnitSource& gun = Unit(3.0f, 3.0f, firing, 0.6f);
  Step({&gun});
  Step({&gun});
  EXPECT_EQ(VoiceName(*guns.slots().at(0)), "emotes_/artillery/danger_3_fight");
}

TEST_F(Closeup, TheBandAndTheUnitsStateDecideWhatALayerTakes) {
  InfantryCloseupLayer& layer = MakeLayer(2.0f, 10.0f, 0.0f, 1);
  // This second layer takes whatever reaches it, so its list is exactly what the first layer
  // refused.
  auto rest = std::make_unique<NotingLayer>(true);
  NotingLayer& next = *rest;
  generator->add_layer(std::move(rest));
  // The band includes its lower bound and excludes its upper one: a distance of 2 is taken, 1.99
  // and 10 are not.
  UnitSource& atMin = Unit(2.0f, 0.0f);
  UnitSource& inside = Unit(0.0f, -1.99f);
  UnitSource& atMax = Unit(0.0f, 10.0f);
  // This unit and the next stand 5 away, well inside the band, so only their state can be the
  // reason for the refusal. The destroyed one is also moving, which does not save it.
  UnitSource& carried = Unit(5.0f, 0.0f, SoundStateProcessor::kInTransport);
  UnitSource& dead = Unit(5.0f, 0.0f, SoundStateProcessor::kDestroyed | SoundStateProcessor::kMoving);
  UnitSource& fine = Unit(-5.0f, -5.0f, SoundStateProcessor::kMoving | SoundStateProcessor::kFiring);
  // The units are offered without an update, because an update would empty the candidate lists
  // read below.
  for (UnitSource* unit : {&atMin, &inside, &atMax, &carried, &dead, &fine}) generator->offer_source(unit);
  EXPECT_EQ(next.seen, (std::vector<snd_evt::_snd_source*>{&inside, &atMax, &carried, &dead}))
      << "refused and passed on";
  EXPECT_EQ(layer.candidate_count(), 2);
  ASSERT_EQ(layer.candidates(3).size(), 1u) << "beyond the listener's x, not beyond its z";
  EXPECT_EQ(layer.candidates(3).begin()->second, &atMin);
  ASSERT_EQ(layer.candidates(2).size(), 1u);
  EXPECT_EQ(layer.candidates(2).begin()->second, &fine);
  EXPECT_TRUE(layer.candidates(0).empty());
  EXPECT_TRUE(layer.candidates(1).empty());

  // Sources that are no unit's, or have no sound state, are not taken.
  InfantryCloseupLayer alone;
  alone.initialize(system.get());
  snd_evt::_snd_source plain;
  SoundSourceBase stateless;
  EXPECT_FALSE(alone.accept_source(&plain, 0.0f));
  EXPECT_FALSE(alone.accept_source(&stateless, 0.0f));
}

TEST_F(Closeup, SlotsWaitARandomDelayBeforeTheySpeak) {
  InfantryCloseupLayer& layer = MakeLayer(0.0f, 100.0f, 2.5f, 3);
  UnitSource& unit = Unit(1.0f, 1.0f, 0, 0.1f);
  Step({});
  EXPECT_TRUE(layer.slots().empty()) << "no candidate: no slot";
  // A second generator with the seed from SetUp() replays the layer's draws. The update without a
  // candidate above made no slot and drew nothing, so both sequences still start at the same
  // place.
  app::RandomCongruent draws;
  draws.Seed(7);
  Step({&unit});
  ASSERT_EQ(layer.slots().size(), 3u) << "every slot at the first update with a candidate";
  for (int i = 0; i < 3; ++i) {
    const CloseupPlayback& slot = *layer.slots().at(i);
    EXPECT_EQ(slot.event, nullptr) << "none speaks in that update";
    EXPECT_EQ(slot.slot, i);
    // The range of 250 is the spawn time of 2.5 in hundredths. A draw of 100 gives 2.5 + 1.00 =
    // 3.5 seconds, and the largest draw, 249, gives 4.99. The slots draw in the order of their
    // index.
    EXPECT_FLOAT_EQ(slot.timer, 2.5f + static_cast<float>(draws.Next(250)) * 0.01f);
    EXPECT_GE(slot.timer, 2.5f);
    EXPECT_LE(slot.timer, 4.99f);
  }
  // Counting down by the time between updates: the update that reaches 0 does not speak.
  const float first = layer.slots().at(0)->timer;
  int updates = 0;
  while (layer.slots().at(0)->timer > 0.0f) {
    Step({&unit}, 0.25f);
    ++updates;
    EXPECT_EQ(layer.slots().at(0)->event, nullptr);
  }
  // This rounds up. A timer of 3.10 needs 13 steps: 3.10 / 0.25 is 12.4, plus 0.999 is 13.399, cut
  // to 13. Adding 0.999 instead of 1 keeps exact multiples right, so 3.00 needs 12 steps and not
  // 13.
  EXPECT_EQ(updates, static_cast<int>(first / 0.25f + 0.999f));
  Step({&unit}, 0.25f);
  EXPECT_NE(layer.slots().at(0)->event, nullptr) << "the next update with a candidate speaks";

  // With no spawn time a slot speaks in the update after the one that made it.
  delete generator;
  // The unit belongs to the fixture and not to the deleted generator, so it can be offered to the
  // new one.
  InfantryCloseupLayer& quick = MakeLayer(0.0f, 100.0f, 0.0f, 1);
  Step({&unit});
  EXPECT_EQ(quick.slots().at(0)->event, nullptr);
  EXPECT_FLOAT_EQ(quick.slots().at(0)->timer, 0.0f);
  Step({&unit});
  EXPECT_NE(quick.slots().at(0)->event, nullptr);
}

TEST_F(Closeup, OneUpdateVisitsEachQuadrantOnceAndTurnsTheStartAround) {
  InfantryCloseupLayer& layer = MakeLayer(0.0f, 100.0f, 0.0f, 2);
  // Both units have negative x and z, so quadrant 2 is the only one with candidates.
  UnitSource& a = Unit(-3.0f, -3.0f, 0, 0.2f);
  UnitSource& b = Unit(-4.0f, -4.0f, 0, 0.9f);
  Step({&a, &b});
  ASSERT_EQ(layer.slots().size(), 2u);
  EXPECT_EQ(layer.current_quadrant(), 0);
  Step({&a, &b});
  // The slots share four attempts per update. The first slot uses three of them, on quadrants 0, 1
  // and 2, and leaves one for the second slot. After four steps the start is back at 0.
  ASSERT_NE(layer.slots().at(0)->event, nullptr) << "the first slot visits 0 and 1 and speaks from 2";
  EXPECT_FLOAT_EQ(VoiceAt(*layer.slots().at(0)).x, -3.0f) << "the walk's pick (0.2 after 0.9 leaves the sum)";
  EXPECT_EQ(layer.slots().at(1)->event, nullptr) << "the second has one attempt left, in quadrant 3";
  EXPECT_EQ(layer.current_quadrant(), 0) << "the next update starts at 0 again";
  EXPECT_EQ(layer.candidate_count(), 0) << "candidates are forgotten at the end of the update";
}

TEST_F(Closeup, VoicesEndStopAndComeBackAfterTheSystemIsEnabledAgain) {
  InfantryCloseupLayer& layer = MakeLayer(0.0f, 100.0f, 0.5f, 1);
  UnitSource& unit = Unit(1.0f, 1.0f, 0, 0.1f);
  Step({&unit});
  while (layer.slots().at(0)->event == nullptr) Step({&unit}, 0.25f);
  // The voice (a quarter second) ends: the slot forgets it and waits a new delay.
  Play(0.5);
  EXPECT_EQ(layer.slots().at(0)->event, nullptr);
  EXPECT_GT(layer.slots().at(0)->timer, 0.0f) << "a new delay (it was at or below 0 while speaking)";

  while (layer.slots().at(0)->event == nullptr) Step({&unit}, 0.25f);
  // Unlike a voice that ends by itself, one silenced by disabling does not make its slot draw a
  // new delay. The timer, already run down when the voice began, is kept, which is why one update
  // after enabling is enough below.
  ASSERT_TRUE(system->disable(false));
  EXPECT_EQ(layer.slots().at(0)->event, nullptr) << "disabling silences the voices";
  EXPECT_EQ(layer.slots().size(), 1u) << "and keeps the slots";
  const float timer = layer.slots().at(0)->timer;
  ASSERT_TRUE(system->enable(false));
  EXPECT_FLOAT_EQ(layer.slots().at(0)->timer, timer);
  Step({&unit});
  EXPECT_NE(layer.slots().at(0)->event, nullptr) << "a ready slot speaks again";

  layer.stop_all(false);
  EXPECT_EQ(layer.slots().at(0)->event, nullptr);
  EXPECT_EQ(layer.slots().size(), 1u);
  layer.stop_all(true);
  EXPECT_TRUE(layer.slots().empty());
}

TEST_F(Closeup, AVoiceFmodWantsToStealIsKeptAndTheNewOneStaysSilent) {
  InfantryCloseupLayer& layer = MakeLayer(0.0f, 100.0f, 0.0f, 2);
  // Danger 1.0 speaks danger_5, a looping event that plays once at a time; the two units sit in
  // quadrants 0 and 1, so both slots find a speaker.
  UnitSource& one = Unit(1.0f, 1.0f, 0, 1.0f);
  UnitSource& two = Unit(-1.0f, 1.0f, 0, 1.0f);
  Step({&one, &two});
  // The first slot speaks from quadrant 0 and takes the event's only instance. The second finds
  // its speaker in quadrant 1 and asks for the same event, which makes FMOD ask whether the
  // playing voice may be stolen.
  Step({&one, &two});
  ASSERT_NE(layer.slots().at(0)->event, nullptr);
  EXPECT_EQ(layer.slots().at(1)->event, nullptr) << "FMOD was answered 82: the first voice stays";
  EXPECT_EQ(Reports(), std::vector<std::string>{}) << "a refused voice is no failure to report";
  // Both callbacks are called with null arguments only, so their answers cannot depend on the
  // event or its parameters.
  EXPECT_EQ(layer.on_event_stolen(nullptr, nullptr, nullptr, nullptr), static_cast<FMOD_RESULT>(82));
  EXPECT_EQ(layer.on_event_started(nullptr, nullptr, nullptr, nullptr), FMOD_OK);
  // 0.3 seconds is longer than the quarter-second file, so a voice that did not loop would have
  // ended by now.
  Play(0.3);
  EXPECT_NE(layer.slots().at(0)->event, nullptr) << "still looping";
  EXPECT_GT(ToneLevel(Heard(), 500.0), 0.02);
}

TEST_F(Closeup, TheSupervisorsOfferTheirSourcesDuringTheSoundUpdate) {
  InfantryCloseupLayer& layer = MakeLayer(0.0f, 100.0f, 0.0f, 1);
  _snd_master_supervisor master;  // owns the company supervisor
  master.initialize(system.get(), u"master");
  system->set_master_supervisor(&master);
  // There is no delete for this one: once its parent is set, the master supervisor owns it.
  auto* company = new SoundSupervisor3D();
  company->initialize(system.get(), u"");
  company->set_parent(&master);
  company->max_playbacks = 4;
  // This name links the supervisor to the generator from MakeLayer(). The test never offers the
  // unit itself; Play() runs the sound updates, and the offers come from there.
  company->closeupper_name = u"near";
  UnitSource& unit = Unit(0.5f, 3.0f, SoundStateProcessor::kMoving | SoundStateProcessor::kFiring, 0.6f);
  unit.set_supervisor(company);
  Play(0.2);
  ASSERT_NE(layer.slots().at(0)->event, nullptr);
  EXPECT_EQ(VoiceName(*layer.slots().at(0)), "emotes_/infantry/danger_3_move_fight");
  EXPECT_GT(ToneLevel(Heard(), 700.0), 0.02);
  // The supervisors end with this function, but the unit and the system live on until TearDown().
  // Both links must be cut here, or they would point at destroyed objects.
  unit.set_supervisor(nullptr);
  system->set_master_supervisor(nullptr);
}

TEST_F(Closeup, TheEntryRuleTurnsVoiceAndPhraseThroughTheEventsProperties) {
  const std::string xml =
      "<project name=\"chat\"><group name=\"g\"><event name=\"talk\"><sound file=\"v500.wav\"/>"
      "<property name=\"voice_count\" value=\"2\"/><property name=\"phrase_count\" value=\"3\"/>"
      "<property name=\"current_voice\"/><property name=\"current_phrase\"/><property name=\"loop_count\"/>"
      "</event><event name=\"bare\"><sound file=\"v500.wav\"/><property name=\"voice_count\" value=\"2\"/>"
      "</event></group></project>";
  files["sound/chat.xml"] = std::vector<uint8_t>(xml.begin(), xml.end());
  ASSERT_EQ(system->event_system()->load("chat.xml", nullptr, nullptr), FMOD_OK);
  FMOD::Event* talk = system->get_fmod_event(u"chat/g/talk", false, false);
  ASSERT_NE(talk, nullptr);
  InfantryCloseupLayer layer;
  // (voice, phrase, loop) goes (1, 1, 0), (0, 2, 1), (1, 1, 1): entries phrase * 2 + voice.
  for (const int expected : {3, 4, 3}) {
    int entries = 6;
    // The last argument works both ways: it brings in the number of entries, 2 voices times 3
    // phrases, and takes back the index of the chosen one. That is why it is set to 6 again for
    // each call.
    EXPECT_EQ(layer.select_entry(talk, nullptr, nullptr, &entries), FMOD_OK);
    EXPECT_EQ(entries, expected);
  }
  int value = -1;
  ASSERT_EQ(talk->getProperty("loop_count", &value), FMOD_OK);
  // The turn is kept in the event's own properties and can be read back there. The second of the
  // three calls raised the loop count, and the third left it.
  EXPECT_EQ(value, 1);
  int entries = 5;
  layer.select_entry(talk, nullptr, nullptr, &entries);
  EXPECT_EQ(entries, 5) << "a count other than voices times phrases is left alone";
  // The third call left the voice at 1, so an unchanged 1 shows that the refused count moved
  // nothing on.
  ASSERT_EQ(talk->getProperty("current_voice", &value), FMOD_OK);
  EXPECT_EQ(value, 1) << "and nothing turns";
  FMOD::Event* bare = system->get_fmod_event(u"chat/g/bare", false, false);
  entries = 6;
  layer.select_entry(bare, nullptr, nullptr, &entries);
  EXPECT_EQ(entries, 6) << "an event without the properties";
  // This confirms that the event really lacks the property. A missing property is reported with
  // the same code as a missing event.
  EXPECT_EQ(bare->getProperty("phrase_count", &value), FMOD_ERR_EVENT_NOT_FOUND);
}

TEST(SoundStateProcessor, WordsCommitsAndNamedValues) {
  SoundStateProcessor processor(nullptr);
  processor.set_state(SoundStateProcessor::kMoving | SoundStateProcessor::kFiring, 0, false);
  EXPECT_EQ(processor.applied(), 0u) << "pending until committed";
  processor.set_posture(5, false);
  processor.set_state_index(9, true);
  // One commit applies the whole pending word: the flags set first without a commit arrive
  // together with the later changes.
  EXPECT_EQ(processor.applied(), SoundStateProcessor::kMoving | SoundStateProcessor::kFiring | (1u << 3) | 1u);
  // The first argument holds the bits to set and the second the bits to clear, so this sets
  // nothing and clears the firing flag.
  processor.set_state(0, SoundStateProcessor::kFiring, true);
  EXPECT_EQ(processor.applied() & SoundStateProcessor::kFiring, 0u);
  // Unlike the state word, a weapon word can be read back before any commit.
  processor.set_weapon_state(2, 0x40000000u, 0xE0000000u, false);
  EXPECT_EQ(processor.weapon_state(2), 0x40000000u);
  processor.set_weapon_state(2, 0, 0, true);
  EXPECT_EQ(processor.weapon_state(2), 0u) << "a committed weapon word goes back to 0";
  // A name that was never set gives the caller's fallback for numbers; for text, as the last check
  // shows, it gives an empty string.
  EXPECT_FLOAT_EQ(processor.value_float(u"danger", 0.0f), 0.0f);
  processor.set_value(u"danger", Variant::fromFloat(0.4f));
  processor.set_value(u"race", Variant::fromWString(u"axis"));
  EXPECT_FLOAT_EQ(processor.value_float(u"danger", 0.0f), 0.4f);
  EXPECT_EQ(processor.value_text(u"race"), u"axis");
  EXPECT_EQ(processor.value_text(u"none"), u"");
}

}  // namespace
}  // namespace soundtest
