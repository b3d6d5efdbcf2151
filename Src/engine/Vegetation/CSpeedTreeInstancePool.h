#pragma once
// CSpeedTreeInstancePool: the instance records of a pass, per level of detail a list gathered for
// the tree being drawn; the drawing side takes each list to the device.
// Rules: main thread. Exists while the renderer has a loaded effect.
#include <array>
#include <cstddef>
#include <vector>

class CSpeedTreeInstancePool {
 public:
  using Record = std::array<float, 16>;

  // The record list `index`, made on first use; lists keep their records until emptied.
  std::vector<Record>& List(size_t index);
  // Empties the first `count` lists (the levels of one tree).
  void ClearLists(size_t count);

 private:
  std::vector<std::vector<Record>> m_lists;
};
