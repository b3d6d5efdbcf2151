// A battle saved while a support reloads and a bought company waits for its reinforcement point
// goes on as if never saved: the same checksums, the company arriving and the support ready again
// at the same game times.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Orders/CompanyCreation.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/PrototypeSerializer.h"
#include "tests/logic/Combat/HandMadeMap.h"
#include "tests/logic/Orders/CreationFixture.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Stream/kvMemStream.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Serves both as the prototype's name and as the key of the catalogue entry, so the two must stay
// the same.
constexpr const char16_t* kHowitzers = u"SaveTest Howitzers";
constexpr int32_t kPoint = 7;

// A saved game in small: the prototype store first, then the battle.
struct SavedGame {
  logic::PrototypeSerializer store;
  // A reference, so loading fills a battle that already exists instead of creating one.
  logic::CombatState& cs;
  // Saving and loading both run through this method, so a changed order changes the stream for
  // both.
  void Serialize(kv::Archive& ar) {
    ar.Member("logic::PrototypeSerializer()", store).Member("(*m_combatState)", kv::CrossTarget(cs));
  }
};

// One run of the battle, observed every 100 ms of game time.
struct PurchaseBattle {
  PurchaseBattle() {
    combat_test::FillMap(map, 200, 200, [](uint32_t, uint32_t) { return combat_test::CellValue{0, 10}; });
    cs = std::make_unique<logic::CombatState>();
    cs->m_pMap = &map;
  }
  ~PurchaseBattle() {
    // The map belongs to this struct, so the battle gives up its pointer before it is destroyed.
    if (cs) cs->m_pMap = nullptr;
  }
  logic::ScenarioTracker& Tracker() { return *cs->m_scenarioTracker; }

  // Combatant 0 with 1000 to spend, a company and a reloading artillery support on offer, one
  // point (busy until 6000, as every new point is); at 1000 both are bought.
  void Start() {
    cs->AddCombatant(std::make_unique<logic::Combatant>());
    Tracker().insertCombatant(0).currentMoney = 1000.0f;
    auto company = std::make_unique<logic::BuyingCompanyInfo>();
    company->companyPrototype = logic::GetCompanyPrototype(creation_test::kRifles);
    company->price = 100;
    company->isAlwaysEnabled = true;
    Tracker().insertBuyingInfo(creation_test::kRifles, std::move(company));
    auto support = std::make_unique<logic::BuyingArtilleryInfo>();
    support->companyPrototype = logic::GetCompanyPrototype(kHowitzers);
    support->price = 100;
    support->isAlwaysEnabled = true;
    support->combatantInfos[0].reloadTime = 30000;
    Tracker().insertBuyingInfo(kHowitzers, std::move(support));
    Tracker().CreateReinforcementPoint(0, kPoint, {40.0f, 100.0f});
    // The queue owns the repeater, which works on the tracker through a plain pointer.
    auto repeater = std::make_unique<logic::eval::Repeater<logic::ScenarioTracker>>(&Tracker());
    repeater->Init(-1, 0, -1);
    cs->m_evaluationQueue->Add(std::move(repeater));
    // Moves the clock to 1000 before buying, so a reload of 30000 ends at about 31000, inside the
    // observed 33000.
    cs->m_evaluationQueue->RunUntil(1000);
    EXPECT_TRUE(Tracker().buy(0, kHowitzers, false));
    // The company is bought through the command, which leaves a pending purchase on the point,
    // while the support is bought directly from the tracker.
    auto purchase = std::make_unique<logic::cmd::control::BuyCompany>();
    purchase->m_combatantID = 0;
    purchase->m_sPrototypeName = creation_test::kRifles;
    purchase->m_pShape = creation_test::ShapeAt(120.0f, 100.0f);
    purchase->Apply(*cs);
  }
  void RunTo(int32_t time) {
    cs->m_evaluationQueue->RunUntil(time);
    crcs.push_back(cs->CalcCRC(0xF));
    // Creating a company uses up an id, so the first change of the next id marks the arrival, to
    // within 100 ms. This holds only while nothing else creates companies.
    if (arrivedAt == -1 && cs->m_nextCompanyID != logic::CombatState::kFirstCompanyID) arrivedAt = time;
    // The two purchases cost 200 of the 1000, so money never refuses here and the answer turns on
    // the readiness.
    if (readyAt == -1 && Tracker().canBuy(0, kHowitzers, false)) readyAt = time;
  }
  Bytes Save() {
    ArchiveHolder holder;
    kv::kvMemStream stream;
    SavedGame game{{}, *cs};
    EXPECT_TRUE(kv::SaveRoot(*holder.CreateBinary(), stream, game));
    return stream.ToBytes();
  }
  // Taken by value: the stream wants a writable pointer, and the buffer must live until the load
  // returns.
  bool Load(Bytes bytes) {
    kv::kvMemStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()), true);
    ArchiveHolder holder;
    SavedGame game{{}, *cs};
    return kv::LoadRoot(*holder.CreateBinary(), stream, game);
  }

  // Declared before cs, so it is destroyed after the battle that points to it.
  Map map;
  std::unique_ptr<logic::CombatState> cs;
  std::vector<uint32_t> crcs;
  int32_t arrivedAt = -1;
  int32_t readyAt = -1;
};

void RegisterPrototypes() {
  // The qualifier is needed, as the plain name would call this function again. It runs first
  // because the howitzer company is built on a unit looked up by name.
  creation_test::RegisterPrototypes();
  creation_test::RegisterCompany(kHowitzers, logic::GetUnitPrototype(u"CreationTest Pak", false), 1, nullptr,
                                 logic::RCT_ARTILLERY);
}

TEST(ReinforcementsAcrossASave, TheLoadedBattleBuysAndArrivesWhenTheUninterruptedRunDoes) {
  RegisterPrototypes();
  std::vector<uint32_t> uninterruptedCrcs;
  int32_t arrived = -1;
  int32_t ready = -1;
  {
    PurchaseBattle uninterrupted;
    uninterrupted.Start();
    // Gives 320 checksums. The saved run takes 20 of them up to 3000 and the loaded one the other
    // 300, at the same times.
    for (int32_t time = 1100; time <= 33000; time += 100) uninterrupted.RunTo(time);
    uninterruptedCrcs = uninterrupted.crcs;
    arrived = uninterrupted.arrivedAt;
    ready = uninterrupted.readyAt;
  }
  EXPECT_GE(arrived, 6000) << "the point was busy";
  EXPECT_LT(arrived, 13000);
  EXPECT_GT(ready, 30000) << "the support reloads for 30000 ms";

  Bytes bytes;
  std::vector<uint32_t> crcs;
  {
    PurchaseBattle first;
    first.Start();
    for (int32_t time = 1100; time <= 3000; time += 100) first.RunTo(time);
    // The save must fall before the arrival, or the loaded run would have no waiting purchase to
    // carry on.
    EXPECT_EQ(first.arrivedAt, -1);
    EXPECT_EQ(first.Tracker().getReinforcementPoint(0, kPoint)->cmdCount, 1) << "saved waiting";
    bytes = first.Save();
    crcs = first.crcs;
  }
  // Start is not called: money, catalogue, point and repeater must all come out of the saved
  // bytes.
  PurchaseBattle loaded;
  ASSERT_TRUE(loaded.Load(bytes));
  // Puts the 20 checksums from before the save in front, so the last comparison covers the whole
  // battle and a mismatch shows at which step the runs part.
  loaded.crcs = crcs;
  for (int32_t time = 3100; time <= 33000; time += 100) loaded.RunTo(time);
  EXPECT_EQ(loaded.arrivedAt, arrived);
  EXPECT_EQ(loaded.readyAt, ready);
  EXPECT_EQ(loaded.crcs, uninterruptedCrcs);
}

}  // namespace
