// The battle-level control commands: the outcome, chat and console lines, destroying companies,
// modifiers, upgrades, tagged building damage and unit dispositions, with who may send each.
#include <set>
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/Hooks/PauseRequests.h"
#include "dsp/Commands/GUI_ShowGameStatusDialog.h"
#include "dsp/Commands/UnitCommands.h"
#include "logic/Combat/Disposition.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Game/LGameQuickCombat.h"
#include "logic/Lockstep/ControlCommands.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Orders/BattleCommands.h"
#include "logic/Orders/CompanyCreation.h"
#include "logic/Orders/DamageTaggedBuilding.h"
#include "logic/Orders/LoadDisposition.h"
#include "logic/Orders/Shape.h"
#include "logic/Orders/WinLoseCmd.h"
#include "logic/Registrations/LogicStartUpNames.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Modifiers.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Combat/DamageFixture.h"
#include "tests/logic/Orders/ArchiveRoundTrip.h"
#include "zorez/Stream/kvMemStream.h"
#include "zorez/Text/StringId.h"

namespace {

using namespace logic::cmd::control;
using logic::Company;
using logic::Unit;

// A pause overlay that holds requests until it is asked to drop them.
class Overlay : public app::PauseOverlay {
 public:
  // The overlay registers itself for as long as it lives. The destructor takes the registration
  // back, so PauseRequests is not left with a pointer to a destroyed overlay.
  Overlay() { app::PauseRequests::SetOverlay(this); }
  ~Overlay() override { app::PauseRequests::SetOverlay(nullptr); }
  void QueueRequest(uint32_t request) override { requests.push_back(request); }
  // The newest request decides: after {pause, kClear} the overlay is not paused, although the
  // older request is still in the list.
  bool IsPaused() const override {
    return !requests.empty() && requests.back() != app::PauseRequests::kClear;
  }
  std::vector<uint32_t> requests;
};

// Records every call the modifier registry makes on it.
class RecordingModifier : public logic::modifier::ModifierBase {
 public:
  using Call = std::tuple<char, int32_t, int32_t, int32_t>;  // 'a' apply or 'r' revert, id, kind, keep
  void Apply(logic::CombatState&, int32_t targetId, int32_t target, int32_t keepHitPoints) override {
    calls->emplace_back('a', targetId, target, keepHitPoints);
  }
  void Revert(logic::CombatState&, int32_t targetId, int32_t target) override {
    // Revert has no keep argument, so -1 fills its place; Apply's records carry the value they
    // were given.
    calls->emplace_back('r', targetId, target, -1);
  }
  // The vector belongs to the test, because the registry takes ownership of the modifier. It must
  // be set before the first Apply or Revert, which write through it unchecked, and must outlive
  // the registration.
  std::vector<Call>* calls = nullptr;
};

class BattleCommands : public combat_test::DamageTest {
 protected:
  BattleCommands() {
    first = AddCombatant();
    ally = AddCombatant();
    enemy = AddCombatant();
    // Enmity is entered in both directions. There is no entry between first and ally, which is
    // what the outcome tests use: ally is no enemy of the decider, while enemy is.
    cs.AddEnemy(first, enemy);
    cs.AddEnemy(enemy, first);
    cs.AddEnemy(ally, enemy);
    cs.AddEnemy(enemy, ally);
  }

  // A company of the combatant with n units of the vehicle prototype.
  int32_t Company(int32_t combatantID, int n) {
    const int32_t id = AddCompany(combatantID);
    for (int i = 0; i < n; ++i) {
      // The units stand in a row 10 apart: the first at (20, 20), the second at (30, 20).
      const int32_t unitID = AddUnit(id, 20.0f + 10.0f * static_cast<float>(i), 20.0f);
      cs.GetUnit(unitID)->m_pPrototype = &vehicle;
      // The hit points are set by hand so that tests can tell an untouched unit, still at 500,
      // from a killed one at 0 or less.
      cs.GetUnit(unitID)->m_HP = 500;
    }
    return id;
  }
  // Returns a copy of the ids, so a list taken before a command stays usable after the command has
  // removed the units or the company. A company that no longer exists gives an empty list.
  std::vector<int32_t> UnitsOf(int32_t companyID) {
    const logic::Company* company = cs.GetCompany(companyID);
    return company ? std::vector<int32_t>(company->m_units.begin(), company->m_units.end()) : std::vector<int32_t>{};
  }

  int32_t first = -1, ally = -1, enemy = -1;
};

// The outcome ------------------------------------------------------------------------------------

TEST_F(BattleCommands, AnOutcomeGivesTheDecidingSideItsResultAndItsEnemiesTheInverseOnce) {
  // Run is handed only the battle, so the command reaches this client by itself; the phase it
  // leaves there is checked below.
  logic::GameClient client;
  client.SetState(logic::ClientPhase::Running);
  Overlay overlay;
  // The battle is paused when the outcome arrives, so a kClear as the newest request can only have
  // come from running the command.
  overlay.requests = {1 | app::PauseRequests::kLabelBit};
  WinLoseCmd defeat;  // as "StopSurvivalGame" sends it
  defeat.m_combatantID = first;
  defeat.m_isStatistic = true;
  defeat.m_isSurvival = true;
  defeat.Run(cs);
  EXPECT_EQ(client.GetPhase(), logic::ClientPhase::Outcome);
  EXPECT_EQ(overlay.requests.back(), app::PauseRequests::kClear) << "the end is never shown under a pause";
  auto dialogs = Take<dsp::cmd::GUI_ShowGameStatusDialog>();
  // There is one dialog for each combatant in the order they were added: first, ally, enemy. Index
  // 2 is therefore the only enemy of the decider.
  ASSERT_EQ(dialogs.size(), 3u);
  EXPECT_FALSE(dialogs[0]->isVictory);
  EXPECT_FALSE(dialogs[1]->isVictory) << "a combatant that is not the decider's enemy shares its result";
  EXPECT_TRUE(dialogs[2]->isVictory);
  EXPECT_TRUE(dialogs[2]->isSurvival);

  // The second outcome contradicts the first on purpose. Since the dialogs were already taken, a
  // single new one would show that the late victory had been accepted.
  WinLoseCmd victory;
  victory.m_combatantID = first;
  victory.m_isVictory = true;
  victory.Run(cs);
  EXPECT_TRUE(Take<dsp::cmd::GUI_ShowGameStatusDialog>().empty()) << "the battle ends once";
  EXPECT_EQ(client.GetPhase(), logic::ClientPhase::Outcome);
}

TEST_F(BattleCommands, TheMultiplayerModeCountsEveryOutcomeInTheStatistics) {
  auto* game = new logic::LGameQuickCombat(u"DevGameSingle");
  // The surrender below leaves m_isStatistic unset, so the isStatistic found in all three dialogs
  // comes from this rule flag and not from the command.
  game->m_ruleFlags = logic::kRuleFlagsMultiplayer;
  WinLoseCmd surrender;
  surrender.m_combatantID = ally;
  surrender.m_isSurrender = true;
  surrender.Run(cs);
  const auto dialogs = Take<dsp::cmd::GUI_ShowGameStatusDialog>();
  ASSERT_EQ(dialogs.size(), 3u);
  for (const auto& dialog : dialogs) {
    EXPECT_TRUE(dialog->isStatistic);
    EXPECT_TRUE(dialog->isSurrender);
  }
  EXPECT_TRUE(dialogs[2]->isVictory);
  game->Destroy();
}

// Chat and console ---------------------------------------------------------------------------------

TEST_F(BattleCommands, ChatKeepsTheLastEightLinesAndAConsoleLineChangesNothing) {
  for (int i = 1; i <= 9; ++i) {
    ChatMessage chat;
    // The text is built from one character, u'0' + i, which gives a digit only up to 9; a longer
    // run of lines would need another way to write the number.
    chat.m_text = kv::kvString(u"line ") + kv::kvString(std::u16string(1, static_cast<char16_t>(u'0' + i)));
    chat.m_combatantID = i;
    chat.Run(cs);
  }
  // The ninth line replaced the first: the oldest kept is at the write position.
  const logic::ScenarioTracker& tracker = *cs.m_scenarioTracker;
  // Nine lines went into eight slots, so every slot must be filled before the write position can
  // be read as the oldest line.
  for (int32_t slot = 0; slot < logic::ScenarioTracker::kEventRingSize; ++slot)
    ASSERT_NE(tracker.GetRingEvent(slot), nullptr);
  const auto* oldest = dynamic_cast<const logic::ScEvent<14>*>(tracker.GetRingEvent(tracker.GetEventRingPos()));
  ASSERT_NE(oldest, nullptr);
  EXPECT_EQ(oldest->text, u"line 2");
  EXPECT_EQ(oldest->combatantId, 2);
  EXPECT_EQ(oldest->kind, 14);

  // Units are added first so that the checksum covers more than an empty battle; it is then taken
  // with the same mask before and after the command.
  Company(first, 2);
  const uint32_t before = cs.CalcCRC(0xF);
  ConsoleCommand console;
  console.m_command = u"game win";
  console.Run(cs);
  EXPECT_EQ(cs.CalcCRC(0xF), before);
  // The line "game win" would be the one to end the battle if console text were acted on here.
  EXPECT_FALSE(cs.m_isEndGame);
}

// Company control -----------------------------------------------------------------------------------

TEST_F(BattleCommands, DestroyingKillsImmortalAndShieldedUnitsAndOnlyTheDisappearingLeaveNoBody) {
  // Both rounds use the same battle with new companies. Take empties what it returns, so the
  // second round counts only its own Disappear commands.
  for (bool disappear : {false, true}) {
    SCOPED_TRACE(disappear);
    const int32_t doomed = Company(first, 2);
    const int32_t spared = Company(first, 1);
    cs.GetCompany(doomed)->ChangeState(Company::kStateImmortal, 0);
    const std::vector<int32_t> units = UnitsOf(doomed);
    // The whole company is immortal, and the second unit also refuses damage through its own flag,
    // so both kinds of protection have to be overcome.
    cs.GetUnit(units[1])->setFlags(Unit::kTakesNoDamage);
    DestroyCompanies destroy;
    // No company has the id 424242; an unknown id in the list must not keep the known one from
    // being destroyed.
    destroy.m_companies = {doomed, 424242};
    destroy.m_disappear = disappear;
    destroy.Run(cs);
    for (int32_t id : units) {
      ASSERT_NE(cs.GetUnit(id), nullptr) << "the dead stay until the collector takes them";
      EXPECT_LE(cs.GetUnit(id)->m_HP, 0);
    }
    EXPECT_EQ(cs.GetUnit(UnitsOf(spared)[0])->m_HP, 500);
    const auto gone = Take<dsp::cmd::Disappear>();
    // Each dying unit gets its own Disappear command, hence two for two units. Without m_disappear
    // there is none, and the flag checked next stays unset.
    EXPECT_EQ(gone.size(), disappear ? 2u : 0u);
    for (int32_t id : units) EXPECT_EQ(cs.GetUnit(id)->hasFlags(Unit::kDisappearsOnDeath), disappear);
  }
}

TEST_F(BattleCommands, ImmortalityControlAndOwnerFollowTheirCommands) {
  const int32_t company = Company(first, 1);
  Immortality immortal;
  immortal.m_companies = {company};
  immortal.m_immortal = true;
  immortal.Run(cs);
  // The command names the company, but the effect is read at the unit, which takes its immortality
  // from there.
  EXPECT_TRUE(cs.GetUnit(UnitsOf(company)[0])->isImmortal());
  immortal.m_immortal = false;
  immortal.Run(cs);
  EXPECT_FALSE(cs.GetUnit(UnitsOf(company)[0])->isImmortal());

  TakeControl control;
  control.m_companies = {company};
  // A new TakeControl has m_takeControl false, and in that form it withdraws the company; with
  // true it lifts the state again.
  control.Run(cs);
  EXPECT_NE(cs.GetCompany(company)->m_companyState & Company::kStateWithdrawn, 0u);
  control.m_takeControl = true;
  control.Run(cs);
  EXPECT_EQ(cs.GetCompany(company)->m_companyState & Company::kStateWithdrawn, 0u);

  // The company needs a group first, since the last check is about whether it keeps one.
  cs.CreateGroupFromCompanies({company});
  ChangeCombatant change;
  change.m_companies = {company};
  change.m_combatantID = ally;
  change.Run(cs);
  EXPECT_EQ(cs.GetCompany(company)->m_combatantID, ally);
  // The group is read after the first change, because only the repeated change to the same
  // combatant has to leave it alone.
  const int32_t group = cs.GetCompany(company)->m_groupID;
  change.Run(cs);
  EXPECT_EQ(cs.GetCompany(company)->m_groupID, group) << "a company of the combatant stays in its group";
}

// Modifiers and upgrades -----------------------------------------------------------------------------

TEST_F(BattleCommands, ApplyModifierCallsTheRegistryForEveryUnitAndAddsNoBookkeeping) {
  std::vector<RecordingModifier::Call> calls;
  auto recorder = std::make_unique<RecordingModifier>();
  // The recorder is handed over in the next step, so its pointer to the test's vector has to be
  // set now.
  recorder->calls = &calls;
  logic::modifier::AddModifier(std::move(recorder), u"test_recorder");
  const int32_t company = Company(first, 2);
  const std::vector<int32_t> u = UnitsOf(company);
  ApplyModifier apply;
  apply.m_companyID = company;
  apply.m_modifierName = u"test_recorder";
  apply.Run(cs);
  // The second run must reach the registry again: two runs on two units give four 'a' entries. If
  // applied modifiers were remembered, the repeat would be dropped.
  apply.Run(cs);
  ApplyModifier revert;
  revert.m_companyID = company;
  revert.m_modifierName = apply.m_modifierName;
  // A new command applies, so reverting has to be asked for. One revert after two applies gives
  // one 'r' per unit, not two.
  revert.m_apply = false;
  revert.Run(cs);
  ApplyModifier unnamed;  // an empty name is never reverted
  unnamed.m_companyID = company;
  unnamed.m_apply = false;
  unnamed.Run(cs);
  // The entries are in call order, unit by unit within each run. The commands pass 1 as the keep
  // argument, the -1 comes from the recorder, and the unnamed revert adds nothing.
  const std::vector<RecordingModifier::Call> expected = {
      {'a', u[0], logic::modifier::MT_UNIT, 1}, {'a', u[1], logic::modifier::MT_UNIT, 1},
      {'a', u[0], logic::modifier::MT_UNIT, 1}, {'a', u[1], logic::modifier::MT_UNIT, 1},
      {'r', u[0], logic::modifier::MT_UNIT, -1}, {'r', u[1], logic::modifier::MT_UNIT, -1},
  };
  EXPECT_EQ(calls, expected);
  // The registry outlives the test while the recorder in it points to the local vector, so it is
  // cleared before that vector goes.
  logic::modifier::ClearModifierRegistry();
}

TEST_F(BattleCommands, UpgradesAndModifiersJoinOnlyTheListsOfCombatantsOfTheMission) {
  // The mission's records, as the set-up makes them for the scenario's combatants.
  cs.m_scenarioTracker->insertCombatant(ally);
  cs.m_scenarioTracker->insertCombatant(enemy);
  Upgrade upgrade;
  upgrade.m_combatantID = ally;
  upgrade.m_upgradeName = u"armour";
  upgrade.Run(cs);
  // Combatant 77 has no record in the tracker. The command must neither fail nor make one, so the
  // list for 77 reads as empty afterwards.
  upgrade.m_combatantID = 77;
  upgrade.Run(cs);
  upgrade.m_combatantID = ally;
  // This name is kept out even for a combatant with a record: the expected set for ally holds only
  // "armour".
  upgrade.m_upgradeName = u"UserProfile";
  upgrade.Run(cs);
  Modifier modifier;
  modifier.m_combatantID = enemy;
  modifier.m_modifierName = u"fast";
  modifier.Run(cs);
  modifier.m_combatantID = 77;
  modifier.Run(cs);
  EXPECT_EQ(cs.m_scenarioTracker->getUpgrades(ally), std::set<kv::kvString>{u"armour"});
  EXPECT_TRUE(cs.m_scenarioTracker->getUpgrades(77).empty());
  EXPECT_EQ(cs.m_scenarioTracker->getModifiers(enemy), std::set<kv::kvString>{u"fast"});
  EXPECT_TRUE(cs.m_scenarioTracker->getModifiers(77).empty());
}

// Tagged building damage -----------------------------------------------------------------------------

TEST_F(BattleCommands, BuildingDamageOutsideOneToAHundredChangesNothingAndAMissingTagIsLogged) {
  // The building starts with 100 hit points, so the damage percentage and the points lost are the
  // same number.
  const int32_t depot = Entity(50.0f, 50.0f, 100, 0);
  cs.m_grid->setTaggedEntity(u"depot", depot);
  DamageTaggedBuilding damage;
  EXPECT_EQ(damage.m_damage, 0);
  EXPECT_EQ(damage.m_delay, 0);
  damage.m_tag = u"depot";
  // These are the nearest values outside the range 1 to 100. Neither is clamped: 101 does not
  // count as 100, which would have destroyed the building.
  for (int32_t percent : {0, 101}) {
    damage.m_damage = percent;
    damage.Run(cs);
    ASSERT_TRUE(cs.m_grid->hasMapEntity(depot));
    EXPECT_EQ(Record(depot).HP, 100);
  }
  // The delay is still 0, so the building is gone as soon as Run returns, without the evaluation
  // queue being advanced.
  damage.m_damage = 100;
  damage.Run(cs);
  EXPECT_FALSE(cs.m_grid->hasMapEntity(depot));

  test::LogCapture file(kv::kLogChannelFile, u"test://file");
  damage.Run(cs);  // the building is gone
  // A tag that never existed gives the same message as one whose building was destroyed; the
  // command does not tell the two apart.
  damage.m_tag = u"mill";
  damage.Run(cs);
  EXPECT_EQ(file.Lines(), (std::vector<std::u16string>{u"ERROR: Building (with tag = depot) already dead, or not loaded",
                                                       u"ERROR: Building (with tag = mill) already dead, or not loaded"}));
}

// Dispositions ---------------------------------------------------------------------------------------

class LoadedDispositions : public BattleCommands {
 protected:
  LoadedDispositions() {
    // This value marks the company as technical, the kind that a loaded disposition spares. The
    // other company is not given this prototype and is cleared.
    technical.reinf_type = 5;
    tech = Company(first, 2);
    cs.GetCompany(tech)->m_pPrototype = &technical;
    infantryCompany = Company(enemy, 2);
    // The queue's time is set to 100, so a loader run by a test is due at 101.
    cs.m_evaluationQueue->RunUntil(100);
  }

  // A disposition that makes the technical company immortal, then mortal, then withdraws it.
  std::vector<uint8_t> Stored() {
    // The order of the commands is what the tests observe: played backwards, the company would end
    // up immortal, so Immortal() being false shows that true ran before false.
    logic::cmd::CommandContainer<logic::CombatState> container;
    for (bool immortal : {true, false}) {
      auto command = std::make_unique<Immortality>();
      command->m_companies = {tech};
      command->m_immortal = immortal;
      container.Add(std::move(command));
    }
    auto withdraw = std::make_unique<TakeControl>();
    withdraw->m_companies = {tech};
    container.Add(std::move(withdraw));
    kv::kvMemStream stream;
    EXPECT_TRUE(logic::WriteDisposition(stream, container));
    return stream.ToBytes();
  }
  // Both helpers look the company up anew by its id and expect it to exist, which holds because
  // the technical company survives every load.
  bool Withdrawn() const { return (cs.GetCompany(tech)->m_companyState & Company::kStateWithdrawn) != 0; }
  bool Immortal() const { return (cs.GetCompany(tech)->m_companyState & Company::kStateImmortal) != 0; }

  // The company points at this prototype, so it is a member of the fixture and not a local of the
  // constructor.
  logic::CompanyPrototype technical;
  int32_t tech = -1, infantryCompany = -1;
};

TEST_F(LoadedDispositions, TheUnitsGoExceptTechnicalOnesAndTheStoredCommandsRunInOrderOneMillisecondLater) {
  // The ids are copied before the run, since the company and its unit list are gone afterwards.
  const std::vector<int32_t> removed = UnitsOf(infantryCompany);
  GameControlCmd_LoadDisposition load;
  load.m_data = Stored();
  load.Run(cs);
  EXPECT_EQ(cs.GetCompany(infantryCompany), nullptr) << "a company left without units goes";
  EXPECT_EQ(UnitsOf(tech).size(), 2u);
  const auto gone = Take<dsp::cmd::Disappear>();
  // A cleared battle gives one Disappear that lists all removed units, unlike DestroyCompanies,
  // which sends one for each unit. The technical units must not be in it.
  ASSERT_EQ(gone.size(), 1u);
  EXPECT_EQ(gone[0]->m_listDisappearingUnits, removed);

  // The queue is run again to the time it already has. Only the stored commands wait; the units
  // were removed directly by Run.
  cs.m_evaluationQueue->RunUntil(100);
  EXPECT_FALSE(Withdrawn()) << "nothing before the next millisecond";
  cs.m_evaluationQueue->RunUntil(101);
  EXPECT_TRUE(Withdrawn());
  EXPECT_FALSE(Immortal()) << "the stored commands ran in their order";
  // The loader must not stay behind as a periodic entry: the queue has none left, or the first of
  // them is due after 101.
  EXPECT_TRUE(cs.m_evaluationQueue->PeriodicInRunOrder().empty() ||
              cs.m_evaluationQueue->PeriodicInRunOrder().front()->GetTime() > 101);
}

TEST_F(LoadedDispositions, ThePlacedCompaniesAreCreatedAfterTheOldOnesWent) {
  logic::cmd::CommandContainer<logic::CombatState> container;
  auto create = std::make_unique<CreateCompany>();
  create->m_combatantID = enemy;
  create->m_nUnitCount = 3;
  create->m_nFlags = CreateCompany::kPlaceExactly | CreateCompany::kNoDisplay;
  create->m_pShape = std::make_unique<logic::RectangularShape>();
  create->m_pShape->setPosition(60.0f, 60.0f, 0.0f);
  container.Add(std::move(create));
  kv::kvMemStream stream;
  ASSERT_TRUE(logic::WriteDisposition(stream, container));
  GameControlCmd_LoadDisposition load;
  load.m_data = stream.ToBytes();
  load.Run(cs);
  // The id is read after the load and before the queue runs, so it is the one the stored
  // CreateCompany will receive. Finding the company under it shows that nothing else was created
  // in between.
  const int32_t next = cs.m_nextCompanyID;
  cs.m_evaluationQueue->RunUntil(101);
  const logic::Company* placed = cs.GetCompany(next);
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->m_combatantID, enemy);
  EXPECT_EQ(placed->m_units.size(), 3u);
  EXPECT_EQ(cs.GetCompany(infantryCompany), nullptr);
  EXPECT_EQ(UnitsOf(tech).size(), 2u);
}

TEST_F(LoadedDispositions, KeepingTheUnitsStillPushesAnEmptyDisappearanceAndBadBytesApplyNothing) {
  GameControlCmd_LoadDisposition load;
  load.m_clearUnits = false;
  // The text starts with something like a header but holds no disposition, so the reader has to
  // refuse it.
  const std::string junk = "FW_DSP0005 not a disposition";
  load.m_data.assign(junk.begin(), junk.end());
  load.Run(cs);
  EXPECT_NE(cs.GetCompany(infantryCompany), nullptr);
  // The Disappear command is sent even when the units are kept, only with an empty list, so a
  // receiver has to accept one without units.
  const auto gone = Take<dsp::cmd::Disappear>();
  ASSERT_EQ(gone.size(), 1u);
  EXPECT_TRUE(gone[0]->m_listDisappearingUnits.empty());
  // The capture starts after Run and still gets the message, because the bytes are read only when
  // the queue reaches the loader at 101, not when the command arrives.
  test::LogCapture file(kv::kLogChannelFile, u"test://file");
  cs.m_evaluationQueue->RunUntil(101);
  EXPECT_FALSE(Withdrawn());
  bool reported = false;
  for (const auto& line : file.Lines()) reported |= line.find(u"does not read; nothing applied") != std::u16string::npos;
  EXPECT_TRUE(reported);
}

TEST_F(LoadedDispositions, AGameSavedBeforeTheLoaderRanLoadsAndRunsIt) {
  GameControlCmd_LoadDisposition load;
  load.m_clearUnits = false;
  load.m_data = Stored();
  load.Run(cs);
  // At this point the stored commands exist only inside the waiting loader, so the saved battle
  // has to carry the loader with its bytes.
  const order_test::Bytes saved = order_test::Save(cs);
  ASSERT_FALSE(saved.empty());
  ASSERT_TRUE(order_test::Load(saved, cs));
  // Loading must not run the loader early; it keeps its time and acts when the queue reaches 101.
  ASSERT_FALSE(Withdrawn());
  cs.m_evaluationQueue->RunUntil(101);
  EXPECT_TRUE(Withdrawn());
}

// Registration, archives and senders -----------------------------------------------------------------

template <class T>
std::unique_ptr<T> ThroughTheWire(std::unique_ptr<ControlBase> command) {
  std::vector<uint8_t> block;
  EXPECT_TRUE(logic::cmd::protocol::EncodeControl(command, logic::cmd::protocol::kControlSimpleArchive, block));
  auto back = logic::cmd::protocol::DecodeControl(block, logic::cmd::protocol::kControlSimpleArchive);
  // Ownership moves to the result only when the cast succeeds. For another type, or when nothing
  // was decoded, the caller gets null and back destroys whatever it holds.
  T* typed = dynamic_cast<T*>(back.get());
  if (typed != nullptr) back.release();
  return std::unique_ptr<T>(typed);
}

TEST(BattleCommandArchives, EveryCommandTravelsUnderItsNameWithItsMembers) {
  auto& factory = kv::PatternFactory<logic::cmd::CommandBase>::getInstance();
  for (const char* name : {"ConsoleCommand", "DestroyCompanies", "ChangeCombatant", "TakeControl",
                           "GameControlCmd_LoadDisposition", "WinLoseCmd", "ChatMessage", "Immortality",
                           "ApplyModifier", "Upgrade", "Modifier", "ChangeCPCombatant",
                           "cmd::control::DamageTaggedBuilding"}) {
    EXPECT_TRUE(factory.HasId(StringId::Of(name))) << name;
  }
  // The building command is registered with its prefix only, unlike the other twelve, so the bare
  // name must not resolve.
  EXPECT_FALSE(factory.HasId(StringId::Of("DamageTaggedBuilding")));

  // The flag left unset, m_isSurrender, stands among three that are set, so a flag read into the
  // wrong member shows up.
  auto outcome = std::make_unique<WinLoseCmd>();
  outcome->m_isVictory = true;
  outcome->m_combatantID = 3;
  outcome->m_isStatistic = true;
  outcome->m_delaySeconds = 2.5f;
  outcome->m_isSurvival = true;
  const auto outcomeBack = ThroughTheWire<WinLoseCmd>(std::move(outcome));
  ASSERT_NE(outcomeBack, nullptr);
  EXPECT_TRUE(outcomeBack->m_isVictory && outcomeBack->m_isStatistic && outcomeBack->m_isSurvival);
  EXPECT_FALSE(outcomeBack->m_isSurrender);
  EXPECT_EQ(outcomeBack->m_combatantID, 3);
  EXPECT_EQ(outcomeBack->m_delaySeconds, 2.5f);

  auto modifier = std::make_unique<ApplyModifier>();
  modifier->m_companyID = 1004;
  // False is not the default here, so a member lost on the way would come back as true. The
  // prolonged flag checks the base class part in the same manner.
  modifier->m_apply = false;
  modifier->m_modifierName = u"slow";
  modifier->SetProlonged(true);
  const auto modifierBack = ThroughTheWire<ApplyModifier>(std::move(modifier));
  ASSERT_NE(modifierBack, nullptr);
  EXPECT_EQ(modifierBack->m_companyID, 1004);
  EXPECT_FALSE(modifierBack->m_apply);
  EXPECT_EQ(modifierBack->m_modifierName, u"slow");
  EXPECT_TRUE(modifierBack->IsProlonged());

  auto building = std::make_unique<DamageTaggedBuilding>();
  building->m_tag = u"bridge";
  building->m_damage = 60;
  building->m_delay = 1500;
  const auto buildingBack = ThroughTheWire<DamageTaggedBuilding>(std::move(building));
  ASSERT_NE(buildingBack, nullptr);
  EXPECT_EQ(buildingBack->m_tag, u"bridge");
  EXPECT_EQ(buildingBack->m_damage, 60);
  EXPECT_EQ(buildingBack->m_delay, 1500);

  auto disposition = std::make_unique<GameControlCmd_LoadDisposition>();
  disposition->m_data = {1, 2, 3};
  // A new command clears the units, so false proves that the flag travelled and was not just
  // default-initialised at the far end.
  disposition->m_clearUnits = false;
  disposition->SetProlonged(true);
  const auto dispositionBack = ThroughTheWire<GameControlCmd_LoadDisposition>(std::move(disposition));
  ASSERT_NE(dispositionBack, nullptr);
  EXPECT_EQ(dispositionBack->m_data, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_FALSE(dispositionBack->m_clearUnits);
  EXPECT_TRUE(dispositionBack->IsProlonged());

  // A fresh building command is defined: no damage, no delay.
  const auto fresh = std::unique_ptr<logic::cmd::CommandBase>(factory.CreateById(StringId::Of("cmd::control::DamageTaggedBuilding")));
  const auto* made = dynamic_cast<const DamageTaggedBuilding*>(fresh.get());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->m_damage, 0);
  EXPECT_EQ(made->m_delay, 0);
}

TEST_F(BattleCommands, APlayersSlotMaySurrenderAndDestroyOnlyForItsOwnCombatants) {
  const int32_t own = Company(first, 1);
  const int32_t foreign = Company(enemy, 1);
  logic::cmd::control::ControlSender guest;
  guest.clientID = 1;
  guest.combatants = {first};
  // DestroyCompanies names companies, not combatants, so the check needs the battle to find out
  // who owns them.
  guest.battle = &cs;
  logic::cmd::control::ControlSender host = guest;
  host.host = true;
  // The host keeps the guest's client id and lists only the enemy. When it is admitted for first,
  // that comes from the host flag and not from ownership.
  host.combatants = {enemy};

  auto surrender = [](int32_t combatant) {
    auto command = std::make_unique<WinLoseCmd>();
    command->m_combatantID = combatant;
    command->m_isSurrender = true;
    return command;
  };
  EXPECT_TRUE(surrender(first)->IsAdmittedFrom(guest));
  EXPECT_FALSE(surrender(enemy)->IsAdmittedFrom(guest));
  auto delayed = surrender(first);
  delayed->m_delaySeconds = 3.0f;
  EXPECT_FALSE(delayed->IsAdmittedFrom(guest)) << "the menu surrenders at once";
  auto survival = surrender(first);
  survival->m_isSurvival = true;
  EXPECT_FALSE(survival->IsAdmittedFrom(guest));
  // A mission script's outcome ("Victory", "Defeat", "Win", "Lose") comes only from the host,
  // where the scripts run: a slot never declares an outcome, not even for its own combatant.
  struct OutcomeCase {
    const char* what;
    int32_t combatant;
    bool statistic;
    float delay;
    bool survival;
    bool fromGuest;
  };
  // No row sets m_isSurrender, and a guest is refused in each of them. The quiet NaN needs its own
  // row because every ordered comparison with it is false, so a range check written as a rejection
  // would let it through.
  const OutcomeCase outcomes[] = {
      {"its own script's victory", first, true, 5.0f, false, false},
      {"another combatant's victory", enemy, true, 5.0f, false, false},
      {"without statistics, as no script sends it", first, false, 5.0f, false, false},
      {"a delay that is not a number", first, true, std::numeric_limits<float>::quiet_NaN(), false, false},
      {"a negative delay", first, true, -1.0f, false, false},
      {"the survival stop", first, true, 0.0f, true, false},
  };
  for (const OutcomeCase& row : outcomes) {
    WinLoseCmd outcome;
    outcome.m_combatantID = row.combatant;
    outcome.m_isVictory = true;
    outcome.m_isStatistic = row.statistic;
    outcome.m_delaySeconds = row.delay;
    outcome.m_isSurvival = row.survival;
    EXPECT_EQ(outcome.IsAdmittedFrom(guest), row.fromGuest) << row.what;
    EXPECT_TRUE(outcome.IsAdmittedFrom(host)) << row.what;
  }

  DestroyCompanies destroy;
  destroy.m_companies = {own};
  EXPECT_TRUE(destroy.IsAdmittedFrom(guest));
  // One foreign company refuses the whole command; it is not cut down to the companies the guest
  // owns.
  destroy.m_companies = {own, foreign};
  EXPECT_FALSE(destroy.IsAdmittedFrom(guest));
  EXPECT_TRUE(destroy.IsAdmittedFrom(host));

  // Host only, whatever they name.
  ChatMessage chat;
  // Where these commands have a target, it is the guest's own, so each refusal comes from who
  // sends the command and not from what it names.
  chat.m_combatantID = first;
  ConsoleCommand console;
  Immortality immortality;
  immortality.m_companies = {own};
  TakeControl control;
  control.m_companies = {own};
  ChangeCombatant change;
  change.m_companies = {own};
  change.m_combatantID = first;
  ChangeCPCombatant point;
  point.m_combatantID = first;
  ApplyModifier modifier;
  modifier.m_companyID = own;
  Upgrade upgrade;
  upgrade.m_combatantID = first;
  Modifier scriptModifier;
  scriptModifier.m_combatantID = first;
  DamageTaggedBuilding building;
  GameControlCmd_LoadDisposition disposition;
  const std::vector<const ControlBase*> hostOnly = {&chat,     &console,  &immortality,    &control,  &change,
                                                    &point,    &modifier, &upgrade,        &scriptModifier,
                                                    &building, &disposition};
  for (const ControlBase* command : hostOnly) {
    EXPECT_FALSE(command->IsAdmittedFrom(guest));
    EXPECT_TRUE(command->IsAdmittedFrom(host));
  }
  // One byte over the setting is enough to refuse even the host, which was admitted with an empty
  // disposition just before.
  disposition.m_data.resize(static_cast<size_t>(logic::GetLogicConsoleVariables().max_disposition_bytes.Get()) + 1);
  EXPECT_FALSE(disposition.IsAdmittedFrom(host)) << "a disposition beyond the setting is not relayed";
}

}  // namespace

namespace member_order {

using namespace logic::cmd::control;

// Stand-ins that write members in a given order, to compare the commands' bytes with.
struct Base {
  static constexpr const char* kTypeName = "class logic::cmd::control::ControlBase";
  bool prolonged = true;
  void Serialize(kv::Archive& ar) { ar.Member("m_prolonged", prolonged); }
};
struct Outcome : Base {
  static constexpr const char* kTypeName = "class logic::cmd::control::WinLoseCmd";
  void Serialize(kv::Archive& ar) {
    // The order of this chain is what is being tested: base, victory, combatant, statistic, delay,
    // surrender, survival. It must stay as it is, since archives written in this order are read
    // back by position.
    ar.BaseClass<Base>(*this)
        .Unnamed(victory)
        .Unnamed(combatant)
        .Unnamed(statistic)
        .Unnamed(delay)
        .Unnamed(surrender)
        .Unnamed(survival);
  }
  // Flags that follow one another in the written order alternate between true and false, so
  // exchanging two neighbours changes the bytes.
  bool victory = true, statistic = false, surrender = true, survival = false;
  int32_t combatant = 5;
  float delay = 1.25f;
};
struct Disposition : Base {
  static constexpr const char* kTypeName = "class logic::cmd::control::GameControlCmd_LoadDisposition";
  // The base comes last here, while Outcome writes it first; moving it to the front would shift
  // the data and the flag for every reader.
  void Serialize(kv::Archive& ar) { ar.Unnamed(data).Unnamed(clear).BaseClass<Base>(*this); }
  std::vector<uint8_t> data{9, 8};
  bool clear = false;
};

TEST(BattleCommandArchives, TheOutcomeWritesItsMembersOutOfDeclarationOrderAndTheDispositionItsBaseLast) {
  // Both forms are checked, because the simple archive carries commands over the network and the
  // binary one carries them in saved games.
  for (bool simple : {true, false}) {
    WinLoseCmd outcome;
    outcome.SetProlonged(true);
    outcome.m_isVictory = true;
    outcome.m_combatantID = 5;
    outcome.m_delaySeconds = 1.25f;
    outcome.m_isSurrender = true;
    Outcome expectedOutcome;
    EXPECT_EQ(order_test::Save(outcome, simple), order_test::Save(expectedOutcome, simple));

    GameControlCmd_LoadDisposition disposition;
    disposition.SetProlonged(true);
    disposition.m_data = {9, 8};
    disposition.m_clearUnits = false;
    Disposition expectedDisposition;
    EXPECT_EQ(order_test::Save(disposition, simple), order_test::Save(expectedDisposition, simple));
  }
}

}  // namespace member_order
