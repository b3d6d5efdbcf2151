// The dispatcher's share of the playable zone: the border built from the zone's corners by the
// back end, kept by the scene entity (which deletes the one before), and the outline and minimap
// picture given to the combatant's HUD when there is one.
#include "app/Camera/CameraHandler.h"
#include "app/Process/CombatAlerts.h"
#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/MissionCommands.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Display/PlayableZoneShape.h"
#include "dsp/Display/ZoneHud.h"
#include "engine/Facade/corvidEng.h"

namespace dsp {

namespace {

float GroundHeight(float x, float z) { return corvidEngIsCreated() ? corvidEngGetPointMapHeight_Ext(x, z) : 0.0f; }

// The combatant's HUD through the in-mission interface, when it runs and the HUD takes zones.
ZoneHud* InterfaceHud(int32_t combatant) {
  app::CombatAlerts* combat = app::CombatAlerts::Current();
  return combat != nullptr ? dynamic_cast<ZoneHud*>(combat->GetCombatantHud(combatant)) : nullptr;
}

PlayableZoneParams ParamsOf(const cmd::SetPlayableZone& command) {
  return {command.m_points, command.m_minimap, command.m_texture, command.m_width, command.m_length};
}

}  // namespace

bool CmdDispatcher::Step(cmd::SetPlayableZone& command) {
  ZoneHud* hud = m_zoneHudFinder ? m_zoneHudFinder(command.m_combatantID) : InterfaceHud(command.m_combatantID);
  if (command.m_points.empty()) {
    if (hud != nullptr) hud->ClearPlayableZone();
    m_mobEntity.SetPlayableZoneState(nullptr, ParamsOf(command));
    return true;
  }
  if (command.m_Phase != cmd::SetPlayableZone::kPhaseBuild && command.m_Phase != cmd::SetPlayableZone::kPhaseMinimap)
    return true;
  if (command.m_Phase == cmd::SetPlayableZone::kPhaseBuild) {
    int32_t worldX = 0;
    int32_t worldZ = 0;
    if (const app::CameraHandler* camera = app::CameraHandler::Instance()) camera->GetWorldSize(worldX, worldZ);
    const ZoneHeightFn height = m_zoneHeight ? m_zoneHeight : ZoneHeightFn(&GroundHeight);
    PlayableZoneShape shape = BuildPlayableZoneShape(command.m_points, static_cast<float>(worldX),
                                                     static_cast<float>(worldZ), height);
    InterfaceGraphic* graphics = GetGraphics();
    BaseController* border = graphics != nullptr ? graphics->CreateGameBorderController(
                                                       &shape.splines, command.m_texture.c_str(), command.m_width,
                                                       command.m_length)
                                                 : nullptr;
    m_mobEntity.SetPlayableZoneState(border, ParamsOf(command));
    if (hud != nullptr) hud->SetPlayableZone(shape.outline);
    command.m_Phase = cmd::SetPlayableZone::kPhaseMinimap;
  }
  return hud == nullptr || hud->SetMinimapZoneTexture(command.m_minimap);
}

}  // namespace dsp
