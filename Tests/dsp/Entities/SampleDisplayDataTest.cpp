// The sample's own display data (Sample/game/main.xml) against its models and effect descriptions:
// every unit prototype names a model of the package and builds its animation configuration against
// that model's clips without a record; the effect tables load without a record, every path names a
// description of the package, and the kinds the battle plays for the sample's units and weapons
// answer an effect.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "dsp/Commands/BaseController.h"
#include "dsp/Entities/EffectMapper.h"
#include "dsp/Entities/UnitAnimationConfig.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitPrototype.h"
#include "logic/Units/WeaponPrototype.h"
#include "tests/dsp/Commands/NullGraphics.h"
#include "tests/dsp/Entities/DisplayDataFixture.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"

namespace {

namespace fs = std::filesystem;
using dsp::EffectMapper;
using dsp::UnitAnimationConfig;

const fs::path kSample(FIELDRUN_SAMPLE_FOLDER);
const fs::path kData = kSample / "PackageSources" / "data";

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// The soldier's clips in the order the engine lists them for its item (the engine's sample model
// test holds the models to this list).
const std::vector<std::u16string> kSoldierClips = {u"stand", u"idle",      u"run",       u"aim",
                                                   u"fire",  u"stand_down", u"fire_idle", u"death",
                                                   u"run_death", u"jump",   u"parachute_hang", u"landing"};

// The gun's clips, which its gunners play in step.
const std::vector<std::u16string> kGunClips = {u"stand", u"ready", u"aim", u"fire", u"reload", u"death"};

class Clips : public dsp::ActorController {
 public:
  explicit Clips(std::vector<std::u16string> names) : names(std::move(names)) {}
  int32_t GetAnimationCount() override { return static_cast<int32_t>(names.size()); }
  const char16_t* GetAnimationName(int32_t index) override {
    return index >= 0 && index < GetAnimationCount() ? names[static_cast<size_t>(index)].c_str() : nullptr;
  }
  std::vector<std::u16string> names;
};

// The package's effect descriptions under the names the engine's effects factory gives them, in
// name order.
class PackageEffects : public test::NullGraphics {
 public:
  PackageEffects() {
    std::vector<std::u16string> files;
    for (const auto& entry : fs::directory_iterator(kData / "SpecialEffects" / "descriptions"))
      if (entry.path().extension() == ".lua")
        files.push_back(u"data/SpecialEffects/descriptions/" + kv::kvString::FromUtf8(entry.path().filename().string()));
    std::sort(files.begin(), files.end());
    for (const std::u16string& file : files) ids.emplace(file, static_cast<int32_t>(ids.size()));
  }
  int32_t FindEffect(const char16_t* name, int32_t) override {
    const auto found = ids.find(name);
    return found != ids.end() ? found->second : -1;
  }
  int32_t Id(const char* file) const { return ids.at(u"data/SpecialEffects/descriptions/" + kv::kvString::FromUtf8(file)); }
  std::map<std::u16string, int32_t> ids;
};

class SampleDisplayDataTest : public test::DisplayDataTest {
 protected:
  void SetUp() override {
    // The preferences only: the rest of the main data reads other files.
    const std::string main = ReadFile(kSample / "game" / "main.xml");
    const size_t begin = main.find("<preferences>");
    const size_t end = main.find("</preferences>");
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    Load("<root>" + main.substr(begin, end + 14 - begin) + "</root>");
  }
  std::vector<std::u16string> UnitNames() {
    std::vector<std::u16string> names;
    kv::kvDMNodeCollection units;
    data.FindNodes(u"/root/preferences/prototypes/units/unit", units);
    for (uint32_t i = 0; i < units.Count(); ++i) names.push_back(*units.getItem(i)->GetAttribute(u"name"));
    return names;
  }
};

TEST_F(SampleDisplayDataTest, EveryUnitNamesAPackageModelAndFindsAllItsClips) {
  const std::vector<std::u16string> names = UnitNames();
  ASSERT_EQ(names.size(), 10u) << "five on the ground, the axis' three in their own colours, the aircraft and the parachute";
  UnitAnimationConfig::Table table;
  for (const std::u16string& name : names) {
    SCOPED_TRACE(kv::kvString(name).ToUtf8());
    const logic::UnitPrototype* prototype = logic::GetUnitPrototype(kv::kvString(name), false);
    ASSERT_NE(prototype, nullptr);
    const std::string model = prototype->model.ToUtf8();
    ASSERT_EQ(model.rfind("data/", 0), 0u) << model;
    EXPECT_TRUE(fs::is_regular_file(kData / model.substr(5))) << model;
    EXPECT_GT(prototype->selection_radius, 0.0f);
    const bool soldier = model.find("/Soldier/") != std::string::npos || model.find("/SoldierAxis/") != std::string::npos;
    const bool gun = model.find("/Gun/") != std::string::npos;
    Clips clips(soldier ? kSoldierClips : gun ? kGunClips : std::vector<std::u16string>{});
    const UnitAnimationConfig* config = UnitAnimationConfig::Load(table, prototype->prototypeID, &clips);
    ASSERT_NE(config, nullptr);
    if (gun) {
      // The kinds the gun's creation, firing, idling and destruction play: every clip is used.
      std::set<int32_t> used;
      for (int32_t kind : {1, 4, 13, 14, 16, 18}) {
        ASSERT_FALSE(config->GetList(0, kind, 0)->empty()) << kind;
        used.insert(config->GetList(0, kind, 0)->front().animation);
      }
      EXPECT_EQ(used.size(), kGunClips.size());
    }
    if (!soldier) continue;
    // Every clip of the model plays for some kind of the standing state.
    std::set<int32_t> used;
    for (int32_t kind = 1; kind < UnitAnimationConfig::kKinds; ++kind)
      for (int32_t subset = 0; subset < UnitAnimationConfig::kSubsets; ++subset)
        for (const dsp::AnimationEntry& entry : *config->GetList(0, kind, subset)) used.insert(entry.animation);
    EXPECT_EQ(used.size(), kSoldierClips.size());
    EXPECT_EQ(config->GetState(0)->subsetCount, 2u);
    // The kinds the idle, fire, death and paratrooper commands play.
    for (int32_t kind : {1, 4, 5, 6, 7, 9, 13, 14, 16, 18, 22, 23, 25}) EXPECT_FALSE(config->GetList(0, kind, 0)->empty()) << kind;
    // Putting the weapon down from firing plays "stand_down" between them.
    EXPECT_EQ(config->GetTransition(6, 0)->animation, 5);
    EXPECT_EQ(config->GetTransition(0, 6)->animation, 3);
  }
  for (const std::u16string& line : log.Lines()) ADD_FAILURE() << kv::kvString(line).ToUtf8();
}

TEST_F(SampleDisplayDataTest, TheEffectTablesNamePackageDescriptionsAndAnswerTheBattlesKinds) {
  PackageEffects graphics;
  ASSERT_GE(graphics.ids.size(), 10u);
  EffectMapper mapper(&graphics);
  const auto unit = [](const char16_t* name) { return logic::GetUnitPrototype(kv::kvString(name), false)->prototypeID; };
  const auto weapon = [](const char16_t* name) { return logic::GetWeaponPrototype(kv::kvString(name))->prototypeID; };
  // Kinds: 3 death, 5 running on the ground, 6 in water, 11 start, 13 damaged.
  EXPECT_EQ(mapper.GetUnitEffect(unit(u"MediumTank"), 11), graphics.Id("engine_smoke.lua"));
  EXPECT_EQ(mapper.GetUnitEffect(unit(u"Truck"), 5), graphics.Id("dust_puff.lua"));
  EXPECT_EQ(mapper.GetUnitEffect(unit(u"Gun"), 3), graphics.Id("explosion.lua"));
  EXPECT_EQ(mapper.GetUnitEffect(unit(u"Rifleman"), 6), graphics.Id("splash.lua"));
  EXPECT_EQ(mapper.GetUnitEffect(unit(u"Rifleman"), 3), -1);
  for (const char16_t* name : {u"Rifle", u"MachineGun", u"TankGun", u"FieldGun"}) {
    SCOPED_TRACE(kv::kvString(name).ToUtf8());
    // 9 fire, 3 ground hit, 4 water hit.
    EXPECT_EQ(mapper.GetWeaponEffect(weapon(name), 9), graphics.Id("muzzle_flash.lua"));
    EXPECT_GE(mapper.GetWeaponEffect(weapon(name), 3), 0);
    EXPECT_EQ(mapper.GetWeaponEffect(weapon(name), 4), graphics.Id("splash.lua"));
  }
  // 8: the tracer of the shells and the machine gun's bullets; the rifle's have none.
  EXPECT_EQ(mapper.GetWeaponEffect(weapon(u"TankGun"), 8), graphics.Id("tracer.lua"));
  EXPECT_EQ(mapper.GetWeaponEffect(weapon(u"MachineGun"), 8), graphics.Id("tracer.lua"));
  EXPECT_EQ(mapper.GetWeaponEffect(weapon(u"Rifle"), 8), -1);
  // The sample house's model file; 3 its destruction.
  EXPECT_EQ(mapper.GetDecorationEffect(u"game/fortifications/sample_house.txt", 3), graphics.Id("explosion.lua"));
  // The axis' units in their own colours play their allied twins' effects.
  for (const auto& [axis, allied] : {std::pair<const char16_t*, const char16_t*>{u"AxisTank", u"MediumTank"},
                                     {u"AxisRifleman", u"Rifleman"}, {u"AxisGunner", u"Gunner"}})
    for (int32_t kind : {3, 5, 6, 11, 13})
      EXPECT_EQ(mapper.GetUnitEffect(unit(axis), kind), mapper.GetUnitEffect(unit(allied), kind))
          << kv::kvString(axis).ToUtf8() << " " << kind;
  EXPECT_EQ(mapper.Units().size(), 8u);
  // The support marker's smoke goes up where it lands.
  EXPECT_EQ(mapper.GetWeaponEffect(weapon(u"SMOKE_MARKER_ARTILLERY"), 3), graphics.Id("engine_smoke.lua"));
  EXPECT_EQ(mapper.Weapons().size(), 5u);
  for (const std::u16string& line : log.Lines()) ADD_FAILURE() << kv::kvString(line).ToUtf8();
}

TEST_F(SampleDisplayDataTest, TheShellsTheGunsFireAreThePackagesShell) {
  for (const char16_t* name : {u"TankGun", u"FieldGun"}) {
    const logic::UnitWeaponInfo* gun = logic::GetWeaponPrototype(kv::kvString(name));
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->shell_path_model.ToUtf8(), "data/Models/Sample/Shell/ShellEntity.lua");
    EXPECT_EQ(gun->fire_nodes, 1);
  }
  EXPECT_TRUE(fs::is_regular_file(kData / "Models" / "Sample" / "Shell" / "ShellEntity.lua"));
  EXPECT_TRUE(logic::GetWeaponPrototype(kv::kvString(u"Rifle"))->shell_path_model.empty());
}

}  // namespace
