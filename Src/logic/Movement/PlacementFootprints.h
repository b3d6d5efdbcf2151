#pragma once
// logic::PlacementFootprints: the units' footprints of the placement passes, kept from one pass to
// the next with the grid cells they were filed in. A pass files every footprint in the grid under
// one entity and discards it at its end; the next pass files most of them again with the same
// pose and radius. A footprint whose key (the unit's size, its pose, the radius and the grid's
// filing layout) is the one its unit's last footprint had goes back into the grid as it was, in
// the same cells in the same order, without being rebuilt or tested against the cells; any other
// reuses a kept polygon's storage and is built and filed afresh.
// Rules: logic thread only; owned by one traffic controller, never saved (a cache: after a load
// the first pass builds everything). The records are looked up by unit id, never iterated.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "logic/Core/GenerationTable.h"
#include "logic/Movement/Grid.h"
#include "logic/Orders/Figure.h"

namespace logic {

// What a footprint's outline and filing depend on: the bits of the unit's length and width, its
// pose and the radius the outline is grown by, and the grid's filing layout.
struct FootprintKey {
  uint32_t length = 0;
  uint32_t width = 0;
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t heading = 0;
  uint32_t radius = 0;
  GridFilingLayout layout;
  friend bool operator==(const FootprintKey&, const FootprintKey&) = default;
  // Whether the two keys give one outline, grown by any radius.
  bool sameOutline(const FootprintKey& other) const {
    return length == other.length && width == other.width && x == other.x && y == other.y &&
           heading == other.heading && layout == other.layout;
  }
};

class PlacementFootprints {
 public:
  // Files the unit's last footprint again under entityID when its key is key and the key's layout
  // the grid's (the polygon as it was built, grown by the key's radius, tempflag 0 and
  // small_obstacle as given); false, with nothing filed, otherwise.
  bool refile(Grid& grid, int32_t entityID, int32_t unitID, const FootprintKey& key, bool smallObstacle);
  // A polygon to build the unit's footprint in: its last one, else a spare, else null.
  std::unique_ptr<Polygon> takeStorage(int32_t unitID);
  // Files a footprint built for the key under entityID through the grid's tests, remembering its
  // cells for the unit.
  void file(Grid& grid, int32_t entityID, int32_t unitID, const FootprintKey& key, std::unique_ptr<Polygon> polygon);
  // Discards entityID from the grid (its figures were all filed here, this pass) and keeps each
  // footprint with its unit's record; anything else the entity held becomes spare storage.
  void takeBack(Grid& grid, int32_t entityID);
  // Forgets every record (their polygons become spare storage).
  void forget();

 private:
  struct Record {
    FootprintKey key;
    std::unique_ptr<Polygon> polygon;  // null while filed, or when not kept
    std::vector<GridCellIndex> cells;  // where the footprint of the key is filed
    // The cells of the same outline under the radius it had before (a unit's footprint alternates
    // between the radius 0 of passes that place infantry alone and a clearance), when it has one.
    bool hasOther = false;
    FootprintKey otherKey;
    std::vector<GridCellIndex> otherCells;
  };
  struct Filed {
    uint32_t record = 0;
    const Figure* figure = nullptr;
  };
  struct IdHash {
    uint64_t operator()(int32_t id) const { return static_cast<uint32_t>(id); }
  };
  Record* find(int32_t unitID);
  Record& recordOf(int32_t unitID);
  // Keeps the polygon as spare storage.
  void spare(std::unique_ptr<Polygon> polygon);

  std::vector<Record> m_records;
  GenerationTable<int32_t, uint32_t, IdHash> m_recordOf;  // unit id: 1 + its record
  std::vector<Filed> m_filed;                             // this pass's footprints in filing order
  std::vector<std::unique_ptr<Polygon>> m_spare;
  std::vector<std::unique_ptr<Figure>> m_released;
};

}  // namespace logic
