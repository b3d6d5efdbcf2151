// A battle framed on screen: its landscape scene loaded and the camera started before the set-up,
// its unit models loaded once while the loading screen is up, the physics terrain rebuilt after
// it, and everything taken down again at its end (the entities at once, the scene and its sounds
// one pass later). Besides, the marks and the prototype and owner ids the interface and the logic
// change on the unit entities.
#include <memory>
#include <string_view>
#include <vector>

#include "app/Camera/CameraHandler.h"
#include "dsp/Commands/ChangeCombatant.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/SceneCleanup.h"
#include "dsp/Commands/SceneSetUp.h"
#include "dsp/Commands/SelectionCommands.h"
#include "dsp/Commands/UnitCommands.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/EffectMapper.h"
#include "dsp/Entities/DisplaySound.h"
#include "dsp/Entities/UnitEntity.h"
#include "dsp/Trajectories/Trajectory.h"
#include "engine/Facade/corvidEng.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitPrototype.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Resource/kvResourceManager.h"

namespace dsp {

namespace {

// The engine's clear colour once a scene is gone: opaque black.
constexpr uint32_t kClearColourBlack = 0xFF000000u;

}  // namespace

bool CmdDispatcher::Step(cmd::SceneInit& command) {
  if (command.m_bPostinitMode) {
    if (InterfaceGraphic* graphics = GetGraphics()) graphics->RefreshPhysicsTerrain();
    kv::kvLog::MessageOn(kv::kLogChannelStatus, u"Almost done");
    return true;
  }
  kv::kvLog::MessageOn(kv::kLogChannelStatus, u"Landscape...");
  TrajectoryManager::Clear();
  if (InterfaceGraphic* graphics = GetGraphics()) {
    SceneDescription scene;
    scene.m_szSceneFile = command.m_sLandscapePath.c_str();
    scene.m_nWidth = static_cast<int32_t>(command.m_wWidth);
    scene.m_nHeight = static_cast<int32_t>(command.m_wHeight);
    graphics->LoadScene(&scene);
  }
  if (app::CameraHandler* camera = app::CameraHandler::Instance()) {
    camera->SetWorldSize(static_cast<int32_t>(command.m_wWidth), static_cast<int32_t>(command.m_wHeight));
  }
  cmd::ReadDamageDisplaySettings();
  cmd::SetNightScene(command.m_bNightScene);
  return true;
}

namespace {

// Appends every "*.lua" file of the folder and its subfolders, sorted; a missing folder adds none.
void ListModelScripts(const kv::kvString& folder, std::vector<kv::kvString>& paths) {
  if (kv::kvResourceManager* resources = kv::kvResourceManager::Instance())
    resources->Enumerate(folder, u"*.lua", &paths, true);
}

// A unit model's main script: "...entity.lua", not "...fullentity.lua" (lower-cased first).
bool IsUnitModelScript(kv::kvString& path) {
  path.MakeLower();
  const std::u16string_view view(path);
  return view.find(u"fullentity.lua") == std::u16string_view::npos &&
         view.find(u"entity.lua") != std::u16string_view::npos;
}

}  // namespace

bool CmdDispatcher::Step(cmd::UnitPrecaching& command) {
  kv::kvLog::MessageOn(kv::kLogChannelStatus, u"Precaching: units...");
  InterfaceGraphic* graphics = GetGraphics();
  if (!command.m_bFirstRun) {
    for (std::unique_ptr<BaseController>& item : command.m_listItemsCreated) {
      if (graphics != nullptr) graphics->RemoveController(item.release(), false);
    }
    command.m_listItemsCreated.clear();
    return true;
  }
  std::vector<kv::kvString> paths;
  if (!command.m_units.empty()) {
    for (const kv::kvString& name : command.m_units) {
      const logic::UnitPrototype* prototype = logic::GetUnitPrototype(name, true);
      if (prototype == nullptr) continue;
      const size_t slash = prototype->model.find_last_of(u"/\\");
      if (slash != kv::kvString::npos) ListModelScripts(prototype->model.substr(0, slash), paths);
    }
  } else {
    ListModelScripts(u"data/Models/UnitsGerman", paths);
    ListModelScripts(u"data/Models/UnitsUSA", paths);
  }
  for (kv::kvString& path : paths) {
    if (!IsUnitModelScript(path) || graphics == nullptr) continue;
    ItemCreateInfo info;
    info.m_szModel = path.c_str();
    if (BaseController* item = graphics->CreateItem(&info)) command.m_listItemsCreated.emplace_back(item);
  }
  // Loads the unit, weapon and decoration effect descriptions while the loading screen is up.
  GetEffectMapper().GetUnitEffect(-1, 0);
  kv::kvLog::MessageOn(kv::kLogChannelFile | kv::kLogChannelStatus, u"Models pre-caching finished, %d items processed",
                       static_cast<int32_t>(paths.size()));
  command.m_bFirstRun = false;
  return false;
}

bool CmdDispatcher::Step(cmd::SceneCleanup& /*command*/) {
  // Runs once in the next pass (or is discarded, or cleared with the queue); whichever way it goes,
  // going empties the scene. Never saved by name: a saved queue keeps it as a plain command.
  class _RealSceneCleanup : public CmdBase {
   public:
    ~_RealSceneCleanup() override {
      if (DisplaySound* sound = DisplaySound::Find()) {
        sound->StopCategoryEvents(u"effects");
        sound->StopAmbientSource();
        sound->DeleteAllSources();
      }
      CmdDispatcher* dispatcher = CmdDispatcher::Active();
      if (InterfaceGraphic* graphics = dispatcher != nullptr ? dispatcher->GetGraphics() : nullptr) graphics->CleanUpScene();
      corvidEngSetClearColor(kClearColourBlack);
    }
  };
  CmdQueue::getInstance()->PushLocked(new _RealSceneCleanup());
  DestroyEntities();
  return true;
}

bool CmdDispatcher::Step(cmd::ToggleSelection& command) {
  // Only the logic's units: scene-only units carry no interface marks.
  for (const auto entry : m_UnitEntities) {
    UnitEntity* entity = entry.second;
    if (entity == nullptr) continue;
    for (const int32_t company : command.m_CompaniesToUnselect)
      if (entity->m_companyID == company) entity->ApplyStateFlags(0, command.m_Attachments);
  }
  for (const auto entry : m_UnitEntities) {
    UnitEntity* entity = entry.second;
    if (entity == nullptr) continue;
    for (const int32_t company : command.m_CompaniesToSelect)
      if (entity->m_companyID == company) entity->ApplyStateFlags(command.m_Attachments, 0);
  }
  return true;
}

bool CmdDispatcher::Step(cmd::AssignPrototype& command) {
  if (UnitEntity* entity = GetUnitEntity(command.m_unitID)) entity->InitFireRanges(command.m_prototypeID);
  return true;
}

bool CmdDispatcher::Step(cmd::AssignCompanyPrototype& command) {
  if (UnitEntity* entity = GetUnitEntity(command.m_unitID)) entity->m_companyPrototypeID = command.m_PrototypeID;
  return true;
}

bool CmdDispatcher::Step(cmd::ChangeCombatant& command) {
  // GetUnitEntity reads a negative id as the scene-only unit of slot -id.
  for (const int32_t id : command.m_unitsID)
    if (UnitEntity* entity = GetUnitEntity(id)) entity->m_combatantID = command.m_newCombatant;
  return true;
}

}  // namespace dsp
