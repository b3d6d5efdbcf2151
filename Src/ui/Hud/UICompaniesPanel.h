#pragma once
// The player HUD's companies panel ("companies_place"): one button per company the player
// commands, laid out in a grid of cells, and a small limit panel ("limitPanel") that shows the
// company count against the company limit once the limit comes near.
// - UICompaniesContainer: the grid. Its buttons are its children but the HUD owns them (its
//   button table by company id); arranging shows the buttons of the player's live companies cell
//   by cell, hides the others, and fits the panel's height to the rows in use.
// - UICompanyCtrl ("Company.%d"): one company: the icon (three frames side by side: normal,
//   hover or cursor target, selected), the countdown overlay, the transport, cover and order
//   icons, one row of health pips (green, yellow, red, empty) and a short red flash when the
//   company loses strength. While hovered the HUD asks the information corner for its prototype
//   each frame (the button notes the mouse entering and leaving); a release
//   raises "OnClick"; a selected button refreshed while hidden raises "RemoveSelection".
// - UICompanyToolTip: the owner's nickname over the company's hint, in a multiplayer game.
// The panel keeps the draws of its buttons in a flat list (crv::GUIDrawList, captured by the
// engine's GUI renderer) and gives them again while nothing they show has changed: a button notes
// every change of its look (UICompanyCtrl::GetLookEpoch), the countdowns gatherer its answers, and
// the panel also compares the children shown (the windows' shape epoch), the cursor target's
// company, the interface scale and the renderers; while a button flashes, an effect is active or
// the engine's renderer is not the GUI renderer, the buttons are drawn as windows every frame.
// The panel's other children (its plate, the limit panel) are always drawn as windows.
// Rules: main thread. Gathered data is read under the gatherers' locks, the companies lock
// before the combat-properties lock.
#include <atomic>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "app/Engine/GUIDrawList.h"
#include "zorez/XWin/XSprite.h"
#include "zorez/XWin/kvSpriteDesc.h"

namespace gatherer {
struct CompanyInfo;
}  // namespace gatherer

class UICombatantHuman;
namespace kv {
class XLabel;
class XContainer;
}  // namespace kv

class UICompaniesContainer : public kv::XPanel {
 public:
  UICompaniesContainer(kv::XWin* parent, const kv::kvString& name);
  kv::kvString GetClassName() const override { return kv::kvString(u"XPanel"); }
  // "cell_x", "cell_y" (0..100), "column_count" (1..10), "slot_sprite".
  void InitValue(const char* key, const kv::variant& value) override;
  // Finds "limitPanel", "limitTextLabel" and "limitTextContainer"; the first missing one is the
  // error "UIInit: control not found - %s" and the creation stops there.
  void onGUICreate() override;
  // The empty cells, then the panel's own picture and its children, the buttons' draws from the
  // kept list while it holds.
  void onDraw() override;
  // As a window's, testing the shown buttons (childless, enabled and not transparent) from a flat
  // array of their rectangles, made again when the hit epoch moved.
  kv::XWin* HitTest(kv::XPoint point) override;
  // Its own rectangle with the visible children's only.
  kv::XRect GetBoundingRect(const kv::XRect* start) const override;
  // The buttons are drawn as windows at the next draw (which keeps their draws again).
  void InvalidateDraws() { m_drawsKept = false; }
  // Whether the last draw gave the buttons' draws from the kept list.
  bool DrewFromList() const { return m_drewFromList; }

  // Places the buttons of the HUD's table (after the panel's creation).
  void ArrangeCompanies(UICombatantHuman& hud);
  // The limit panel's visibility and "%d/%d".
  void UpdateLimit(UICombatantHuman& hud);

  int32_t GetCellWidth() const { return m_cellX; }
  int32_t GetCellHeight() const { return m_cellY; }
  int32_t GetColumns() const { return m_columns; }
  int32_t GetRows() const { return m_rows; }
  kv::XWin* GetLimitPanel() const;
  kv::XLabel* GetLimitLabel() const;

 private:
  int32_t m_cellX = 0;
  int32_t m_cellY = 0;
  int32_t m_columns = 1;
  int32_t m_rows = 1;
  int32_t m_limitPanel = -1;  // window ids: the tree may destroy them
  int32_t m_limitLabel = -1;
  int32_t m_limitContainer = -1;
  kv::kvSpriteDesc m_slot;
  bool m_limitShown = false;

  // Whether the button is a shown company button already in the cell (column, row), where the
  // arrangement's showing, measuring and moving it would change nothing: most arrangements (a
  // company's health or orders changed) move no button.
  bool InCell(const kv::XWin& button, const kv::XRect& client, int32_t column, int32_t row) const;

  // What an arrangement depends on: the companies gatherer's roster (which companies are shown),
  // the buttons, every window's place and visibility (the hit epoch) and the grid. While it
  // stays, an arrangement would move, show and hide nothing: most arrangements (a company's
  // health or orders changed) are passed by.
  struct ArrangeKey {
    const void* gatherer = nullptr;
    uint64_t roster = 0;
    uint64_t hitEpoch = 0;
    uint64_t deaths = 0;
    size_t buttons = 0;
    int32_t combatant = -1;
    kv::XRect client;
    int32_t cellX = 0;
    int32_t cellY = 0;
    int32_t columns = 0;
    int32_t paddingTop = 0;
    int32_t paddingBottom = 0;
    friend bool operator==(const ArrangeKey&, const ArrangeKey&) = default;
  };
  ArrangeKey m_arranged;

  // What the kept draws were drawn under; any difference draws the buttons as windows again.
  struct DrawKey {
    uint64_t shapeEpoch = 0;
    uint64_t lookEpoch = 0;
    uint32_t countdowns = 0;
    int32_t targetCompany = -1;
    float scale = 0.0f;
    const void* renderer = nullptr;
    const void* engine = nullptr;
    friend bool operator==(const DrawKey&, const DrawKey&) = default;
  };
  // A step of the children's drawing: a window drawn as a window, or a run of kept draws.
  struct DrawStep {
    kv::XWin* window;  // null for a run of kept draws
    uint32_t begin;
    uint32_t end;
  };
  DrawKey CurrentDrawKey(const kv::kvGUIRenderer* engine) const;
  void DrawChildren();
  crv::GUIDrawList m_draws;
  std::vector<DrawStep> m_steps;
  DrawKey m_drawKey;
  const UICombatantHuman* m_drawOwner = nullptr;  // the buttons' HUD (the panel is inside it)
  bool m_drawsKept = false;
  bool m_drewFromList = false;

  struct HitBox {
    kv::XRect rect;
    kv::XWin* window;
    bool button;  // hit inside the rectangle; otherwise the window's own test
  };
  std::vector<HitBox> m_hitBoxes;
  uint64_t m_hitEpoch = 0;
  bool m_hitBoxesMade = false;
};

class UICompanyCtrl final : public kv::XWinLua {
 public:
  // The input-state bits.
  static constexpr uint32_t kPressedBit = 0x1;
  static constexpr uint32_t kMouseOverBit = 0x40000;
  // The prototype request of a hovered button.
  static constexpr int32_t kHoverPriority = 100;
  static constexpr const char16_t* kInitFunction = u"data/GUI/Game/UICombatantHuman.lua:InitUICompanyCtrl";
  static constexpr const char16_t* kCountdownSprite = u"data/GUI/Game/unit_icons/_countdown.dds";
  static constexpr const char16_t* kUnknownIcon = u"data/GUI/Game/unit_icons/_unknown.dds";
  // The red flash fades to white over 255 / 850 s.
  static constexpr float kFlashRate = 849.99994f;
  static constexpr uint32_t kWhite = 0xFFFFFFFFu;
  static constexpr uint32_t kRed = 0xFFFF0000u;

  UICompanyCtrl(kv::XWin* parent, UICombatantHuman* owner, int32_t companyId);
  kv::kvString GetClassName() const override { return kv::kvString(u"XWinLua"); }
  // Every key may change the look.
  void InitValue(const char* key, const kv::variant& value) override;
  // Moves, sizes and layouts note a change of the look when the rectangle changed.
  void Offset(int32_t dx, int32_t dy) override;
  void SetSize(int32_t width, int32_t height) override;
  void Refresh() override;
  int32_t GetEventId(const kv::kvString& eventName) const override;
  void onGUICreate() override;
  void onDraw() override;
  int32_t onLeftButtonDown(kv::XPoint point) override;
  int32_t onLeftButtonUp(kv::XPoint point) override;
  int32_t onMouseIn() override;
  int32_t onMouseOut() override;

  // Takes the company's record (the HUD calls it on every change of the companies gatherer).
  void UpdateFromGatherer();
  // The same with the record the caller found (under the companies gatherer's lock it holds; as
  // CompaniesBase::Find answers without disabled records, null for none).
  void UpdateFromGatherer(const gatherer::CompanyInfo* record);
  // The flash colour at the time (the colour stays white once the fade is over).
  void UpdateFlash(float now);
  // Which icon frame the next draw uses: 2 selected, 1 hovered or the cursor target's company.
  int32_t GetIconFrame() const;
  // The countdown overlay's width for the remaining fraction (half up).
  static int32_t OverlayWidth(float fraction, int32_t width);

  int32_t GetCompanyId() const { return m_companyId; }
  int32_t GetPrototypeId() const { return m_prototypeId; }
  UICombatantHuman* GetOwner() const { return m_owner; }
  bool IsSelected() const { return m_selected; }
  void SetSelected(bool selected) {
    if (selected != m_selected) NoteLookChange();
    m_selected = selected;
  }
  // Grows with every change of any button's look (what its draw shows but the cursor target and
  // the countdowns): the companies panel's kept draws hold while it stays. Any thread.
  static uint64_t GetLookEpoch() { return s_lookEpoch.load(std::memory_order_relaxed); }
  static void NoteLookChange() { s_lookEpoch.fetch_add(1, std::memory_order_relaxed); }
  float GetHealthRatio() const { return m_healthRatio; }
  const int32_t (&GetPips() const)[4] { return m_pips; }
  bool IsAboard() const { return m_aboard; }
  bool IsFortified() const { return m_fortified; }
  bool IsBusy() const { return m_busy; }
  const kv::kvSpriteDesc& GetIcon() const { return m_icon; }
  // The icon's texture path once chosen.
  const kv::kvString& GetIconPath() const { return m_iconPath; }

 private:
  void SendSync(int32_t eventId);
  void SetStateNoting(uint32_t state) {
    if (state != GetState()) NoteLookChange();
    SetState(state);
  }
  void NoteIfMoved(const kv::XRect& before) {
    if (before != m_rect) NoteLookChange();
  }

  // Buttons may be made on another thread (their screen function runs there).
  static inline std::atomic<uint64_t> s_lookEpoch{0};
  int32_t m_companyId;
  int32_t m_prototypeId = -1;
  bool m_selected = false;
  int32_t m_pips[4] = {0, 0, 0, 0};
  float m_healthRatio = 0.0f;
  float m_flashStart = 0.0f;
  UICombatantHuman* m_owner;
  kv::kvSpriteDesc m_icon;
  kv::kvSpriteDesc m_health;
  kv::kvSpriteDesc m_countdown;
  kv::kvSpriteDesc m_transport;
  kv::kvSpriteDesc m_cover;
  kv::kvSpriteDesc m_order;
  kv::kvString m_iconPath;
  bool m_aboard = false;
  bool m_fortified = false;
  bool m_busy = false;
  int32_t m_pipsX = 0;
  int32_t m_pipsY = 0;
  int32_t m_pipSize = 0;
  int32_t m_clickEvent = -1;
  int32_t m_removeSelectionEvent = -1;
};

// The window as a company button, null when it is none (or null): the class has no subclass, so
// its exact type answers without the class-tree walk of a cast, which the panel's walks over a
// hundred buttons would make per button.
inline const UICompanyCtrl* AsCompanyButton(const kv::XWin* window) {
  return window != nullptr && typeid(*window) == typeid(UICompanyCtrl) ? static_cast<const UICompanyCtrl*>(window)
                                                                       : nullptr;
}

class UICompanyToolTip : public kv::XPanel {
 public:
  static constexpr const char16_t* kInitFunction = u"data/GUI/Game/UICombatantHuman.lua:CreateCompanyToolTip";
  // Made under the owner HUD, without a name unless one is given.
  explicit UICompanyToolTip(kv::XWin* owner, const kv::kvString& name = kv::kvString());
  kv::kvString GetClassName() const override { return kv::kvString(u"XPanel"); }
  // The padding of the skin's "app_hint_padding"; "lbText" and "lbPlayerName".
  void onGUICreate() override;
  // The name over the text, the tool tip sized round both; nothing without both labels.
  void SetContent(const kv::kvString& nickname, const kv::kvString& hint);
  const kv::kvString& GetNickname() const { return m_nickname; }
  const kv::kvString& GetHintText() const { return m_hint; }

 private:
  int32_t m_text = -1;
  int32_t m_name = -1;
  int32_t m_padding = 0;
  kv::kvString m_nickname;
  kv::kvString m_hint;
};
