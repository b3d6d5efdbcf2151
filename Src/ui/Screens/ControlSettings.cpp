/*
 * Turns rows of the hot key table into setting paths, key names and bindings, and copies the
 * camera and mouse settings into the shared dsp tweakables, with the caller's reader supplying the
 * stored values.
 */
#include "ui/Screens/ControlSettings.h"

#include "dsp/Commands/GameTweakables.h"

namespace ui {

kv::kvString HotKeyPath(const HotKeySetting& key) {
  kv::kvString path(kHotKeysPath);
  path += key.setting;
  return path;
}

kv::kvString ReadHotKeyName(const HotKeySetting& key, const SettingReader& read) {
  const kv::kvString fallback(key.defaultKey);
  // The reader's fallback serves only a missing path; a stored empty text comes through as it is
  // and is replaced on return. For the first row both cases give DIK_W.
  kv::kvString name = read(HotKeyPath(key), Variant::fromWString(fallback)).toWString();
  return name.empty() ? fallback : name;
}

void SetCameraTweakables(int32_t fancyMode, int32_t ordersWithMouseButtons, const SettingReader& read) {
  dsp::GameTweakables& tweakables = dsp::GetGameTweakables();
  tweakables.FANCY_MODE = fancyMode;
  if (fancyMode != 0) {
    tweakables.FANCY_MODE_TIME = kFancyModeTimeNever;
  } else {
    tweakables.FANCY_MODE_TIME =
        read(kv::kvString(u"settings/game/camera_fancy_mode_time"), Variant::fromInt(tweakables.FANCY_MODE_TIME)).toInt();
  }
  tweakables.PERVERTED_MOUSE_BUTTONS = ordersWithMouseButtons;
}

void BindHotKey(const HotKeySetting& key, int32_t code) {
  if (app::ShortcutManager::Instance() == nullptr) return;
  // The key table reads its defaults at its first query, which would overwrite the user's keys
  // bound before it: have it built first.
  app::ShortcutManager::GetCommandKey(app::KEY_CAMERA_MOVE_FORWARD);
  app::ShortcutManager::RegisterKeyMapping(key.command, static_cast<uint32_t>(code));
}

}  // namespace ui
