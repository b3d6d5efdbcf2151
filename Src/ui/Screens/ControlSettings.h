#pragma once
// The control settings that the battle's interface reads and the options screen edits, one copy
// for both. The user's 22 rebindable hot keys: the
// battle's root binds them when a battle's interface starts (UICombat::RegisterHotKeys) and the
// options screen's controls page shows, edits and binds them (UIFrontOptions). A row gives the
// page's key field, the setting under "settings/game/hot_keys/" (a "DIK_" key name of
// app::ShortcutManager), the key used when the setting is missing or empty, and the command the
// key is bound to. The second camera movement keys and the zoom type keep the key table's own.
// Rules: constant data; the reader runs on the caller's thread (the main thread for both users).
#include <array>
#include <cstdint>
#include <functional>

#include "app/Camera/ShortcutManager.h"
#include "zorez/Data/Variant.h"
#include "zorez/Text/kvString.h"

namespace ui {

struct HotKeySetting {
  const char16_t* control;     // the controls page's key field
  const char16_t* setting;     // below kHotKeysPath
  const char16_t* defaultKey;  // DIK_ name
  app::COMMAND_KEY command;
};

// FANCY_MODE_TIME while the cinematic camera is switched off: it never starts by itself.
inline constexpr int32_t kFancyModeTimeNever = 10000000;

inline constexpr const char16_t* kHotKeysPath = u"settings/game/hot_keys/";

// In the controls page's order.
inline constexpr std::array<HotKeySetting, 22> kHotKeySettings{{
    {u"cbxCtrlOption_CamMoveForward", u"key_camera_move_forward", u"DIK_W", app::KEY_CAMERA_MOVE_FORWARD},
    {u"cbxCtrlOption_CamMoveBackward", u"key_camera_move_backward", u"DIK_S", app::KEY_CAMERA_MOVE_BACKWARD},
    {u"cbxCtrlOption_CamMoveLeft", u"key_camera_move_left", u"DIK_A", app::KEY_CAMERA_MOVE_LEFT},
    {u"cbxCtrlOption_CamMoveRight", u"key_camera_move_right", u"DIK_D", app::KEY_CAMERA_MOVE_RIGHT},
    {u"cbxCtrlOption_CamAscend", u"key_camera_ascend", u"DIK_PGUP", app::KEY_CAMERA_ASCEND},
    {u"cbxCtrlOption_CamDescend", u"key_camera_descend", u"DIK_PGDN", app::KEY_CAMERA_DESCEND},
    {u"cbxCtrlOption_CamTiltingUp", u"key_camera_tilting_up", u"DIK_HOME", app::KEY_CAMERA_TILTING_UP},
    {u"cbxCtrlOption_CamTiltingDown", u"key_camera_tilting_down", u"DIK_END", app::KEY_CAMERA_TILTING_DOWN},
    {u"cbxCtrlOption_CamRotateLeft", u"key_camera_rotate_left", u"DIK_Q", app::KEY_CAMERA_ROTATE_LEFT},
    {u"cbxCtrlOption_CamRotateRight", u"key_camera_rotate_right", u"DIK_E", app::KEY_CAMERA_ROTATE_RIGHT},
    {u"cbxCtrlOption_ActMove", u"key_combat_action_move", u"DIK_M", app::KEY_COMBAT_ACTION_MOVE},
    {u"cbxCtrlOption_ActAttack", u"key_combat_action_attack", u"DIK_F", app::KEY_COMBAT_ACTION_ATTACK},
    {u"cbxCtrlOption_AttackGround", u"key_combat_action_attack_ground", u"DIK_G", app::KEY_COMBAT_ACTION_ATTACK_GROUND},
    {u"cbxCtrlOption_ActStop", u"key_combat_action_stop", u"DIK_X", app::KEY_COMBAT_ACTION_STOP},
    {u"cbxCtrlOption_Markers", u"key_combat_mode_markers", u"DIK_I", app::KEY_COMBAT_MODE_MARKERS},
    {u"cbxCtrlOption_FireRanges", u"key_combat_mode_fireranges", u"DIK_R", app::KEY_COMBAT_MODE_FIRERANGES},
    {u"cbxCtrlOption_FancyCam", u"key_combat_mode_fancycamera", u"DIK_C", app::KEY_COMBAT_MODE_FANCYCAMERA},
    {u"cbxCtrlOption_Rotate", u"key_combat_action_rotate", u"DIK_T", app::KEY_COMBAT_ACTION_ROTATE},
    {u"cbxCtrlOption_EmergencyUnload", u"key_combat_action_emergency_unload", u"DIK_U",
     app::KEY_COMBAT_ACTION_EMERGENCY_UNLOAD},
    {u"cbxCtrlOption_Unload", u"key_combat_action_unload", u"DIK_N", app::KEY_COMBAT_ACTION_UNLOAD},
    {u"cbxCtrlOption_Load", u"key_combat_action_load", u"DIK_Y", app::KEY_COMBAT_ACTION_LOAD},
    {u"cbxCtrlOption_LeaveFort", u"key_combat_action_leave_fort", u"DIK_J", app::KEY_COMBAT_ACTION_LEAVE_FORT},
}};

// A setting's value at a path, or the fallback given when the path is missing.
using SettingReader = std::function<Variant(const kv::kvString& path, const Variant& fallback)>;

// "settings/game/hot_keys/<setting>".
kv::kvString HotKeyPath(const HotKeySetting& key);
// The key name the settings give the row: its setting, or its default when the setting is missing
// or empty (an emptied setting names no key the table knows).
kv::kvString ReadHotKeyName(const HotKeySetting& key, const SettingReader& read);
// Sets the display tweakables of the cinematic camera (mode 0 is on: FANCY_MODE_TIME from
// "settings/game/camera_fancy_mode_time", the current value when missing; any other mode: never)
// and of the mouse buttons' orders.
void SetCameraTweakables(int32_t fancyMode, int32_t ordersWithMouseButtons, const SettingReader& read);
// Binds the row's command to the key code (0: none) in app::ShortcutManager; nothing without it.
void BindHotKey(const HotKeySetting& key, int32_t code);

}  // namespace ui
