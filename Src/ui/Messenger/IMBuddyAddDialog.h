#pragma once
// IMBuddyAddDialog: asks someone to become a buddy (a blocked profile is unblocked first).
// Rules: main thread only; owns itself (IMBuddyDialog).
#include "ui/Messenger/IMBuddyDialog.h"

namespace kv {
class XLabel;
}  // namespace kv

class IMBuddyAddDialog : public IMBuddyDialog {
 public:
  IMBuddyAddDialog(int32_t profile, const char16_t* nick, bool closeMessenger);
  void onGUICreate() override;

  void OnRequest();

 private:
  kv::XLabel* m_pTxtNick = nullptr;
};
