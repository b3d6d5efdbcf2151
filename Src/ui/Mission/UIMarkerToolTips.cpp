/*
 * Fills and sizes two hover panels, one holding a single text and one describing a control point.
 * Each constructor asks the interface script to build the window, and onGUICreate then looks up
 * the named controls that the setters write to. The control point's panel shows either its
 * description or icons of its reinforcements, with an optional objective. Its setter fills the
 * controls first, arranges the containers next and measures them last, because the final size
 * comes from the filled controls. Unit icons are made on first use and kept for later calls.
 */
#include "ui/Mission/UIMarkerToolTips.h"

#include <algorithm>

#include "app/Hooks/AppHooks.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/RacePrototype.h"
#include "zorez/Log/kvLog.h"
#include "zorez/XWin/UICreator.h"
#include "zorez/XWin/XContainer.h"
#include "zorez/XWin/XLabel.h"

namespace {


int32_t Width(const kv::XWin* window) { return window->GetRect().right - window->GetRect().left; }
int32_t Height(const kv::XWin* window) { return window->GetRect().bottom - window->GetRect().top; }
void Show(kv::XWin* window, bool on) {
  if (window != nullptr) window->ModifyFlags(on ? kv::XWin::kVisible : 0u, on ? 0u : kv::XWin::kVisible);
}
bool Shown(const kv::XWin* window) { return window != nullptr && window->HasFlag(kv::XWin::kVisible); }

// The named descendant as T, or null.
template <typename T>
T* Find(kv::XWin& owner, const char16_t* name) {
  // The cast makes a control of the wrong type look the same as a missing one: both give null.
  return dynamic_cast<T*>(owner.FindChildByName(kv::kvString(name), false));
}

// The script builds the tool tip only on the interface's thread.
void Build(kv::XWinLua* window, const char16_t* function) {
  // On any other thread this does nothing, and the call is not queued for later.
  if (kv::UICreator::Instance().IsMainThread()) kv::UICreator::Instance().InitUI(window, kv::kvString(function));
}

}  // namespace

// ---- The objective's tool tip ----

UIObjectiveToolTip::UIObjectiveToolTip(kv::XWin* parent) : kv::XPanel(parent) { Build(this, kInitFunction); }

void UIObjectiveToolTip::onGUICreate() {
  kv::XSprite::onGUICreate();
  m_label = Find<kv::XLabel>(*this, u"lbText");
  if (m_label == nullptr) kv::kvLog::Error(u"UIInit: control not found - %s", u"lbText");
}

void UIObjectiveToolTip::SetText(const kv::kvString& text) {
  if (m_label == nullptr) return;
  // The text goes in before the label is measured. A label of 100 by 16 gives a tool tip of 108 by
  // 20.
  m_label->SetText(text);
  SetSize(Width(m_label) + 8, Height(m_label) + 4);
}

// ---- The control point's tool tip ----

UIControlPointToolTip::UIControlPointToolTip(kv::XWin* parent) : kv::XPanel(parent) { Build(this, kInitFunction); }

void UIControlPointToolTip::onGUICreate() {
  kv::XSprite::onGUICreate();
  // In this order; the first one missing ends the search.
  const auto find = [this]<typename T>(T*& field, const char16_t* name) {
    field = Find<T>(*this, name);
    if (field == nullptr) kv::kvLog::Error(u"UIInit: control not found - %s", name);
    return field != nullptr;
  };
  (void)(find(m_objectivePanel, u"objectivePanel") && find(m_objectiveName, u"objectiveName") &&
         find(m_alwaysPanel, u"alwaysPanel") && find(m_nameHint, u"lbNameHint") &&
         find(m_resourceHint, u"lbResourceHint") && find(m_descriptionPanel, u"descriptionPanel") &&
         find(m_reinfContainer, u"reinfContainer") && find(m_description, u"lbDesc") &&
         find(m_separator1, u"sp1") && find(m_separator2, u"sp2") &&
         find(m_mainContainer, u"mainHintContainer") && find(m_objectiveContainer, u"objectiveHintContainer") &&
         find(m_alwaysContainer, u"alwaysVisibleContainer"));
}

// Returns the cached icon for the prototype or makes a hidden one inside the reinforcement
// container; the caller shows it. Without the container it returns null and caches nothing.
kv::XSprite* UIControlPointToolTip::GetUnitIcon(int32_t companyPrototype) {
  const auto cached = m_unitIcons.find(companyPrototype);
  if (cached != m_unitIcons.end()) return cached->second;
  if (m_reinfContainer == nullptr) return nullptr;
  const logic::CompanyPrototype* prototype = logic::GetCompanyPrototypeByID(static_cast<uint32_t>(companyPrototype));
  kv::kvString path = kv::kvString::Format(u"Data/GUI/Game/unit_icons/%s.dds", prototype->name.c_str());
  // The fallback icon is cached under the prototype's id too, so the file is looked for once per
  // prototype.
  if (!ResourceExists(path)) path = kv::kvString(kUnknownIcon);
  auto* icon = new kv::XSprite(m_reinfContainer);
  icon->SetSprite(kv::kvString::Format(u"texture:%s, mode:none, src-rect: 0|0|%d|%d", path.c_str(), kIconWidth,
                                       kIconHeight));
  icon->SetSize(kIconWidth, kIconHeight);
  Show(icon, false);
  m_unitIcons.emplace(companyPrototype, icon);
  return icon;
}

void UIControlPointToolTip::SetContent(int32_t viewerRace, int32_t controlPoint, const kv::kvString& name,
                                       const kv::kvString& description, const kv::kvString& resources,
                                       const kv::kvString& objective, const std::list<int32_t>& reinforcements) {
  // Every control is needed below; a layout without one was logged at creation.
  if (!IsBuilt()) return;
  if (controlPoint == m_lastShown) {
    m_resourceHint->SetText(resources);
    // For the same point the rest is rebuilt only when the objective appears or disappears: a
    // visible panel with a non-empty objective, or a hidden one with an empty objective, ends
    // here.
    if (Shown(m_objectivePanel) == !objective.empty()) return;
  }
  m_lastShown = controlPoint;
  kv::kvString trimmed = description;
  trimmed.Trim(u" \t\r\n");

  m_nameHint->SetText(name);
  m_resourceHint->SetText(resources);
  m_nameHint->SetPosition(0, 0);
  m_resourceHint->SetPosition(0, 0);
  m_alwaysContainer->Arrange();

  Show(m_descriptionPanel, true);
  Show(m_description, !trimmed.empty());
  Show(m_reinfContainer, false);
  // The cache holds icons from earlier points, which would otherwise show up among this point's
  // reinforcements.
  for (auto& [id, icon] : m_unitIcons) Show(icon, false);
  // A description that is not blank takes precedence, and the reinforcements are then not shown at
  // all.
  if (!trimmed.empty()) {
    m_description->SetText(trimmed);
  } else if (reinforcements.empty()) {
    Show(m_descriptionPanel, false);
  } else {
    Show(m_reinfContainer, true);
    const logic::RacePrototype* race =
        viewerRace >= 0 ? logic::GetRacePrototypeByID(static_cast<uint32_t>(viewerRace)) : nullptr;
    int32_t shown = 0;
    for (const int32_t id : reinforcements) {
      // The limit counts icons shown, not ids visited, so units of other races use up no place. An
      // unknown viewer race shows none.
      if (shown == kMaxIcons || race == nullptr) break;
      const logic::CompanyPrototype* prototype = logic::GetCompanyPrototypeByID(static_cast<uint32_t>(id));
      if (prototype->race != race->name) continue;
      Show(GetUnitIcon(id), true);
      ++shown;
    }
    // With no icon of the viewer's race the panel is hidden, which also keeps it out of the width
    // below.
    if (shown == 0) Show(m_descriptionPanel, false);
  }

  Show(m_objectivePanel, false);
  if (!objective.empty()) {
    m_objectiveName->SetText(objective);
    Show(m_objectivePanel, true);
  }
  // These containers are arranged before the width is taken, since the reinforcement container's
  // width may decide it.
  m_objectiveContainer->Arrange();
  m_reinfContainer->Arrange();

  // The widest visible part sets the width. With a description of 200, a name of 120 and resources
  // of 90, the separators become 200 wide and the tool tip 216.
  int32_t w = 0;
  if (Shown(m_descriptionPanel)) w = Shown(m_description) ? Width(m_description) : Width(m_reinfContainer);
  w = std::max({w, Width(m_nameHint), Width(m_resourceHint)});
  if (Shown(m_objectivePanel)) w = std::max(w, Width(m_objectiveName));
  m_separator1->SetSize(w, 1);
  m_separator2->SetSize(w, 1);
  // Arranged after the separators have their size, and before its height is read for the tool tip.
  m_mainContainer->Arrange();
  SetSize(w + 16, Height(m_mainContainer) + 14);
}
