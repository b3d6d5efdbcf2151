#pragma once
// The scenarios the game plug-ins' tests play: "duel" one against one (team size 1), "pairs" two
// against two (team size 2), "crowd" humans without enemies (no teams), as the data root's text.
#include <string>

namespace fieldrun_test {

inline std::string GameScenariosXml() {
  const auto human = [](const char* id, const char* enemies) {
    return std::string("<item id=\"") + id + "\" race=\"usa\" enemies=\"" + enemies + "\" mode=\"human\"/>";
  };
  const auto scenario = [](const char* name, const std::string& humans) {
    return std::string("<scenario name=\"") + name + "\"><combat><combatants>" + humans +
           "</combatants></combat></scenario>";
  };
  return "<root><game><scenarios><multiplayer>" + scenario("duel", human("0", "1") + human("1", "0")) +
         scenario("pairs", human("0", "2,3") + human("1", "2,3") + human("2", "0,1") + human("3", "0,1")) +
         scenario("crowd", human("0", "") + human("1", "")) + "</multiplayer></scenarios></game></root>";
}

}  // namespace fieldrun_test
