#pragma once
// A battle on an open 200 x 200 field with two combatants and the company prototypes the
// creation tests buy and create: riflemen (carried by transports, walking), a gun (carried, never
// moving by itself) and the trucks that carry both.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/Commands/UnitCommands.h"
#include "logic/Combat/EvaluationQueue.h"
#include "logic/Orders/CompanyCreation.h"
#include "logic/Orders/DeferredCommands.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/Shape.h"
#include "logic/Scenario/GameStatistics.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitPrototype.h"
#include "tests/logic/Combat/CombatStateFixture.h"
#include "tests/logic/Combat/HandMadeMap.h"

namespace creation_test {

inline constexpr const char16_t* kRifles = u"CreationTest Rifles";
inline constexpr const char16_t* kGun = u"CreationTest Gun";
inline constexpr const char16_t* kTrucks = u"CreationTest Trucks";

// Registers a company prototype of count units of primary, bought at 100; transport names the
// company prototype that carries it (none when null).
inline void RegisterCompany(const char16_t* name, const logic::UnitPrototype* primary, int32_t count,
                            const char16_t* transport = nullptr, int32_t reinfType = logic::RCT_COMPANY) {
  auto p = std::make_unique<logic::CompanyPrototype>();
  p->name = name;
  p->m_baseName = name;
  p->units_count = count;
  if (transport != nullptr) p->transport_company = transport;
  p->m_pPrimaryUnit = primary;
  p->price = 100;
  p->reinf_type = reinfType;
  logic::RegisterCompanyPrototype(std::move(p));
}

// Registers the prototypes (the store keeps the first registration of a name and is emptied after
// every test).
inline void RegisterPrototypes() {
  [[maybe_unused]] const bool done = [] {
    const auto unit = [](const char16_t* name, int32_t unitClass, float velocity) {
      auto p = std::make_unique<logic::UnitPrototype>();
      p->name = name;
      p->m_baseName = name;  // an original, which a battle's start keeps
      p->unit_class = unitClass;
      p->radius = 1.0f;
      p->max_HP = 30;
      p->m_states.emplace_back().velocity = velocity;
      return logic::RegisterUnitPrototype(std::move(p));
    };
    const auto company = [](const char16_t* name, const logic::UnitPrototype* primary, int32_t count) {
      RegisterCompany(name, primary, count, kTrucks);
    };
    company(kRifles, unit(u"CreationTest Rifleman", 0x100 | 1, 2.0f), 9);
    company(kGun, unit(u"CreationTest Pak", 0x100 | 3, 0.0f), 3);
    company(kTrucks, unit(u"CreationTest Truck", 2, 10.0f), 1);
    return true;
  }();
}

inline std::unique_ptr<logic::Shape> ShapeAt(float x, float y, float heading = 0.0f) {
  auto shape = std::make_unique<logic::Shape>();
  shape->setPosition(x, y, heading);
  return shape;
}

class CreationTest : public combat_test::CombatStateTest {
 protected:
  CreationTest() {
    RegisterPrototypes();
    owner = AddCombatant();
    other = AddCombatant();
    cs.m_GameStatistics->insertCombatant(owner);
    cs.m_GameStatistics->insertCombatant(other);
    combat_test::FillMap(map, 200, 200, [](uint32_t, uint32_t) { return combat_test::CellValue{0, 10}; });
    cs.m_pMap = &map;
    // Past the queue's start, so that a wrapper's first run is 1 ms after it was added.
    cs.m_evaluationQueue->RunUntil(1000);
  }
  ~CreationTest() override { cs.m_pMap = nullptr; }

  logic::ScenarioTracker& Tracker() { return *cs.m_scenarioTracker; }
  // The combatant's mission record, as the set-up makes it, with that money.
  logic::CombatantInfo& Buyer(int32_t combatantID, float money) {
    logic::CombatantInfo& buyer = Tracker().insertCombatant(combatantID);
    buyer.currentMoney = money;
    return buyer;
  }
  // A catalogue entry of the prototype, on offer to every team at that price.
  template <class Entry = logic::BuyingCompanyInfo>
  Entry& Offer(const char16_t* prototype, int32_t price) {
    auto entry = std::make_unique<Entry>();
    entry->companyPrototype = logic::GetCompanyPrototype(prototype);
    entry->price = price;
    entry->isAlwaysEnabled = true;
    Entry& made = *entry;
    EXPECT_NE(Tracker().insertBuyingInfo(prototype, std::move(entry)), nullptr);
    return made;
  }
  int32_t Money(int32_t combatantID) { return Tracker().getCurrentMoney(combatantID); }
  const logic::order::OrderBase* CurrentOrder(const logic::Company& company) {
    return cs.GetGroup(company.m_groupID)->currentOrder();
  }
  // The live companies of the combatant, in ascending id.
  std::vector<logic::Company*> CompaniesOf(int32_t combatantID) {
    std::vector<logic::Company*> out;
    for (int32_t id = logic::CombatState::kFirstCompanyID; id < cs.m_nextCompanyID; ++id)
      if (logic::Company* c = cs.GetCompany(id); c != nullptr && c->m_combatantID == combatantID) out.push_back(c);
    return out;
  }
  // How many periodic evaluations of class T wait in the queue.
  template <class T>
  size_t Waiting() {
    size_t n = 0;
    for (const logic::Evaluation* e : cs.m_evaluationQueue->PeriodicInRunOrder())
      if (dynamic_cast<const T*>(e) != nullptr) ++n;
    return n;
  }
  std::unique_ptr<logic::cmd::control::CreateCompany> Creation(int32_t combatantID, const char16_t* prototype,
                                                               int32_t units, int32_t flags, float x, float y) {
    auto c = std::make_unique<logic::cmd::control::CreateCompany>();
    c->m_combatantID = combatantID;
    c->m_sPrototypeName = prototype;
    c->m_nUnitCount = units;
    c->m_nFlags = flags;
    c->m_pShape = ShapeAt(x, y, 0.5f);
    return c;
  }
  std::unique_ptr<logic::cmd::control::BuyCompany> Purchase(int32_t combatantID, const char16_t* prototype, float x,
                                                            float y) {
    auto c = std::make_unique<logic::cmd::control::BuyCompany>();
    c->m_combatantID = combatantID;
    c->m_sPrototypeName = prototype;
    c->m_pShape = ShapeAt(x, y);
    return c;
  }

  Map map;
  int32_t owner = -1;
  int32_t other = -1;
};

}  // namespace creation_test
