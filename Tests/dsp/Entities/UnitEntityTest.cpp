// The command channels and the unit entity: who holds a channel and who learns of losing it; the
// selection and ring colours; the rings a prototype's weapons give; the animation choice with its
// flags and transitions; the scratch store; a saved and loaded entity.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/CommandChannels.h"
#include "dsp/Entities/DisplaySound.h"
#include "dsp/Entities/UnitEntity.h"
#include "logic/Game/CombatProfile.h"
#include "tests/dsp/CmdJournal.h"
#include "tests/dsp/Entities/DisplayDataFixture.h"
#include "tests/dsp/Entities/RecordingDisplaySound.h"
#include "tests/dsp/SavedStepCmd.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

using test::Journal;
using test::SavedStepCmd;

// Notes what the entity asks of its item; answers the clip names the animation tables match.
class RecordingController : public dsp::UnitController {
 public:
  static constexpr const char* kTypeName = "class test::RecordingController";
  // Makes the class known to the controller factory by name, which a loading entity needs to
  // create its saved controller again.
  static void Register() {
    kv::PatternFactory<dsp::BaseController>::getInstance().Register<RecordingController>("RecordingController");
  }
  void SetSelected(bool show, uint32_t color) override { calls.push_back(Hex("selected", show, color)); }
  void AddFireRange(float minRange, float maxRange, float, uint32_t color) override {
    calls.push_back("ring " + std::to_string(static_cast<int>(minRange)) + "-" +
                    std::to_string(static_cast<int>(maxRange)) + Hex("", true, color));
  }
  void RemoveFireRange(uint32_t color) override { calls.push_back(Hex("no ring", true, color)); }
  void Highlight(const dsp::ControllerColor*, const dsp::ControllerColor*, bool restore) override {
    calls.push_back(restore ? "restored" : "highlight");
  }
  int32_t GetAnimationCount() override { return 4; }
  const char16_t* GetAnimationName(int32_t index) override {
    static const char16_t* const kNames[] = {u"stand", u"run", u"fire", u"turn"};
    return index >= 0 && index < 4 ? kNames[index] : nullptr;
  }
  int32_t GetCurrentAnimation() override { return current; }
  // Writes the call down and no more: "current" does not move, so a test sets it by hand to say
  // what the item is playing.
  void PlayAnimation(int32_t index, bool immediately, float, float) override {
    calls.push_back("play " + std::to_string(index) + (immediately ? " now" : " blend"));
  }
  void StopAnimation() override { calls.push_back("stop"); }

  // Puts together the word, " off" when nothing is shown, and the colour as eight hex digits:
  // hiding with colour 0 gives "selected off 00000000".
  static std::string Hex(const char* what, bool show, uint32_t color) {
    char text[64];
    std::snprintf(text, sizeof(text), "%s%s %08X", what, show ? "" : " off", color);
    return text;
  }
  std::vector<std::string> calls;
  int32_t current = -1;
};

TEST(CommandChannels, AHeldChannelInterruptsItsHolderOnceAndOnlyTheHolderReleasesIt) {
  Journal journal;
  // The commands write through this static pointer to a journal local to the test. The inner scope
  // ends the commands and the channels while the journal is still alive and set, and the pointer
  // is cleared only after that.
  SavedStepCmd::journal = &journal;
  {
    SavedStepCmd move("move", 1);
    SavedStepCmd turn("turn", 1);
    dsp::CommandChannels channels;
    channels.Set(0, &move);
    EXPECT_TRUE(journal.empty()) << "a free channel interrupts nobody";
    channels.Set(0, &turn);
    EXPECT_EQ(journal, (Journal{"move lost 0"}));
    EXPECT_EQ(channels.Get(0), &turn);
    // A command that has already lost its channel may still release it late; that must not throw
    // out the new holder.
    channels.Release(0, &move);
    EXPECT_EQ(channels.Get(0), &turn) << "only the holder frees it";
    EXPECT_EQ(channels.GetOtherHolder(0, &move), &turn);
    EXPECT_EQ(channels.GetOtherHolder(0, &turn), nullptr);
    channels.Set(0, &turn);
    EXPECT_EQ(journal.back(), "turn lost 0") << "taking it again interrupts the holder too";
    channels.Set(3, &move);
    channels.Stop(3);
    EXPECT_EQ(journal.back(), "move lost 3");
    EXPECT_EQ(channels.Get(3), nullptr);
    // Channel 5 was never taken, so stopping it writes nothing, and neither does a release by the
    // holder. The three lines are "move lost 0", "turn lost 0" and "move lost 3".
    channels.Stop(5);
    channels.Release(0, &turn);
    EXPECT_EQ(channels.Get(0), nullptr);
    EXPECT_EQ(journal.size(), 3u);
    journal.clear();
  }
  SavedStepCmd::journal = nullptr;
}

class UnitEntityTest : public test::DisplayDataTest {
 protected:
  void SetUp() override {
    RecordingController::Register();
    // Early and Gun ask for the same ring from different states, Mortar asks for the other, and
    // Odd has a value that is refused. Rifle has no fire_range_ui and gives no ring. Tank's state
    // 0 has clips for kinds 1, 9 and 10 only; "fire" comes in just as the transition from stand to
    // run.
    Load(R"(<root><preferences><prototypes>
      <weapons>
        <weapon name="Gun"><min_range>9.9</min_range><max_range>120</max_range><fire_sector>0.5</fire_sector><fire_range_ui>1</fire_range_ui></weapon>
        <weapon name="Mortar"><min_range>30</min_range><max_range>400</max_range><fire_range_ui>258</fire_range_ui></weapon>
        <weapon name="Early"><min_range>15</min_range><max_range>50</max_range><fire_sector>1</fire_sector><fire_range_ui>1</fire_range_ui></weapon>
        <weapon name="Odd"><fire_range_ui>3</fire_range_ui></weapon>
        <weapon name="Rifle"><max_range>80</max_range></weapon>
      </weapons>
      <units>
        <unit name="Tank"><states>
          <state name="S0"><weapons><w><prototype>Early</prototype></w></weapons></state>
          <state name="S1"><weapons><w><prototype>Gun</prototype></w><w><prototype>Mortar</prototype></w><w><prototype>Odd</prototype></w></weapons></state>
        </states></unit>
        <unit name="Rifleman"><states><state name="S0"><weapons><w><prototype>Rifle</prototype></w></weapons></state></states></unit>
      </units></prototypes>
      <animations><units><unit prototype="Tank">
        <states><state name="S0"><items><item name="stand" type="1"/><item name="run" type="9"/><item name="turn" type="10"/></items></state></states>
        <blends><blend from="stand" to="run" name="fire"/><blend from="run" to="stand" name="stand"/></blends>
      </unit></units></animations>
    </preferences></root>)");
    profile = std::make_unique<logic::CombatProfile>(0, -1);
    dispatcher.SetCombatProfile(profile.get());
    entity.SetDispatcher(&dispatcher);
  }
  void TearDown() override {
    // SetItemController hands back the old controller and leaves the deleting to the caller.
    // Taking it away here frees the last one while the dispatcher and the profile still exist.
    delete entity.SetItemController(nullptr);
    test::DisplayDataTest::TearDown();
  }
  RecordingController* Attach(const char16_t* prototype) {
    // The prototype has to be known before the controller comes, because setting the controller
    // uses it, for example to name the sound source.
    entity.InitFireRanges(UnitIndex(prototype));
    auto* controller = new RecordingController();
    delete entity.SetItemController(controller);
    controller->calls.clear();
    return controller;
  }

  dsp::CmdDispatcher dispatcher;
  std::unique_ptr<logic::CombatProfile> profile;
  // Declared last and so destroyed first, before the dispatcher it points to.
  dsp::UnitEntity entity;
};

TEST_F(UnitEntityTest, TheEarliestStatesRingsWinAndShortMinimumsShowAsZero) {
  entity.InitFireRanges(UnitIndex(u"Tank"));
  // Gun (S1, ui 1) is overwritten by Early (S0); min 9.9 would show as 0 had it won.
  EXPECT_EQ(entity.m_WeaponFireRanges[0].min_range, 15.0f);
  EXPECT_EQ(entity.m_WeaponFireRanges[0].fire_sector, 2.0f);
  // Mortar: ui 0x102, a full circle on the second ring.
  EXPECT_EQ(entity.m_WeaponFireRanges[1].min_range, 30.0f);
  EXPECT_NEAR(entity.m_WeaponFireRanges[1].fire_sector, 6.2831853f, 1e-6f);
  EXPECT_EQ(Logged(u"Tank invalid 'fire_range_ui' value"), 1u);

  dsp::UnitEntity gunner;
  gunner.m_WeaponFireRanges[0] = {};
  // Gun stands alone in this data, with no earlier state to overwrite its ring, so its own minimum
  // shows: 9.9 becomes 0, while Early's 15 was kept above.
  Load(R"(<root><preferences><prototypes><weapons>
        <weapon name="Gun"><min_range>9.9</min_range><max_range>120</max_range><fire_sector>0.5</fire_sector><fire_range_ui>1</fire_range_ui></weapon>
      </weapons><units><unit name="Gunner"><states><state name="S0"><weapons><w><prototype>Gun</prototype></w></weapons></state></states></unit></units>
      </prototypes></preferences></root>)");
  gunner.InitFireRanges(UnitIndex(u"Gunner"));
  EXPECT_EQ(gunner.m_WeaponFireRanges[0].min_range, 0.0f);
  EXPECT_EQ(gunner.m_WeaponFireRanges[0].max_range, 120.0f);
  EXPECT_FALSE(gunner.m_WeaponFireRanges[1].IsValid()) << "no weapon sets it";
}

TEST_F(UnitEntityTest, SelectionAndRingsTakeTheProfilesColoursAndTheDefaultWithoutAnEntry) {
  RecordingController* item = Attach(u"Tank");
  entity.ApplyStateFlags(dsp::UnitEntity::kSelected, 0);
  // Without the fire range flag both rings are taken off, one call each, and the selection is set
  // after them.
  EXPECT_EQ(item->calls, (std::vector<std::string>{"no ring FF000000", "no ring FF000000", "selected FF000000"}));
  item->calls.clear();
  entity.ApplyStateFlags(dsp::UnitEntity::kHotTrack, 0);
  // The first argument adds flags and the second takes them away. Selection and hot track share
  // one mark on the item, so it goes off only when both flags are gone.
  entity.ApplyStateFlags(0, dsp::UnitEntity::kSelected);
  EXPECT_EQ(item->calls.back(), "selected FF000000") << "the hot track still shows";
  item->calls.clear();
  entity.ApplyStateFlags(dsp::UnitEntity::kFireRanges, dsp::UnitEntity::kHotTrack);
  EXPECT_EQ(item->calls, (std::vector<std::string>{"ring 15-50 FF000000", "ring 30-400 FF000000", "selected off 00000000"}));
  EXPECT_EQ(entity.m_Attachments, dsp::UnitEntity::kFireRanges);

  // A prototype whose weapons give no ring shows none, even with the flag.
  dsp::UnitEntity rifleman;
  rifleman.SetDispatcher(&dispatcher);
  rifleman.InitFireRanges(UnitIndex(u"Rifleman"));
  auto* plain = new RecordingController();
  delete rifleman.SetItemController(plain);
  plain->calls.clear();
  // Neither ring of this unit is valid, so the flag brings no "ring" line and no "no ring" line
  // either, just the selection.
  rifleman.ApplyStateFlags(dsp::UnitEntity::kFireRanges, 0);
  EXPECT_EQ(plain->calls, (std::vector<std::string>{"selected off 00000000"}));

  // A replaced controller hides everything and gets its own colours back.
  auto* next = new RecordingController();
  // The old controller is restored before it comes back to the caller, who deletes it. The flags
  // describe what the old one was showing, so they start from zero for the new one.
  dsp::BaseController* old = entity.SetItemController(next);
  EXPECT_EQ(old, item);
  EXPECT_EQ(item->calls.back(), "restored");
  EXPECT_EQ(entity.m_Attachments, 0);
  delete old;
}

TEST_F(UnitEntityTest, AnimationKindsPlayWithTheirTransitionsAndFlags) {
  // For Tank in state 0, kind 1 is clip 0, kind 9 is clip 1 and kind 10 is clip 3.
  // PlayAnimationKind returns the clip and not the kind, or -1 when it finds nothing to play.
  RecordingController* item = Attach(u"Tank");
  // Nothing playing: the target starts with the caller's mode.
  EXPECT_EQ(entity.PlayAnimationKind(1, 1), 0);
  EXPECT_EQ(item->calls, (std::vector<std::string>{"play 0 now"}));
  // From stand (0) to run (1): the "fire" transition, then run blended in.
  item->current = 0;
  item->calls.clear();
  // The transition takes the caller's "now" and the target follows as a blend, so the target does
  // not cut the transition off.
  EXPECT_EQ(entity.PlayAnimationKind(9, 1), 1);
  EXPECT_EQ(item->calls, (std::vector<std::string>{"play 2 now", "play 1 blend"}));
  // 0x1000: no transition.
  item->calls.clear();
  EXPECT_EQ(entity.PlayAnimationKind(9, 1 | dsp::UnitEntity::kNoTransition), 1);
  EXPECT_EQ(item->calls, (std::vector<std::string>{"play 1 now"}));
  // 0x2000 while the target already plays: nothing starts.
  item->current = 1;
  item->calls.clear();
  EXPECT_EQ(entity.PlayAnimationKind(9, 1 | dsp::UnitEntity::kKeepIfPlaying), 1);
  EXPECT_TRUE(item->calls.empty());
  // From run to stand the transition is clip 0: the target blends in without a transition clip.
  EXPECT_EQ(entity.PlayAnimationKind(1, 3), 0);
  EXPECT_EQ(item->calls, (std::vector<std::string>{"play 0 blend"}));
  // Kinds outside 1..25 and kinds without clips play nothing; chains queue behind the first.
  item->calls.clear();
  EXPECT_EQ(entity.PlayAnimationKind(26, 1), -1);
  EXPECT_EQ(entity.PlayAnimationKind(13, 1), -1);
  item->current = -1;
  // What is playing is kept in two places, the item's current clip and the entity's own last
  // index. Both are cleared so that the chain starts from nothing.
  entity.m_Animation.lastAnimationIdx = -1;
  // Kind -1 adds nothing; 10 gives clip 3 and 1 gives clip 0, in that order. A stop comes first,
  // and both clips are then blended in.
  EXPECT_EQ(entity.PlayAnimationKinds(3, -1, 10, 1), 0);
  EXPECT_EQ(item->calls, (std::vector<std::string>{"stop", "play 3 blend", "play 0 blend"}));
}

TEST_F(UnitEntityTest, MotionKindsStatesAndScratchBlocks) {
  struct Case {
    int32_t flags;
    bool firing;
    int32_t kind;
  };
  // The movement bits come before firing: 0x02 gives 9 even with firing set, and 13 shows only
  // when no bit is set. With neither, kind 1 is left.
  for (const Case& c : {Case{0x40, false, 9}, Case{0x02, true, 9}, Case{0x08, false, 10}, Case{0x04, false, 11},
                        Case{0, true, 13}, Case{0, false, 1}}) {
    entity.m_Movement.MoveFlags = c.flags;
    entity.m_FireState.isFiring = c.firing;
    EXPECT_EQ(entity.GetMotionAnimationKind(), c.kind) << c.flags;
  }
  entity.SetMoving(true);
  entity.SetMoving(false);
  EXPECT_EQ(entity.m_Movement.MoveFlags, 0);

  Attach(u"Tank");
  entity.m_Animation.currentSubset = -1;
  // The items of state 0 name no subset, so it counts one subset and the last one is 0.
  entity.SetState(0);
  EXPECT_EQ(entity.m_Animation.currentSubset, 0) << "a negative subset becomes the last one";
  entity.SetState(9);
  EXPECT_EQ(Logged(u"UnitEntity::getStateAnimations unit:Tank, state=9"), 1u);

  const uint8_t block[4] = {1, 2, 3, 4};
  // The bytes are copied: the entity hands back a block of its own, which GetSimpleData returns
  // for the same id, so the caller's array need not live on.
  uint8_t* stored = entity.SetSimpleData(1, block, 4);
  ASSERT_NE(stored, nullptr);
  EXPECT_NE(stored, block);
  EXPECT_EQ(entity.GetSimpleData(1), stored);
  EXPECT_EQ(entity.SetSimpleData(101, block, 4), nullptr);
  EXPECT_EQ(entity.SetSimpleData(-1, block, 4), nullptr);
  EXPECT_EQ(entity.GetSimpleData(5), nullptr);
}

// Gives SaveRoot and LoadRoot an object with a Serialize method. It holds only a pointer, so the
// entity is not copied and loading fills the caller's own.
template <class T>
struct Root {
  T* object;
  void Serialize(kv::Archive& ar) { object->Serialize(ar); }
};

TEST_F(UnitEntityTest, ALoadedEntityKeepsItsPrototypesByNameAndSetsItsControllerAgain) {
  RecordingController* item = Attach(u"Tank");
  entity.m_companyID = 3;
  entity.ApplyStateFlags(dsp::UnitEntity::kSelected | dsp::UnitEntity::kFireRanges, 0);
  item->current = 2;
  kv::kvMemStream stream;
  {
    ArchiveHolder holder;
    Root<dsp::UnitEntity> root{&entity};
    ASSERT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, root));
  }
  // The prototype table of the loading game numbers its prototypes otherwise.
  logic::ResetPrototypeStoreForTests();
  // Rifleman is asked for before Tank this time, so Tank gets another number than it had when
  // saved. A saved number taken as it stands would point to the wrong unit; the saved name still
  // finds Tank.
  UnitIndex(u"Rifleman");
  const int32_t tank = UnitIndex(u"Tank");

  dsp::UnitEntity loaded;
  loaded.SetDispatcher(&dispatcher);
  // Saving leaves the stream at its end, and loading has to read from the start.
  stream.Seek(0, kv::kvSeekBegin);
  {
    ArchiveHolder holder;
    Root<dsp::UnitEntity> root{&loaded};
    ASSERT_TRUE(kv::LoadRoot(*holder.CreateBinary(), stream, root));
  }
  EXPECT_EQ(loaded.m_prototypeID, tank);
  EXPECT_EQ(loaded.m_companyID, 3);
  EXPECT_EQ(loaded.m_Attachments, 0) << "setting the loaded controller clears them";
  auto* controller = dynamic_cast<RecordingController*>(loaded.GetItemController());
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->calls.back(), "restored") << "the loaded controller is the old and the new one";
  // The animation configuration and the rings are ready after loading without a call to
  // InitFireRanges: kind 9 gives clip 1, and Mortar's ring reaches 400.
  ASSERT_NE(loaded.m_Animation.pConfig, nullptr);
  EXPECT_EQ(loaded.PlayAnimationKind(9, 1 | dsp::UnitEntity::kNoTransition), 1);
  EXPECT_EQ(loaded.m_WeaponFireRanges[1].max_range, 400.0f);
  EXPECT_EQ(loaded.m_soundSourceID, -1) << "no sound system: no source";
}

// The unit's 3D source: made with its first controller, placed, started and given its race; made
// again when the controller changes; its state words; gone with the controller.
TEST_F(UnitEntityTest, TheUnitsSoundSourceFollowsItsController) {
  auto* sound = new test::RecordingDisplaySound();
  kv::SubsystemRegistry::RegisterSubsystem(sound);
  sound->SetState(kv::Subsystem::State::Active);
  entity.m_companyID = 8;
  entity.InitFireRanges(UnitIndex(u"Tank"));
  struct Placed : RecordingController {
    crvMat34 at;
    const crvMat34* GetTransform() override { return &at; }
  };
  auto* item = new Placed();
  item->at.translation = crvVec3{12.0f, 0.0f, 3.0f};
  // Attaching writes four lines: the source is made, placed at the item's x of 12, started with
  // "create" and given its race. The company name is empty, hence the two spaces in the first
  // line.
  delete entity.SetItemController(item);
  // No company prototype: the dummy company's name and race.
  EXPECT_EQ(sound->calls, (std::vector<std::string>{"source 8  Tank", "place 5 12", "work 5 create", "text 5 race="}));
  EXPECT_EQ(entity.m_soundSourceID, 5);

  sound->calls.clear();
  entity.SetSoundStateId(3, false);
  // The id and the motion share one word: 2 << 3 is 16, and with the id 3 that makes 19. The three
  // calls together leave a single line.
  entity.SetSoundMotion(2, true);
  entity.ApplySoundState();
  EXPECT_EQ(sound->calls, (std::vector<std::string>{"notify 19"})) << "3 | 2 << 3, notified once";
  entity.SetSoundStateBits(0x80000000u, 0xE0000000u, true);
  entity.SetWeaponSoundState(1, 0x40000000u, 0xE0000000u, false);
  // This mask covers only the top bit, so the 0x40000000 of the call before stays in the word:
  // together they are 0xC0000000, which is 3221225472 in the recorded line. A mask of 0xE0000000
  // here would have wiped it.
  entity.SetWeaponSoundState(1, 0x80000000u, 0x80000000u, true);
  EXPECT_EQ(sound->calls.back(), "weapon 1 3221225472");
  EXPECT_EQ(sound->states[5].weapons[1], 0u) << "reset once played";

  sound->calls.clear();
  delete entity.SetItemController(new RecordingController());
  // The old source is deleted before the new one is made, and the new one takes the next id, 6.
  EXPECT_EQ(sound->calls.front(), "delete 5") << "the replaced controller's source goes";
  EXPECT_EQ(entity.m_soundSourceID, 6);
  sound->calls.clear();
  delete entity.SetItemController(nullptr);
  // Without a controller there is no source: one delete, and nothing is made after it.
  EXPECT_EQ(sound->calls, (std::vector<std::string>{"delete 6"}));
  EXPECT_EQ(entity.m_soundSourceID, -1);

  sound->enabled = false;
  delete entity.SetItemController(new RecordingController());
  EXPECT_EQ(entity.m_soundSourceID, -1) << "a disabled sound system: silent";
  // The last controller stays attached until TearDown. It has no source, so the sound system can
  // be shut down before it goes.
  kv::SubsystemRegistry::ShutdownSubsystem(sound);
}

}  // namespace
