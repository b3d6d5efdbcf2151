#pragma once
// IMBuddyRemoveDialog: removes a buddy (deleted, its authorisation revoked) and, with "chkIgnore",
// blocks the profile.
// Rules: main thread only; owns itself (IMBuddyDialog).
#include "ui/Messenger/IMBuddyDialog.h"

namespace kv {
class XCheckBox;
class XLabel;
}  // namespace kv

class IMBuddyRemoveDialog : public IMBuddyDialog {
 public:
  IMBuddyRemoveDialog(int32_t profile, const char16_t* nick, bool closeMessenger);
  void onGUICreate() override;

  void OnYes();

 private:
  kv::XLabel* m_pTxtQuestion = nullptr;
  kv::XCheckBox* m_pChkIgnore = nullptr;
};
