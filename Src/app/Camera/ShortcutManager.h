#pragma once
// app::ShortcutManager: the service that knows the keyboard. It holds the DirectInput key names
// ("DIK_SPACE") with their codes, the key of each of the 27 game commands (COMMAND_KEY, read from
// the settings store by name the first time a key is asked for), and the console shortcuts: key
// combinations that the console commands "bind" and "unbind" tie to a console line, run when
// exactly that combination is pressed.
// Rules: main thread only (key events, console commands and the queries all run there); no lock.
// A bound line runs as a script line (kvConsole::Execute), never as one typed at the console, so
// what the console refuses to scripts (such as "shell") it refuses to a key press as well.
#include <cstdint>
#include <list>
#include <map>

#include "zorez/Console/kvConsole.h"
#include "zorez/Events/kvEventer.h"
#include "zorez/Subsystem/Subsystem.h"
#include "zorez/Text/kvString.h"

namespace app {

// The game commands bound to one key each.
enum COMMAND_KEY : int32_t {
  KEY_CAMERA_MOVE_FORWARD = 1,
  KEY_CAMERA_MOVE_FORWARD2 = 2,
  KEY_CAMERA_MOVE_BACKWARD = 3,
  KEY_CAMERA_MOVE_BACKWARD2 = 4,
  KEY_CAMERA_MOVE_LEFT = 5,
  KEY_CAMERA_MOVE_LEFT2 = 6,
  KEY_CAMERA_MOVE_RIGHT = 7,
  KEY_CAMERA_MOVE_RIGHT2 = 8,
  KEY_CAMERA_DESCEND = 9,
  KEY_CAMERA_ASCEND = 10,
  KEY_CAMERA_TILTING_UP = 11,
  KEY_CAMERA_TILTING_DOWN = 12,
  KEY_CAMERA_ROTATE_LEFT = 13,
  KEY_CAMERA_ROTATE_RIGHT = 14,
  KEY_COMBAT_ACTION_MOVE = 15,
  KEY_COMBAT_ACTION_ATTACK = 16,
  KEY_COMBAT_ACTION_ATTACK_GROUND = 17,
  KEY_COMBAT_ACTION_STOP = 18,
  KEY_COMBAT_ACTION_ROTATE = 19,
  KEY_COMBAT_ACTION_EMERGENCY_UNLOAD = 20,
  KEY_COMBAT_ACTION_UNLOAD = 21,
  KEY_COMBAT_ACTION_LOAD = 22,
  KEY_COMBAT_ACTION_LEAVE_FORT = 23,
  KEY_COMBAT_MODE_MARKERS = 24,
  KEY_COMBAT_MODE_FIRERANGES = 25,
  KEY_COMBAT_MODE_FANCYCAMERA = 26,
  KEY_CAMERA_OPTION_ZOOM_TYPE = 27,
};

class ShortcutManager : public kv::kvEventer,
                        public kv::SubsystemImpl<ShortcutManager>,
                        public kv::kvConsoleCommandProvider {
 public:
  static constexpr const char* kTypeName = "app::ShortcutManager";
  static constexpr int32_t kLastCommand = KEY_CAMERA_OPTION_ZOOM_TYPE;
  static constexpr const char16_t* kBindHelp =
      u"Bind keyboard events\nSyntax: bind <keyname> <command> [<command parameters>]";
  static constexpr const char16_t* kUnbindHelp = u"Unbind keyboard association\nSyntax: unbind <keyname>";

  // Modifier bits of a console shortcut, one per modifier key.
  enum Modifier : int32_t {
    kLeftShift = 1,
    kRightShift = 2,
    kLeftAlt = 4,
    kRightAlt = 8,
    kLeftControl = 16,
    kRightControl = 32,
    kLeftWindows = 64,
    kRightWindows = 128,
  };

  // A key combination bound to a console line.
  struct Shortcut {
    int32_t key = 0;
    int32_t modifiers = 0;
    kv::kvString command;
  };

  // Fills the key names; the command table waits for the first query.
  ShortcutManager();
  ~ShortcutManager() override;

  // Prerequisites: the event manager, then app::CameraHandler. Registers "bind" and "unbind",
  // the eventer "InputManager" and the listener of "Input.OnKeyChange".
  bool Initialize() override;
  // Removes "bind" and "unbind".
  bool Shutdown() override;

  // The key of a command (0: none, also for a command outside 0-27 or without the service),
  // reading the settings store on the first call.
  static uint8_t GetCommandKey(int32_t command);
  // Binds a command to a key at run time (the user's hot keys). A command above 27 or a code
  // above 255 is logged and changes nothing. Before the first query the settings store's values
  // overwrite it.
  static void RegisterKeyMapping(uint32_t command, uint32_t code);
  // The code of a key name, 0 for an unknown name.
  int32_t FindKeyCode(const kv::kvString& name) const;
  // The name of a code ("DIK_LALT" for 0x38), "NO_KEY" for a code without one.
  kv::kvString GetKeyName(int32_t code) const;

  // The listener of "Input.OnKeyChange": a press with exactly the held modifiers of a shortcut
  // runs its line; releases and records of another size run nothing.
  void OnKeyChange();
  // "bind" and "unbind"; false for a refused line.
  bool OnConsoleCommand(const kv::kvConsoleArgs& words);
  bool Execute(const kv::kvConsoleArgs& arguments) override { return OnConsoleCommand(arguments); }

  // Runs the shortcut of a key press given the 256 key bytes (high bit: held); false when none
  // matched.
  bool RunShortcut(int32_t key, const uint8_t* keyState);
  const std::list<Shortcut>& GetShortcuts() const { return m_lShortcuts; }

 private:
  void BuildCommandKeys();
  // Word 1 of "bind" and "unbind" as a key and its modifier bits; false (after saying why) when
  // it names none.
  bool ParseKeySpec(const kv::kvString& spec, int32_t& key, int32_t& modifiers) const;
  void RemoveShortcut(int32_t key, int32_t modifiers, bool& removed);

  std::list<Shortcut> m_lShortcuts;
  uint8_t m_abCommandKeys[kLastCommand + 1] = {};
  bool m_bCommandKeysBuilt = false;
  std::map<kv::kvString, int32_t> m_mKeyCodes;
  std::map<int32_t, kv::kvString> m_mKeyNames;
  bool m_bCommandsRegistered = false;
};

}  // namespace app
