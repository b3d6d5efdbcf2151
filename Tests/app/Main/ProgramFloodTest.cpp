// A mission script that floods the battle with company creations, played by the real program: the
// sample mission with both sides asking for 1,500 companies each on their first run, its scenario
// setting the bound of live companies a side may hold for a script's creation. The orders past a
// tick's bound are refused by the client, the creations past the side's bound by the battle (one
// log record a game time at most, the same on every client), and the battle runs on to the
// mission's outcome (800 frames, 80 s of battle, in about 45 s of the sanitizer build; 20 s without
// the flood).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "tests/app/Main/ProgramRun.h"

namespace {

using test::Lines;
namespace fs = std::filesystem;

// Appended to the sample mission: each side's first run, after the mission's own step, sends 1,500
// creations (3,000 in the tick, past the 2,048 orders a client sends in one), far from the
// crossroads and the house: the allies rifle squads in the north-west corner, the axis unarmed
// trucks in the south-east.
constexpr const char* kFlood = R"lua(
local SampleLogicMain = LogicMain
floodSent = floodSent or {}
function LogicMain(combatantId, firstRun)
  SampleLogicMain(combatantId, firstRun)
  if not floodSent[combatantId] then
    floodSent[combatantId] = true
    local ai = getScriptHelper().AI
    local prototype, x, y = "RifleSquad", 6, 58
    if combatantId ~= 0 then prototype, x, y = "Trucks", 58, 6 end
    for i = 1, 1500 do ai:do_CreateCompany(-1, prototype, x, y, 0) end
  end
end
)lua";

// The bound the test's copy of the sample mission's scenario sets ("combat/script_company_bound").
constexpr int kBound = 40;

class ProgramFloodTest : public test::ProgramRun {
 protected:
  // The built sample with the bound in the sample mission's scenario and the flood appended to its
  // script.
  void LinkTheSampleWithTheFlood() {
    const fs::path bin(platform::ExecutableDirectory());
    const fs::path game = fs::canonical(bin / "game");
    fs::remove_all(m_folder + "/game");
    fs::create_directories(m_folder + "/game/scenarios");
    for (const fs::directory_entry& entry : fs::directory_iterator(game))
      if (entry.path().filename() != "scenarios" && entry.path().filename() != "main.xml")
        fs::create_symlink(entry.path(), m_folder + "/game/" + entry.path().filename().string());
    std::ostringstream data;
    data << std::ifstream(game / "main.xml", std::ios::binary).rdbuf();
    std::string xml = data.str();
    const size_t at = xml.find("<combat>", xml.find("<scenario name=\"sample_mission\">"));
    ASSERT_NE(at, std::string::npos);
    xml.insert(at + 8, "<script_company_bound>" + std::to_string(kBound) + "</script_company_bound>");
    Write("game/main.xml", xml);
    for (const fs::directory_entry& entry : fs::directory_iterator(game / "scenarios"))
      if (entry.path().filename() != "sample_mission.lua")
        fs::create_symlink(entry.path(), m_folder + "/game/scenarios/" + entry.path().filename().string());
    std::ostringstream mission;
    mission << std::ifstream(game / "scenarios" / "sample_mission.lua", std::ios::binary).rdbuf();
    Write("game/scenarios/sample_mission.lua", mission.str() + kFlood);
    fs::create_directory_symlink(fs::canonical(bin / "packages"), m_folder + "/packages");
    fs::create_directories(m_folder + "/replay");
  }
};

// The mission is decided within 80 s of battle (its objective's timer ends 20 s after the capture,
// which comes before 40 s), as it is without the flood.
TEST_F(ProgramFloodTest, AFloodOfCreationsIsRefusedPastTheBoundAndTheMissionReachesItsOutcome) {
  LinkTheSampleWithTheFlood();
  Write("autoexec.cfg", "game fps 10\ngame start sample_mission mode0=ai mode1=ai\nquit 800\n");
  ASSERT_EQ(Start({"-cheats=1"})->Wait(kBattleLimit), 0);

  // The orders past the 2,048 a client sends in one tick are refused there.
  EXPECT_EQ(LogLines("ERROR: GameClient::Flush: ").size(), 1u);
  // The rest reach the battle, which refuses them past the bound: one record a game time.
  const Lines refused = LogLines("ERROR: logic::cmd::control::CreateCompany::Apply: combatant ");
  ASSERT_FALSE(refused.empty());
  std::set<int> times;
  for (const std::string& line : refused) {
    int combatant = -1, live = -1, time = -1;
    ASSERT_EQ(std::sscanf(line.c_str(),
                          "ERROR: logic::cmd::control::CreateCompany::Apply: combatant %d holds %d live companies, the "
                          "bound for a script's creation; its creations at game time %d are refused",
                          &combatant, &live, &time),
              3)
        << line;
    EXPECT_EQ(live, kBound) << line;
    EXPECT_TRUE(times.insert(time).second) << "a second record at game time " << time;
  }
  EXPECT_LE(refused.size(), 4u) << "the creations arrive in a few turns";

  // The battle played on to its outcome.
  const size_t victories = LogLines("sample_mission: victory").size();
  const size_t defeats = LogLines("sample_mission: defeat").size();
  EXPECT_EQ(victories + defeats, 1u);
  EXPECT_EQ(LogLines("GameClient: phase 6 (outcome)").size(), 1u);
}

}  // namespace
