/*
 * Runs a chat panel whose transport is left to the subclass. Typed text goes from the edit box
 * through SendInput to SendText, while lines to display come in through AddMessage, which also
 * trims the list. onGUICreate finds the controls and subscribes the handlers; handlers can run
 * with controls missing, so they test their pointers or use SetShown, which accepts null.
 * Messenger events only update the buttons and highlights.
 */
#include "ui/Multiplayer/UIChat.h"

#include <algorithm>
#include <climits>
#include <string_view>

#include "app/Hooks/AppHooks.h"
#include "ui/Messenger/IMMessenger.h"
#include "ui/Screens/UIAutoWrappedListBox.h"
#include "ui/Screens/UIFlashSprite.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/kvDataStorage.h"
#include "zorez/XWin/XButton.h"
#include "zorez/XWin/XEdit.h"
#include "zorez/XWin/XSkinManager.h"

namespace {

constexpr const char* kSkinColour = "listbox_item_text_color";
// Holds the square brackets and the no-break space that AddMessage puts around a name, besides
// ordinary blanks.
constexpr const char16_t* kNameTrim = u" \t\n\r[]\u00A0";

// The named direct child as the type, logged as a required control when missing or of another type.
template <class T>
T* FindRequired(kv::XWin& panel, const char16_t* name) {
  T* control = dynamic_cast<T*>(panel.FindChildByName(kv::kvString(name), true));
  if (control == nullptr) kv::kvLog::Error(u"UIInit: control not found - %s", name);
  return control;
}

void SetShown(kv::XWin* window, bool shown) {
  const uint32_t visible = kv::XWin::kVisible;
  if (window != nullptr) window->ModifyFlags(shown ? visible : 0u, shown ? 0u : visible);
}

}  // namespace

UIChat::UIChat(kv::XWin* parent, const kv::kvString& name) : kv::XWinLua(parent, name) {}

void UIChat::InitValue(const char* key, const kv::variant& value) {
  // A null key becomes an empty name, which matches no colour and goes on to the base class.
  const std::string_view name(key != nullptr ? key : "");
  if (name == "color_message") {
    m_nMessageColor = ColourFromValue(value);
  } else if (name == "color_system") {
    m_nSystemColor = ColourFromValue(value);
  } else {
    kv::XWinLua::InitValue(key, value);
  }
}

// Handlers are registered on the panel's own event queue, the one CurrentPayloadText reads from;
// without an event manager nothing is registered.
void UIChat::Listen(const kv::kvString& event, void (UIChat::*handler)()) {
  if (kv::kvEventManager* events = kv::kvEventManager::Instance())
    events->AddListener(event, GetEventerId(), this, handler, GetEventQueue());
}

void UIChat::onGUICreate() {
  // Only a colour that is still unset comes from the skin, so one given earlier through InitValue
  // stays.
  if (m_nMessageColor == kUnsetColour)
    m_nMessageColor = ColourFromValue(kv::XSkinManager::Lookup(kSkinColour));
  if (m_nSystemColor == kUnsetColour)
    m_nSystemColor = ColourFromValue(kv::XSkinManager::Lookup(kSkinColour));

  // A missing send button is logged but does not stop the setup, as the Enter keys send too.
  if (auto* send = dynamic_cast<kv::XButton*>(FindChildByName(kv::kvString(u"btnSend"), true))) {
    Listen(kv::kvString::Format(u"%s.%s", send->GetEventerName().c_str(), u"OnClick"), &UIChat::OnSendClicked);
  } else {
    kv::kvLog::Error(u"UI control not found - %s", u"btnSend");
  }

  // From here on the first missing control ends the setup: later pointers stay null and none of
  // the listeners below is added. The list and the edit box come first because IsBound depends on
  // just these two.
  m_pMessages = FindRequired<UIAutoWrappedListBox>(*this, u"lbMessages");
  if (m_pMessages == nullptr) return;
  m_pEdit = FindRequired<kv::XEdit>(*this, u"edEdit");
  if (m_pEdit == nullptr) return;
  m_pMinimize = FindRequired<kv::XButton>(*this, u"btnMinimize");
  if (m_pMinimize == nullptr) return;
  m_pMaximize = FindRequired<kv::XButton>(*this, u"btnMaximize");
  if (m_pMaximize == nullptr) return;
  m_pHighlight = FindRequired<UIFlashSprite>(*this, u"sprHighlight");
  if (m_pHighlight == nullptr) return;
  m_pHighlight2 = FindRequired<UIFlashSprite>(*this, u"sprHighlight2");
  if (m_pHighlight2 == nullptr) return;

  const auto onClick = [](kv::XWin* control) { return kv::kvString::Format(u"%s.%s", control->GetEventerName().c_str(), u"OnClick"); };
  Listen(onClick(m_pMaximize), &UIChat::OnMaximize);
  Listen(onClick(m_pMinimize), &UIChat::OnMinimize);
  Listen(kv::kvString::Format(u"%s.%s", m_pMessages->GetEventerName().c_str(), u"OnChange"), &UIChat::OnMessageSelected);
  // Sets the buttons at once, since the messenger may already be open and no event would announce
  // it.
  UpdateMessengerButtons();
  // Only a messenger that exists now is followed: its events under its eventer name.
  const kv::kvString body = IMMessenger::EventName(IMMessenger::kEventBodyStatusChanged);
  if (!body.empty()) {
    Listen(body, &UIChat::UpdateMessengerButtons);
    Listen(IMMessenger::EventName(IMMessenger::kEventIndicatorStatusChanged), &UIChat::OnIndicatorStatusChanged);
  }
  kv::XWinLua::onGUICreate();
}

int32_t UIChat::onKeyDown(int32_t key, int32_t /*modifiers*/) {
  if ((key == kKeyEnter || key == kKeyPadEnter) && m_pEdit != nullptr && (m_pEdit->GetFlags() & kActive) != 0)
    return SendInput();
  return 1;
}

int32_t UIChat::SendInput() {
  if (m_pEdit == nullptr || m_pEdit->GetText().empty()) return 1;
  // A copy of the text, so it stays intact if SendText changes the edit box.
  const kv::kvString text = m_pEdit->GetText();
  SendText(text);
  m_pEdit->SetText(kv::kvString(), true);
  AppPlayGuiSound(u"chat_send");
  return 0;
}

void UIChat::OnSendClicked() { SendInput(); }

void UIChat::AddMessage(int32_t kind, const kv::kvString& name, const kv::kvString& text) {
  if (m_pMessages == nullptr) return;
  if (kind == kPlayerLine) {
    // The character needs a terminator to be passed as a "%s" argument. Name "Ann" and text "hi"
    // give "[Ann]", the no-break space, then "hi".
    const char16_t separator[] = {kSeparator, 0};
    m_pMessages->AddWrappedText(m_nMessageColor, kv::kvString::Format(u"[%s]%s%s", name.c_str(), separator, text.c_str()));
  } else if (kind == kSystemLine) {
    m_pMessages->AddWrappedText(m_nSystemColor, text);
  } else {
    return;
  }
  DropOldestItems();
}

void UIChat::DropOldestItems() {
  // Limited before the cast, because a larger size_t would not fit the 32-bit item count.
  const int32_t cap = static_cast<int32_t>(std::min<size_t>(m_maxItems, INT32_MAX));
  const int32_t excess = m_pMessages->GetCount() - cap;
  if (excess <= 0) return;
  // A selection would move with the items: it is dropped with them.
  m_pMessages->SetSelected(-1, false);
  // Index 0 is removed each time because the rest move up: 1003 items with a cap of 1000 lose the
  // first three.
  for (int32_t i = 0; i < excess; ++i) m_pMessages->RemoveItem(0);
}

void UIChat::OnMessageSelected() {
  if (m_pMessages == nullptr || m_pEdit == nullptr) return;
  const char16_t* selected = m_pMessages->GetSelectedText();
  if (selected == nullptr || *selected == 0) return;
  const kv::kvString line(selected);
  const size_t separator = line.find(kSeparator);
  // Cuts at the first no-break space: "[Ann]", the space and "hello" give "[Ann]", trimmed to
  // "Ann", and the edit box then reads "Ann: ". A line without that character gives an empty name
  // and leaves the edit box alone.
  kv::kvString name(separator == kv::kvString::npos ? std::u16string() : line.substr(0, separator));
  name.Trim(kNameTrim);
  if (!name.empty()) {
    m_pEdit->SetText(kv::kvString::Format(u"%s: ", name.c_str()), false);
    m_pEdit->SetFocus();
  }
  // Dropped whether or not a name was found, so a clicked system line does not stay selected
  // either.
  m_pMessages->SetSelected(-1, false);
}

void UIChat::UpdateMessengerButtons() {
  const IMMessenger* messenger = IMMessenger::GetInstance();
  // No messenger counts as closed, so the maximise button is shown. The two buttons always get
  // opposite states.
  const bool open = messenger != nullptr && messenger->IsBodyOpen();
  SetShown(m_pMinimize, open);
  SetShown(m_pMaximize, !open);
}

void UIChat::OnIndicatorStatusChanged() {
  const kv::kvDataStorage payload(CurrentPayloadText().c_str());
  // A payload without "status" reads as 0 and turns both highlights off.
  const bool on = payload.GetInt(u"status", 0) != 0;
  SetShown(m_pHighlight, on);
  SetShown(m_pHighlight2, on);
}

void UIChat::OnMaximize() {
  // Looked up at each click, not stored, so a messenger that has gone is simply skipped. The
  // buttons are not switched here; that is left to the body status event.
  if (IMMessenger* messenger = IMMessenger::GetInstance()) messenger->SetOpened(true);
}

void UIChat::OnMinimize() {
  if (IMMessenger* messenger = IMMessenger::GetInstance()) messenger->SetOpened(false);
}

kv::kvString UIChat::CurrentPayloadText() const {
  kv::kvEventManager* events = kv::kvEventManager::Instance();
  // There is a current event only during dispatch, so this must be called from within a handler;
  // at other times the result is empty.
  const kv::kvEventManager::CurrentEvent* event = events != nullptr ? events->GetCurrentEvent(GetEventQueue()) : nullptr;
  if (event == nullptr) return kv::kvString();
  // The payload is read by its stated size and passed through the key/value store, whose text is
  // returned.
  return kv::kvDataStorage(event->payload, event->size).Text();
}
