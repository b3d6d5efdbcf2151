// The mission helper's camera objects and the moves along them.
#include <algorithm>
#include <cctype>
#include <memory>

#include "app/Camera/FancyBuzzing.h"
#include "dsp/Commands/CameraCommands.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Company.h"
#include "logic/Scenario/Script/MOBHelper.h"
#include "zorez/Log/kvLog.h"

namespace logic {

namespace {

// Whether the file name's text after its last "." is "trj" in any case.
bool IsTrajectoryFile(const kv::kvString& name) {
  const size_t dot = name.rfind(u'.');
  if (dot == kv::kvString::npos) return false;
  std::u16string extension = name.substr(dot + 1);
  for (char16_t& c : extension)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return extension == u"trj";
}

// The unit the camera tracks: its id, or -1 when it tracks none (index -1 of a company without
// units) or the unit index is invalid (logged).
int32_t TrackedUnit(const app::MOBCameraManeuver& camera, const CombatState* cs) {
  if (camera.company == -1) return -1;
  const Company* company = cs ? cs->GetCompany(camera.company) : nullptr;
  if (company == nullptr) return -1;
  const std::list<int32_t>& units = company->m_units;
  if (camera.unitIdx == -1) return units.empty() ? -1 : units.front();
  if (units.empty() || camera.unitIdx < 0 || static_cast<size_t>(camera.unitIdx) >= units.size()) {
    kv::kvLog::Error(u"MOBHelper::AddCamera: Invalid unit index");
    return -1;
  }
  return *std::next(units.begin(), camera.unitIdx);
}

}  // namespace

app::MOBCameraManeuver* MOBHelper::CreateCamera(bool isStatic) {
  m_cameras.push_back(std::make_unique<app::MOBCameraManeuver>());
  m_cameras.back()->isStatic = isStatic;
  return m_cameras.back().get();
}

bool MOBHelper::OwnsCamera(const app::MOBCameraManeuver* camera) const {
  return camera != nullptr && std::any_of(m_cameras.begin(), m_cameras.end(),
                                          [camera](const auto& owned) { return owned.get() == camera; });
}

void MOBHelper::AddCamera(float delaySeconds, app::MOBCameraManeuver& camera) {
  if (camera.isStatic && IsTrajectoryFile(camera.dataFileName)) {
    kv::kvLog::Error(u"MOB Invalid file format type. (Static camera using XYZ format type.)");
    return;
  }
  if (m_bMovieAppTime) {
    const int32_t unit = TrackedUnit(camera, GetConstCombatState());
    if (std::unique_ptr<app::FancyBuzzing> algorithm = camera.MakeAlgorithm(unit, true)) {
      crvMat34 end;
      algorithm->GetFinalTransform(end);
      const crvVec3* rows[3] = {&end.x, &end.y, &end.z};
      for (int row = 0; row < 3; ++row) {
        m_endCameraRotation[row * 3] = rows[row]->x;
        m_endCameraRotation[row * 3 + 1] = rows[row]->y;
        m_endCameraRotation[row * 3 + 2] = rows[row]->z;
      }
      m_endCameraPosition[0] = end.translation.x;
      m_endCameraPosition[1] = end.translation.y;
      m_endCameraPosition[2] = end.translation.z;
    }
  }
  auto* command = new dsp::cmd::CameraManeuver();
  // The command flies a copy: the script may change or free its camera object while the main
  // thread reads the command's.
  command->m_maneuver = std::make_unique<app::MOBCameraManeuver>(camera);
  DisplayScene(command, delaySeconds, TimeBase::Movie);
}

}  // namespace logic
