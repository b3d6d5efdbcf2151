#pragma once
// IMBuddyDecisionDialog: the answer to a buddy request: allow (and, with "chkAddFriend", which
// starts checked, ask back) or ignore (and, with "chkIgnore", block the profile).
// Rules: main thread only; owns itself (IMBuddyDialog).
#include "ui/Messenger/IMBuddyDialog.h"

namespace kv {
class XCheckBox;
class XLabel;
}  // namespace kv

class IMBuddyDecisionDialog : public IMBuddyDialog {
 public:
  IMBuddyDecisionDialog(int32_t profile, const char16_t* nick, bool closeMessenger);
  void onGUICreate() override;

  void OnAllow();
  void OnIgnore();

 private:
  kv::XLabel* m_pTxtNick = nullptr;
  kv::XCheckBox* m_pChkAddFriend = nullptr;
  kv::XCheckBox* m_pChkIgnore = nullptr;
};
