/*
 * Shows one buddy as a row that stores just the buddy's key and looks the buddy up through the
 * live messenger when needed, so a buddy dropped meanwhile gives null and not a dangling pointer.
 * Derived constructors call Build, and onGUICreate binds the controls and makes the first Update.
 * Colours from the script are filtered in InitValue, while those set by code go straight to the
 * base.
 */
#include "ui/Messenger/IMMessengerListItem.h"

#include "ui/Messenger/IMBuddy.h"
#include "ui/Messenger/IMBuddyRemoveDialog.h"
#include "ui/Messenger/IMControls.h"
#include "ui/Messenger/IMMessenger.h"
#include "ui/Messenger/IMMessengerContactList.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XLabel.h"

IMMessengerListItem::IMMessengerListItem(IMMessengerContactList* list, const IMBuddy* buddy)
    : UICommonScrollItem(list), m_nBuddyKey(buddy != nullptr ? buddy->GetKey() : IMMessenger::kNoBuddy) {}

void IMMessengerListItem::Build(const char16_t* function) {
  // The script path and function are joined by a colon; the friend row's name ends in
  // "UIMessenger.lua:InitFriendItem".
  kv::UICreator::Instance().InitUI(this, kv::kvString::Format(u"%s:%s", kScript, function));
}

void IMMessengerListItem::onGUICreate() {
  UICommonScrollItem::onGUICreate();
  // If either control is missing, the remove click is not connected and the first Update is not
  // made.
  if (!BindIMControl(*this, u"txtNick", m_pTxtNick) || !BindIMControl(*this, u"btnRemovePlayer", m_pBtnRemove)) return;
  BindClick(m_pBtnRemove, &IMMessengerListItem::OnRemoveClicked);
  Update(GetBuddy());
}

void IMMessengerListItem::InitValue(const char* key, const kv::variant& value) {
  // A null key becomes an empty name, since building a string view from a null pointer is
  // undefined.
  const std::string_view name(key != nullptr ? key : "");
  if (name == "text_color_normal" || name == "text_color_over") return;
  if (name == "text_color_selected") {
    // The mask keeps the low 24 bits, so 0xFFFFDCA4 is stored as 0xFFDCA4. The value is kept here
    // and not passed to the base.
    m_nSelectedColor = value.AsInt() & 0xFFFFFF;
    return;
  }
  UICommonScrollItem::InitValue(key, value);
}

// The argument is unused because the name is found through the row's own key; derived rows read
// their details from it.
bool IMMessengerListItem::Update(const IMBuddy* /*buddy*/) {
  if (IMMessenger::GetInstance() == nullptr || m_pTxtNick == nullptr) return false;
  m_pTxtNick->SetText(GetDisplayName());
  return true;
}

void IMMessengerListItem::SetTextColors(int32_t normal, int32_t selected) {
  m_nSelectedColor = selected;
  // The base is named explicitly, as this class's own InitValue would swallow all three values.
  UICommonScrollItem::InitValue("text_color_normal", kv::variant::FromInt(normal));
  UICommonScrollItem::InitValue("text_color_over", kv::variant::FromInt(normal));
  UICommonScrollItem::InitValue("text_color_selected", kv::variant::FromInt(selected));
  ApplyTextColor();
}

kv::kvString IMMessengerListItem::GetDisplayName() const {
  IMMessenger* messenger = IMMessenger::GetInstance();
  const IMBuddy* buddy = GetBuddy();
  if (messenger == nullptr || buddy == nullptr) return kv::kvString(u"-");
  return messenger->GetBuddyDisplayName(buddy);
}

IMBuddy* IMMessengerListItem::GetBuddy() const {
  IMMessenger* messenger = IMMessenger::GetInstance();
  return messenger != nullptr ? messenger->FindBuddy(m_nBuddyKey) : nullptr;
}

int32_t IMMessengerListItem::GetProfileId() const {
  const IMBuddy* buddy = GetBuddy();
  if (buddy == nullptr || buddy->GetContacts().empty()) return 0;
  const IMContactId& id = buddy->GetContacts().front()->GetId();
  // Only a "GS" identity is read as a number: id text "1234" gives 1234, and another kind gives 0,
  // on which the click handlers open no dialog.
  if (id.kind != u"GS") return 0;
  return kv::variant::FromWide(id.id.c_str()).AsInt();
}

kv::kvString IMMessengerListItem::NickText() const {
  return m_pTxtNick != nullptr ? m_pTxtNick->GetText() : kv::kvString();
}

void IMMessengerListItem::BindClick(kv::XButton* button, void (IMMessengerListItem::*handler)()) {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  if (button == nullptr || events == nullptr) return;
  // A button whose eventer name is "X" is listened to as "X.OnClick", under this row's eventer id
  // and queue.
  events->AddListener(kv::kvString::Format(u"%s.%s", button->GetEventerName().c_str(), u"OnClick"), GetEventerId(),
                      this, handler, GetEventQueue());
}

void IMMessengerListItem::OnRemoveClicked() {
  const int32_t profile = GetProfileId();
  // The dialog gets the nick as the label shows it now. That text is a temporary which lasts only
  // until the constructor returns.
  if (profile != 0) new IMBuddyRemoveDialog(profile, NickText().c_str(), true);
}
