#include "ui/InGame/UIMinimap.h"

#include <algorithm>
#include <cmath>

#include "app/Camera/CameraHandler.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/UnitEntity.h"
#include "engine/Facade/corvidEng.h"

kv::kvString UIMinimap::GetClassName() const { return kv::kvString(u"UIMinimap"); }

void UIMinimap::MoveCameraTo(float x, float z) {
  crvMat34 camera;
  corvidEngGetCameraTransformation(camera);
  const crvVec3& view = camera.z;
  const float groundBefore = corvidEngGetPointMapHeight(camera.translation.x, camera.translation.z);
  const float height = camera.translation.y - groundBefore;
  const float flat = std::sqrt(view.x * view.x + view.z * view.z);
  const float tilt = std::min(std::atan2(flat, -view.y), kMaxTilt);
  float offsetX = 0.0f;
  float offsetZ = 0.0f;
  if (flat != 0.0f) {
    const float k = height * std::tan(tilt) / flat;
    offsetX = -view.x * k;
    offsetZ = -view.z * k;
  }
  int32_t worldX = 0;
  int32_t worldZ = 0;
  if (app::CameraHandler* handler = app::CameraHandler::Instance()) handler->GetWorldSize(worldX, worldZ);
  // A world smaller than the margins leaves the axis at the near margin.
  const auto clampInto = [](float value, int32_t size) {
    const float high = std::max(kEdgeMargin, static_cast<float>(size) - kEdgeMargin);
    return std::clamp(value, kEdgeMargin, high);
  };
  camera.translation.x = clampInto(x + offsetX, worldX);
  camera.translation.z = clampInto(z + offsetZ, worldZ);
  corvidEngSetCameraTransformation(camera);
  corvidEngClimbCamera(corvidEngGetPointMapHeight(camera.translation.x, camera.translation.z) - groundBefore);
}

void UIMinimap::CenterOnCompany(int32_t companyId) {
  const dsp::CmdDispatcher* display = dsp::CmdDispatcher::Instance();
  if (display == nullptr) return;
  float sumX = 0.0f;
  float sumZ = 0.0f;
  int32_t count = 0;
  display->ForEachUnitEntity([&](const dsp::UnitEntity& entity) {
    if (entity.m_companyID != companyId) return;
    dsp::BaseController* item = entity.GetItemController();
    if (item == nullptr) return;
    float x = 0.0f;
    float z = 0.0f;
    item->GetPosition2D(&x, &z);
    sumX += x;
    sumZ += z;
    ++count;
  });
  if (count == 0) return;
  MoveCameraTo(sumX / static_cast<float>(count), sumZ / static_cast<float>(count));
}

void UIMinimap::AddMarkerWindow(kv::XWin* marker, float x, float z) {
  if (marker != nullptr) m_markers.push_back({marker->GetId(), x, z});
}

std::vector<UIMinimap::Marker> UIMinimap::GetMarkers() const {
  std::vector<Marker> markers;
  for (const Marker& marker : m_markers)
    if (kv::XWin::FindById(marker.windowId) != nullptr) markers.push_back(marker);
  return markers;
}

void UIMinimap::AddMarker(const ScriptMarker& marker, const kv::kvString& markerName) {
  for (const ShownScriptMarker& shown : m_scriptMarkers)
    if (shown.marker.scriptId == marker.scriptId) return;
  m_scriptMarkers.push_back({marker, kv::kvString(kMarkerSprites) + markerName});
}

void UIMinimap::RemoveMarker(int32_t scriptId) {
  std::erase_if(m_scriptMarkers, [scriptId](const ShownScriptMarker& shown) { return shown.marker.scriptId == scriptId; });
}
