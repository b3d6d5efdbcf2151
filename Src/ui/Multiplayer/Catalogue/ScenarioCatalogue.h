#pragma once
// The multiplayer scenarios: which game type a scenario's human combatants fit, the scenarios of
// the campaign "multiplayer" that a game type offers, and a scenario's caption. A scenario fits a
// type when its humans form teams of equal size by their enemy lists (the texts "enemies", split
// at ", ;"), in order: human k has the id k, and the members of one team list their enemies with
// one and the same text. So two humans of ids 0 and 1 that are each other's enemies are one
// against one, and four humans of ids 0..3 with "2,3", "2,3", "0,1", "0,1" two against two.
//
// A scenario name comes from data and from other copies of the game: it enters the path predicate
// only through kv::kvDMQuery, so a name with a quote or "]" finds nothing.
// Rules: main thread (the texts localise); each function holds the data lock while it reads the
// tree. Without a data manager nothing is found.
#include <cstdint>
#include <vector>

#include "zorez/Text/kvString.h"

struct ScenarioEntry {
  kv::kvString name;     // the scenario node's attribute "name"
  kv::kvString caption;  // the localised "UI/caption", or the name when that is empty
  int32_t nodeId = -1;   // the scenario node's id
};

// The game type (0, 1) whose teams and team size the scenario's humans form; 2 when none fits or
// there is no such scenario.
int32_t GetScenarioGameType(const kv::kvString& scenario);
// The missions of the campaign "multiplayer" that fit the game type, in mission order. A mission
// whose value is not a text, or that names no scenario, is skipped.
std::vector<ScenarioEntry> CollectMultiplayerScenarios(int32_t gameType);
// The scenario's localised caption ("UI/caption"; its name when that is empty), "<UNKNOWN>" for
// no such scenario; the localised "UI/description_single" and the node id (-1 for none) when asked.
void GetScenarioCaption(kv::kvString& caption, const kv::kvString& scenario, kv::kvString* description = nullptr,
                        int32_t* nodeId = nullptr);
