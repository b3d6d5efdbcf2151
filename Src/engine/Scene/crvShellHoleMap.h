#pragma once
// crv::crvShellHoleMap: where shell holes (crater items) may still appear on the ground, and the
// craters placed so far. One bit per map unit says whether the ground there is taken (a crater's
// disc, or forbidden by the scene's picture); a crater whose square leaves the map or whose disc
// touches a taken cell is refused. Owned by the scene manager, which clears it with the scene.
// Sources: crvShellHoleMap.cpp (cells, craters, archive), crvShellHoleMap_picture.cpp (the picture).
// Rules: main thread. Display-only: the battle never reads it (its heights are its own copy), so a
// crater placed on one client and not on another changes nothing the battle computes.
#include <cstdint>
#include <list>
#include <vector>

#include "engine/Core/Pointer.h"
#include "engine/Math/crvVec.h"
#include "engine/Scene/Item.h"

namespace kv {
class Archive;
}

namespace crv {

class crvShellHoleMap {
 public:
  static constexpr const char* kTypeName = "class crv::crvShellHoleMap";
  // The global the crater script leaves its item in.
  static constexpr const char* kItemGlobal = "item";

  // One crater: its disc (radius in cells around (x, z)) and its item. The two further values
  // are kept as 0 and archived for the saved form's sake.
  struct ShellInfo_t {
    int32_t radius = 0;
    int32_t x = 0;
    int32_t z = 0;
    Pointer<Item> item;
    int32_t reserved0 = 0;
    int32_t reserved1 = 0;
  };

  crvShellHoleMap() = default;
  crvShellHoleMap(const crvShellHoleMap&) = delete;
  crvShellHoleMap& operator=(const crvShellHoleMap&) = delete;

  // Sizes the map to the battle map's dimensions and forbids the cells whose picture texel (the
  // first colour channel, 0..1) is below 0.5; the picture's top row is the map's last row (z).
  // False, logged, when the map is too large (the ShellHoleMapCellsMax setting), the file cannot
  // be read, there is no Direct3D 9 device or the picture cannot be decoded; the cells are sized
  // (all clear) before the picture is read.
  bool setupShellHoleMap(const char16_t* path);
  // Gives the map width x height clear cells, the craters kept; false (the map emptied, logged)
  // for a negative size or one above the ShellHoleMapCellsMax setting.
  bool resize(int32_t width, int32_t height);
  // Marks every cell whose value (row by row from the top row, which is z = height - 1) is below
  // 0.5 as forbidden and clears the others; `values` holds width x height entries, else false.
  bool applyPicture(const std::vector<float>& values);

  // True (and the disc taken) when the square around (x, z) lies in the map and no cell of the
  // disc (dx^2 + dz^2 <= radius^2) is taken.
  bool tryOccupy(int32_t x, int32_t z, int32_t radius);
  // Clears the disc's cells that lie in the map.
  void releaseDisc(int32_t x, int32_t z, int32_t radius);
  // Places a crater of the script's item with ceil(size) cells' radius at the position, facing
  // along the direction; false when the disc is not free or the script leaves no "item".
  bool placeShellHole(const char16_t* script, const crvVec3& position, const crvVec3& direction, float size);
  // Removes every crater from the scene and empties the map: nothing fits until it is set up again.
  void clear();

  // Height, width, the bits, then the craters (count, then the two further values, x, z, radius
  // and the item of each). A load whose bit count differs from width x height keeps the bits it
  // got but refuses every crater.
  void serialize(kv::Archive& ar);

  int32_t width() const { return m_width; }
  int32_t height() const { return m_height; }
  // Whether the cell is taken; false outside the map.
  bool isTaken(int32_t x, int32_t z) const;
  const std::list<ShellInfo_t>& shells() const { return m_shells; }

 private:
  // Whether the bits cover exactly width x height cells (a damaged archive may break it).
  bool consistent() const;
  size_t cellIndex(int32_t x, int32_t z) const {
    return static_cast<size_t>(z) * static_cast<size_t>(m_width) + static_cast<size_t>(x);
  }
  bool inside(int32_t x, int32_t z) const { return x >= 0 && z >= 0 && x < m_width && z < m_height; }

  std::vector<bool> m_cells;
  int32_t m_width = 0;
  int32_t m_height = 0;
  std::list<ShellInfo_t> m_shells;
};

}  // namespace crv
