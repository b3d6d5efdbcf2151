#pragma once
// The exchange of two occupied rows of a stage. A player who asks for a row another player holds
// does not take it: the host offers the occupant the exchange, the occupant answers in a message
// box, and both are told the result.
// - SlotSwapInterface: what both sides need of the rows (a row's player and nick, a player's row)
//   and the transport of one command to one participant (a null target: the host).
// - SlotsSwapHost: the host's side, with the table of pending rows; it sends offers ("SW_OF") and
//   results ("SW_RES": 0 done, 1 refused, 2 cancelled, 3 wait) and takes the answers ("SW_ANS"
//   0 accept, 1 refuse), withdrawals ("SW_CAN") and acknowledgements ("SW_FIN").
// - SlotsSwapClient: every copy's side (the host's too), which shows offers and results in the
//   live UISlotsSwapDialog and sends the answers.
// Commands are known only by the sender the network vouches for: the host side acts on the
// sender's own row, the client side takes "SW_OF" and "SW_RES" only from the stage's host.
// There are no time-outs: an exchange stays until answered, withdrawn, acknowledged or until one
// of its rows loses its player.
// Rules: main thread only.
#include <cstdint>
#include <map>

#include "zorez/Text/kvString.h"

class UISlotsSwapDialog;

class SlotSwapInterface {
 public:
  static constexpr const char16_t* kOffer = u"SW_OF";
  static constexpr const char16_t* kAnswer = u"SW_ANS";
  static constexpr const char16_t* kResult = u"SW_RES";
  static constexpr const char16_t* kCancel = u"SW_CAN";
  static constexpr const char16_t* kFinish = u"SW_FIN";
  // Result codes of "SW_RES".
  static constexpr int32_t kDone = 0;
  static constexpr int32_t kRefused = 1;
  static constexpr int32_t kCancelled = 2;
  static constexpr int32_t kWait = 3;

  // The uid of the row's player; null for a row out of range.
  virtual const char16_t* getRowPlayer(int32_t row) = 0;
  // The nick shown in the row; null out of range.
  virtual const char16_t* getRowNick(int32_t row) = 0;
  // The row of the player with that uid, -1 when none.
  virtual int32_t getPlayerRow(const kv::kvString& uid) = 0;
  // Hands one command to the transport (target null: the host); true when handed over.
  virtual bool sendCommand(const char16_t* target, const kv::kvString& command, const kv::kvString& params) = 0;

 protected:
  ~SlotSwapInterface() = default;
};

struct SwapEntry {
  bool m_bRequester = false;  // the asking row (else the offered one)
  int32_t m_nPartner = -1;    // the other row of the exchange
};

class SlotsSwapHost : public virtual SlotSwapInterface {
 public:
  virtual ~SlotsSwapHost();
  // Exchanges the players of two rows (the container's).
  virtual bool swapRows(int32_t rowA, int32_t rowB) = 0;

  // Offers the occupant of the offered row an exchange with the asking row; false when refused
  // (busy rows: the asker is told 1) or not possible.
  bool requestSwap(int32_t askingRow, int32_t offeredRow);
  bool isSwapping(int32_t row) const;
  // The row lost its player: its partner is told 2 and its entry goes.
  void cancelRow(int32_t row);
  // True for "SW_ANS", "SW_CAN" and "SW_FIN" (even when nothing could be done).
  bool handleCommand(const kv::kvString& sender, const kv::kvString& command, const kv::kvString& params);
  // "SW_RES" with the code to the row's player; false for a row not pending or without player.
  bool sendResult(int32_t row, int32_t code);

  const std::map<int32_t, SwapEntry>& GetPending() const { return m_Pending; }

 protected:
  void onAnswer(int32_t row, int32_t answer);
  void onCancel(int32_t row);
  void onFinish(int32_t row);

  std::map<int32_t, SwapEntry> m_Pending;
};

class SlotsSwapClient : public virtual SlotSwapInterface {
 public:
  // Destroys the live swap dialog if there is one.
  virtual ~SlotsSwapClient();

  // Acts on "SW_OF" and "SW_RES" when isStageHost names the sender; true for both, false for
  // any other command.
  bool handleCommand(const kv::kvString& sender, const kv::kvString& command, const kv::kvString& params);
  void answer(int32_t n);
  void finish();
  void cancel();
  // The live dialog (made and popped up when there is none) switched to the mode and text.
  UISlotsSwapDialog* showDialog(int32_t mode, const kv::kvString& text);
  // A button ended the dialog in that mode.
  void onDialogResult(int32_t mode, int32_t button);

  // Whether the uid is the stage's host (the network's own record of the stage tells).
  virtual bool isStageHost(const kv::kvString& uid) = 0;

 protected:
  void onOffer(int32_t askingRow);
  void onResult(int32_t code);
};
