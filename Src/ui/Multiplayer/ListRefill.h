#pragma once
// ListRefill: the in-place refill of a list of the network pages. Rows are reused by position
// instead of being deleted and made again, so a refill that changes nothing changes nothing the
// player sees: while it lasts the list and its rows are muted (no change events), and at its end
// the surplus rows go from the end, the selected index is selected again and the list scrolls by
// the first visible row it had.
// Rules: main thread only; one refill of a list at a time.
#include <cstdint>

namespace kv {
class XCustomListBox;
}

class ListRefill {
 public:
  // Mutes the list and its rows and remembers the selection and the first visible row.
  explicit ListRefill(kv::XCustomListBox& list);
  // Keeps the first `count` rows, restores selection and scroll and unmutes.
  void Finish(int32_t count);

 private:
  kv::XCustomListBox& m_list;
  int32_t m_selected;
  int32_t m_firstVisible;
};
