/*
 * Ties keys to two kinds of action: a table of game commands, whose keys are queried, and console
 * lines, which run on a key press. The constructor fills the key name maps; Initialize then hooks
 * up the console commands and the key event. A bind line goes through OnConsoleCommand and
 * ParseKeySpec into m_lShortcuts, and a press goes through OnKeyChange and RunShortcut, which
 * searches that list. The command table is separate and is read from the settings on the first
 * GetCommandKey.
 */
#include "app/Camera/ShortcutManager.h"

#include <vector>

#include "app/Camera/CameraHandler.h"
#include "app/Engine/InputHandler.h"
#include "platform/Input/KeyCodes.h"
#include "zorez/Events/kvEventManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Settings/kvEnvironmentVariables.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace app {
namespace {

constexpr int32_t kConsole = kv::kLogChannelConsole;

// Each command's settings-store name and the key it has when the store names none.
struct CommandDefault {
  const char16_t* name;
  const char16_t* key;
};
// Row n holds command n + 1, so the order must follow COMMAND_KEY: row 0 is
// KEY_CAMERA_MOVE_FORWARD (1), row 14 KEY_COMBAT_ACTION_MOVE (15). With a row too few the last one
// would hold null pointers.
constexpr CommandDefault kCommandDefaults[ShortcutManager::kLastCommand] = {
    {u"KEY_CAMERA_MOVE_FORWARD", u"DIK_UP"},
    {u"KEY_CAMERA_MOVE_FORWARD2", u"DIK_UP"},
    {u"KEY_CAMERA_MOVE_BACKWARD", u"DIK_DOWN"},
    {u"KEY_CAMERA_MOVE_BACKWARD2", u"DIK_DOWN"},
    {u"KEY_CAMERA_MOVE_LEFT", u"DIK_LEFT"},
    {u"KEY_CAMERA_MOVE_LEFT2", u"DIK_LEFT"},
    {u"KEY_CAMERA_MOVE_RIGHT", u"DIK_RIGHT"},
    {u"KEY_CAMERA_MOVE_RIGHT2", u"DIK_RIGHT"},
    {u"KEY_CAMERA_DESCEND", u"DIK_PGDN"},
    {u"KEY_CAMERA_ASCEND", u"DIK_PGUP"},
    {u"KEY_CAMERA_TILTING_UP", u"DIK_NUMPADMINUS"},
    {u"KEY_CAMERA_TILTING_DOWN", u"DIK_NUMPADPLUS"},
    {u"KEY_CAMERA_ROTATE_LEFT", u"DIK_Q"},
    {u"KEY_CAMERA_ROTATE_RIGHT", u"DIK_E"},
    {u"KEY_COMBAT_ACTION_MOVE", u"DIK_M"},
    {u"KEY_COMBAT_ACTION_ATTACK", u"DIK_A"},
    {u"KEY_COMBAT_ACTION_ATTACK_GROUND", u"DIK_G"},
    {u"KEY_COMBAT_ACTION_STOP", u"DIK_S"},
    {u"KEY_COMBAT_ACTION_ROTATE", u"DIK_T"},
    {u"KEY_COMBAT_ACTION_EMERGENCY_UNLOAD", u"DIK_U"},
    {u"KEY_COMBAT_ACTION_UNLOAD", u"DIK_N"},
    {u"KEY_COMBAT_ACTION_LOAD", u"DIK_Y"},
    {u"KEY_COMBAT_ACTION_LEAVE_FORT", u"DIK_J"},
    {u"KEY_COMBAT_MODE_MARKERS", u"DIK_F"},
    {u"KEY_COMBAT_MODE_FIRERANGES", u"DIK_R"},
    {u"KEY_COMBAT_MODE_FANCYCAMERA", u"DIK_C"},
    {u"KEY_CAMERA_OPTION_ZOOM_TYPE", u"DIK_LALT"},
};

// The modifier keys, with the bit each adds to a combination.
struct ModifierKey {
  uint8_t code;
  int32_t bit;
};
constexpr ModifierKey kModifierKeys[] = {
    {platform::DIK_LSHIFT, ShortcutManager::kLeftShift},     {platform::DIK_RSHIFT, ShortcutManager::kRightShift},
    {platform::DIK_LMENU, ShortcutManager::kLeftAlt},        {platform::DIK_RMENU, ShortcutManager::kRightAlt},
    {platform::DIK_LCONTROL, ShortcutManager::kLeftControl}, {platform::DIK_RCONTROL, ShortcutManager::kRightControl},
    {platform::DIK_LWIN, ShortcutManager::kLeftWindows},     {platform::DIK_RWIN, ShortcutManager::kRightWindows},
};

// 0 means the code is no modifier key, which works because each modifier's bit is nonzero.
int32_t ModifierBit(int32_t code) {
  for (const ModifierKey& modifier : kModifierKeys) {
    if (modifier.code == code) return modifier.bit;
  }
  return 0;
}

// The key record holds a pointer, so its size is that of the record type, not a fixed number.
static_assert(sizeof(crv::InputKeyChangeEvent) == 8 + sizeof(void*));

}  // namespace

ShortcutManager::ShortcutManager() {
  for (const platform::NamedKey& key : platform::KeyNames()) {
    const kv::kvString name = kv::kvString::FromUtf8(key.name);
    m_mKeyCodes[name] = key.code;
    // A code's second name comes later and replaces the first.
    m_mKeyNames[key.code] = name;
  }
}

ShortcutManager::~ShortcutManager() = default;

bool ShortcutManager::Initialize() {
  constexpr const char* kMethod = "app::ShortcutManager::Initialize";
  if (!kv::SubsystemRegistry::Require(this, kv::kvEventManager::Instance(), kMethod, "kvEventManager") ||
      !kv::SubsystemRegistry::Require(this, CameraHandler::Instance(), kMethod, "app::CameraHandler")) {
    return false;
  }
  // Keeps the commands from being registered twice when Initialize runs again; Shutdown clears the
  // flag, so a later start registers them anew.
  if (!m_bCommandsRegistered) {
    kv::kvConsole* console = kv::kvConsole::getInstance();
    console->RegisterVariable(u"bind", kBindHelp, this);
    console->RegisterVariable(u"unbind", kUnbindHelp, this);
    m_bCommandsRegistered = true;
  }
  if (!IsRegistered()) SetName(this, kv::kvString(u"InputManager"));
  kv::kvEventManager::Instance()->AddListener(kv::kvString(u"Input.OnKeyChange"), GetEventerId(), this,
                                              &ShortcutManager::OnKeyChange, GetEventQueue());
  return true;
}

bool ShortcutManager::Shutdown() {
  if (kv::kvConsole* console = kv::kvConsole::Existing()) console->RemoveProvider(this);
  m_bCommandsRegistered = false;
  return true;
}

void ShortcutManager::BuildCommandKeys() {
  const kv::kvEnvironmentVariables* store = kv::kvEnvironmentVariables::getInstance();
  for (int32_t command = 1; command <= kLastCommand; ++command) {
    const CommandDefault& entry = kCommandDefaults[command - 1];
    // A key name unknown to the map gives 0, which leaves the command without a key instead of
    // falling back to the default.
    m_abCommandKeys[command] = static_cast<uint8_t>(FindKeyCode(store->Get(entry.name, entry.key)));
  }
  m_bCommandKeysBuilt = true;
}

uint8_t ShortcutManager::GetCommandKey(int32_t command) {
  ShortcutManager* self = Instance();
  if (self == nullptr || command < 0 || command > kLastCommand) return 0;
  // Built once: later changes in the settings store are not picked up, and only RegisterKeyMapping
  // alters a key from then on.
  if (!self->m_bCommandKeysBuilt) self->BuildCommandKeys();
  return self->m_abCommandKeys[command];
}

void ShortcutManager::RegisterKeyMapping(uint32_t command, uint32_t code) {
  if (command > static_cast<uint32_t>(kLastCommand)) {
    kv::kvLog::Error(u"app::ShortcutManager::RegisterKeyMapping no such COMMAND_KEY");
    return;
  }
  // Keys are kept as bytes; without this test 256 would be stored as 0, which means no key.
  if (code >= 256) {
    kv::kvLog::Error(u"app::ShortcutManager::RegisterKeyMapping no such DIK_CODE");
    return;
  }
  if (ShortcutManager* self = Instance()) self->m_abCommandKeys[command] = static_cast<uint8_t>(code);
}

int32_t ShortcutManager::FindKeyCode(const kv::kvString& name) const {
  const auto found = m_mKeyCodes.find(name);
  return found == m_mKeyCodes.end() ? 0 : found->second;
}

kv::kvString ShortcutManager::GetKeyName(int32_t code) const {
  const auto found = m_mKeyNames.find(code);
  return found == m_mKeyNames.end() ? kv::kvString(u"NO_KEY") : found->second;
}

// Splits the text at '+', turns the names into codes, and takes the last as the key and those
// before it as modifiers. "DIK_LALT+DIK_Q" gives modifiers 4 and the code of DIK_Q;
// "DIK_Q+DIK_LALT" is refused, because DIK_Q has no modifier bit. The out values count only when
// the answer is true, as modifiers may be partly filled on a refusal.
bool ShortcutManager::ParseKeySpec(const kv::kvString& spec, int32_t& key, int32_t& modifiers) const {
  std::vector<kv::kvString> names;
  for (size_t start = 0; start <= spec.size();) {
    size_t end = spec.find(u'+', start);
    if (end == kv::kvString::npos) end = spec.size();
    // Empty pieces are dropped, so "DIK_Q+" reads as "DIK_Q", while "+" leaves no names and is
    // refused below.
    if (end > start) names.emplace_back(spec.substr(start, end - start));
    start = end + 1;
  }
  std::vector<int32_t> codes;
  for (const kv::kvString& name : names) {
    const auto found = m_mKeyCodes.find(name);
    if (found == m_mKeyCodes.end()) {
      kv::kvLog::MessageOn(kConsole, u"Error: unknown keyname '%s'", name.c_str());
      return false;
    }
    codes.push_back(found->second);
  }
  if (codes.empty()) {
    kv::kvLog::Error(u"Wrong bind combination: %s", spec.c_str());
    return false;
  }
  modifiers = 0;
  for (size_t i = 0; i + 1 < codes.size(); ++i) {
    const int32_t bit = ModifierBit(codes[i]);
    if (bit == 0) {
      kv::kvLog::Error(u"Wrong bind combination: %s", spec.c_str());
      return false;
    }
    modifiers |= bit;
  }
  key = codes.back();
  return true;
}

void ShortcutManager::RemoveShortcut(int32_t key, int32_t modifiers, bool& removed) {
  removed = false;
  for (auto it = m_lShortcuts.begin(); it != m_lShortcuts.end(); ++it) {
    if (it->key == key && it->modifiers == modifiers) {
      // The iterator is invalid after this, so the search ends here; one removal is enough, since
      // bind keeps a combination at most once in the list.
      m_lShortcuts.erase(it);
      removed = true;
      return;
    }
  }
}

// Word 0 is the verb, word 1 the combination and, for bind, the words from 2 on are the line to
// run. A bind refused for its combination or its empty command leaves the list as it was.
bool ShortcutManager::OnConsoleCommand(const kv::kvConsoleArgs& words) {
  const kv::kvString& spec = words.Word(1);
  if (spec.empty()) return false;
  int32_t key = 0;
  int32_t modifiers = 0;
  if (!ParseKeySpec(spec, key, modifiers)) return false;
  const kv::kvString& verb = words.Word(0);
  bool removed = false;
  if (verb == u"bind") {
    kv::kvString line = words.Word(2);
    if (line.empty()) return false;
    for (int32_t i = 3; i < words.GetCount(); ++i) {
      line += u' ';
      line += words.Word(i);
    }
    // Rebinding replaces the old line: RunShortcut runs the first match, so an older entry left in
    // front would hide the new one.
    RemoveShortcut(key, modifiers, removed);
    m_lShortcuts.push_back(Shortcut{key, modifiers, std::move(line)});
    return true;
  }
  if (verb == u"unbind") {
    RemoveShortcut(key, modifiers, removed);
    if (removed) return true;
    kv::kvLog::MessageOn(kConsole, u"Error: unknown shortcut '%s'", spec.c_str());
  }
  kv::kvLog::MessageOn(kConsole, u"Error: Parameters format not correct");
  return false;
}

bool ShortcutManager::RunShortcut(int32_t key, const uint8_t* keyState) {
  if (keyState == nullptr) return false;
  int32_t held = 0;
  // Left Shift and Left Control held together give 1 | 16 = 17.
  for (const ModifierKey& modifier : kModifierKeys) {
    if ((keyState[modifier.code] & 0x80) != 0) held |= modifier.bit;
  }
  for (const Shortcut& shortcut : m_lShortcuts) {
    // The match is exact: a shortcut with modifiers 0 does not run while Left Shift is held, and
    // one for Left Shift (1) does not answer to Right Shift (2).
    if (shortcut.key != key || shortcut.modifiers != held) continue;
    // A copy: the line may bind or unbind, which changes the list.
    const kv::kvString line = shortcut.command;
    kv::kvConsole::getInstance()->Execute(line);
    // The loop must not go on after Execute, which may have erased the entry it stands on.
    return true;
  }
  return false;
}

void ShortcutManager::OnKeyChange() {
  crv::InputKeyChangeEvent change{};
  if (!crv::CurrentKeyChange(GetEventQueue(), change)) return;
  // Only the low byte tells a press from a release; a release stops here, so letting the key go
  // does not run the line again.
  if ((change.pressed & 0xFF) == 0) return;
  RunShortcut(change.keyCode, change.keyState);
}

}  // namespace app
