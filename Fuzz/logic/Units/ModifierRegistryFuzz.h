#pragma once
// The modifier registry as a saved game holds it: the root of the modifier_registry target and of
// its generated seeds, over a small data tree with a unit, a company and four modifiers (a unit, a
// weapon, a company and a price modifier).
#include <string>

#include "fuzz/Support/FuzzDataManager.h"
#include "logic/Units/Modifiers.h"
#include "logic/Units/Prototypes.h"
#include "zorez/Archive/Archive.h"

namespace fuzz {

inline const char* kModifierPreferences = R"(<root><preferences>
<modifiers>
  <item name="A" type="HealthModifier"><value>2</value></item>
  <item name="B" type="WeaponPrototypeModifier"><value>1</value></item>
  <item name="C" type="UICompanyRangeModifier"><value>0.25</value></item>
  <item name="D" type="PriceModifier"><value>0.5</value></item>
</modifiers>
<prototypes>
  <weapons><weapon name="Seed gun"/></weapons>
  <units><unit name="Seed tank"><states><state name="S"><weapons><w><prototype>Seed gun</prototype></w></weapons></state></states></unit></units>
  <companies><company name="Seed company"><primary_unit>Seed tank</primary_unit></company></companies>
</prototypes>
</preferences></root>)";

// A fresh registry over the data tree (made once per process), as a loaded game starts with.
inline void PrepareModifierRegistry() {
  static const bool loaded = [] {
    static const std::string preferences = kModifierPreferences;
    return fuzz::MakeDataManager(preferences, fuzz::DataManagerScope::kProcessInstance).LoadRoot(u"modifiers.xml");
  }();
  (void)loaded;
  logic::RemoveModifiedPrototypes();
  logic::modifier::ResetModifierRegistry();
}

struct SavedModifiers {
  void Serialize(kv::Archive& ar) { logic::modifier::SerializeModifierRegistry(ar); }
};

}  // namespace fuzz
