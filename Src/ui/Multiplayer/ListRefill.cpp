/*
 * The constructor mutes the list and only Finish unmutes it, so a refill left without Finish keeps
 * the list silent.
 */
#include "ui/Multiplayer/ListRefill.h"

#include "zorez/XWin/XListBox.h"

ListRefill::ListRefill(kv::XCustomListBox& list)
    : m_list(list), m_selected(list.GetSelected()), m_firstVisible(list.FirstVisibleIndex()) {
  m_list.ModifyFlagsRecursive(kv::XWin::kMuted, 0);
}

// For a negative count the loop's second test stops at an empty list.
void ListRefill::Finish(int32_t count) {
  while (m_list.GetCount() > count && m_list.GetCount() > 0) m_list.RemoveItem(m_list.GetCount() - 1);
  // Still muted: the selection comes back without telling anyone it changed.
  m_list.SetSelected(m_selected, true);
  if (m_firstVisible > 0 && m_list.GetVerticalBar() != nullptr) m_list.ScrollBy(m_firstVisible);
  m_list.ModifyFlagsRecursive(0, kv::XWin::kMuted);
}
