#pragma once
// The login page's list of saved Internet accounts.
// UIInetProfilesContainer ("ctrlInetProfiles"): a list box of one UIInetProfileInfo per profile of
// the ProfileManager, in its order (most recent login first); RefreshProfiles rebuilds it and selects the
// item of the account selected before, else the first.
// UIInetProfileInfo: one item, built from "Data/GUI/Outgame/Multiplayer/UIInetLogin.lua:
// InitProfileInfo": the nick ("lblNickname"), e-mail ("lblEmail"), last login ("lblLastAccess",
// the local time and date joined by " / ", empty when never), tactical skill ("lblTacticalSkill"),
// the three army ranks ("sptArmyRank_0..2": the rank's image, else the unknown-rank picture) and
// "btnDel", which deletes the profile through the current login page (no confirmation).
// Rules: main thread. The list owns the item windows; the item vector only points to them.
#include <vector>

#include "ui/FrontEnd/ProfileManager.h"
#include "ui/Screens/UICommonScrollItem.h"
#include "zorez/XWin/XListBox.h"

class UIInetProfileInfo;

class UIInetProfilesContainer : public kv::XCustomListBox {
 public:
  UIInetProfilesContainer(kv::XWin* parent, const kv::kvString& name) : kv::XCustomListBox(parent, name) {}

  // Every item gone, the vector emptied.
  void Clear() override;
  // One item per profile of the store, in its order.
  void Fill();
  // Clear and fill, the former selection (e-mail and nick) selected again, else the first item;
  // with change notification.
  void RefreshProfiles();

  const std::vector<UIInetProfileInfo*>& GetItems() const { return m_items; }
  // The item at the index, null out of the list.
  UIInetProfileInfo* GetProfileItem(int32_t index) const;

 private:
  std::vector<UIInetProfileInfo*> m_items;
};

class UIInetProfileInfo : public UICommonScrollItem {
 public:
  static constexpr const char16_t* kScript = u"Data/GUI/Outgame/Multiplayer/UIInetLogin.lua:InitProfileInfo";
  static constexpr const char16_t* kUnknownRank =
      u"texture: Data/GUI/Outgame/Multiplayer/dds/rank_unknown_71x52.dds, mode:none";

  UIInetProfileInfo(UIInetProfilesContainer* list, const InetProfileRecord& profile);

  void onGUICreate() override;
  void OnDelete();

  const InetProfileRecord& GetProfile() const { return m_profile; }
  // The last login as the item shows it: "<time> / <date>" in the user's locale; empty for 0.
  static kv::kvString LastAccessText(const InetFileTime& time);

 private:
  UIInetProfilesContainer* m_list;
  InetProfileRecord m_profile;
};
