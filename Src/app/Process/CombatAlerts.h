#pragma once
// What the scene commands reach of the in-mission interface for texts in the combatants' HUDs:
// - app::TalkHeadAlertWindow: the talking-head alert window of a HUD ("talkHeadAllert"): the
//   text key, the speaker's picture (a sprite description) and the app time at which it hides
//   (fading out during the half second before).
// - app::MinimapWindow: a HUD's minimap ("minimap"), a picture window that carries windows placed
//   on world points (the reinforcement marker) and the mission script's markers by script id.
// - app::FloatingMarkerManager: a human HUD's "floatingCtrlManager", which owns the objectives'
//   floating markers by marker id.
// - app::CombatAlerts: the in-mission interface (UICombat), published while it exists: a
//   combatant's HUD by index, and a new alert window made as a HUD's child.
// - app::ShowToolMessageBox: the modal tool message box; the interface installs it, without one
//   the text is logged and Cancel is the answer.
// The HUD's ordinary alert list is its child "allertContainer", a kv::XContainer.
// Rules: main thread only, except publishing (the battle window is made on the logic thread).
// Windows are borrowed; the window tree owns them.
#include <cstdint>
#include <vector>

#include "zorez/Text/kvString.h"
#include "zorez/XWin/XWin.h"
#include "zorez/XWin/XSprite.h"
#include "zorez/XWin/XWinLua.h"

namespace app {

class TalkHeadAlertWindow : public kv::XWinLua {
 public:
  static constexpr const char16_t* kName = u"talkHeadAllert";
  using kv::XWinLua::XWinLua;
  virtual void SetText(const kv::kvString& key) = 0;
  virtual void SetPicture(const kv::kvString& picture) = 0;
  virtual void SetHideTime(float appTime) = 0;
};

// A control of the HUD's screen file: a sprite window (its frame) with the map drawn inside.
class MinimapWindow : public kv::XSprite {
 public:
  static constexpr const char16_t* kName = u"minimap";
  using kv::XSprite::XSprite;
  // Appends the window to the minimap's children (taking it from another parent) and centres it
  // just above the map place of the world point (x, y); the window stays the minimap's child
  // until destroyed. Nothing without a window.
  virtual void PlaceChildAt(float x, float y, kv::XWin* window) = 0;

  // A mission script's marker: at the world point (x, y), or over the company when it is not -1,
  // shown for the time left (0: until removed).
  struct ScriptMarker {
    int32_t scriptId = 0;
    int32_t companyId = -1;
    float x = 0.0f;
    float y = 0.0f;
    float timer = 0.0f;
  };
  // The sprite of a script marker: its name follows this table's reference.
  static constexpr const char16_t* kMarkerSprites = u"data/GUI/Game/UIMarkers.lua:";
  // Shows the marker with the sprite of that name; a marker whose script id is shown already is
  // dropped.
  virtual void AddMarker(const ScriptMarker& marker, const kv::kvString& markerName) = 0;
  // Hides and forgets the script marker of the id; nothing when there is none.
  virtual void RemoveMarker(int32_t scriptId) = 0;
};

// The objectives' floating markers over the battlefield. A marker id of -1 takes the next free
// id; an attach under an id in use drops the new marker. Each marker is listed under its
// objective too.
class FloatingMarkerManager : public kv::XWinLua {
 public:
  static constexpr const char16_t* kName = u"floatingCtrlManager";
  using kv::XWinLua::XWinLua;
  // A marker standing at (x, height, z).
  virtual void AttachMapPoint(int32_t objective, float x, float z, float height, int32_t markerId) = 0;
  // A marker following the companies.
  virtual void AttachGroup(int32_t objective, const std::vector<int32_t>& companies, int32_t markerId) = 0;
  // A marker at height over the map entities.
  virtual void AttachTaggedObject(int32_t objective, float height, const std::vector<int32_t>& objects,
                                  int32_t markerId) = 0;
  // Nothing for -1 or an unknown id.
  virtual void RemoveMarker(int32_t markerId) = 0;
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
