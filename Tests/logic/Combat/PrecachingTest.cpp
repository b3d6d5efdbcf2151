// Unit precaching at the battle's start: the company names of the precaching files, their
// transport companies, the races of the battle and the load modifiers' units.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dsp/Commands/SceneSetUp.h"
#include "logic/Combat/BattleSetupServices.h"
#include "tests/Support/LogCapture.h"
#include "tests/logic/Combat/BattleFixture.h"

namespace {

class Companies : public logic::BattleSetupServices {
 public:
  bool LoadMapEntities(const kv::kvString&, logic::CombatState&, logic::MapEntitiesFileData&) override { return true; }
  // A name absent from the table yields empty information instead of an error, so a test has to
  // list each company it relies on, transports included.
  logic::CompanyPrecacheInfo GetCompanyPrecacheInfo(const kv::kvString& company) override {
    auto it = table.find(company);
    return it != table.end() ? it->second : logic::CompanyPrecacheInfo{};
  }
  std::map<kv::kvString, logic::CompanyPrecacheInfo> table;
};

class Precaching : public combat_test::BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    // The values are race, unit, transport company and load modifier. Company a leads on to
    // trucks, which has its own entry, and b leads to the "veterans" item below with its two
    // units.
    companies.table[u"a"] = {u"allies", u"unit_a", u"trucks", u""};
    companies.table[u"b"] = {u"allies", u"unit_b", u"", u"veterans"};
    companies.table[u"trucks"] = {u"allies", u"unit_truck", u"", u""};
    companies.table[u"c"] = {u"martians", u"unit_c", u"", u""};
    logic::SetBattleSetupServices(&companies);
    m_extraRoot =
        "<preferences><modifiers><item name=\"veterans\"><items><unit prototype=\"unit_vet\"/>"
        "<unit prototype=\"unit_vet2\"/></items></item></modifiers></preferences>";
  }
  void TearDown() override {
    // The services are held by plain pointer to a member of this fixture, so the pointer is
    // cleared before that member is destroyed.
    logic::SetBattleSetupServices(nullptr);
    BattleTest::TearDown();
  }
  std::string File(const std::string& name, const std::string& text) {
    const std::string path = Home() + "/" + name;
    // Binary mode keeps "\r\n" in the text as written on every platform.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // The units of the one UnitPrecaching the start queued.
  std::set<kv::kvString> PrecachedUnits(const std::string& files) {
    // The battle has one combatant, of race allies, which is what lets companies a, b and trucks
    // count and leaves c out.
    MakeBattle(LoadTree(Scenario(
        "<combat><combatants><item id=\"0\" ingame_race=\"allies\"/></combatants></combat><precachingunits>" + files +
        "</precachingunits>")));
    EXPECT_TRUE(started);
    std::vector<dsp::CmdBase*> commands = TakeCommands();
    std::set<kv::kvString> units;
    int found = 0;
    for (dsp::CmdBase* c : commands) {
      if (auto* p = dynamic_cast<dsp::cmd::UnitPrecaching*>(c)) {
        // The set is copied out because the commands are deleted before returning. Exactly one
        // precaching command is demanded, so an empty result means an empty command and not an
        // absent one.
        units = p->m_units;
        EXPECT_TRUE(p->m_bFirstRun);
        ++found;
      }
    }
    EXPECT_EQ(found, 1);
    DeleteCommands(commands);
    return units;
  }
  Companies companies;
};

TEST_F(Precaching, NamesFromSeveralFilesMeetOnceWithTheirTransportsAndModifierUnits) {
  const std::string first = File("one.txt", "a;b");
  const std::string second = File("two.txt", "b");
  // Company b stands in both files, yet its units are expected once. From a come unit_a and,
  // through its transport, unit_truck; from b come unit_b and the two units of its modifier.
  EXPECT_EQ(PrecachedUnits("<file>" + first + "</file><file>" + second + "</file>"),
            (std::set<kv::kvString>{u"unit_a", u"unit_b", u"unit_truck", u"unit_vet", u"unit_vet2"}));
}

TEST_F(Precaching, CompaniesOfRacesNotInTheBattleAddNothing) {
  const std::string file = File("foreign.txt", "c\r\n\tc/c");
  // Company c is of race martians, so unit_c stays out however often the file names it.
  EXPECT_EQ(PrecachedUnits("<file>" + file + "</file>"), std::set<kv::kvString>{});
}

TEST_F(Precaching, WithoutFilesAnEmptyCommandIsStillQueuedAndMissingFilesAreLogged) {
  EXPECT_TRUE(PrecachedUnits("").empty());
  // The first call has already started a battle on this root, so a fresh one on the same queue is
  // needed for the second. The log capture begins after that, leaving just the missing file's
  // message to compare.
  m_root->Destroy();
  m_root = new hrxLogicEntryMain(m_queue);
  test::LogCapture file(kv::kLogChannelFile, u"test://file");
  EXPECT_TRUE(PrecachedUnits("<file>missing/none.txt</file>").empty());
  EXPECT_EQ(file.Lines(), std::vector<std::u16string>{u"ERROR: File not found: missing/none.txt"});
}

TEST_F(Precaching, AModifierNameWithAQuoteNeverReachesTheQuery) {
  // Set between single quotes in a query, this name would read 'veterans' or '1', a condition able
  // to match the veterans item. Getting unit_b alone shows that no modifier units were found
  // through it.
  companies.table[u"b"].loadModifier = u"veterans' or '1";
  const std::string file = File("one.txt", "b");
  test::LogCapture log(kv::kLogChannelFile, u"test://file");
  EXPECT_EQ(PrecachedUnits("<file>" + file + "</file>"), std::set<kv::kvString>{u"unit_b"});
}

}  // namespace
