/*
 * Runs the row exchange as a small message protocol. The host keeps one entry per involved row,
 * each pointing at the other. A request leads to an offer for the occupant and a wait notice for
 * the asker; the answer leads to results for both, and an accepted one to the swap. Entries
 * outlive the result until the client acknowledges it, so a row stays busy while its player still
 * has a result to confirm. The client keeps no exchange state of its own beyond the mode of its
 * dialog.
 */
#include "ui/Multiplayer/SlotSwapExchange.h"

#include <string>

#include "app/Localization/Localization.h"
#include "ui/Multiplayer/UISlotsSwapDialog.h"
#include "zorez/Text/NumberText.h"
#include "zorez/Text/Placeholder.h"

namespace {

kv::kvString Decimal(int32_t n) { return kv::kvString::Format(u"%d", n); }

// The offer's text: the localised pattern with its first "%s" replaced by the nick. The pattern
// comes from the language files, so it is never handed to the formatter: other conversions in it
// stay as they are.
kv::kvString OfferText(const char16_t* nick) {
  return kv::FillFirstPlaceholder(app::Localize(kv::kvString(u"MSG_SS_OFFER")), kv::kvString(nick));
}

}  // namespace

// ---- Host ----

SlotsSwapHost::~SlotsSwapHost() { m_Pending.clear(); }

bool SlotsSwapHost::isSwapping(int32_t row) const { return m_Pending.contains(row); }

bool SlotsSwapHost::sendResult(int32_t row, int32_t code) {
  // Only rows in the table can be told anything, so callers must add an entry before sending and
  // must not erase it first.
  if (!m_Pending.contains(row)) return false;
  const char16_t* player = getRowPlayer(row);
  if (player == nullptr || *player == 0) return false;
  return sendCommand(player, kv::kvString(kResult), Decimal(code));
}

bool SlotsSwapHost::requestSwap(int32_t askingRow, int32_t offeredRow) {
  // If row 2 asks for row 5 while 5 is busy, row 2 gets an entry just so that the refusal can be
  // sent. An asker that is already busy keeps its existing entry.
  if (isSwapping(askingRow) || isSwapping(offeredRow)) {
    // The asker stays in the table until it acknowledges the refusal.
    if (!isSwapping(askingRow)) m_Pending[askingRow] = SwapEntry{true, offeredRow};
    sendResult(askingRow, kRefused);
    return false;
  }
  const char16_t* offered = getRowPlayer(offeredRow);
  if (offered == nullptr || *offered == 0) return false;
  m_Pending[offeredRow] = SwapEntry{false, askingRow};
  // The parameter is the asking row, from which the receiving client looks up the nick to show. If
  // the offer cannot be handed over, the entry just made is taken back and the asker gets none.
  if (!sendCommand(offered, kv::kvString(kOffer), Decimal(askingRow))) {
    m_Pending.erase(offeredRow);
    return false;
  }
  // For row 2 asking for row 5 the table now holds 5 -> {false, 2} and 2 -> {true, 5}. This entry
  // has to exist before the wait notice, which is otherwise dropped.
  m_Pending[askingRow] = SwapEntry{true, offeredRow};
  return sendResult(askingRow, kWait);
}

void SlotsSwapHost::cancelRow(int32_t row) {
  auto it = m_Pending.find(row);
  if (it == m_Pending.end()) return;
  // The partner is copied out because erasing invalidates the iterator. The partner's own entry
  // stays until its client acknowledges the cancellation.
  const int32_t partner = it->second.m_nPartner;
  m_Pending.erase(it);
  sendResult(partner, kCancelled);
}

bool SlotsSwapHost::handleCommand(const kv::kvString& sender, const kv::kvString& command, const kv::kvString& params) {
  const bool answer = command == kAnswer, cancel = command == kCancel, finish = command == kFinish;
  if (!answer && !cancel && !finish) return false;
  // Only the sender's own row is acted on; a sender without a row is ignored.
  const int32_t row = getPlayerRow(sender);
  if (row < 0) return true;
  if (answer) {
    int32_t n = -1;
    // Unreadable text becomes -1, which onAnswer ignores, so the offer stays open.
    if (!kv::TryParseLeadingInt32(params, n)) n = -1;
    onAnswer(row, n);
  } else if (cancel) {
    onCancel(row);
  } else {
    onFinish(row);
  }
  return true;
}

void SlotsSwapHost::onAnswer(int32_t row, int32_t answer) {
  auto it = m_Pending.find(row);
  // Only the offered row may answer; the asker cannot accept its own request.
  if (it == m_Pending.end() || it->second.m_bRequester || (answer != 0 && answer != 1)) return;
  const int32_t partner = it->second.m_nPartner;
  if (!isSwapping(partner)) {
    sendResult(row, kCancelled);
    return;
  }
  sendResult(row, kDone);
  // Answer codes match result codes: 0 reaches the asker as kDone, 1 as kRefused. The answering
  // row gets kDone either way, as its part is over.
  sendResult(partner, answer);
  // Results are addressed by row, so they go out before the players change places. Both entries
  // remain, and each player's acknowledgement then erases the row that player holds by that time.
  if (answer == 0) swapRows(row, partner);
}

void SlotsSwapHost::onCancel(int32_t row) {
  auto it = m_Pending.find(row);
  if (it == m_Pending.end()) return;
  const int32_t partner = it->second.m_nPartner;
  sendResult(partner, kCancelled);
  m_Pending.erase(row);
}

// Erasing an absent row does nothing, so a repeated acknowledgement is harmless.
void SlotsSwapHost::onFinish(int32_t row) { m_Pending.erase(row); }

// ---- Client ----

SlotsSwapClient::~SlotsSwapClient() {
  // The dialog was built with a pointer to this object, so it must not outlive it.
  CloseSlotsSwapDialog(this);
}

bool SlotsSwapClient::handleCommand(const kv::kvString& sender, const kv::kvString& command, const kv::kvString& params) {
  const bool offer = command == kOffer, result = command == kResult;
  if (!offer && !result) return false;
  // An offer or result from anyone but the host is swallowed: true stops it from being taken for
  // an unknown command.
  if (!isStageHost(sender)) return true;
  int32_t n = -1;
  if (!kv::TryParseLeadingInt32(params, n)) n = -1;
  if (offer) {
    onOffer(n);
  } else {
    onResult(n);
  }
  return true;
}

void SlotsSwapClient::answer(int32_t n) { sendCommand(nullptr, kv::kvString(kAnswer), Decimal(n)); }
void SlotsSwapClient::finish() { sendCommand(nullptr, kv::kvString(kFinish), kv::kvString()); }
void SlotsSwapClient::cancel() { sendCommand(nullptr, kv::kvString(kCancel), kv::kvString()); }

UISlotsSwapDialog* SlotsSwapClient::showDialog(int32_t mode, const kv::kvString& text) {
  // One dialog per client serves all modes, so a later message replaces the text of an earlier one
  // instead of opening a second box.
  UISlotsSwapDialog* live = UISlotsSwapDialog::GetLiveOf(this);
  if (live == nullptr) {
    live = new UISlotsSwapDialog(UISlotsSwapDialog::DefaultParent(), this);
    live->PopUp();
  }
  live->Show(mode, text);
  return live;
}

void SlotsSwapClient::onOffer(int32_t askingRow) {
  const char16_t* nick = getRowNick(askingRow);
  kv::kvString text;
  if (nick != nullptr) text = OfferText(nick);
  showDialog(UISlotsSwapDialog::kModeOffer, text);
}

void SlotsSwapClient::onResult(int32_t code) {
  switch (code) {
    case kDone:
      // A finished exchange needs no confirmation from the player, so the acknowledgement goes out
      // at once and frees the row on the host.
      finish();
      CloseSlotsSwapDialog(this);
      break;
    case kRefused: {
      // While this copy's own offer is open, the refusal of its own request is not shown.
      UISlotsSwapDialog* live = UISlotsSwapDialog::GetLiveOf(this);
      if (live == nullptr || live->GetMode() != UISlotsSwapDialog::kModeOffer)
        showDialog(UISlotsSwapDialog::kModeRefused, kv::kvString(u"$MSG_SS_RESULT_REJECT"));
      break;
    }
    case kCancelled: showDialog(UISlotsSwapDialog::kModeCancelled, kv::kvString(u"$MSG_SS_RESULT_CANCEL")); break;
    case kWait: showDialog(UISlotsSwapDialog::kModeWaiting, kv::kvString(u"$MSG_SS_RESULT_WAIT")); break;
    default: break;
  }
}

void SlotsSwapClient::onDialogResult(int32_t mode, int32_t button) {
  switch (mode) {
    case UISlotsSwapDialog::kModeOffer:
      if (button == UISlotsSwapDialog::kResultYes) answer(0);
      if (button == UISlotsSwapDialog::kResultNo) answer(1);
      // The box stays up after an answer until the host's kDone closes it or another result
      // replaces the text.
      showDialog(UISlotsSwapDialog::kModeWaiting, kv::kvString(u"$MSG_SS_RESULT_WAIT"));
      break;
    case UISlotsSwapDialog::kModeWaiting:
      if (button == UISlotsSwapDialog::kResultCancel) {
        // No acknowledgement follows a withdrawal, because the host erases this row's entry on
        // receiving it.
        cancel();
        CloseSlotsSwapDialog(this);
      }
      break;
    case UISlotsSwapDialog::kModeRefused:
    case UISlotsSwapDialog::kModeCancelled:
      if (button == UISlotsSwapDialog::kResultOk) finish();
      CloseSlotsSwapDialog(this);
      break;
    default: break;
  }
}
