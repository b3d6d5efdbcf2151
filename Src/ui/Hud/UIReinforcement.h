#pragma once
// The reinforcement panel of the player's mission HUD ("reinforcement_instance", and
// "reinforcement_external" when the screen has a second one): a grid of buttons, one per company
// prototype on offer, from which the player buys companies and calls support (air strikes,
// artillery, paratroopers). Each button (UIReinforcementCompanyCtrl) shows the company's icon,
// its price and its cooldown; a free twin shows how many free ones are left. A click hands the
// mouse to the order tool of the button's kind (the panel owns one of each,
// UIReinforcementActions.h), which sends the purchase; the panel itself sends nothing to the
// logic. What it shows is read from the combat properties' copy once per second of the wall clock.
// A button's tag encodes what it stands for: bits 0-15 the company prototype's index, one kind
// bit (0x10000 company, 0x20000 air strike, 0x40000 artillery support, 0x80000 paratroopers;
// none for any other reinforcement type) and 0x10000000 for the free twin. (The toolkit's window
// ids are registry keys, so the code lives in the tag.)
// Lua keys: "cell_x", "cell_y" (0..100), "column_count" (1..10), "shop_mode" ("companies" shows
// company prototypes only, any other text the support entries only), "slot_sprite" (the picture
// drawn behind every cell).
// Rules: main thread only. The gatherer's records are read only under its lock, which every path
// leaves. Buttons are made on demand and never deleted by the panel.
#include <cstdint>
#include <memory>
#include <vector>

#include "ui/Hud/UICountdownButton.h"
#include "zorez/XWin/XSprite.h"
#include "zorez/XWin/kvSpriteDesc.h"

class UICombatantHuman;
namespace action {
class ProviderBase;
}
namespace gatherer {
class CombatProperties;
}

// What the panel and its buttons need of the HUD that made them.
class ReinforcementHud {
 public:
  virtual ~ReinforcementHud() = default;
  virtual int32_t GetCombatantId() const = 0;
  virtual gatherer::CombatProperties* GetCombatPropertiesGatherer() = 0;
  // Asks the information panel to show the company prototype (a pending request of at least the
  // priority wins).
  virtual void RequestPrototypeInfo(int32_t priority, int32_t prototype) = 0;
  // Activates the panel's order tool for the prototype (flags: the button tag's top byte, which
  // carries the free bit) and makes it the order panel's current tool.
  virtual void ActivateReinforcementTool(action::ProviderBase& tool, int32_t prototype, int32_t flags) = 0;
  // The HUD the panel's order tools work for (null: none, the tools are never activated).
  virtual UICombatantHuman* GetToolOwner() { return nullptr; }
  // Moves the system mouse pointer to the window point.
  virtual void SetMousePosition(int32_t x, int32_t y) = 0;
};

class UIReinforcementCompanyCtrl : public UICountdownButton {
 public:
  static constexpr int32_t kIndexMask = 0xFFFF;
  static constexpr int32_t kCompany = 0x10000;
  static constexpr int32_t kAirstrike = 0x20000;
  static constexpr int32_t kArtillery = 0x40000;
  static constexpr int32_t kParatroopers = 0x80000;
  static constexpr int32_t kFree = 0x10000000;
  static constexpr int32_t kTopByte = static_cast<int32_t>(0xFF000000u);
  // The information panel's priority of a hovered button.
  static constexpr int32_t kInfoPriority = 100;

  UIReinforcementCompanyCtrl(kv::XWin* parent, const kv::kvString& name, ReinforcementHud& hud);
  kv::kvString GetClassName() const override { return kv::kvString(u"UIReinforcementCompanyCtrl"); }
  // The icon, the price caption, hidden, the prototype's description as hint; then the countdown
  // button's own creation.
  void onGUICreate() override;
  // While visible with every parent: the hovered button (widened by 3 pixels left and right, 5
  // above and below) asks the information panel for its prototype. Children are not run.
  bool Run() override;

  int32_t GetCode() const { return GetTag(); }
  int32_t GetPrototypeIndex() const { return GetTag() & kIndexMask; }
  bool IsFree() const { return (GetTag() & kFree) != 0; }
  // The kind bit of a reinforcement type (0 for none of 1-4).
  static int32_t KindOf(int32_t reinforcementType);

 private:
  ReinforcementHud& m_hud;
};

class UIReinforcement : public kv::XPanel {
 public:
  static constexpr const char16_t* kScript = u"data/GUI/Game/UIReinforcement.lua";
  // The refresh period and the lock-out, seconds of the wall clock.
  static constexpr float kRefreshSeconds = 1.0f;
  static constexpr float kLockSeconds = 1.0f;

  // Makes the four order tools (air strike, placement, artillery, paratroopers) for the HUD.
  UIReinforcement(kv::XWin* parent, const kv::kvString& name, ReinforcementHud& hud);
  ~UIReinforcement() override;
  kv::kvString GetClassName() const override { return kv::kvString(u"UIReinforcement"); }

  void InitValue(const char* key, const kv::variant& value) override;
  // Lays the panel out, then refreshes at once.
  void onGUICreate() override;
  // The due refresh, the end of a lock-out, then the children.
  bool Run() override;
  // The slot picture behind every cell, then the panel and its children.
  void onDraw() override;

  // The child button of the prototype (free twin or not); made when there is none and the shop
  // filter accepts the prototype, else null.
  UIReinforcementCompanyCtrl* FindButton(int32_t prototype, bool free);
  // Disables the panel until more than kLockSeconds of wall clock have passed.
  void Lock();
  // Reads the shop entries of the combatant and lays the visible buttons out.
  void RefreshContent();

  // The order tool of a button kind bit (kCompany, kAirstrike, kArtillery, kParatroopers); null
  // for any other value.
  action::ProviderBase* GetTool(int32_t kind) const;

  int32_t GetCellWidth() const { return m_cellWidth; }
  int32_t GetCellHeight() const { return m_cellHeight; }
  int32_t GetColumnCount() const { return m_columns; }
  int32_t GetRowCount() const { return m_rows; }
  bool IsSupportShop() const { return m_supportShop; }
  float GetLockTime() const { return m_lockTime; }

 private:
  // The button's "OnClick": the tools of its kind bits, then the mouse to the screen's centre.
  void onButtonClick();

  kv::kvSpriteDesc m_slot;
  ReinforcementHud& m_hud;
  // The order tools in the kind bits' order: placement, air strike, artillery, paratroopers.
  std::vector<std::unique_ptr<action::ProviderBase>> m_tools;
  int32_t m_cellWidth = 0;
  int32_t m_cellHeight = 0;
  int32_t m_columns = 1;
  int32_t m_rows = 1;
  bool m_supportShop = false;
  float m_lastRefresh = 0.0f;
  bool m_locked = false;
  float m_lockTime = 0.0f;
};
