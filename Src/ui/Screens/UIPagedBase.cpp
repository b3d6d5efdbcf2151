/*
 * Builds a page table from a list of names and switches between the pages. InitPages must run
 * first: it finds the windows, tags each button with its page number plus one and subscribes
 * OnPageButton, which turns the tag back into an index and calls ShowPage. Only window ids are
 * stored, so each switch looks its windows up again.
 */
#include "ui/Screens/UIPagedBase.h"

#include <string>

#include "ui/Screens/UIAppMain.h"
#include "zorez/Events/kvEventManager.h"

namespace {

kv::XWin* Find(int32_t id) { return id >= 0 ? kv::XWin::FindById(id) : nullptr; }

}  // namespace

UIPagedBase::UIPagedBase(kv::XWin* parent, const kv::kvString& name) : UICommon(parent, name) {}

void UIPagedBase::OnPageChanged(int32_t /*index*/) {}

bool UIPagedBase::InitPages(const kv::kvString& names) {
  m_mPages.clear();
  m_nCurrentPage = -1;
  const std::u16string text(names.c_str());
  size_t position = 0;
  while (position < text.size()) {
    const size_t end = text.find_first_of(u" ,;|", position);
    const std::u16string name = text.substr(position, end == std::u16string::npos ? std::u16string::npos : end - position);
    position = end == std::u16string::npos ? text.size() : end + 1;
    // Separators side by side give empty pieces, which take no index: "Main, Stats" yields pages 0
    // and 1.
    if (name.empty()) continue;
    const kv::kvString pageName(name.c_str());
    kv::XWin* panel = FindChildByName(kv::kvString::Format(u"%sPage_back", pageName.c_str()), false);
    if (panel == nullptr) return false;
    kv::XWin* button = FindChildByName(kv::kvString::Format(u"btn%sPage", pageName.c_str()), false);
    const int32_t index = GetPageCount();
    if (button != nullptr) {
      button->SetTag(index + 1);
      if (kv::kvEventManager* events = kv::kvEventManager::Instance()) {
        const kv::kvString event = kv::kvString::Format(u"%s.%s", button->GetEventerName().c_str(), u"OnClick");
        events->AddListener(event, GetEventerId(), this, &UIPagedBase::OnPageButton, GetEventQueue());
      }
    }
    m_mPages[index] = Page{panel->GetId(), button != nullptr ? button->GetId() : -1, index};
    if (index == 0) {
      m_nCurrentPage = 0;
      panel->ModifyFlags(kVisible, 0);
      if (button != nullptr) button->ModifyFlags(kDisabled, 0);
    }
  }
  return true;
}

void UIPagedBase::OnPageButton() {
  kv::XWin* sender = kv::XWin::GetEventSender(GetEventQueue());
  if (sender == nullptr) return;
  // A sender with tag 0 gives -1 and is rejected by the range check below.
  const int32_t page = sender->GetTag() - 1;
  if (page >= 0 && page < GetPageCount()) ShowPage(page);
}

void UIPagedBase::ShowPage(int32_t index) {
  if (index < 0 || index >= GetPageCount() || index == m_nCurrentPage) return;
  for (const auto& [pageIndex, page] : m_mPages) {
    if (kv::XWin* button = Find(page.buttonId)) {
      button->ModifyFlags(pageIndex == index ? kDisabled : 0u, pageIndex == index ? 0u : kDisabled);
    }
  }
  kv::XWin* from = m_nCurrentPage >= 0 ? Find(m_mPages[m_nCurrentPage].panelId) : nullptr;
  kv::XWin* to = Find(m_mPages[index].panelId);
  if (UIAppMain* main = UIAppMain::Get()) {
    main->FadeBetween(from, to, 1);
  } else {
    if (to != nullptr) to->ModifyFlags(kVisible, 0);
    if (from != nullptr && from != to) from->ModifyFlags(0, kVisible);
  }
  // Updated only after the old panel has been looked up through it, and before OnPageChanged, so
  // an override already reads the new page from GetCurrentPage.
  m_nCurrentPage = index;
  if (to != nullptr && to->GetParent() != nullptr) {
    kv::XWin* parent = to->GetParent();
    // Removing the panel and inserting it again under the same parent changes its place among its
    // siblings.
    parent->RemoveChild(to);
    parent->InsertChild(to, true);
  }
  OnPageChanged(index);
}
