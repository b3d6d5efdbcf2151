#pragma once
// mission::MarkersHud: what the company markers layer and the fire-range and hot-track controls
// (ui/Mission/UICompanyMarkers.h, ui/Mission/UIHotTrackControls.h) need of the player's HUD
// (UICombatantHuman), which sits above them: its combatant, its gathered companies and countdowns,
// the cursor's hot-track state, its selection and order tool, the playable zone and the colours.
// Rules: main thread only; the HUD outlives the controls. The company lookups take the companies
// gatherer's lock themselves; CompaniesLock holds it around a walk of several lookups.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

class CursorTargetInfo;

namespace mission {

// The part of a gathered company record the markers read.
struct MarkerCompany {
  // Flag bits of the gathered record.
  static constexpr int32_t kNoMarker = 0x1;
  static constexpr int32_t kLinked = 0x20;
  static constexpr int32_t kNoFireRanges = 0x10002;

  int32_t flags = 0;
  int32_t linkedCompany = -1;  // the carried or carrying company, -1 for none
  float health = 1.0f;         // fraction of the full strength
  int32_t prototypeIndex = -1;
  bool inactive = false;
};

// One company of a batched lookup: the id asked for, whether it was found and its record.
struct MarkerLookup {
  int32_t company = -1;
  bool found = false;
  MarkerCompany data;
};

class MarkersHud {
 public:
  virtual ~MarkersHud() = default;
  virtual int32_t GetMarkersCombatant() const = 0;
  // The gathered company (false when there is none, or when it is inactive and includeInactive
  // is false).
  virtual bool FindMarkerCompany(int32_t company, bool includeInactive, MarkerCompany* out) = 0;
  // Each lookup's company found as FindMarkerCompany finds it, for a frame's walk of many under
  // the lock the caller holds; a HUD may answer them in one pass (fastest when the ids ascend).
  virtual void FindMarkerCompanies(MarkerLookup* lookups, size_t count, bool includeInactive) {
    for (size_t i = 0; i < count; ++i)
      lookups[i].found = FindMarkerCompany(lookups[i].company, includeInactive, &lookups[i].data);
  }
  // The companies gatherer's lock (re-entrant), null without a gatherer.
  virtual std::recursive_mutex* GetMarkerCompaniesLock() = 0;
  // The company's countdown fraction (0 when it has none running).
  virtual float GetMarkerCountdown(int32_t company) = 0;
  // The hot-track state: the company, combatant and unit under the cursor.
  virtual const CursorTargetInfo& GetMarkerCursorTarget() = 0;
  virtual const std::vector<int32_t>& GetMarkerSelection() const = 0;
  // Whether the current order tool is the attack or the attack-ground tool.
  virtual bool IsAttackToolActive() const = 0;
  // The alliance test of the combat-properties gatherer.
  virtual bool AreAllies(int32_t a, int32_t b) = 0;
  // Whether the map point (x, z) lies inside the playable zone; true while no zone is set.
  virtual bool IsMarkerInPlayableZone(float x, float z) const = 0;
  // The unit-marker colour of the combatant's colour profile (ARGB).
  virtual uint32_t GetCompanyMarkerColour(int32_t combatant) const = 0;
};

// Holds the companies gatherer's lock while it lives (nothing without a gatherer).
class CompaniesLock {
 public:
  explicit CompaniesLock(MarkersHud& hud) : m_lock(hud.GetMarkerCompaniesLock()) {
    if (m_lock != nullptr) m_lock->lock();
  }
  ~CompaniesLock() {
    if (m_lock != nullptr) m_lock->unlock();
  }
  CompaniesLock(const CompaniesLock&) = delete;
  CompaniesLock& operator=(const CompaniesLock&) = delete;

 private:
  std::recursive_mutex* m_lock;
};

}  // namespace mission
