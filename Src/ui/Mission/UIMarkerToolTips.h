#pragma once
// The floating markers' tool tips, built by the HUD script's functions and owned by the floating
// marker manager for its lifetime:
// - UIControlPointToolTip: a control point's name and resource line, then either its description
//   or the icons of at most five companies of the viewer's race bought there, then the name of the
//   objective the point belongs to; sized round its widest line. Filling it again for the point
//   shown last only renews the resource line.
// - UIObjectiveToolTip: one label, sized round its text.
// Rules: main thread only. Controls missing from the script's layout are logged once, at creation;
// such a control-point tool tip is never filled, and the manager shows none.
#include <cstdint>
#include <list>
#include <map>

#include "zorez/XWin/XSprite.h"

namespace kv {
class XContainer;
class XLabel;
}  // namespace kv

class UIObjectiveToolTip : public kv::XPanel {
 public:
  static constexpr const char16_t* kInitFunction = u"data/GUI/Game/UICombatantHuman.lua:CreateObjectiveToolTip";
  explicit UIObjectiveToolTip(kv::XWin* parent);
  kv::kvString GetClassName() const override { return kv::kvString(u"XPanel"); }
  // Finds "lbText".
  void onGUICreate() override;
  // The label's text; the tool tip takes the label's size + (8, 4).
  void SetText(const kv::kvString& text);

 private:
  kv::XLabel* m_label = nullptr;
};

class UIControlPointToolTip : public kv::XPanel {
 public:
  static constexpr const char16_t* kInitFunction = u"data/GUI/Game/UICombatantHuman.lua:CreateControlPointToolTipEx";
  static constexpr const char16_t* kUnknownIcon = u"Data/GUI/Game/unit_icons/_unknown.dds";
  static constexpr int32_t kMaxIcons = 5;
  static constexpr int32_t kIconWidth = 41;
  static constexpr int32_t kIconHeight = 24;

  explicit UIControlPointToolTip(kv::XWin* parent);
  kv::kvString GetClassName() const override { return kv::kvString(u"XPanel"); }
  // Finds the controls by name; the first one missing is logged and ends the search.
  void onGUICreate() override;
  // Fills and sizes the tool tip for the point (viewerRace: the race prototype index whose
  // companies' icons are shown; reinforcements: company prototype indices in offer order).
  void SetContent(int32_t viewerRace, int32_t controlPoint, const kv::kvString& name, const kv::kvString& description,
                  const kv::kvString& resources, const kv::kvString& objective,
                  const std::list<int32_t>& reinforcements);
  // The company's icon under the reinforcement container, made hidden on first use.
  kv::XSprite* GetUnitIcon(int32_t companyPrototype);
  int32_t GetLastShown() const { return m_lastShown; }
  // Whether the script's layout gave every control.
  bool IsBuilt() const { return m_alwaysContainer != nullptr; }

 private:
  kv::XContainer* m_mainContainer = nullptr;
  kv::XContainer* m_objectiveContainer = nullptr;
  kv::XContainer* m_alwaysContainer = nullptr;
  kv::XPanel* m_objectivePanel = nullptr;
  kv::XLabel* m_objectiveName = nullptr;
  kv::XPanel* m_alwaysPanel = nullptr;
  kv::XLabel* m_nameHint = nullptr;
  kv::XLabel* m_resourceHint = nullptr;
  kv::XPanel* m_descriptionPanel = nullptr;
  kv::XContainer* m_reinfContainer = nullptr;
  kv::XLabel* m_description = nullptr;
  kv::XSprite* m_separator1 = nullptr;
  kv::XSprite* m_separator2 = nullptr;
  std::map<int32_t, kv::XSprite*> m_unitIcons;
  int32_t m_lastShown = -1;
};
