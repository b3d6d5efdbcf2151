/*
 * Runs the message box of a row exchange and keeps a list of the live boxes, so that each client
 * side has one at most. The constructor enters a box in the list, Show switches its mode,
 * EndDialog reports the button to the client, and Destroy or the destructor takes it off the list.
 */
#include "ui/Multiplayer/UISlotsSwapDialog.h"

#include <vector>

#include "ui/Multiplayer/SlotSwapExchange.h"
#include "ui/Multiplayer/UIMultiplayerGame.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/XWinMain.h"

namespace {

std::vector<UISlotsSwapDialog*>& Live() {
  static std::vector<UISlotsSwapDialog*> live;
  return live;
}

void Forget(UISlotsSwapDialog* dialog) { std::erase(Live(), dialog); }

}  // namespace

UISlotsSwapDialog::UISlotsSwapDialog(kv::XWin* parent, SlotsSwapClient* client)
    : XAppMessageBox(parent, kv::kvString(), kv::kvString(), 0), m_pClient(client) {
  // One per side: a side's older dialog makes way.
  if (UISlotsSwapDialog* old = GetLiveOf(client)) old->Destroy();
  Live().push_back(this);
}

// Covers a box deleted without Destroy; forgetting it twice does no harm.
UISlotsSwapDialog::~UISlotsSwapDialog() { Forget(this); }

UISlotsSwapDialog* UISlotsSwapDialog::GetLive() { return Live().empty() ? nullptr : Live().back(); }

UISlotsSwapDialog* UISlotsSwapDialog::GetLiveOf(const SlotsSwapClient* client) {
  for (UISlotsSwapDialog* dialog : Live())
    if (dialog->m_pClient == client) return dialog;
  return nullptr;
}

kv::XWin* UISlotsSwapDialog::DefaultParent() {
  if (UIMultiplayerGame* screen = UIMultiplayerGame::GetInstance())
    if (kv::XWin* page = screen->GetActivePage()) return page;
  return kv::XWinMain::GetRoot();
}

int32_t UISlotsSwapDialog::StyleOf(int32_t mode) {
  switch (mode) {
    case kModeOffer: return kYesNo | kIconQuestion;
    case kModeWaiting: return kOkCancel | kIconInformation;
    case kModeRefused:
    case kModeCancelled: return kIconInformation;
    default: return 0;
  }
}

void UISlotsSwapDialog::Show(int32_t mode, const kv::kvString& text) {
  SetContent(text, kv::kvString(kCaption), StyleOf(mode));
  m_nMode = mode;
  // The rebuild has to come before the button search, since hiding a button of the earlier build
  // would have no effect on the new one.
  Rebuild();
  if (mode != kModeWaiting) return;
  // Waiting can only be withdrawn.
  if (kv::XWin* ok = FindChildByName(kv::kvString(u"btnOk"), false)) {
    ok->ModifyFlags(0, kVisible);
    CentreButtons();
  } else {
    kv::kvLog::Error(u"UIInit: control not found - %s", u"btnOk");
  }
}

bool UISlotsSwapDialog::EndDialog(int32_t result) {
  const bool closed = XAppMessageBox::EndDialog(result);
  // The client may destroy the dialog: nothing of it is touched afterwards.
  if (m_pClient != nullptr) m_pClient->onDialogResult(m_nMode, result);
  return closed;
}

bool UISlotsSwapDialog::Destroy() {
  // Cleared first, so that an EndDialog during the destruction no longer reports to the client.
  // Leaving the list before the base call also lets the loop in CloseSlotsSwapDialog come to an
  // end.
  m_pClient = nullptr;
  Forget(this);
  return XAppMessageBox::Destroy();
}

void CloseSlotsSwapDialog() {
  while (UISlotsSwapDialog* live = UISlotsSwapDialog::GetLive()) live->Destroy();
}

void CloseSlotsSwapDialog(const SlotsSwapClient* client) {
  if (UISlotsSwapDialog* live = UISlotsSwapDialog::GetLiveOf(client)) live->Destroy();
}
