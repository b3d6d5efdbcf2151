#pragma once
// UIKeyBindCtrl: the field of the options screen's controls page in which the player presses the
// key of one command (the Lua type "UIKeyBindCtrl", made by the options screen). An edit box that
// ignores typed characters: a pressed key is looked up in the key table that all fields of the
// page share; a key of the table is taken (the field that held it before drops it in its next
// frame), any other is refused with "GC_OPTION_NOT_ALLOWED" shown while it is held. Delete clears
// the field, Escape gives the focus to the window of the Escape target. Each accepted key posts
// "<name>.OnFinalChange" (no payload). Lua key "sprite_frame": drawn around the field while it
// has the focus.
// Rules: main thread only. Every key press and release reaching the field is consumed. The key
// table belongs to the options screen and outlives its fields' attachment (ResetKeyControls
// detaches them before the table changes hands).
#include <cstdint>
#include <map>

#include "zorez/Text/kvString.h"
#include "zorez/XWin/XEdit.h"
#include "zorez/XWin/kvSpriteDesc.h"

// One key that a field may take: its display name and the window id of the field holding it.
struct KeyTableEntry {
  kv::kvString name;
  int32_t owner = -1;  // -1: free
};
// DirectInput key code -> entry.
using KeyTable = std::map<int32_t, KeyTableEntry>;

class UIKeyBindCtrl : public kv::XEdit {
 public:
  static constexpr const char16_t* kTypeName = u"UIKeyBindCtrl";
  static constexpr int32_t kKeyEscape = 1;
  static constexpr int32_t kKeyDelete = 211;
  static constexpr int32_t kNoPendingKey = -2;
  // The longest key name shown.
  static constexpr int32_t kMaxNameLength = 64;

  UIKeyBindCtrl(kv::XWin* parent, const kv::kvString& name);

  kv::kvString GetClassName() const override;
  // "OnFinalChange", then the edit box's events.
  int32_t GetEventId(const kv::kvString& eventName) const override;
  // Drops a key another field took, follows the focus, then the edit box's step.
  bool Run() override;
  void onSize() override;
  void onDraw() override;
  int32_t onChar(char16_t character) override;
  int32_t onKeyDown(int32_t key, int32_t modifiers) override;
  int32_t onKeyUp(int32_t key, int32_t modifiers) override;
  void InitValue(const char* key, const kv::variant& value) override;

  // Uses the table and the Escape target from now on and takes the code (SetKey's answer); the
  // entry of a key held before is not freed. False, nothing changed, for a null table.
  bool Attach(KeyTable* table, int32_t code, int32_t escapeTarget);
  // Forgets the table: key 0, nothing pending, no Escape target.
  void Detach();
  // Takes the code when the table has it (the field becomes its owner) or when it is 0, shows it,
  // and on acceptance frees the pending key's entry and posts "OnFinalChange". False for the code
  // held already, without a table, or for a refused code (which shows "GC_OPTION_NOT_ALLOWED").
  bool SetKey(int32_t code);
  // The entry's name, "GC_OPTION_NOT_ASSIGNED" for 0, "GC_OPTION_NOT_ALLOWED" otherwise; set
  // without a change event. Nothing without a table.
  void ShowKey(int32_t code);

  int32_t GetKey() const { return m_key; }
  int32_t GetPendingKey() const { return m_pendingKey; }
  int32_t GetEscapeTarget() const { return m_escapeTarget; }
  const KeyTable* GetKeyTable() const { return m_table; }

 private:
  int32_t m_finalChangeEvent = -1;
  int32_t m_key = 0;
  int32_t m_pendingKey = kNoPendingKey;
  KeyTable* m_table = nullptr;
  int32_t m_escapeTarget = 0;
  bool m_focusSeen = false;
  kv::kvSpriteDesc m_frame;
};
