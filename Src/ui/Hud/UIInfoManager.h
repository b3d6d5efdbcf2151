#pragma once
// UIInfoManager: the player HUD's information corner. Each HUD frame the callers ask for what the
// corner is to show, each with a priority; the highest request of the frame wins and is shown
// once the HUD's children have run (so that the company buttons' requests count): the previous
// element is hidden, the current one shown. It also feeds the two resources counters and keeps
// the fortification under the cursor highlighted.
// UIUnitInfo: the panel that describes a company prototype: its picture (one per prototype,
// made once and kept), class, name and description, and four gauges (armour, firepower,
// mobility, range) of the base prototype with a second row for the upgraded one. It hides while
// the mouse is near it, so it never covers what the player is about to click.
// Rules: main thread; owned by the HUD (the panels are the HUD's children).
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "zorez/Text/kvString.h"
#include "zorez/XWin/XSprite.h"

namespace kv {
class XWin;
class XStaticText;
class XLabel;
}  // namespace kv
namespace logic {
class ScEventBasic;
class CompanyPrototype;
}  // namespace logic
class CursorTargetInfo;
class UIResourcesCounter;

class UIUnitInfo : public kv::XPanel {
 public:
  static constexpr const char16_t* kInitFunction = u"data/GUI/Game/UICombatantHuman.lua:UnitInfoSelectionCtrl";
  static constexpr const char16_t* kUnknownPicture = u"data/GUI/Game/unit_info/unknown.dds";
  // The mouse counts as near this far left of and above the panel, and below it.
  static constexpr int32_t kNearLeftTop = 15;
  static constexpr int32_t kNearBottom = 5;

  // Made as the first child of the HUD (drawn under the other controls).
  UIUnitInfo(kv::XWin* hud, const kv::kvString& name = kv::kvString());
  kv::kvString GetClassName() const override { return kv::kvString(u"XPanel"); }
  void onGUICreate() override;
  bool Run() override;
  void onDraw() override;

  void SetActive(bool active) override { m_active = active; }
  bool IsActive() const { return m_active; }
  void SetRequestedPrototype(int32_t prototype) { m_requested = prototype; }
  int32_t GetShownPrototype() const { return m_shown; }
  // The picture window made for the prototype, null before.
  kv::XSprite* GetPicture(int32_t prototype) const;
  size_t GetPictureCount() const { return m_pictures.size(); }
  // Whether the point is near the panel (on it, or within the margins above).
  bool IsNear(kv::XPoint point) const;
  // A gauge's width for the value on the 0..10 scale and the full width.
  static int32_t GaugeWidth(float value, int32_t fullWidth);
  // The gauges' full width and height, taken once from the first panel that sets gauges.
  static void ResetGaugeSize();

 private:
  void ShowPrototype(const logic::CompanyPrototype& prototype);
  kv::XWin* Find(int32_t id) const;

  bool m_active = false;
  int32_t m_requested = -1;
  int32_t m_shown = -1;
  std::map<int32_t, int32_t> m_pictures;  // prototype index -> window id
  int32_t m_hud = -1;
  int32_t m_companiesPanel = -1;  // the HUD's "companies_place", once found
  // Where the panel was last placed, for the hit epoch it was placed in: the companies panel's
  // extent (a walk over every button) changes only with a move, a size or a shown or hidden window.
  uint64_t m_placedEpoch = 0;
  bool m_placed = false;
  kv::XPoint m_placedAt{0, 0};
  int32_t m_picturePlace = -1;
  int32_t m_class = -1;
  int32_t m_name = -1;
  int32_t m_description = -1;
  int32_t m_gauges[4] = {-1, -1, -1, -1};
  int32_t m_upGauges[4] = {-1, -1, -1, -1};
  bool m_bound = false;
};

class UIInfoElement {
 public:
  enum Kind : int32_t { kPrototype = 0, kControlPoint = 4, kFortification = 5 };
  explicit UIInfoElement(int32_t kind) : m_kind(kind) {}
  virtual ~UIInfoElement() = default;
  virtual void Show(kv::XWin& /*hud*/) {}
  virtual void Hide(kv::XWin& /*hud*/) {}
  int32_t GetKind() const { return m_kind; }
  int32_t GetPriority() const { return m_priority; }
  void SetPriority(int32_t priority) { m_priority = priority; }

 protected:
  int32_t m_kind;
  int32_t m_priority = 0;
};

class UIInfoElement_UnitPrototype : public UIInfoElement {
 public:
  explicit UIInfoElement_UnitPrototype(kv::XWin& hud);
  void Show(kv::XWin& hud) override;
  void Hide(kv::XWin& hud) override;
  UIUnitInfo* GetPanel() const;

 private:
  int32_t m_panel = -1;
};

class UIInfoElement_ControlPoint : public UIInfoElement {
 public:
  explicit UIInfoElement_ControlPoint(kv::XWin& hud);
  void Show(kv::XWin& hud) override;
  void Hide(kv::XWin& hud) override;

 private:
  int32_t m_place = -1;
  int32_t m_point = -1;
};

class UIInfoElement_Fortification : public UIInfoElement {
 public:
  // A target that highlights nothing (a grid cell with a fortification place).
  static constexpr int32_t kNothing = 2147483647;
  UIInfoElement_Fortification() : UIInfoElement(kFortification) {}
  int32_t GetTarget() const { return m_target; }
  // Switches the highlight from the current target to the new one.
  void SetTarget(int32_t target);
  static bool IsValid(int32_t target) { return target >= 0 && target != kNothing; }

 private:
  int32_t m_target = -1;
};

class UIInfoManager {
 public:
  enum class Element { None, Prototype };
  // The resources-left counter shows from 1 to this many.
  static constexpr float kResourcesLeftShown = 250.0f;

  // The panels and controls it drives are the HUD's.
  explicit UIInfoManager(kv::XWin& hud);
  ~UIInfoManager();
  UIInfoManager(const UIInfoManager&) = delete;
  UIInfoManager& operator=(const UIInfoManager&) = delete;

  // The start of a HUD frame: what was current becomes the previous, nothing is current.
  void EndFrame();
  // Ignored for prototype -1 or when the current request has at least this priority; otherwise
  // the prototype panel becomes current with the prototype.
  void RequestPrototype(int32_t priority, int32_t prototype);
  // The player's resources and resources left (the counters' feeding), unless an element of at
  // least this priority is current.
  void ShowResources(int32_t priority, float resources, float resourcesLeft);
  // The scenario events gathered since the last run become the player's alerts and chat lines
  // (none while the HUD is hidden); the alerts own the events they keep, the list is emptied.
  void ShowScenarioAlerts(std::vector<std::unique_ptr<logic::ScEventBasic>>& events, bool hudVisible);
  // The fortification under the cursor target (none while the HUD is hidden).
  void UpdateFortificationHighlight(bool hudVisible, const CursorTargetInfo& target);
  void UpdateFortificationHighlight(bool hudVisible);
  // A chat line in "chatMsgContainer", its text in the RGB colour; nothing for an empty text.
  void AddChatMessage(const kv::kvString& text, uint32_t colour);
  // Hides the previous element and shows the current one.
  void ShowHide(kv::XWin& hud);

  Element GetCurrent() const { return m_current == nullptr ? Element::None : Element::Prototype; }
  Element GetPrevious() const { return m_previous == nullptr ? Element::None : Element::Prototype; }
  int32_t GetCurrentPriority() const { return m_current != nullptr ? m_current->GetPriority() : -1; }
  // The prototype last requested, -1 before any.
  int32_t GetShownPrototype() const { return m_prototype; }
  float GetResources() const { return m_resources; }
  float GetResourcesLeft() const { return m_resourcesLeft; }
  UIUnitInfo* GetUnitInfo() const { return m_unitPrototype->GetPanel(); }
  int32_t GetFortificationTarget() const { return m_fortification->GetTarget(); }
  UIResourcesCounter* GetResourcesCounter() const;
  UIResourcesCounter* GetResourcesLeftCounter() const;

 private:
  std::unique_ptr<UIInfoElement_UnitPrototype> m_unitPrototype;
  std::unique_ptr<UIInfoElement_ControlPoint> m_controlPoint;
  std::unique_ptr<UIInfoElement_Fortification> m_fortification;
  kv::XWin* m_hud;
  int32_t m_alerts = -1;  // window ids
  int32_t m_chat = -1;
  int32_t m_companies = -1;
  int32_t m_counter = -1;
  int32_t m_leftCounter = -1;
  UIInfoElement* m_previous = nullptr;
  UIInfoElement* m_current = nullptr;
  int32_t m_prototype = -1;
  float m_resources = 0.0f;
  float m_resourcesLeft = 0.0f;
};
