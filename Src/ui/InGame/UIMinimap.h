#pragma once
// UIMinimap: the minimap of the player's mission HUD ("minimap", the screen file's type
// "UIMinimap"). Built so far: the camera moves (a world point brought to the middle of the view,
// the camera keeping its height above the ground and its angle; a company's units' mean point),
// the picture's name and rotation the HUD reads from the battle's map data, and what the scene
// commands hand it: marker windows on map points (a marker destroyed by its owner drops out), the
// script markers with their sprite descriptions and the playable zone's picture. It draws no
// picture yet, so no screen point lies on its map.
// Rules: main thread.
#include <cstdint>
#include <string>
#include <vector>

#include "app/Process/CombatAlerts.h"

class UIMinimap : public app::MinimapWindow {
 public:
  // The camera stays this far inside the world's edges.
  static constexpr float kEdgeMargin = 5.0f;
  // The tilt whose offset the move keeps, at most 60 degrees off straight down.
  static constexpr float kMaxTilt = 1.0471976f;

  struct Marker {
    int32_t windowId;
    float x;
    float z;
  };
  struct ShownScriptMarker {
    ScriptMarker marker;
    kv::kvString sprite;
  };

  // The HUD is the owner (not owned); the minimap is the parent's child.
  UIMinimap(kv::XWin* parent, const kv::kvString& name = kv::kvString(kName)) : app::MinimapWindow(parent, name) {}
  kv::kvString GetClassName() const override;

  // Moves the camera so that it looks at the world point (x, z): the view's horizontal offset at
  // the camera's height above the ground is kept, the position clamped into the world, and the
  // camera climbs by the ground's difference.
  void MoveCameraTo(float x, float z);
  // MoveCameraTo the mean ground point of the company's display units; nothing without any.
  void CenterOnCompany(int32_t companyId);

  // The map picture (a resource name) and its rotation in radians, from the battle's map data.
  void SetPictureName(const kv::kvString& picture) { m_picture = picture; }
  const kv::kvString& GetPictureName() const { return m_picture; }
  void SetRotation(float radians) { m_rotation = radians; }
  float GetRotation() const { return m_rotation; }
  // Whether the screen point lies on the map picture: never while no picture is drawn.
  bool ContainsMapPoint(kv::XPoint /*point*/) const { return false; }

  void AddMarkerWindow(kv::XWin* marker, float x, float z) override;
  // The markers that still exist, oldest first.
  std::vector<Marker> GetMarkers() const;
  void AddMarker(const ScriptMarker& marker, const kv::kvString& markerName) override;
  void RemoveMarker(int32_t scriptId) override;
  // Oldest first.
  const std::vector<ShownScriptMarker>& GetScriptMarkers() const { return m_scriptMarkers; }
  // The playable zone's picture (a resource name, opened by whoever draws it); empty for none.
  void SetZoneTexture(const std::u16string& picture) { m_zoneTexture = picture; }
  const std::u16string& GetZoneTexture() const { return m_zoneTexture; }

 private:
  kv::kvString m_picture;
  float m_rotation = 0.0f;
  std::u16string m_zoneTexture;
  std::vector<Marker> m_markers;
  std::vector<ShownScriptMarker> m_scriptMarkers;
};
