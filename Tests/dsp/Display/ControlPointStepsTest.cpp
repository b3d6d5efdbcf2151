// The control points' display commands through the dispatcher, frame by frame on the engine timer
// (game and real time move a quarter second a frame), with a colour profile of four relations
// (the viewer 0, its enemy 1, its ally 2 and no one, -1) and a graphics back end whose rings keep
// what they were last told: creation, showing and hiding, captures (forward, reversed, neutralising,
// backward, instant), the owner change, the highlight fades, the wait for a colour profile, and
// saved games taken while each class waits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "dsp/Commands/ControlPointCommands.h"
#include "dsp/Commands/MissionCommands.h"
#include "dsp/Display/DisplayServices.h"
#include "engine/Core/Timer.h"
#include "logic/Game/CombatProfile.h"
#include "tests/dsp/Commands/NullGraphics.h"
#include "tests/dsp/Display/SceneSkipFakes.h"
#include "tests/Support/LogCapture.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace {

using dsp::cmd::ChangePlayerControlPoint;
using dsp::cmd::CreateControlPoint;
using dsp::cmd::ProcessControlPoint;
using dsp::cmd::SelectionControlPoint;
using dsp::cmd::ShowControlPoint;

// The control-point colours of the relations: player, enemy, ally, neutral.
constexpr uint32_t kMine = 0xFF000010u;
// The four colours differ in the low byte alone, so a failed comparison shows at once which
// relation's colour reached the ring.
constexpr uint32_t kEnemy = 0xFF000011u;
constexpr uint32_t kAlly = 0xFF000012u;
constexpr uint32_t kNobody = 0xFF000013u;

// A ring that keeps what it was last told, and every call in order.
class RecordingRing : public dsp::ControlPointController {
 public:
  static constexpr const char* kTypeName = "class test::RecordingRing";
  // The three values land in `capturer`, `owner` and `share`: `a` fills the part `k` of the ring
  // and `b` the rest, so a share of 1 shows `a` all round.
  void SetCircleColors(uint32_t a, uint32_t b, float k) override {
    capturer = a;
    owner = b;
    share = k;
    calls.push_back("colours");
  }
  void SetCircleParam(float value) override {
    highlight = value;
    calls.push_back("highlight");
  }
  // A null texture is stored as an empty string, because a std::u16string cannot be assigned from
  // a null pointer.
  void SetFlag(const char16_t* texture, float raise) override {
    flag = texture != nullptr ? texture : u"";
    height = raise;
    calls.push_back("flag");
  }
  // The position is copied, so the caller's vector may go afterwards; `p` must not be null.
  void SetPosition(const crvVec3* p) override {
    position = *p;
    calls.push_back("position");
  }
  // Only the effect number goes into the journal, as in "effect -1"; the other two arguments are
  // dropped.
  void PlayEffect(int32_t effect, int32_t, float) override { calls.push_back("effect " + std::to_string(effect)); }

  uint32_t capturer = 0;
  uint32_t owner = 0;
  // The fields start at -1 because 0 is a value the tests expect: a share, highlight or height of
  // 0 then proves that the ring was really told so.
  float share = -1.0f;
  float highlight = -1.0f;
  std::u16string flag;
  float height = -1.0f;
  crvVec3 position{-1.0f, -1.0f, -1.0f};
  std::vector<std::string> calls;
};

// Rings on demand (none while `refuse`), and the releases with their keep-geometry flag.
class RingGraphics : public test::NullGraphics {
 public:
  // The radius is noted before `refuse` is looked at, so `radii` counts the requests, not the
  // rings made. An empty `radii` therefore means that nobody even asked.
  dsp::BaseController* CreateControlPointController(float radius) override {
    radii.push_back(radius);
    return refuse ? nullptr : new RecordingRing();
  }
  // The ring is deleted whatever `keep` says; the flag is only recorded. A ring pointer or
  // reference taken before a release must not be used after it.
  void RemoveController(dsp::BaseController* controller, bool keep) override {
    released.push_back(keep);
    delete controller;
  }
  bool refuse = false;
  std::vector<float> radii;
  std::vector<bool> released;
};

class ControlPointSteps : public test::SceneFrames {
 protected:
  void SetUp() override {
    SceneFrames::SetUp();
    // The ring class is registered by name so that a display loaded by Reload() can make its
    // points' rings again.
    kv::PatternFactory<dsp::BaseController>::getInstance().Register<RecordingRing>("RecordingRing");
    // The profile storage outlives a single test, so it is emptied here and again in TearDown;
    // otherwise one test's colours could reach the next.
    logic::CombatProfileDataStorage::ResetForTests();
    // The relations' types: 0 the player, 1 neutral, 2 an ally, 3 an enemy.
    xml = std::string(
        "<root><scenario><combat><combatants><item id=\"0\" enemies=\"1\"/><item id=\"1\"/><item id=\"2\"/>"
        "</combatants></combat></scenario><preferences><combat_profile><profiles>"
        "<profile combatType=\"0\" colorControlPoint=\"" + std::to_string(static_cast<int32_t>(kMine)) + "\"/>"
        "<profile combatType=\"1\" colorControlPoint=\"" + std::to_string(static_cast<int32_t>(kNobody)) + "\"/>"
        "<profile combatType=\"2\" colorControlPoint=\"" + std::to_string(static_cast<int32_t>(kAlly)) + "\"/>"
        "<profile combatType=\"3\" colorControlPoint=\"" + std::to_string(static_cast<int32_t>(kEnemy)) + "\"/>"
        "</profiles></combat_profile></preferences></root>");
    // The reader has to be in place before LoadRoot asks for the file. It ignores the name and
    // answers with `xml`. The colours are written there as signed numbers: kMine, 0xFF000010,
    // becomes -16777200.
    data.Initialize();
    data.SetResourceReader([this](const kv::kvString&, std::string& bytes) {
      bytes = xml;
      return true;
    });
    ASSERT_TRUE(data.LoadRoot(u"prefs.xml"));
    data.SetInstance(&data);
    kv::kvDMNode* scenario = data.GetNode(u"/root/scenario");
    ASSERT_NE(scenario, nullptr);
    // The profile is built for combatant 0 as the viewer, which is what makes 1 the enemy, 2 the
    // ally and -1 no one in all the tests below.
    profile = std::make_unique<logic::CombatProfile>(0, scenario->GetNodeId());
    // The back end is registered and set active before AttachGraphics, so that the dispatcher
    // finds it when it attaches. The raw pointer stays valid until ShutdownSubsystem in TearDown.
    graphics = new RingGraphics();
    kv::SubsystemRegistry::RegisterSubsystem(graphics);
    graphics->SetState(kv::Subsystem::State::Active);
    D().AttachGraphics();
    D().SetCombatProfile(profile.get());
    Frame();
  }
  // The order matters: the entities and the dispatcher go while the back end is still registered,
  // since rings are given back through its RemoveController. The data instance is cleared after
  // that, because it points at a member of this fixture.
  void TearDown() override {
    D().DestroyEntities();
    D().Update();
    m_dispatcher.reset();
    kv::SubsystemRegistry::ShutdownSubsystem(graphics);
    data.SetInstance(nullptr);
    logic::CombatProfileDataStorage::ResetForTests();
    SceneFrames::TearDown();
  }
  dsp::CmdDispatcher& D() { return *m_dispatcher; }
  // The timer moves first, so the commands of this frame already see the new time.
  void Frame() {
    crv::getEngineTimer()->update();
    D().Update();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  // Counts what the dispatcher has taken over, not what still lies in CmdQueue: a command queued
  // after the last frame, or by a command running in it, is missing from this number until the
  // next frame.
  uint32_t Pending() const { return m_dispatcher->GetCommandCount(); }
  dsp::ControlPointEntity* Point(int32_t id = 7) { return D().GetControlPointEntity(id); }
  // Null when the point does not exist and also when it is hidden, as its entity then has no
  // controller. Fetch the ring anew after a hide, a show or a Reload().
  RecordingRing* Ring(int32_t id = 7) {
    dsp::ControlPointEntity* entity = Point(id);
    return entity != nullptr ? dynamic_cast<RecordingRing*>(entity->itemCtrl) : nullptr;
  }
  // Point 7 at (10, 20) of radius 6, held by `owner`, made in one frame.
  void Create(int32_t owner, const std::u16string& flag = u"owner.dds") {
    // The dispatcher owns the command once it is queued and deletes it when it finishes. Without a
    // colour profile the frame leaves it pending and no point exists afterwards.
    auto* command = new CreateControlPoint();
    command->m_pointID = 7;
    command->m_combatantID = owner;
    command->m_point = {10.0f, 20.0f};
    command->m_radius = 6.0f;
    command->m_flagTexture = flag;
    Queue(command);
    Frame();
  }
  // A capture of point 7 from `from` to `to` over `seconds`.
  static ProcessControlPoint* Capture(int32_t from, int32_t to, bool minus, float seconds) {
    // The command is returned unqueued and belongs to the caller until Queue() takes it. With
    // `minus` the progress runs down, while `from` and `to` keep their meaning: a capture by 0
    // from 1 that is undone is still from 1 to 0.
    auto* command = new ProcessControlPoint();
    command->m_pointID = 7;
    command->m_oldCombatantID = from;
    command->m_newCombatantID = to;
    command->m_isMinus = minus;
    command->m_captureTime = seconds;
    command->m_newFlagTexture = u"new.dds";
    command->m_oldFlagTexture = u"old.dds";
    return command;
  }
  // Loads the dispatcher's saved state into a new one, which takes the running one's place, as
  // loading a saved game does; the interface gives its profile again.
  void Reload() {
    // The new dispatcher is filled while the old one still exists, then the assignment destroys
    // the old one with its entities and commands. Every pointer to a point, ring or command taken
    // before this call is dead. The profile is left unset, so a test must call SetCombatProfile
    // itself before captures go on.
    auto loaded = std::make_unique<dsp::CmdDispatcher>();
    ASSERT_TRUE(test::SaveAndLoad(D(), *loaded));
    EXPECT_EQ(loaded->GetCombatProfile(), nullptr) << "a loaded display has no profile until the HUD runs";
    m_dispatcher = std::move(loaded);
    D().AttachGraphics();
  }

  // The resource reader reads this string through `this`, so it is declared before `data` and
  // outlives it.
  std::string xml;
  kv::kvDataManager data;
  test::LogCapture log;
  std::unique_ptr<logic::CombatProfile> profile;
  RingGraphics* graphics = nullptr;
  // Made before SetUp runs, and declared last so that it would be the first member destroyed;
  // TearDown normally resets it earlier.
  std::unique_ptr<dsp::CmdDispatcher> m_dispatcher = std::make_unique<dsp::CmdDispatcher>();
};

// ---- Creation, showing and hiding ----

TEST_F(ControlPointSteps, ACreatedPointHasItsRingInItsOwnersColourAtItsPlaceWithItsFlagUpAndItsTag) {
  Create(2);
  EXPECT_EQ(Pending(), 0u);
  ASSERT_NE(Ring(), nullptr);
  const RecordingRing& ring = *Ring();
  EXPECT_EQ(graphics->radii, std::vector<float>{6.0f});
  // The whole list is compared, so a call added, left out or moved in the ring's set-up fails
  // here.
  EXPECT_EQ(ring.calls, (std::vector<std::string>{"colours", "position", "highlight", "effect -1", "flag"}));
  EXPECT_EQ(ring.capturer, kAlly);
  EXPECT_EQ(ring.owner, kAlly);
  EXPECT_EQ(ring.share, 0.0f);
  EXPECT_EQ(ring.highlight, 0.0f);
  // The map point is flat: its second coordinate becomes z, and y, the height, stays 0. (10, 20)
  // gives (10, 0, 20).
  EXPECT_EQ(ring.position.x, 10.0f);
  EXPECT_EQ(ring.position.y, 0.0f);
  EXPECT_EQ(ring.position.z, 20.0f);
  EXPECT_EQ(ring.flag, u"owner.dds");
  EXPECT_EQ(ring.height, 1.0f);
  // The tag is 0x30000000 plus the point's id; the lookup by tag at the end of this test takes the
  // same number.
  EXPECT_EQ(ring.m_nOwnerTag, 0x30000007);
  const dsp::ControlPointEntity& entity = *Point();
  EXPECT_EQ(entity.oldColor, kAlly);
  EXPECT_EQ(entity.newColor, kAlly);
  EXPECT_EQ(entity.radius, 6.0f);
  EXPECT_EQ(entity.flagTexture, u"owner.dds");
  // Get(0) gives null for an unset channel as well as for one set to no command, so the count is
  // what tells the two apart.
  ASSERT_EQ(entity.GetChannels().count(0), 1u) << "channel 0 is set, to no command";
  EXPECT_EQ(entity.Get(0), nullptr);
  EXPECT_EQ(D().GetControlPointEntityByTag(0x30000007), &entity);
}

TEST_F(ControlPointSteps, ANeutralPointsFlagIsDownAndARingTheBackEndCannotMakeLeavesNoEntity) {
  Create(-1, u"neutral.dds");
  ASSERT_NE(Ring(), nullptr);
  EXPECT_EQ(Ring()->owner, kNobody);
  EXPECT_EQ(Ring()->flag, u"neutral.dds");
  EXPECT_EQ(Ring()->height, 0.0f);
  // The first point is removed so that the null check below can only be about the refused one.
  D().RemoveControlPointEntity(7);
  graphics->refuse = true;
  Create(1);
  EXPECT_EQ(Point(), nullptr);
  // A refused ring is not tried again: the command finishes, unlike one that waits for a profile.
  EXPECT_EQ(Pending(), 0u);
}

TEST_F(ControlPointSteps, WithoutAColourProfileTheCommandsWaitWithoutSideEffects) {
  D().SetCombatProfile(nullptr);
  Create(0);
  Frames(3);
  EXPECT_EQ(Point(), nullptr);
  // The profile is checked before the ring is requested. The other way round, each waiting frame
  // would make one more ring.
  EXPECT_TRUE(graphics->radii.empty()) << "no ring is asked for";
  EXPECT_EQ(Pending(), 1u);
  D().SetCombatProfile(profile.get());
  Frame();
  ASSERT_NE(Ring(), nullptr);
  EXPECT_EQ(Ring()->owner, kMine);

  D().SetCombatProfile(nullptr);
  // The creation's own calls are cleared away, so any entry found after the four frames comes from
  // a command that should be waiting.
  Ring()->calls.clear();
  Queue(Capture(0, 1, false, 2.0f));
  auto* change = new ChangePlayerControlPoint();
  change->m_pointID = 7;
  change->m_oldCombatantID = 0;
  change->m_newCombatantID = 1;
  Queue(change);
  Frames(4);
  EXPECT_EQ(Pending(), 2u);
  EXPECT_TRUE(Ring()->calls.empty());
  EXPECT_EQ(Point()->Get(0), nullptr) << "the capture has not taken its channel";
  EXPECT_EQ(Point()->oldColor, kMine);
  EXPECT_EQ(Point()->newColor, kMine);
}

TEST_F(ControlPointSteps, HidingReleasesTheRingShowingMakesItAgainAndRepeatsChangeNothing) {
  Create(1);
  // These values are set off their defaults so that the reset done by showing the point can be
  // seen below.
  Point()->progress = 0.5f;
  Point()->shProgress = 0.8f;
  Point()->isSelection = true;
  Queue(new ShowControlPoint(1, 7, true));
  Frame();
  ASSERT_NE(Point(), nullptr) << "a hidden point keeps its entity";
  EXPECT_EQ(Point()->itemCtrl, nullptr);
  EXPECT_EQ(graphics->released, std::vector<bool>{true}) << "released with its geometry flag";
  // Hiding a hidden point only clears the controller it no longer has.
  Queue(new ShowControlPoint(1, 7, true));
  Frame();
  EXPECT_EQ(graphics->released.size(), 1u);
  EXPECT_EQ(Point()->itemCtrl, nullptr);

  Queue(new ShowControlPoint(-1, 7, false));
  Frame();
  ASSERT_NE(Ring(), nullptr);
  // The show command carries no radius; the 6 comes from the entity, which is why hiding must keep
  // it.
  EXPECT_EQ(graphics->radii, (std::vector<float>{6.0f, 6.0f}));
  EXPECT_EQ(Ring()->calls, (std::vector<std::string>{"colours", "position", "highlight", "effect -1", "flag"}));
  // The colour comes from the entity too: the command's owner -1 would have given kNobody. That
  // owner decides only the height of the flag.
  EXPECT_EQ(Ring()->owner, kEnemy);
  EXPECT_EQ(Ring()->share, 0.0f);
  EXPECT_EQ(Ring()->position.z, 20.0f);
  EXPECT_EQ(Ring()->flag, u"owner.dds");
  EXPECT_EQ(Ring()->height, 0.0f) << "the command's owner -1 keeps the flag down";
  EXPECT_EQ(Ring()->m_nOwnerTag, 0x30000007);
  EXPECT_EQ(Point()->progress, 0.0f);
  EXPECT_EQ(Point()->shProgress, 0.0f);
  EXPECT_FALSE(Point()->isSelection);

  // Showing a shown point changes nothing.
  Ring()->calls.clear();
  Queue(new ShowControlPoint(1, 7, false));
  Frame();
  EXPECT_EQ(graphics->radii.size(), 2u);
  EXPECT_TRUE(Ring()->calls.empty());
  // A point that does not exist: nothing, done.
  Queue(new ShowControlPoint(1, 99, false));
  Frame();
  EXPECT_EQ(Pending(), 0u);
}

// ---- Captures ----

TEST_F(ControlPointSteps, ACaptureFillsTheRingAndRaisesTheFlagThenSettlesItASecondAfterTheEnd) {
  Create(-1, u"neutral.dds");
  Queue(Capture(-1, 0, false, 2.0f));
  Frame();  // first step: channel taken, no time yet
  ASSERT_NE(Ring(), nullptr);
  // The channel names the running capture itself, here the only pending command. The highlight's
  // command was queued during this pass and is taken over in the next frame.
  EXPECT_EQ(Point()->Get(0), D().GetFirstPending());
  EXPECT_EQ(Ring()->capturer, kMine);
  EXPECT_EQ(Ring()->owner, kNobody);
  EXPECT_EQ(Ring()->flag, u"new.dds") << "the capturer's flag goes up the pole";
  EXPECT_EQ(dsp::CmdQueue::getInstance()->GetCount(), 1u) << "with the highlight's command of mode 3 queued";
  Frames(4);  // 1 s
  EXPECT_FLOAT_EQ(Ring()->share, 0.5f);
  EXPECT_FLOAT_EQ(Ring()->height, 0.5f);
  EXPECT_FLOAT_EQ(Point()->progress, 0.5f);
  Frames(4);  // 2 s: full
  // The share is exactly 1 at the end, but the entity's progress goes back to 0. Progress above 0
  // is thus the sign that a capture is still filling, and it cannot tell a full ring from an
  // untouched one.
  EXPECT_EQ(Ring()->share, 1.0f);
  EXPECT_EQ(Ring()->height, 1.0f);
  EXPECT_EQ(Point()->progress, 0.0f) << "no capture under way any more";
  // Only the flag calls are counted, as the highlight goes on reporting to the ring every frame.
  const auto flags = [this] { return std::count(Ring()->calls.begin(), Ring()->calls.end(), "flag"); };
  Ring()->calls.clear();
  // The end is at 2 s and the fourth frame at exactly 3 s. The command waits for a time later than
  // one second after the end, so the fifth frame settles the flag.
  Frames(4);  // 1 s later: not later than the end time yet
  EXPECT_EQ(flags(), 0);
  Frame();
  EXPECT_EQ(flags(), 1);
  EXPECT_EQ(Ring()->height, 1.0f);
  EXPECT_EQ(Point()->Get(0), nullptr);
  // The highlight followed the capture at full and fades out now, the point not being selected.
  EXPECT_LT(Ring()->highlight, 1.0f);
  EXPECT_GT(Ring()->highlight, 0.0f);
  // Twelve frames are 3 s, the length of a whole fade-out, so the fade is over however far it had
  // come.
  Frames(12);
  EXPECT_EQ(Ring()->highlight, 0.0f);
  EXPECT_EQ(Pending(), 0u);
}

TEST_F(ControlPointSteps, AReversedCaptureGoesOnFromTheRingsProgressAndTheOlderCommandEnds) {
  Create(1);
  Queue(Capture(1, 0, false, 2.0f));
  Frames(5);  // 1 s
  ASSERT_FLOAT_EQ(Point()->progress, 0.5f);
  // This pointer serves for comparing addresses only, because the dispatcher deletes the command
  // during this test. `back` is allocated while the older one still lives, so the two addresses
  // differ.
  const dsp::CmdBase* older = Point()->Get(0);
  // The owner comes back: the capture runs backwards from where the ring stands.
  ProcessControlPoint* back = Capture(1, 0, true, 2.0f);
  Queue(back);
  const auto olderPending = [&] {
    bool found = false;
    for (const dsp::CmdBase* c = D().GetFirstPending(); c != nullptr; c = c->m_pNext) found |= c == older;
    return found;
  };
  // One frame adds 0.25 / 2 = 0.125, so the older command brings 0.5 to 0.625. The new one starts
  // from that value in the same pass, and the ring does not jump.
  Frame();  // the older one steps first (0.625), then the new one takes the channel from it
  EXPECT_EQ(Point()->Get(0), back);
  EXPECT_NE(older, back);
  EXPECT_FLOAT_EQ(Point()->progress, 0.625f) << "the new command's first step starts from the ring";
  EXPECT_TRUE(olderPending());
  // The older command finds another one in channel 0, ends, and adds nothing more. Only the new
  // one moves the ring: 0.625 - 0.125 = 0.5.
  Frame();
  EXPECT_FALSE(olderPending()) << "the older capture ended at its next step";
  EXPECT_FLOAT_EQ(Point()->progress, 0.5f);
  Frames(2);  // 0.5 s back
  EXPECT_FLOAT_EQ(Point()->progress, 0.25f);
  EXPECT_FLOAT_EQ(Ring()->share, 0.25f);
  EXPECT_FLOAT_EQ(Ring()->height, 0.25f);
  // Two more steps of 0.125 bring 0.25 to exactly 0. Running backwards ends only below 0, so the
  // capturer's flag is still up in this frame.
  Frames(2);  // progress 0, not below it yet
  EXPECT_FLOAT_EQ(Ring()->share, 0.0f);
  EXPECT_EQ(Point()->flagTexture, u"new.dds");
  Frame();  // below 0: the old owner's flag comes back
  EXPECT_EQ(Ring()->share, 0.0f);
  EXPECT_EQ(Ring()->height, 0.0f);
  EXPECT_EQ(Point()->flagTexture, u"old.dds");
  // Four frames reach one second after the end and the fifth passes it. The flag then stands at 1
  // because the point is left with its old owner, not with no one.
  Frames(5);
  EXPECT_EQ(Ring()->flag, u"old.dds");
  EXPECT_EQ(Ring()->height, 1.0f) << "the final height follows the old owner";
  EXPECT_EQ(Point()->Get(0), nullptr);
}

TEST_F(ControlPointSteps, NeutralisingFillsTheRingInTheColourOfNoOneWhileTheOwnersFlagSinks) {
  Create(1);
  Queue(Capture(1, -1, false, 2.0f));
  Frame();
  EXPECT_EQ(Ring()->capturer, kNobody) << "the profile's colour of -1";
  EXPECT_EQ(Ring()->owner, kEnemy);
  EXPECT_EQ(Point()->flagTexture, u"owner.dds") << "no capturer: the owner's flag stays on the pole";
  Frames(2);
  // With no capturer the flag runs against the ring: its height is 1 - share, 0.75 at a share of
  // 0.25. In a capture by a combatant both are equal.
  EXPECT_FLOAT_EQ(Ring()->share, 0.25f);
  EXPECT_FLOAT_EQ(Ring()->height, 0.75f);
  EXPECT_EQ(Ring()->flag, u"owner.dds");
  Frames(6);
  EXPECT_EQ(Ring()->share, 1.0f);
  EXPECT_EQ(Ring()->height, 0.0f);
  // The new flag replaces the owner's only when the capture settles, when the old one is already
  // at the bottom.
  Frames(5);
  EXPECT_EQ(Ring()->flag, u"new.dds");
  EXPECT_EQ(Ring()->height, 0.0f) << "height 0 one second after the end";
  EXPECT_EQ(Point()->Get(0), nullptr);
}

TEST_F(ControlPointSteps, ACaptureTimeNotAbove0CompletesTheCaptureInItsFirstStep) {
  // NaN is in the list because it compares false with everything: a check for "at or below 0"
  // would let it through to the division, one for "not above 0" catches it.
  for (const float seconds : {0.0f, -1.0f, std::nanf("")}) {
    SCOPED_TRACE(seconds);
    Create(1);
    Queue(Capture(1, 0, false, seconds));
    Frame();
    EXPECT_EQ(Ring()->share, 1.0f);
    EXPECT_EQ(Ring()->height, 1.0f);
    EXPECT_EQ(Point()->progress, 0.0f);
    // An instant capture is complete in one step but keeps its channel for the closing second,
    // like a timed one.
    const auto* command = dynamic_cast<const ProcessControlPoint*>(Point()->Get(0));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->m_isEnd, 1.0f);
    Frames(5);
    EXPECT_EQ(Point()->Get(0), nullptr) << "ended one second later";
    // Backwards as well: empty at once, the old flag back.
    Queue(Capture(1, 0, true, seconds));
    Frame();
    EXPECT_EQ(Ring()->share, 0.0f);
    EXPECT_EQ(Point()->flagTexture, u"old.dds");
    Frames(6);
    EXPECT_EQ(Pending(), 0u);
    EXPECT_EQ(Ring()->height, 1.0f);
    // Removed so that the next capture time starts with a newly created point.
    D().RemoveControlPointEntity(7);
  }
}

TEST_F(ControlPointSteps, TheOwnerChangeGivesTheNewOwnersColourOverTheWholeRingAndKeepsTheFlagOnThePole) {
  Create(1);
  auto* change = new ChangePlayerControlPoint();
  change->m_pointID = 7;
  change->m_oldCombatantID = 1;
  change->m_newCombatantID = 2;
  Queue(change);
  Frame();
  // The new colour is the first of the two and the share is 1, so the old owner's colour is still
  // given but covers nothing.
  EXPECT_EQ(Ring()->capturer, kAlly);
  EXPECT_EQ(Ring()->owner, kEnemy);
  EXPECT_EQ(Ring()->share, 1.0f);
  EXPECT_EQ(Ring()->flag, u"owner.dds") << "sent without a flag, the point keeps its own";
  EXPECT_EQ(Ring()->height, 1.0f);
  // The first command finished in the last frame and was deleted by the dispatcher; the variable
  // is only used again for a new one.
  change = new ChangePlayerControlPoint();
  change->m_pointID = 7;
  change->m_oldCombatantID = 2;
  change->m_newCombatantID = -1;
  change->m_flagTexture = u"neutral.dds";
  Queue(change);
  Frame();
  EXPECT_EQ(Ring()->capturer, kNobody);
  EXPECT_EQ(Ring()->flag, u"neutral.dds");
  // The height follows the new owner: 1 for a combatant, 0 for -1.
  EXPECT_EQ(Ring()->height, 0.0f);
  EXPECT_EQ(Pending(), 0u);
}

// ---- Highlight ----

TEST_F(ControlPointSteps, TheHighlightFadesInOverAFifthAndOutOverThreeSeconds) {
  Create(1);
  Queue(new SelectionControlPoint(SelectionControlPoint::kModeIn, 7));
  Frame();
  EXPECT_TRUE(Point()->isSelection);
  EXPECT_EQ(Ring()->highlight, 0.0f);
  Frames(2);
  // The fade-in takes 0.7 s. Two timed frames give 0.5 / 0.7, about 0.714; the third gives 0.75 /
  // 0.7, above 1, which is cut to 1 and ends the command.
  EXPECT_NEAR(Ring()->highlight, 0.5f / 0.7f, 1e-5f);
  Frame();  // past 1: set to 1 and done
  EXPECT_EQ(Ring()->highlight, 1.0f);
  EXPECT_EQ(Pending(), 0u);
  EXPECT_EQ(Point()->Get(1), nullptr);
  Queue(new SelectionControlPoint(SelectionControlPoint::kModeOut, 7));
  // One frame to note the time and six that count: 1.5 s of the 3 s fade-out, leaving 0.5.
  Frames(7);
  EXPECT_NEAR(Point()->shProgress, 1.0f - 1.5f / 3.0f, 1e-5f);
  EXPECT_FALSE(Point()->isSelection);
  // Thirteen timed frames are 3.25 s, past the end, so the value is held at 0 and not taken below
  // it.
  Frames(7);
  EXPECT_EQ(Ring()->highlight, 0.0f);
  EXPECT_EQ(Pending(), 0u);
}

TEST_F(ControlPointSteps, ARequestDuringACaptureIsDroppedButItsSelectionIsWhatTheCapturesFadeEndsIn) {
  Create(1);
  Queue(Capture(1, 0, false, 2.0f));
  Frames(2);  // the capture and its mode-3 highlight run
  // The request below is refused because the capture has progress; on a point at rest it would
  // take channel 1 and fade by itself.
  ASSERT_GT(Point()->progress, 0.0f);
  const uint32_t running = Pending();
  Queue(new SelectionControlPoint(SelectionControlPoint::kModeIn, 7));
  Frame();
  EXPECT_EQ(Pending(), running) << "the request is dropped at once";
  EXPECT_TRUE(Point()->isSelection) << "its selected state is kept";
  const auto* follower = dynamic_cast<const SelectionControlPoint*>(Point()->Get(1));
  // Channel 1 still belongs to the capture's follower. Had the request taken it, the follower
  // would have lost its place.
  ASSERT_NE(follower, nullptr);
  EXPECT_EQ(follower->m_mode, SelectionControlPoint::kModeCapture);
  Frames(3);
  EXPECT_EQ(Ring()->highlight, 1.0f) << "a capture shows the highlight at full, clipped";
  // This makes 18 frames since the capture was queued, and it settles in the 14th. The follower
  // then reads isSelection, finds it true and stays at 1.
  Frames(12);  // the capture ends; the follower goes to the selected state: in, at 1
  EXPECT_EQ(Pending(), 0u);
  EXPECT_EQ(Ring()->highlight, 1.0f);

  // Selected off during a second capture: after it the highlight fades out.
  Queue(Capture(0, 1, false, 1.0f));
  // This capture takes 1 s: it is full in its 5th frame and settles in its 10th. The 13 frames up
  // to the next highlight check are enough for the fade to have begun.
  Frames(2);
  Queue(new SelectionControlPoint(SelectionControlPoint::kModeOut, 7));
  Frame();
  EXPECT_FALSE(Point()->isSelection);
  Frames(10);
  EXPECT_LT(Ring()->highlight, 1.0f);
  // Twenty frames are 5 s, more than the 3 s of a fade-out.
  Frames(20);
  EXPECT_EQ(Ring()->highlight, 0.0f);
  EXPECT_EQ(Pending(), 0u);
}

TEST_F(ControlPointSteps, Mode0TakesAndReleasesChannel1InOneStepAndAHiddenPointEndsTheFade) {
  Create(1);
  Point()->shProgress = 0.5f;
  Queue(new SelectionControlPoint(0, 7));
  Frame();
  EXPECT_EQ(Point()->Get(1), nullptr) << "taken and released";
  EXPECT_EQ(Pending(), 0u) << "in one step";
  EXPECT_EQ(Point()->shProgress, 0.5f);
  // The factory's instance names no point: nothing, done.
  Queue(new SelectionControlPoint());
  Frame();
  EXPECT_EQ(Pending(), 0u);

  Queue(new SelectionControlPoint(SelectionControlPoint::kModeOut, 7));
  Frame();
  ASSERT_NE(Point()->Get(1), nullptr);
  Queue(new ShowControlPoint(1, 7, true));
  Frame();
  // Two frames are needed: in the first the older fade steps before the hide command takes the
  // ring away, and in the second it finds no ring and ends.
  Frame();
  EXPECT_EQ(Point()->GetChannels().count(1), 0u) << "a hidden point's fade frees channel 1";
  EXPECT_EQ(Pending(), 0u);
}

// ---- Saved games ----

TEST_F(ControlPointSteps, AGameSavedWhileEachClassWaitsLoadsAndRunsOn) {
  // Without a profile: a second point's creation, the owner change and a capture's first step wait.
  Create(1);
  D().SetCombatProfile(nullptr);
  auto* second = new CreateControlPoint();
  second->m_pointID = 8;
  second->m_combatantID = 2;
  // The queue order carries this test: the change gives point 7 to combatant 0, and the capture
  // behind it starts from that owner. Both must keep their places through the save.
  Queue(second);
  auto* change = new ChangePlayerControlPoint();
  change->m_pointID = 7;
  change->m_oldCombatantID = 1;
  change->m_newCombatantID = 0;
  Queue(change);
  Queue(Capture(0, 2, false, 2.0f));
  Frame();
  ASSERT_EQ(Pending(), 3u);
  Reload();
  EXPECT_EQ(Pending(), 3u);
  D().SetCombatProfile(profile.get());
  // All three commands run in this one pass. Only the capture stays pending; its highlight command
  // is still in the queue.
  Frame();
  ASSERT_NE(Ring(8), nullptr);
  EXPECT_EQ(Ring(8)->owner, kAlly);
  ASSERT_NE(Ring(), nullptr);
  EXPECT_EQ(Ring()->capturer, kAlly) << "given to its new owner, then captured by the ally";
  EXPECT_EQ(Ring()->owner, kMine);
  EXPECT_EQ(Pending(), 1u);
  Frames(13);
  EXPECT_EQ(Point()->Get(0), nullptr) << "the capture is over";
  EXPECT_EQ(Ring()->share, 1.0f);
  Frames(12);  // its highlight fades out
  EXPECT_EQ(Pending(), 0u);

  // Mid-capture, mid-fade, and a show queued behind them.
  Queue(Capture(0, 1, false, 2.0f));
  Frames(5);
  ASSERT_FLOAT_EQ(Point()->progress, 0.5f);
  Queue(new ShowControlPoint(0, 7, false));
  // These are the capture and its highlight. The show is in CmdQueue and not counted, so the save
  // covers both places a command can be in.
  ASSERT_EQ(Pending(), 2u);
  Reload();
  ASSERT_EQ(Pending(), 2u);
  D().SetCombatProfile(profile.get());
  ASSERT_NE(Ring(), nullptr) << "the ring came back with its entity";
  EXPECT_FLOAT_EQ(Point()->progress, 0.5f);
  const auto* capture = dynamic_cast<const ProcessControlPoint*>(Point()->Get(0));
  ASSERT_NE(capture, nullptr) << "channel 0 still names the capture";
  EXPECT_EQ(capture->m_newFlagTexture, u"new.dds");
  ASSERT_NE(dynamic_cast<const SelectionControlPoint*>(Point()->Get(1)), nullptr);
  // No frame passes during the reload, so the saved progress and time go straight on: 0.5 plus one
  // second of two is 1.
  Frames(4);
  EXPECT_FLOAT_EQ(Ring()->share, 1.0f);
  Frames(5);
  EXPECT_EQ(Ring()->flag, u"new.dds");
  EXPECT_EQ(Ring()->height, 1.0f);
  EXPECT_EQ(Point()->Get(0), nullptr);
  Frames(12);
  EXPECT_EQ(Pending(), 0u);
}

TEST_F(ControlPointSteps, TheCommandsSaveTheirFieldsUnderTheirNames) {
  // Neighbouring fields get different values, and the flags are set against what a fresh command
  // starts with, so a swapped or forgotten field shows up after loading.
  auto* capture = new ProcessControlPoint();
  capture->m_newCombatantID = 3;
  capture->m_oldCombatantID = 4;
  capture->m_bFirstRun = false;
  capture->m_isMinus = true;
  capture->m_pointID = 5;
  capture->m_lastTime = 1.5f;
  capture->m_captureTime = 20.0f;
  capture->m_endTime = 9.0f;
  capture->m_isEnd = 1.0f;
  capture->m_newFlagTexture = u"n";
  capture->m_oldFlagTexture = u"o";
  auto* create = new CreateControlPoint();
  create->m_pointID = 2;
  create->m_combatantID = 1;
  create->m_point = {3.0f, 4.0f};
  create->m_radius = 5.0f;
  create->m_flagTexture = u"f";
  auto* selection = new SelectionControlPoint(2, 6);
  selection->m_lastTime = 2.5f;
  selection->m_isFirstRun = false;
  auto* change = new ChangePlayerControlPoint();
  change->m_pointID = 9;
  change->m_oldCombatantID = 1;
  change->m_newCombatantID = 2;
  change->m_flagTexture = u"not saved";
  // No frame runs after this, so the commands stay in CmdQueue as they are; a step would change
  // the fields being compared. Their order here is the order of `taken` below.
  for (dsp::CmdBase* command : std::vector<dsp::CmdBase*>{capture, create, selection, new ShowControlPoint(1, 8, true), change})
    Queue(command);
  // Saved with the display's queue, loaded in its place.
  auto loaded = std::make_unique<dsp::CmdDispatcher>();
  ASSERT_TRUE(test::SaveAndLoad(D(), *loaded));
  std::vector<dsp::CmdBase*> taken;
  uint32_t count = 0;
  // TakeAll empties the queue and hands the linked commands over to the test, which must delete
  // them.
  dsp::CmdBase* queued = dsp::CmdQueue::getInstance()->TakeAll(count);
  for (dsp::CmdBase* c = queued; c != nullptr; c = c->m_pNext) taken.push_back(c);
  ASSERT_EQ(taken.size(), 5u);
  const auto* c0 = dynamic_cast<ProcessControlPoint*>(taken[0]);
  ASSERT_NE(c0, nullptr);
  EXPECT_EQ(c0->m_newCombatantID, 3);
  EXPECT_EQ(c0->m_oldCombatantID, 4);
  EXPECT_FALSE(c0->m_bFirstRun);
  EXPECT_TRUE(c0->m_isMinus);
  EXPECT_EQ(c0->m_pointID, 5);
  EXPECT_EQ(c0->m_lastTime, 1.5f);
  EXPECT_EQ(c0->m_captureTime, 20.0f);
  EXPECT_EQ(c0->m_endTime, 9.0f);
  EXPECT_EQ(c0->m_isEnd, 1.0f);
  EXPECT_EQ(c0->m_newFlagTexture, u"n");
  EXPECT_EQ(c0->m_oldFlagTexture, u"o");
  const auto* c1 = dynamic_cast<CreateControlPoint*>(taken[1]);
  ASSERT_NE(c1, nullptr);
  EXPECT_EQ(c1->m_pointID, 2);
  EXPECT_EQ(c1->m_combatantID, 1);
  EXPECT_EQ(c1->m_point, (dsp::cmd::MapPoint{3.0f, 4.0f}));
  EXPECT_EQ(c1->m_radius, 5.0f);
  EXPECT_EQ(c1->m_flagTexture, u"f");
  const auto* c2 = dynamic_cast<SelectionControlPoint*>(taken[2]);
  ASSERT_NE(c2, nullptr);
  EXPECT_EQ(c2->m_mode, 2);
  EXPECT_EQ(c2->m_pointID, 6);
  EXPECT_EQ(c2->m_lastTime, 2.5f);
  EXPECT_FALSE(c2->m_isFirstRun);
  const auto* c3 = dynamic_cast<ShowControlPoint*>(taken[3]);
  ASSERT_NE(c3, nullptr);
  EXPECT_EQ(c3->m_combatantID, 1);
  EXPECT_EQ(c3->m_pointID, 8);
  EXPECT_TRUE(c3->m_isHide);
  const auto* c4 = dynamic_cast<ChangePlayerControlPoint*>(taken[4]);
  ASSERT_NE(c4, nullptr);
  EXPECT_EQ(c4->m_pointID, 9);
  EXPECT_EQ(c4->m_oldCombatantID, 1);
  EXPECT_EQ(c4->m_newCombatantID, 2);
  // This flag was set to "not saved" above: the owner change loads without it, and an empty flag
  // makes the point keep its own.
  EXPECT_TRUE(c4->m_flagTexture.empty());
  // Deleting from the vector avoids reading m_pNext out of a command that is already gone.
  for (dsp::CmdBase* c : taken) delete c;
}

}  // namespace
