#pragma once
// IMSendPanel: the messenger's text entry: the target's name ("txtToName", in the target row's
// selected colour), the edit box "edEdit" and "btnSend" (enabled only with a target). The inline
// panel inside the body sends to the selected row's buddy and stays open; the standalone panel
// (the quick game chat) sends to the all-players or own-team entry and closes its window after
// every send, also an empty one. Enter in the edit box sends. The panel keeps only the target's
// buddy key: a row gone meanwhile leaves a key the messenger no longer knows (nothing is sent).
// Rules: main thread only; reaches the messenger through its instance pointer.
#include <cstdint>

#include "zorez/XWin/XWinLua.h"

class IMMessengerListItem;

namespace kv {
class XButton;
class XCaption;
class XEdit;
class XLabel;
class XPanel;
}  // namespace kv

class IMSendPanel : public kv::XWinLua {
 public:
  static constexpr const char16_t* kScript = u"Data/GUI/Outgame/Multiplayer/UIMessenger.lua:InitMessengerSendPanel";
  static constexpr int32_t kKeyEnter = 28;
  static constexpr int32_t kKeyPadEnter = 156;

  IMSendPanel(kv::XWin* parent, const kv::kvString& name);

  void onGUICreate() override;
  int32_t onKeyDown(int32_t key, int32_t modifiers) override;
  void InitValue(const char* key, const kv::variant& value) override;

  // Inline: no dragging caption, no close button of its own.
  void SetInline(bool isInline);
  // With true, the edit box takes the focus, emptied.
  void Activate(bool activate);
  // The edit box takes the focus and keeps its text (a new target for the line being typed).
  void Focus();
  // The edit box holds the keyboard focus.
  bool IsEditing() const;
  void SetTarget(const IMMessengerListItem* row);
  void SetTarget(const IMMessengerListItem* row, bool all);
  void ClearTarget();
  // Sends the typed text; 0 when the standalone panel closed its window, else 1.
  int32_t Send();

  uint32_t GetTargetKey() const { return m_nTargetKey; }
  kv::XEdit* GetEdit() const { return m_pEdit; }
  kv::XLabel* GetTargetLabel() const { return m_pTxtToName; }
  kv::XButton* GetSendButton() const { return m_pBtnSend; }

 private:
  void OnSendClicked() { Send(); }
  void OnCloseClicked();

  uint32_t m_nTargetKey;
  bool m_bInline = false;
  bool m_bAll = false;
  kv::XPanel* m_pSprBack = nullptr;
  kv::XLabel* m_pTxtToName = nullptr;
  kv::XEdit* m_pEdit = nullptr;
  kv::XButton* m_pBtnSend = nullptr;
  kv::XCaption* m_pDragSend = nullptr;
  kv::XButton* m_pBtnCloseMini = nullptr;
};
