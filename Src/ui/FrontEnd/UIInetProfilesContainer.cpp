/*
 * Shows the saved accounts as list items and keeps the selection on the same account while the
 * list is rebuilt. RefreshProfiles empties the list, makes a new item per stored profile and finds
 * the selection by e-mail and nick, since item pointers do not survive the rebuild and indices may
 * shift. Each item works on its own copy of the profile record. A click on its delete button goes
 * through the login page, which deletes later, outside the item's handler.
 */
#include "ui/FrontEnd/UIInetProfilesContainer.h"

#include "platform/System/LocaleText.h"
#include "ui/FrontEnd/UIInet_LoginPage.h"
#include "ui/Screens/UIHttpSprite.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XLabel.h"

namespace {

using kv::kvString;

template <class T>
T* Control(kv::XWin& parent, const kvString& name) {
  return dynamic_cast<T*>(parent.FindChildByName(name, false));
}

}  // namespace

// --- the list ---

void UIInetProfilesContainer::Clear() {
  // The pointers go first, so the vector never names items that the base class has already
  // removed.
  m_items.clear();
  kv::XCustomListBox::Clear();
}

void UIInetProfilesContainer::Fill() {
  // Appends without clearing: a second call without Clear would list every profile twice.
  for (const InetProfileRecord& profile : ProfileManager::Instance().GetProfiles()) {
    auto* item = new UIInetProfileInfo(this, profile);
    AddItem(item, 0);
    m_items.push_back(item);
  }
}

UIInetProfileInfo* UIInetProfilesContainer::GetProfileItem(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= m_items.size()) return nullptr;
  return m_items[static_cast<size_t>(index)];
}

void UIInetProfilesContainer::RefreshProfiles() {
  const UIInetProfileInfo* selected = GetProfileItem(GetSelected());
  // Taken before Clear, which ends the selected item; the pointer must not be read after that.
  const kvString email = selected != nullptr ? selected->GetProfile().email : kvString();
  const kvString nick = selected != nullptr ? selected->GetProfile().nickname : kvString();
  const bool hadSelection = selected != nullptr;
  Clear();
  Fill();
  // With A, B and C listed and B selected, a surviving B is found again at its new index; if B is
  // gone, choice stays 0 and the first item is selected. An empty list gives -1 and no SetSelected
  // call.
  int32_t choice = m_items.empty() ? -1 : 0;
  for (size_t i = 0; hadSelection && i < m_items.size(); ++i) {
    if (m_items[i]->GetProfile().email == email && m_items[i]->GetProfile().nickname == nick) {
      choice = static_cast<int32_t>(i);
      break;
    }
  }
  if (choice >= 0) SetSelected(choice, true);
}

// --- one item ---

UIInetProfileInfo::UIInetProfileInfo(UIInetProfilesContainer* list, const InetProfileRecord& profile)
    : UICommonScrollItem(list), m_list(list), m_profile(profile) {
  kv::UICreator::Instance().InitUI(this, kvString(kScript));
}

kvString UIInetProfileInfo::LastAccessText(const InetFileTime& time) {
  if (time.IsZero()) return {};
  const platform::LocalTime local = time.ToLocalTime();
  const std::string clock = platform::FormatUserTime(local, true);
  const std::string date = platform::FormatUserDate(local, false);
  // If either half fails to format, the text is empty rather than a lone separator.
  if (clock.empty() || date.empty()) return {};
  return kvString::FromUtf8(clock + " / " + date);
}

void UIInetProfileInfo::onGUICreate() {
  UICommonScrollItem::onGUICreate();
  const char16_t* labels[] = {u"lblTacticalSkill", u"lblNickname", u"lblEmail", u"lblLastAccess"};
  kv::XLabel* found[4] = {};
  // Every control is looked up before the listener is added or a text set, so an item missing one
  // stays unfilled and its delete button does nothing.
  for (size_t i = 0; i < 4; ++i) {
    found[i] = Control<kv::XLabel>(*this, kvString(labels[i]));
    if (found[i] == nullptr) {
      kv::kvLog::Error(u"UIInit: control not found - %s", labels[i]);
      return;
    }
  }
  UIHttpSprite* ranks[3] = {};
  for (int32_t army = 0; army < 3; ++army) {
    const kvString name = kvString::Format(u"sptArmyRank_%d", army);
    ranks[army] = Control<UIHttpSprite>(*this, name);
    if (ranks[army] == nullptr) {
      kv::kvLog::Error(u"UIInit: control not found - %s", name.c_str());
      return;
    }
  }
  auto* remove = Control<kv::XTextButton>(*this, kvString(u"btnDel"));
  if (remove == nullptr) {
    kv::kvLog::Error(u"UIInit: control not found - %s", u"btnDel");
    return;
  }
  if (kv::kvEventManager* events = kv::kvEventManager::Instance())
    events->AddListener(kvString::Format(u"%s.%s", remove->GetEventerName().c_str(), u"OnClick"), GetEventerId(), this,
                        &UIInetProfileInfo::OnDelete, GetEventQueue());
  found[0]->SetText(m_profile.skill);
  found[1]->SetText(m_profile.nickname);
  found[2]->SetText(m_profile.email);
  found[3]->SetText(LastAccessText(m_profile.lastAccess));
  for (int32_t army = 0; army < 3; ++army) {
    if (m_profile.ranks[army].empty()) {
      ranks[army]->SetSprite(kvString(kUnknownRank));
    } else {
      ranks[army]->SetImage(m_profile.ranks[army]);
    }
  }
}

void UIInetProfileInfo::OnDelete() {
  UIInet_LoginPage* page = UIInet_LoginPage::Current();
  if (page == nullptr) return;
  // E-mail and nick identify the account to delete; the other fields are not filled in.
  gs::LoginInfo account;
  account.email = m_profile.email;
  account.nick = m_profile.nickname;
  // The list's refresh destroys this item: the page deletes at its next frame, outside the
  // item's own click.
  page->DeleteProfileLater(account);
}
