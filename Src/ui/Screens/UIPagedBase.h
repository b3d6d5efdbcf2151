#pragma once
// UIPagedBase: a screen with pages: named panels ("<name>Page_back") switched by named buttons
// ("btn<name>Page"), with a cross-fade through the main window. Exactly one page button is
// disabled once pages exist: the one of the page shown.
// Rules: main thread only. The panels and buttons are the screen's descendants, not owned by the
// page list; they are looked up by id, so a window destroyed meanwhile is skipped.
#include <cstdint>
#include <map>

#include "ui/Screens/UICommon.h"

class UIPagedBase : public UICommon {
 public:
  UIPagedBase(kv::XWin* parent, const kv::kvString& name);

  // The screen's pages from a list of names separated by any of " ,;|" (empty pieces skipped):
  // the first one shown, its button disabled, the buttons tagged 1, 2, ... and listened to. True
  // when every panel was found; false at the first missing one, with the pages found kept.
  bool InitPages(const kv::kvString& names);
  // Switches to the page: nothing for an index out of range or the page shown.
  void ShowPage(int32_t index);

  // Called after every page switch.
  virtual void OnPageChanged(int32_t index);

  int32_t GetCurrentPage() const { return m_nCurrentPage; }
  int32_t GetPageCount() const { return static_cast<int32_t>(m_mPages.size()); }

 private:
  struct Page {
    int32_t panelId = -1;
    int32_t buttonId = -1;  // -1: the page has no button
    int32_t index = 0;
  };

  // The listener of the page buttons' clicks: the sender's tag less one is the page.
  void OnPageButton();

  std::map<int32_t, Page> m_mPages;
  int32_t m_nCurrentPage = -1;
};
