/*
 * Takes a typed line and hands it to the messenger. SetTarget and ClearTarget keep the target key,
 * the name label and the send button's disabled flag in step. A click on the button and Enter in
 * the edit box both end in Send, which reads that flag as its test for a target. The mode set by
 * SetInline decides whether the text goes to a buddy or to the game chat, and whether the window
 * closes afterwards.
 */
#include "ui/Messenger/IMSendPanel.h"

#include <string_view>

#include "app/Localization/Localization.h"
#include "ui/Messenger/IMControls.h"
#include "ui/Messenger/IMMessenger.h"
#include "ui/Messenger/IMMessengerListItem.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XEdit.h"
#include "zorez/XWin/XLabel.h"
#include "zorez/XWin/XSprite.h"
#include "zorez/XWin/XWinMain.h"
#include "zorez/Text/Placeholder.h"

IMSendPanel::IMSendPanel(kv::XWin* parent, const kv::kvString& name)
    : kv::XWinLua(parent, name), m_nTargetKey(IMMessenger::kNoBuddy) {}

void IMSendPanel::onGUICreate() {
  kv::XWinLua::onGUICreate();
  // The first control that fails to bind ends the chain: the pointers after it stay null and no
  // click listener is added.
  if (!BindIMControl(*this, u"sprBack", m_pSprBack) || !BindIMControl(*this, u"txtToName", m_pTxtToName) ||
      !BindIMControl(*this, u"edEdit", m_pEdit) || !BindIMControl(*this, u"btnSend", m_pBtnSend) ||
      !BindIMControl(*this, u"dragSend", m_pDragSend) || !BindIMControl(*this, u"btnCloseMini", m_pBtnCloseMini)) {
    return;
  }
  // Applies the stored mode once the controls are bound, since a SetInline call made earlier had
  // none to change.
  SetInline(m_bInline);
  // No target yet: nothing to send to.
  SetIMWindowFlag(m_pBtnSend, kv::XWin::kDisabled, m_nTargetKey == IMMessenger::kNoBuddy);
  if (kv::kvEventManager* events = kv::kvEventManager::Instance()) {
    events->AddListener(kv::kvString::Format(u"%s.%s", m_pBtnSend->GetEventerName().c_str(), u"OnClick"), GetEventerId(),
                        this, &IMSendPanel::OnSendClicked, GetEventQueue());
    events->AddListener(kv::kvString::Format(u"%s.%s", m_pBtnCloseMini->GetEventerName().c_str(), u"OnClick"),
                        GetEventerId(), this, &IMSendPanel::OnCloseClicked, GetEventQueue());
  }
}

void IMSendPanel::InitValue(const char* key, const kv::variant& value) {
  if (key != nullptr && std::string_view(key) == "show_back") {
    SetIMWindowFlag(m_pSprBack, kv::XWin::kVisible, false);
    return;
  }
  kv::XWinLua::InitValue(key, value);
}

void IMSendPanel::SetInline(bool isInline) {
  m_bInline = isInline;
  SetIMWindowFlag(m_pDragSend, kv::XWin::kDisabled, isInline);
  SetIMWindowFlag(m_pBtnCloseMini, kv::XWin::kVisible, !isInline);
}

void IMSendPanel::Activate(bool activate) {
  if (!activate || m_pEdit == nullptr) return;
  m_pEdit->SetFocus();
  m_pEdit->SetText(kv::kvString(), false);
}

void IMSendPanel::Focus() {
  if (m_pEdit != nullptr) m_pEdit->SetFocus();
}

bool IMSendPanel::IsEditing() const {
  kv::XWinMain* root = kv::XWinMain::GetRoot();
  return m_pEdit != nullptr && root != nullptr && root->GetFocusWindow() == m_pEdit;
}

void IMSendPanel::SetTarget(const IMMessengerListItem* row, bool all) {
  // Stored before the row is examined, so the choice changes even when a null row then clears the
  // target.
  m_bAll = all;
  SetTarget(row);
}

void IMSendPanel::SetTarget(const IMMessengerListItem* row) {
  // A row that stands for no buddy is treated like no row, which leaves the send button disabled.
  if (row == nullptr || row->GetBuddyKey() == IMMessenger::kNoBuddy) {
    ClearTarget();
    return;
  }
  m_nTargetKey = row->GetBuddyKey();
  if (m_pTxtToName != nullptr) {
    // The mask drops the top byte of the row's colour: 0xFF336699 becomes 0x336699.
    m_pTxtToName->SetColorRGB(static_cast<uint32_t>(row->GetSelectedColor()) & 0xFFFFFFu);
    // The localised text is a file's: its "%s" is filled in by hand, never used as a format.
    m_pTxtToName->SetText(kv::FillFirstPlaceholder(app::Localize(u"MESSENGER_TO_FIELD"), row->GetDisplayName()));
  }
  SetIMWindowFlag(m_pBtnSend, kv::XWin::kDisabled, false);
}

void IMSendPanel::ClearTarget() {
  m_nTargetKey = IMMessenger::kNoBuddy;
  if (m_pTxtToName != nullptr) m_pTxtToName->SetText(kv::kvString());
  SetIMWindowFlag(m_pBtnSend, kv::XWin::kDisabled, true);
}

// Does nothing and returns 1 when the messenger, the button or the edit box is missing, or the
// button is disabled. An empty text skips the sending but not the closing of the standalone panel.
int32_t IMSendPanel::Send() {
  IMMessenger* messenger = IMMessenger::GetInstance();
  if (messenger == nullptr || m_pBtnSend == nullptr || m_pEdit == nullptr || m_pBtnSend->HasFlag(kv::XWin::kDisabled)) {
    return 1;
  }
  const kv::kvString text = m_pEdit->GetText();
  if (!text.empty()) {
    if (m_bInline) {
      messenger->SendMessage(m_nTargetKey, text);
    } else {
      messenger->SendGameChat(m_bAll, text);
    }
    // The box is emptied whatever became of the message, as the messenger's answer is not
    // consulted.
    m_pEdit->SetText(kv::kvString(), false);
  }
  if (m_bInline) return 1;
  messenger->ShowStandaloneSend(false, true);
  return 0;
}

int32_t IMSendPanel::onKeyDown(int32_t key, int32_t /*modifiers*/) {
  // Enter counts only while this panel's own edit box has the focus; other keys give 1, the value
  // Send returns when it closed nothing.
  if (IMMessenger::GetInstance() != nullptr && (key == kKeyEnter || key == kKeyPadEnter) && IsEditing()) return Send();
  return 1;
}

void IMSendPanel::OnCloseClicked() {
  if (m_bInline) return;
  if (IMMessenger* messenger = IMMessenger::GetInstance()) messenger->ShowStandaloneSend(false, true);
}
