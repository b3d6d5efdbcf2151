#pragma once
// The map file reader: "FWMAP0005" and the map (Map::Read) and the three layer graphs
// (LayerGraphSet::Read), stored plain or inside a "COMPRESSEDSTREAM" container. A file that is
// missing, has another magic, ends early or holds sizes, counts, direction codes or edge targets
// that cannot be right is refused as a whole: "Can't load map. Invalid file version." on the log
// file and status channels, and nothing is kept. So is a map without cells or with a side longer
// than Map::kMaxSide. A cell's basin at or beyond its layer graph's
// node count names no node and reads as -1.
// Rules: logic thread; reads through the resource manager (a path beginning with "/" is a local file).
#include <memory>
#include <string_view>

#include "logic/Combat/LayerGraph.h"
#include "logic/Combat/Map.h"
#include "zorez/Text/kvString.h"

namespace logic {

// The magic the file begins with.
inline constexpr std::string_view kMapFileMagic = "FWMAP0005";

// Reads the file (the battle's map loading logs "Map..." before it). True with map and graphs
// filled; false (logged) with both left empty.
bool LoadMapFile(const kv::kvString& path, std::unique_ptr<Map>& map, std::unique_ptr<LayerGraphSet>& graphs);
// Reads a whole unpacked map file, magic included; the same results as LoadMapFile.
bool ReadMapFile(std::string_view bytes, std::unique_ptr<Map>& map, std::unique_ptr<LayerGraphSet>& graphs);

}  // namespace logic
