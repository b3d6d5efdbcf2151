#pragma once
// IMMessengerListItem: a row of the messenger's contact lists, bound to one buddy by its key: the
// buddy's display name in "txtNick" and a remove button ("btnRemovePlayer"). Its text colours are
// set by its code (the script's normal and mouse-over colours are ignored; the script's selected
// colour is kept as the colour the send panel paints the target name in). The row buttons open
// the buddy dialogs for the row's profile, when it has one.
// Rules: main thread only; the row reaches its buddy through the messenger's instance pointer and
// yields nothing without a messenger.
#include <cstdint>

#include "ui/Screens/UICommonScrollItem.h"
#include "zorez/Text/kvString.h"

class IMBuddy;
class IMMessengerContactList;

namespace kv {
class XButton;
class XLabel;
}  // namespace kv

class IMMessengerListItem : public UICommonScrollItem {
 public:
  static constexpr const char16_t* kScript = u"Data/GUI/Outgame/Multiplayer/UIMessenger.lua";

  IMMessengerListItem(IMMessengerContactList* list, const IMBuddy* buddy);

  // Finds "txtNick" and "btnRemovePlayer" after the base set-up, then shows the buddy.
  void onGUICreate() override;
  void InitValue(const char* key, const kv::variant& value) override;

  // Refreshes the row from the buddy; false without a messenger or a nick label.
  virtual bool Update(const IMBuddy* buddy);
  // Normal (and mouse-over) and selected colours, 0xRRGGBB, applied at once.
  void SetTextColors(int32_t normal, int32_t selected);
  // The messenger's display name of the row's buddy, "-" when it or the messenger is gone.
  kv::kvString GetDisplayName() const;
  IMBuddy* GetBuddy() const;
  // The profile of a "GS" first contact, else 0.
  int32_t GetProfileId() const;
  uint32_t GetBuddyKey() const { return m_nBuddyKey; }
  int32_t GetSelectedColor() const { return m_nSelectedColor; }
  kv::XButton* GetRemoveButton() const { return m_pBtnRemove; }

 protected:
  // Builds the row from its script function (from the derived constructor).
  void Build(const char16_t* function);
  // The nick label's text, for the dialogs.
  kv::kvString NickText() const;
  void BindClick(kv::XButton* button, void (IMMessengerListItem::*handler)());
  void OnRemoveClicked();

  kv::XLabel* m_pTxtNick = nullptr;
  kv::XButton* m_pBtnRemove = nullptr;

 private:
  uint32_t m_nBuddyKey;
  int32_t m_nSelectedColor = 0xFFFFFF;
};
