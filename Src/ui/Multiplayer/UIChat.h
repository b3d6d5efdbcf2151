#pragma once
// UIChat: the chat panel of the multiplayer pages: a message list ("lbMessages", wrapped lines),
// an edit box ("edEdit") sent on Enter or keypad Enter or by "btnSend", and the instant
// messenger's open and close buttons ("btnMaximize", "btnMinimize") with two highlights
// ("sprHighlight", "sprHighlight2") that follow the messenger's indicator. A player line reads
// "[name]", a no-break space, then the text; clicking it starts a reply "name: ". The subclass
// carries the text (SendText) and adds what arrives.
// The list keeps at most SetMaxItems items (default 1,000): remote players' lines would grow it
// without end, so the oldest items go first.
// Lua keys: "color_message", "color_system" (integers; unset, or exactly 0xC0C0C0C0: the skin's
// "listbox_item_text_color").
// Rules: main thread only.
#include <cstdint>

#include "zorez/XWin/XWinLua.h"

class UIAutoWrappedListBox;
class UIFlashSprite;
namespace kv {
class XButton;
class XEdit;
}  // namespace kv

class UIChat : public kv::XWinLua {
 public:
  // Line kinds of AddMessage.
  static constexpr int32_t kPlayerLine = 0;
  static constexpr int32_t kSystemLine = 1;
  static constexpr uint32_t kUnsetColour = 0xC0C0C0C0u;
  static constexpr int32_t kKeyEnter = 0x1C;
  static constexpr int32_t kKeyPadEnter = 0x9C;
  static constexpr size_t kDefaultMaxItems = 1000;
  static constexpr char16_t kSeparator = u'\u00A0';

  UIChat(kv::XWin* parent, const kv::kvString& name);
  ~UIChat() override = default;

  void InitValue(const char* key, const kv::variant& value) override;
  void onGUICreate() override;
  // The send keys while the edit box is active: SendInput's result; any other key: 1.
  int32_t onKeyDown(int32_t key, int32_t modifiers) override;

  // Sends the edit box's text: 1 when it was empty (nothing done), else 0 after SendText, the
  // emptied box and "chat_send".
  int32_t SendInput();
  // Kind 0: "[name]", U+00A0 and the text in the message colour; kind 1: the text in the system
  // colour; any other kind adds nothing.
  void AddMessage(int32_t kind, const kv::kvString& name, const kv::kvString& text);

  void UpdateMessengerButtons();
  void OnIndicatorStatusChanged();
  void OnMessageSelected();

  // The most items the list keeps (at least 1).
  void SetMaxItems(size_t items) { m_maxItems = items > 0 ? items : 1; }
  size_t GetMaxItems() const { return m_maxItems; }

  uint32_t GetMessageColour() const { return m_nMessageColor; }
  uint32_t GetSystemColour() const { return m_nSystemColor; }
  UIAutoWrappedListBox* GetMessageList() const { return m_pMessages; }
  kv::XEdit* GetEdit() const { return m_pEdit; }

 protected:
  // The subclass's transport of one typed text.
  virtual void SendText(const kv::kvString& text) = 0;
  // Both the message list and the edit box are bound.
  bool IsBound() const { return m_pMessages != nullptr && m_pEdit != nullptr; }
  // The payload of the event being dispatched on the panel's queue as a key/value text.
  kv::kvString CurrentPayloadText() const;

 private:
  void OnSendClicked();
  void OnMaximize();
  void OnMinimize();
  void Listen(const kv::kvString& event, void (UIChat::*handler)());
  void DropOldestItems();

  uint32_t m_nMessageColor = kUnsetColour;
  uint32_t m_nSystemColor = kUnsetColour;
  size_t m_maxItems = kDefaultMaxItems;
  UIAutoWrappedListBox* m_pMessages = nullptr;
  kv::XEdit* m_pEdit = nullptr;
  kv::XButton* m_pMinimize = nullptr;
  kv::XButton* m_pMaximize = nullptr;
  UIFlashSprite* m_pHighlight = nullptr;
  UIFlashSprite* m_pHighlight2 = nullptr;
};
