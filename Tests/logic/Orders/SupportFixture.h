#pragma once
// The creation battle with the prototypes of called-in support: a howitzer battery (3-shell
// bursts), a mortar battery whose weapon has no delay, dive bombers (3 to a company), the
// transport aircraft and parachutes of a drop, and paratroopers (4 to a company).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/Commands/CmdQueue.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"
#include "tests/logic/Orders/CreationFixture.h"

namespace support_test {

using creation_test::RegisterCompany;

inline constexpr const char16_t* kHowitzers = u"SupportTest Howitzers";
inline constexpr const char16_t* kMortars = u"SupportTest Mortars";
inline constexpr const char16_t* kBombers = u"SupportTest Bombers";
inline constexpr const char16_t* kParatroopers = u"SupportTest Paratroopers";
inline constexpr const char16_t* kTransportAircraft = u"A_A.C47Skytrain";
inline constexpr const char16_t* kParachutes = u"A_X.Parachutes";

// Registers the prototypes (the store keeps the first registration of a name and is emptied after
// every test).
inline void RegisterPrototypes() {
  [[maybe_unused]] const bool done = [] {
    const auto weapon = [](const char16_t* name, int32_t burst, int32_t preFire, int32_t maxDelay, float range) {
      auto w = std::make_unique<logic::UnitWeaponInfo>();
      w->name = name;
      w->burst_shots = burst;
      w->pre_fire_time = preFire;
      w->max_delay_time = maxDelay;
      w->max_range = range;
      return logic::RegisterWeaponPrototype(std::move(w));
    };
    const auto unit = [](const char16_t* name, float radius, const logic::UnitWeaponInfo* armed) {
      auto p = std::make_unique<logic::UnitPrototype>();
      p->name = name;
      p->radius = radius;
      p->max_HP = 40;
      logic::UnitStateInfo& state = p->m_states.emplace_back();
      state.velocity = 2.0f;
      if (armed != nullptr) {
        state.m_weapons.emplace_back().m_pWeapon = armed;
        state.m_weapons.back().prototype = armed->name;
      }
      p->m_primaryState = 0;
      return logic::RegisterUnitPrototype(std::move(p));
    };
    RegisterCompany(kHowitzers, unit(u"SupportTest Howitzer", 2.0f, weapon(u"SupportTest 105mm", 3, 2000, 1500, 40.0f)), 1,
                    nullptr, logic::RCT_ARTILLERY);
    RegisterCompany(kMortars, unit(u"SupportTest Mortar", 1.0f, weapon(u"SupportTest 81mm", 2, 1000, 0, 10.0f)), 1,
                    nullptr, logic::RCT_ARTILLERY);
    RegisterCompany(kBombers, unit(u"SupportTest Bomber", 6.0f, nullptr), 3, nullptr, logic::RCT_AVIATION);
    RegisterCompany(kTransportAircraft, unit(u"SupportTest Dakota", 8.0f, nullptr), 1, nullptr, 0);
    RegisterCompany(kParachutes, unit(u"SupportTest Parachute", 1.5f, nullptr), 1, nullptr, 0);
    RegisterCompany(kParatroopers, unit(u"SupportTest Para", 1.0f, nullptr), 4, nullptr, logic::RCT_PARATROOPERS);
    return true;
  }();
}

class SupportTest : public creation_test::CreationTest {
 protected:
  SupportTest() {
    RegisterPrototypes();
    dsp::CmdQueue::getInstance()->Clear();
  }
  ~SupportTest() override { dsp::CmdQueue::getInstance()->Clear(); }

  // Takes the display commands queued so far (oldest first).
  std::vector<std::unique_ptr<dsp::CmdBase>> TakeDisplay() {
    std::vector<std::unique_ptr<dsp::CmdBase>> out;
    uint32_t count = 0;
    for (dsp::CmdBase* command = dsp::CmdQueue::getInstance()->TakeAll(count); command != nullptr;) {
      dsp::CmdBase* next = command->m_pNext;
      command->m_pNext = nullptr;
      command->m_pPrev = nullptr;
      out.emplace_back(command);
      command = next;
    }
    return out;
  }
  // A support entry of the prototype whose arrival direction for the combatant is set.
  template <class Entry>
  Entry& SupportFrom(const char16_t* prototype, int32_t combatantID, int32_t degrees, int32_t price = 0) {
    Entry& entry = Offer<Entry>(prototype, price);
    entry.combatantInfos[combatantID].direction = degrees;
    return entry;
  }
  // The companies of the combatant made by the test (ascending id).
  std::vector<logic::Company*> Companies(int32_t combatantID) { return CompaniesOf(combatantID); }
};

}  // namespace support_test
