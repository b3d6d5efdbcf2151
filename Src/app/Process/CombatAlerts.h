#pragma once
// What the scene commands reach of the in-mission interface for texts in the combatants' HUDs:
// - app::TalkHeadAlertWindow: the talking-head alert window of a HUD ("talkHeadAllert"): the
//   text key, the speaker's picture (a sprite description) and the app time at which it hides
//   (fading out during the half second before).
// - app::MinimapWindow: a HUD's minimap ("minimap"), which carries marker windows placed on map
//   points (the reinforcement marker).
// - app::CombatAlerts: the in-mission interface (UICombat), published while it exists: a
//   combatant's HUD by index, and a new alert window made as a HUD's child.
// - app::ShowToolMessageBox: the modal tool message box; the interface installs it, without one
//   the text is logged and Cancel is the answer.
// The HUD's ordinary alert list is its child "allertContainer", a kv::XContainer.
// Rules: main thread only, except publishing (the battle window is made on the logic thread).
// Windows are borrowed; the window tree owns them.
#include <cstdint>

#include "zorez/Text/kvString.h"
#include "zorez/XWin/XWin.h"

namespace app {

class TalkHeadAlertWindow : public kv::XWin {
 public:
  static constexpr const char16_t* kName = u"talkHeadAllert";
  using kv::XWin::XWin;
  virtual void SetText(const kv::kvString& key) = 0;
  virtual void SetPicture(const kv::kvString& picture) = 0;
  virtual void SetHideTime(float appTime) = 0;
};

class MinimapWindow : public kv::XWin {
 public:
  static constexpr const char16_t* kName = u"minimap";
  using kv::XWin::XWin;
  // Takes the marker (made as the minimap's child) and keeps it centred on the map point (x, z)
  // as the map scrolls; the marker stays the minimap's child until destroyed.
  virtual void AddMarkerWindow(kv::XWin* marker, float x, float z) = 0;
};

class CombatAlerts {
 public:
  static constexpr const char16_t* kAlertContainer = u"allertContainer";
  // A HUD's survival clock window.
  static constexpr const char16_t* kSurvivalClock = u"survivalClock";

  virtual ~CombatAlerts() = default;
  // The HUD of the combatant index, or null.
  virtual kv::XWin* GetCombatantHud(int32_t index) = 0;
  // A new alert window, a child of the HUD (named "talkHeadAllert").
  virtual TalkHeadAlertWindow* CreateTalkHeadAlert(kv::XWin* hud) = 0;

  // The interface that exists now, or null.
  static CombatAlerts* Current();

 protected:
  static void Publish(CombatAlerts* alerts);
  static void Withdraw(CombatAlerts* alerts);
};

// The buttons of a tool message box's type, read as bits.
enum class MessageBoxButtons { Ok, OkCancel, YesNoCancel, YesNo };
MessageBoxButtons MessageBoxButtonsOf(int32_t type);
// The answers a box gives.
constexpr int32_t kMessageBoxOk = 1;
constexpr int32_t kMessageBoxCancel = 2;

// Shows the modal box (text, type) and returns the button pressed.
using ToolMessageBoxFunction = int32_t (*)(const kv::kvString& text, int32_t type);
// Installs the interface's box (null removes it).
void SetToolMessageBox(ToolMessageBoxFunction box);
int32_t ShowToolMessageBox(const kv::kvString& text, int32_t type);

}  // namespace app
