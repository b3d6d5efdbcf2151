#pragma once
// CursorTargetInfo: what lies under the mouse cursor in the battle, for the player's HUD: the unit
// entity nearest the cursor's world point (or the first unit of a requested company, or the
// display entity the HUD picked), with its company, group and owner as the companies gatherer
// copied them, the map cell and the control point under the point.
// Rules: main thread only; Update holds the companies gatherer's lock only while it reads its
// records. The HUD writes the inputs, then calls Update once a frame; Update works at most every
// 0.05 s of the engine timer's unscaled clock.
#include <cstdint>

namespace dsp {
class CmdDispatcher;
}

namespace gatherer {
class CompaniesBase;
}

class CursorTargetInfo {
 public:
  static constexpr float kUpdateInterval = 0.05f;

  explicit CursorTargetInfo(gatherer::CompaniesBase* companies) : m_companies(companies) {}

  void SetCursorPoint(float x, float y, bool wideSearch) {
    m_cursorX = x;
    m_cursorY = y;
    m_wideSearch = wideSearch;
  }
  // Reads the display entity table (the dispatcher's unit and control-point entities).
  void Update(const dsp::CmdDispatcher& entities);

  // Inputs.
  int32_t m_requestedCompanyID = -1;
  int32_t m_pickedEntityID = -1;
  int32_t m_pickedMarkerID = -1;
  // Results, -1 for none.
  int32_t m_foundEntityID = -1;
  int32_t m_combatantID = -1;
  int32_t m_groupID = -1;
  int32_t m_companyID = -1;
  int32_t m_companyPrototypeID = -1;
  int32_t m_entityID = -1;
  int32_t m_unitPrototypeID = -1;
  int32_t m_gridCell = 0;
  int32_t m_controlPointID = -1;

  float m_cursorX = 0.0f;
  float m_cursorY = 0.0f;
  bool m_wideSearch = false;
  float m_lastUpdateTime = 0.0f;
  bool m_controlTaken = false;

 private:
  gatherer::CompaniesBase* m_companies;  // not owned
};
