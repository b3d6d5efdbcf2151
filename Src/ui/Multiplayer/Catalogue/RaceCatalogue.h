#pragma once
// The races a stage row may choose: the race nodes of "/root/preferences/prototypes/races/race" in
// document order, read once on first use into one shared list (each race's node id, name and list
// text, its value at "info/name": the localisation key of its display name) and kept for the rest
// of the run.
// Rules: main thread; the first use holds the data lock while it reads the tree.
#include <cstdint>
#include <vector>

#include "zorez/Text/kvString.h"

// Fills the shared list when it is empty.
void LoadRaceNodes();
// The "name" of the race node with that id; empty for none.
kv::kvString GetRaceNameById(int32_t nodeId);
// The node id of the first race whose "name" is exactly the name; -1 for none.
int32_t GetRaceIdByName(const kv::kvString& name);
struct RaceListEntry {
  int32_t nodeId;
  // The localised text of the key at "info/name" (a key without a text shows itself, unreported);
  // empty when the node has none.
  kv::kvString text;
};
// Every race in document order, with its list text.
std::vector<RaceListEntry> GetRaceListEntries();
// Forgets the list, so that the next use reads the tree again (a new data tree: tests, tools).
void ClearRaceNodes();
