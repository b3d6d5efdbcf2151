#pragma once
// The developer's placement dialog ("UIReinforcement_Dev", from the HUD's "btnReinforcement"):
// any company prototype of the data tree, for any company id, with a number of units and a facing,
// placed without cost where the developer clicks after OK. The company comes through the ordinary
// road of control commands (one CreateCompany), so every client creates it at the same game time.
// UICompanyPrototypeBlock is the list of company prototype names inside it, filtered by their
// "tag" ("All": every one), with one filter button per tag.
// Both keep their last values in the registry profile: "UIReinforcement_Dev" ("Direction",
// "UnitNumber") and "UICompanyPrototypeBlock" ("CompanyPrototypesIdx", "CompanyFilter"), written
// at the placement.
// States: editing -> waiting for the placement click (after OK: the body greyed and disabled) ->
// closed (the placement, Cancel or Escape destroy it).
// Rules: main thread only; the data tree is read under its lock; the HUD outlives the dialog.
#include <cstdint>

#include "zorez/XWin/XWinLua.h"

namespace kv {
class XEdit;
class XListBox;
}  // namespace kv
namespace mission {
class DeveloperHud;
}

class UICompanyPrototypeBlock : public kv::XWinLua {
 public:
  static constexpr const char16_t* kSection = u"UICompanyPrototypeBlock";
  static constexpr const char16_t* kScript = u"data/GUI/Game/UIReinforcement.lua:InitCompanyPrototypeList";
  static constexpr const char16_t* kButtonScript = u"Data/GUI/Game/UIReinforcement.lua:InitFilterButton";
  static constexpr const char16_t* kAll = u"All";

  explicit UICompanyPrototypeBlock(kv::XWin* parent, const kv::kvString& name = kv::kvString());
  kv::kvString GetClassName() const override { return kv::kvString(u"UICompanyPrototypeBlock"); }
  // The filter buttons ("All", then each tag once, in node order) and the remembered filter.
  void onGUICreate() override;

  // Presses the filter's button and lists the prototypes of the filter, selecting the item at the
  // index (0 when out of range) with the list's change event; a filter without a button does nothing.
  void ApplyFilter(const kv::kvString& filter, int32_t index);
  void SaveData() const;
  void AddFilterButton(const kv::kvString& tag);

  const kv::kvString& GetFilter() const { return m_filter; }
  // The selected prototype's name, empty without a selection.
  kv::kvString GetSelectedName() const;

 private:
  void onFilterClick();
  // "lbCompanyPrototype", null when missing.
  kv::XListBox* List() const;

  kv::kvString m_filter{u"All"};
  int32_t m_pressed = -1;  // the pressed filter button's window id
  bool m_created = false;
};

class UIReinforcement_Dev : public kv::XWinLua {
 public:
  static constexpr const char16_t* kSection = u"UIReinforcement_Dev";
  static constexpr const char16_t* kScript = u"data/GUI/Game/UIReinforcement.lua";
  static constexpr const char16_t* kGreyed = u"alpha: 0.20; duration:0.2; endless:1";
  static constexpr int32_t kKeyEscape = 1;

  // Built under the HUD window (hud is the HUD's developer face).
  UIReinforcement_Dev(kv::XWin* hudWindow, mission::DeveloperHud* hud);
  kv::kvString GetClassName() const override { return kv::kvString(u"UIReinforcement_Dev"); }
  void onGUICreate() override;
  // While waiting: the placement at the point; otherwise the window's own handling.
  int32_t onLeftButtonDown(kv::XPoint point) override;
  // Escape closes the dialog (consumed); other keys pass on.
  int32_t onKeyDown(int32_t key, int32_t modifiers) override;

  bool IsWaitingForPlacement() const;
  UICompanyPrototypeBlock* GetBlock() const;

  // Handlers of the list's change, "btnOk" and "btnCancel".
  void onSelectionChange();
  void onOk();
  void onCancel() { Destroy(); }

  // The facing of a direction text in degrees, in radians (0 for a text that is no number).
  static float DirectionOf(const kv::kvString& degrees);
  // The unit number of an edit text: its integer, 0 when it is not positive.
  static int32_t UnitNumberOf(const kv::kvString& text);

 private:
  void Place(kv::XPoint point);

  mission::DeveloperHud* m_hud;
  int32_t m_direction = -1;  // window ids; -1: none
  int32_t m_layout = -1;
  int32_t m_window = -1;
  int32_t m_block = -1;
  int32_t m_firstSelection = 1;
  kv::kvString m_shownPrototype;  // the prototype whose unit count the edit last took
  bool m_created = false;
};
