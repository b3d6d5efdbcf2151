#pragma once
// UISlotsSwapDialog: the message box of a row exchange (SlotSwapExchange.h), at most one live per
// exchange side (the program has one side, so one dialog; the seating's test stage runs several
// copies in one process) and reachable through GetLive. It shows one of four modes under the caption
// "$MSG_SS_CAPTION": 0 an offer (Yes/No, question), 1 waiting (Cancel only, information),
// 2 refused and 3 cancelled (OK, information); a new mode rebuilds the same box. Its buttons hand
// the result to its client side. CloseSlotsSwapDialog destroys the live one.
// Rules: main thread only. The dialog is a child of its page and goes with it; it never outlives
// its client side (the side's destruction destroys it).
#include <cstdint>

#include "ui/Screens/UIAppMessageBox.h"

class SlotsSwapClient;

class UISlotsSwapDialog : public XAppMessageBox {
 public:
  static constexpr int32_t kModeOffer = 0;
  static constexpr int32_t kModeWaiting = 1;
  static constexpr int32_t kModeRefused = 2;
  static constexpr int32_t kModeCancelled = 3;
  static constexpr int32_t kModeNone = 4;
  static constexpr const char16_t* kCaption = u"$MSG_SS_CAPTION";

  // An empty box of style 0 under the parent, published as the live one, mode 4.
  UISlotsSwapDialog(kv::XWin* parent, SlotsSwapClient* client);
  ~UISlotsSwapDialog() override;

  // The live dialog (the latest made of those alive), null for none.
  static UISlotsSwapDialog* GetLive();
  // The live dialog of that side, null for none.
  static UISlotsSwapDialog* GetLiveOf(const SlotsSwapClient* client);
  // The parent of a new dialog: the game screen's active page, else the root window.
  static kv::XWin* DefaultParent();
  // The message-box style of a mode (0 for none).
  static int32_t StyleOf(int32_t mode);

  // The text, the caption, the mode's style; the box is built again. Waiting hides "btnOk".
  void Show(int32_t mode, const kv::kvString& text);
  // The box's own end, then the client's handling of the mode and button.
  bool EndDialog(int32_t result) override;
  // Forgets the client, then destroys the window.
  bool Destroy() override;

  int32_t GetMode() const { return m_nMode; }
  SlotsSwapClient* GetClient() const { return m_pClient; }

 private:
  int32_t m_nMode = kModeNone;
  SlotsSwapClient* m_pClient;
};

// Destroys the live swap dialogs, if any.
void CloseSlotsSwapDialog();
// Destroys the live dialog of that side, if any.
void CloseSlotsSwapDialog(const SlotsSwapClient* client);
