#pragma once
// The marker windows the floating-marker manager (ui/Mission/UIFloatingManager.h) places over the
// battlefield: the objective family (control points, groups of companies, map points, tagged map
// objects) and the support-fire marker. Each kind decides whether it is visible, where its world point is and what it draws;
// the manager projects, places and orders them. Sprites are drawn with the scene at the marker's
// point (the renderer's 3D sprite), one composed cell of the kind's atlas each.
// A double click on a marker centres the camera on it, keeping the camera's orientation and its
// height above the ground.
// Rules: main thread only; the manager outlives its markers' use of it (a marker's destructor
// detaches it).
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "dsp/Entities/SupportMarkersEntity.h"
#include "ui/Mission/UIFloatingManager.h"
#include "zorez/XWin/XWinLua.h"
#include "zorez/XWin/kvSpriteDesc.h"

// Centres the camera on the world point (x, z) as a double click on a marker does: the camera
// keeps its orientation and its height above the ground; its position stays 5 units inside the
// world and then moves 0.25 further.
void CentreCameraOnMarker(float x, float z);

class UIObjectiveFloating : public kv::XWinLua, public UIFloating {
 public:
  static constexpr int32_t kSize = 37;
  static constexpr int32_t kShownState = 3;
  static constexpr int32_t kMainObjective = 1;
  UIObjectiveFloating(UIFloatingManager* manager, int32_t objective);
  ~UIObjectiveFloating() override;

  const char16_t* GetHint(kv::XPoint point) override;
  void onDraw() override;
  int32_t onLeftButtonDown(kv::XPoint point) override;
  int32_t onMouseIn() override;
  int32_t onMouseOut() override;

  int32_t GetObjectiveId() const { return m_objective; }
  int32_t GetObjectiveType() const { return m_type; }
  int32_t GetObjectiveState() const { return m_state; }
  void SetObjectiveType(int32_t type) { m_type = type; }
  void SetObjectiveState(int32_t state) { m_state = state; }
  bool IsHovered() const { return m_hovered; }
  // Whether the marker is an objective's and that objective is shown.
  bool IsShownObjective() const { return m_objective != -1 && m_state == kShownState; }

 protected:
  // Draws the atlas cell (left, top) of the size at the marker's point in the colour; the
  // composed cells are kept by their corner.
  void DrawCell(const char16_t* atlas, int32_t left, int32_t top, int32_t size, uint32_t colour);
  UIFloatingManager* Manager() const { return m_owner; }

  bool m_hovered = false;
  int32_t m_objective = -1;
  int32_t m_type = 0;
  int32_t m_state = 0;
  kv::kvString m_hint;

 private:
  UIFloatingManager* m_owner;
  float m_lastClick = -1000000.0f;
  std::map<int32_t, std::unique_ptr<kv::kvSpriteDesc>> m_cells;
};

// A control point's marker, 25 units above the point: row 0 of its atlas when the point belongs to
// a main objective, 2 for another objective, 1 for none; the owner's column (+3 when not hovered),
// blinking to the capturer's column for 0.4 s in every 0.8 s while the point is being captured.
class UIControlPointFloating : public UIObjectiveFloating {
 public:
  static constexpr float kHeight = 25.0f;
  static constexpr float kBlinkSeconds = 0.4f;
  static constexpr uint8_t kCaptured = 1;
  static constexpr uint8_t kAttached = 2;
  static constexpr uint8_t kHidden = 4;
  UIControlPointFloating(UIFloatingManager* manager, int32_t controlPoint);

  bool Run() override;
  void onDraw() override;
  int32_t onMouseIn() override;
  int32_t onMouseOut() override;

  int32_t GetControlPointId() const { return m_controlPoint; }
  uint8_t GetFlags() const { return m_flags; }
  // The atlas cell drawn now (row and column), for the wall-clock second now; -1 when the marker
  // is not visible.
  int32_t CellRow() const;
  int32_t CellColumn(float now);
  bool IsShown() const;

 private:
  void PushSelection(int32_t mode) const;

  int32_t m_controlPoint;
  int32_t m_owner = -1;
  int32_t m_capturer = -1;
  uint8_t m_flags = 0;
  float m_blinkDeadline = 0.0f;
};

// Follows the companies of its list from the end: the units of the last company while any of them
// exists, then the next company; hidden when the list has run out.
class UIGroupFloating : public UIObjectiveFloating {
 public:
  UIGroupFloating(UIFloatingManager* manager, std::vector<int32_t> companies, int32_t objective);
  bool Run() override;
  int32_t onMouseIn() override;
  int32_t onMouseOut() override;
  const std::vector<int32_t>& GetCompanies() const { return m_companies; }
  const std::vector<int32_t>& GetFollowed() const { return m_followed; }

 private:
  void Highlight(bool on);
  std::vector<int32_t> m_companies;
  std::vector<int32_t> m_followed;
  bool m_collected = false;
};

// Stands on the point the attach command gave.
class UIMapPointFloating : public UIObjectiveFloating {
 public:
  UIMapPointFloating(UIFloatingManager* manager, int32_t objective);
  bool Run() override;
};

// Stands over the middle of its map objects, placed once the first time it is shown (map objects
// do not move); without any of them it keeps its point.
class UITaggedObjectFloating : public UIObjectiveFloating {
 public:
  UITaggedObjectFloating(UIFloatingManager* manager, std::vector<int32_t> objects, int32_t objective);
  bool Run() override;
  int32_t onMouseIn() override;
  int32_t onMouseOut() override;

 private:
  void Highlight(bool on);
  std::vector<int32_t> m_objects;
  bool m_computed = false;
};

// A called-in support's marker, 4 units over its point, as long as the display layer keeps the
// support marker: its background in the caller's unit-marker colour, the support's icon and the
// seconds left ("%.0f") in white over a black shadow; more opaque while hovered.
class UISupportMarkerFloating : public kv::XWinLua, public UIFloating {
 public:
  static constexpr int32_t kWidth = 38;
  static constexpr int32_t kHeight = 30;
  static constexpr float kLift = 4.0f;
  UISupportMarkerFloating(UIFloatingManager* manager, int32_t supportMarker,
                          const dsp::SupportMarkersEntity::MarkerInfo& record);
  ~UISupportMarkerFloating() override;

  const char16_t* GetHint(kv::XPoint point) override;
  bool Run() override;
  void onSize() override { kv::XWin::onSize(); }
  void onDraw() override;
  int32_t onLeftButtonDown(kv::XPoint point) override;
  int32_t onMouseIn() override;
  int32_t onMouseOut() override;

  int32_t GetSupportMarkerId() const { return m_supportMarker; }
  const kv::kvString& GetCountdown() const { return m_countdown; }
  uint32_t GetColour() const { return m_colour; }

 private:
  // Reads the point and the time left while the display layer still has the marker.
  void ReadRecord();

  kv::kvString m_hint;
  kv::kvString m_countdown;
  float m_markerX = -1.0f;
  float m_markerZ = -1.0f;
  float m_delay = -1.0f;
  float m_lastClick = -1000000.0f;
  bool m_hovered = false;
  int32_t m_supportMarker;
  uint32_t m_colour = 0xFF000000u;
  kv::kvSpriteDesc m_background[2];
  kv::kvSpriteDesc m_icon;
  bool m_hasBackground = false;
  bool m_hasIcon = false;
  kv::kvFontRef m_font;
};
