/*
 * Binds one key by having the player press it in a field that accepts no typing. Controls attached
 * to the same KeyTable share it: SetKey claims an entry by writing this window's id as its owner,
 * and Run gives the key up when it finds another owner there. m_pendingKey marks a press in
 * progress and holds the old key until the change succeeds, a key goes up or focus is lost. Attach
 * has to come first, as key input is ignored without a table.
 */
#include "ui/FrontEnd/UIKeyBindCtrl.h"

#include <string_view>

#include "app/Localization/Localization.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/XWin/XWinMain.h"
#include "zorez/XWin/kvGUIRenderer.h"

UIKeyBindCtrl::UIKeyBindCtrl(kv::XWin* parent, const kv::kvString& name) : kv::XEdit(parent, name) {
  m_finalChangeEvent = RegisterEvent(kv::kvString(u"OnFinalChange"));
  ModifyFlags(kTabStop, 0);
  // The field shows key names, never typed text: the skin's typing limit does not apply.
  m_maxChars = kMaxNameLength;
}

kv::kvString UIKeyBindCtrl::GetClassName() const { return kv::kvString(kTypeName); }

int32_t UIKeyBindCtrl::GetEventId(const kv::kvString& eventName) const {
  return eventName == u"OnFinalChange" ? m_finalChangeEvent : kv::XEdit::GetEventId(eventName);
}

void UIKeyBindCtrl::InitValue(const char* key, const kv::variant& value) {
  if (key != nullptr && std::string_view(key) == "sprite_frame") {
    m_frame.Set(value.AsString());
    return;
  }
  kv::XEdit::InitValue(key, value);
}

// The table is borrowed and has to outlive the attachment. m_key starts at kNoPendingKey so that
// SetKey does not take the code, even 0, for the current one and return early. Success also posts
// OnFinalChange.
bool UIKeyBindCtrl::Attach(KeyTable* table, int32_t code, int32_t escapeTarget) {
  if (table == nullptr) return false;
  m_table = table;
  m_escapeTarget = escapeTarget;
  m_key = kNoPendingKey;
  m_pendingKey = kNoPendingKey;
  return SetKey(code);
}

void UIKeyBindCtrl::Detach() {
  m_key = 0;
  m_pendingKey = kNoPendingKey;
  m_table = nullptr;
  m_escapeTarget = 0;
}

bool UIKeyBindCtrl::SetKey(int32_t code) {
  if (code == m_key || m_table == nullptr) return false;
  // A code missing from the table, other than 0, leaves m_key as it was: the field shows the
  // refusal and the result is false.
  if (auto entry = m_table->find(code); entry != m_table->end()) {
    entry->second.owner = GetId();
    m_key = code;
  }
  if (code == 0) m_key = 0;
  ShowKey(code);
  if (m_key != code) return false;
  // During a key press this is the old key: going from 30 to 48 gives 48 this owner and sets the
  // owner of 30 to -1.
  if (auto pending = m_table->find(m_pendingKey); pending != m_table->end()) pending->second.owner = -1;
  if (kv::kvEventManager* events = kv::kvEventManager::Instance())
    events->PostEvent(m_finalChangeEvent, GetEventerId(), nullptr, 0);
  return true;
}

void UIKeyBindCtrl::ShowKey(int32_t code) {
  if (m_table == nullptr) return;
  if (auto entry = m_table->find(code); entry != m_table->end()) {
    SetText(entry->second.name, false);
  } else {
    SetText(app::Localize(kv::kvString(code == 0 ? u"GC_OPTION_NOT_ASSIGNED" : u"GC_OPTION_NOT_ALLOWED")), false);
  }
}

bool UIKeyBindCtrl::Run() {
  if (m_table != nullptr && m_key != 0) {
    auto entry = m_table->find(m_key);
    if (entry != m_table->end() && entry->second.owner != GetId()) SetKey(0);
  }
  if (HasFlag(kActive)) {
    m_focusSeen = true;
  } else if (m_focusSeen) {
    // Focus left during a press, so its key-up may not arrive here; the bound key's name is put
    // back now.
    if (m_pendingKey != kNoPendingKey) ShowKey(m_key);
    m_pendingKey = kNoPendingKey;
    m_focusSeen = false;
  }
  return kv::XEdit::Run();
}

int32_t UIKeyBindCtrl::onChar(char16_t /*character*/) { return 0; }

int32_t UIKeyBindCtrl::onKeyDown(int32_t key, int32_t /*modifiers*/) {
  if (m_table == nullptr) return 0;
  if (key == kKeyEscape) {
    kv::XWinMain* root = kv::XWinMain::GetRoot();
    if (kv::XWin* target = root != nullptr ? root->FindChildById(m_escapeTarget, false) : nullptr) target->SetFocus();
    return 0;
  }
  // While a press is pending, further keys and repeats are ignored.
  if (m_pendingKey != kNoPendingKey) return 0;
  if (key == kKeyDelete) {
    SetKey(0);
    m_pendingKey = kNoPendingKey;
    return 0;
  }
  m_pendingKey = m_key;
  // A refused key leaves m_pendingKey set, so the refusal text stays until onKeyUp restores the
  // name.
  if (key != m_pendingKey && SetKey(key)) m_pendingKey = kNoPendingKey;
  return 0;
}

int32_t UIKeyBindCtrl::onKeyUp(int32_t key, int32_t /*modifiers*/) {
  if (m_table != nullptr && key != kKeyEscape && key != kKeyDelete && m_pendingKey != kNoPendingKey) {
    ShowKey(m_key);
    m_pendingKey = kNoPendingKey;
  }
  return 0;
}

void UIKeyBindCtrl::onSize() {
  m_frame.Layout(GetRenderer(), m_rect.right - m_rect.left, m_rect.bottom - m_rect.top);
  kv::XEdit::onSize();
}

void UIKeyBindCtrl::onDraw() {
  if (!IsCreated()) onGUICreate();
  kv::kvGUIRenderer* renderer = GetRenderer();
  m_sprite.DrawSimple(renderer, m_rect, GetColour(), m_angle);
  // XEdit::onDraw is not called, which is why the text is drawn below.
  kv::XWinLua::onDraw();
  if (renderer != nullptr && !m_shown.empty()) {
    const int32_t left = m_textLeft == kUnset ? 0 : m_textLeft;
    const int32_t top = m_textTop == kUnset ? 0 : m_textTop;
    const kv::XRect area{m_rect.left + m_textOffset + left, m_rect.top + top, m_rect.right, m_rect.bottom};
    renderer->DrawText(m_font.Acquire(), m_shown.c_str(), area, DrawnColour(), 0);
  }
  if (HasFlag(kActive)) m_frame.DrawSimple(renderer, m_rect, 0xFFFFFFFFu);
}
