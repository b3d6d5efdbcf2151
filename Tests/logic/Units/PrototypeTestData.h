#pragma once
// The prototype tests' data tree: one data manager for the whole test run (the store keeps each
// kind's data root for the run), published as the instance while a prototype test runs.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "logic/Units/Prototypes.h"
#include "zorez/Data/kvDataManager.h"

namespace prototype_test {

// <root><preferences><prototypes> with units and weapons:
// - weapons "Cannon" (max_range 300, a given prototypeID child), "MG" (burst_shots 5), "Bare" (no
//   values at all);
// - "Tank": radius 3.5, no size, traj_builder "wheel", states A (unarmed), B (Cannon), C (default,
//   MG), changeover default 500, A->C 100 then again 200, B->"Nowhere" 7 ignored;
// - "WideCar": radius 3.5 and width 2 only; "Squad": A unarmed, B (MG), C default unarmed;
// - "Empty": no states; "Odd": dsp_WeaponHit and dsp_Fire naming unknown patterns;
// - companies "Riflemen" (every value and the interface block), "Bare" (no values) and the races'
//   default transport "Race default transport company prototype" (primary unit "WideCar");
// - races "allies" (every value) and "plain" (no values).
inline const char* kPreferences = R"(<root><preferences><prototypes>
<weapons>
  <weapon name="Cannon"><max_range>300</max_range><prototypeID>77</prototypeID><direct_damage_heavy>40</direct_damage_heavy></weapon>
  <weapon name="MG"><burst_shots>5</burst_shots><direct_damage_none>3</direct_damage_none></weapon>
  <weapon name="Bare"/>
</weapons>
<units>
  <unit name="Tank">
    <radius>3.5</radius><traj_builder>wheel</traj_builder><unit_class>$UC_HEAVY_TANK</unit_class>
    <dead_body>Burnt_TANK</dead_body><statistic_class>$SUC_TANKS</statistic_class>
    <states>
      <state name="A"/>
      <state name="B"><weapons><w><prototype>Cannon</prototype><weaponID>0</weaponID></w></weapons></state>
      <state name="C"><default>1</default><weapons><w><prototype>MG</prototype><weaponID>1</weaponID></w></weapons></state>
    </states>
    <changeover_time>
      <default>500</default>
      <special><from>A</from><to>C</to><time>100</time></special>
      <special><from>B</from><to>Nowhere</to><time>7</time></special>
      <special><from></from><to>A</to><time>9</time></special>
      <special><from>A</from><to>C</to><time>200</time></special>
    </changeover_time>
  </unit>
  <unit name="WideCar"><radius>3.5</radius><width>2</width><unit_class>$UC_TRUCK</unit_class>
    <states><state name="Drive"/></states></unit>
  <unit name="Squad"><unit_class>$UC_INFANTRY</unit_class>
    <states>
      <state name="A"/>
      <state name="B"><weapons><w><prototype>MG</prototype></w></weapons></state>
      <state name="C"><default>1</default></state>
    </states>
  </unit>
  <unit name="Empty"/>
  <unit name="Odd"><dsp_WeaponHit>NoSuchHit</dsp_WeaponHit><dsp_Fire>NoSuchFire</dsp_Fire>
    <states><state name="S"/></states></unit>
</units>
<companies>
  <company name="Riflemen"><type>infantry</type><primary_unit>Squad</primary_unit><units_count>5</units_count>
    <price>120</price><load_modifier>load</load_modifier><reinf_type>$RCT_COMPANY</reinf_type><race>allies</race>
    <transport_company>Bare</transport_company><phantom>ghost</phantom><affinity>near</affinity>
    <transport_mindist>12.5</transport_mindist>
    <info><armor>1.5</armor><firepower>2.5</firepower><mobility>3.5</mobility><range>4.5</range><name>Rifles</name>
      <area>6.5</area><class>Infantry</class><description>Foot soldiers</description><avoid_fancy>1</avoid_fancy></info>
  </company>
  <company name="Bare"/>
  <company name="Race default transport company prototype"><primary_unit>WideCar</primary_unit></company>
</companies>
<races>
  <race name="allies"><transport_company>Riflemen</transport_company><artillery_company>Bare</artillery_company>
    <flag_texture>flags/allies.dds</flag_texture></race>
  <race name="plain"/>
</races>
</prototypes></preferences></root>)";

// A data manager with kPreferences loaded.
inline std::unique_ptr<kv::kvDataManager> LoadData() {
  auto manager = std::make_unique<kv::kvDataManager>();
  manager->Initialize();
  manager->SetResourceReader([](const kv::kvString&, std::string& bytes) {
    bytes = kPreferences;
    return true;
  });
  manager->LoadRoot(u"prefs.xml");
  return manager;
}

inline std::unique_ptr<kv::kvDataManager>& DataHolder() {
  static std::unique_ptr<kv::kvDataManager> data;
  return data;
}

// The test's data manager (reading a prototype annotates the tree, and the store is emptied after
// every test, so each test starts from a fresh tree: ReloadData).
inline kv::kvDataManager& Data() {
  if (!DataHolder()) DataHolder() = LoadData();
  return *DataHolder();
}
inline void ReloadData() { DataHolder() = LoadData(); }

// Publishes a fresh data manager while the test runs.
class PrototypeTest : public testing::Test {
 protected:
  void SetUp() override {
    ReloadData();
    Data().SetInstance(&Data());
    ASSERT_NE(Data().GetNode(u"/root/preferences/prototypes/units"), nullptr);
  }
  void TearDown() override { Data().SetInstance(nullptr); }
};

}  // namespace prototype_test
