#pragma once
// waypoints::UIWaypointCollector: the invisible window of the mission HUD that keeps the player's
// view of every company's queued orders and, while a Shift key is held, shows the selected
// companies' routes (WaypointPathDisplay). It records each order the HUD's tools give the moment
// they give it, merges what the logic really plans every 0.25 s, asks the path gatherer for the
// routes of new legs every second while shown and drives the display every frame.
// It only records and shows: it sends nothing to the logic and takes no mouse input.
// Rules: main thread. Each gatherer's lock is taken and left within one step, never two at once.
// Ownership: the collector owns its display and paths; the host (the HUD) outlives it.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "ui/Gatherers/CompanyPathContainer.h"
#include "ui/Mission/WaypointPathDisplay.h"
#include "zorez/XWin/XWin.h"

namespace gatherer {
class CompaniesBase;
class PathGatherer;
class WaypointGatherer;
}  // namespace gatherer
namespace logic {
class Layout;
}

namespace waypoints {

// What the collector reads of the HUD that made it; a missing gatherer is skipped.
class WaypointHost {
 public:
  virtual ~WaypointHost() = default;
  virtual std::vector<int32_t> GetWaypointSelection() const = 0;
  virtual gatherer::CompaniesBase* GetCompaniesGatherer() = 0;
  virtual gatherer::WaypointGatherer* GetWaypointGatherer() = 0;
  virtual gatherer::PathGatherer* GetPathGatherer() = 0;
  // The display layer's unit entities, null when none.
  virtual const dsp::CmdDispatcher* GetDisplayEntities() const = 0;
};

// What the collector knows of one company.
struct CompanyInfo {
  int32_t layer = 0;  // the path planner's passability layer
  float frontWidth = 1.0f;
  float centreX = 0.0f;
  float centreY = 0.0f;
  float direction = 0.0f;
  float depth = 1.0f;
  int32_t carrierID = -1;
  int32_t groupID = -1;
};

class UIWaypointCollector : public kv::XWin {
 public:
  static constexpr const char16_t* kName = u"UIWaypointCollector";
  // The intervals, seconds of the engine's real time.
  static constexpr float kInfoPeriod = 0.25f;
  static constexpr float kLogicPeriod = 0.25f;
  static constexpr float kRoutePeriod = 1.0f;
  static constexpr float kShowDelay = 0.5f;
  // Used when a gathered company's prototypes are missing.
  static constexpr float kFallbackFrontWidth = 20.0f;
  static constexpr float kFallbackDepth = 10.0f;

  UIWaypointCollector(kv::XWin* parent, WaypointHost& host, PathDrawing& drawing = PathDrawing::Engine());
  kv::kvString GetClassName() const override { return kv::kvString(kName); }

  // A Shift key down (true) or up (false).
  void SetShown(bool shown);
  bool IsShown() const { return m_shown; }
  // Shown for more than kShowDelay, with the window and its parents visible.
  bool IsDisplayActive() const;

  // The order tools, each just before it sends its command.
  void ResetPaths(const std::vector<int32_t>& companies);
  void NoteOrder(const std::vector<int32_t>& companies);
  void AddMovement(const std::vector<int32_t>& companies, const logic::Layout& layout);
  void AddAttack(const std::vector<int32_t>& companies, int32_t target);

  // One frame: the refreshes that are due, then the display.
  bool Run() override;

  void UpdateCompaniesInfo();
  void SyncWithLogic(gatherer::WaypointGatherer& gatherer);
  void SyncRoutes(gatherer::PathGatherer& gatherer);
  bool AllInSameGroup(const std::vector<int32_t>& companies) const;

  const CompanyPathContainer& GetPaths() const { return m_paths; }
  CompanyPathContainer& GetPaths() { return m_paths; }
  const WaypointPathDisplay& GetDisplay() const { return *m_display; }
  const std::set<int32_t>& GetSelected() const { return m_selected; }
  // The company's record, made with the defaults when unknown.
  CompanyInfo& InfoOf(int32_t companyID) { return m_info[companyID]; }

 private:
  // Resets the company's path when the order replaces its queue.
  void ApplyResetRule(int32_t companyID, bool sameGroup);

  WaypointHost& m_host;
  std::unique_ptr<WaypointPathDisplay> m_display;
  CompanyPathContainer m_paths;
  bool m_shown = false;
  std::set<int32_t> m_selected;
  std::map<int32_t, CompanyInfo> m_info;
  float m_lastInfoUpdate = 0.0f;
  float m_lastRouteSync = 0.0f;
  float m_lastLogicSync = 0.0f;
  float m_shownSince = 0.0f;
};

}  // namespace waypoints
