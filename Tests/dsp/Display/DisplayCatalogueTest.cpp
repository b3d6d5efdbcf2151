// The display's catalogue: every name the display registers makes its class (display commands by
// name and type name, display-command patterns, item controllers, trajectory trackers), the
// named constants read in data attributes, and one pending list of the names whose classes are
// still to come (each later issue moves its names from there into the tables).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "dsp/Commands/AbsolutePlacement.h"
#include "dsp/Commands/AircraftCommands.h"
#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/CameraCommands.h"
#include "dsp/Commands/ChangeCombatant.h"
#include "dsp/Commands/ControlPointCommands.h"
#include "dsp/Commands/DestructionCommands.h"
#include "dsp/Commands/FLCommands.h"
#include "dsp/Commands/FireCommands.h"
#include "dsp/Commands/CannonCommands.h"
#include "dsp/Commands/FirepointItemController.h"
#include "dsp/Commands/FortificationCommands.h"
#include "dsp/Commands/GUI_ShowGameStatusDialog.h"
#include "dsp/Commands/GUI_THAlert.h"
#include "dsp/Commands/InterfaceCommands.h"
#include "dsp/Commands/MOBCmdBase.h"
#include "dsp/Commands/MapEntityCommands.h"
#include "dsp/Commands/MinimapMarkerCommands.h"
#include "dsp/Commands/MissionCommands.h"
#include "dsp/Commands/ParatrooperCommand.h"
#include "dsp/Commands/ReinforcementCommands.h"
#include "dsp/Commands/SceneCleanup.h"
#include "dsp/Commands/FadeCommands.h"
#include "dsp/Commands/SceneCommands.h"
#include "dsp/Commands/SceneSetUp.h"
#include "dsp/Commands/SceneSkipCommands.h"
#include "dsp/Commands/SelectionCommands.h"
#include "dsp/Commands/SoundVideoCommands.h"
#include "dsp/Commands/StopMOBCmd.h"
#include "dsp/Commands/SupportCommands.h"
#include "dsp/Commands/TransportCommands.h"
#include "dsp/Commands/UnitCommands.h"
#include "dsp/Commands/UnitMotionCommands.h"
#include "dsp/Commands/WeaponHitCommands.h"
#include "dsp/Controllers/BillboardController.h"
#include "dsp/Controllers/CrvController.h"
#include "dsp/Controllers/CrvMultiUnitController.h"
#include "dsp/Controllers/ParticeSystemController.h"
#include "dsp/Controllers/SpeedTreeController.h"
#include "dsp/Trajectories/Trajectory.h"
#include "dsp/Trajectories/TrajectoryTracker.h"
#include "logic/Core/PatternFactory.h"
#include "dsp/Commands/TutorialCommands.h"
#include "tests/Support/LogCapture.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Factory/PatternFactory.h"
#include "zorez/Text/StringId.h"

namespace {

// Tables pair registered names with the exact classes they must create, and the tests walk those
// tables against the shared factories. ExpectEachNameMakesItsClass does the lookup, creation and
// type check for the factories under kv; the pattern factory under logic is asked by name in a
// test of its own. Names not yet registered belong in kPending, which counts towards the command
// and pattern totals, so moving a name into a table leaves the total unchanged. The order of the
// command rows matters, because the test of saved names reads the first kUnitCommandRows of them
// by index. The last test stands apart and checks how named constants in data attributes turn into
// integers.
struct CatalogueRow {
  const char* name;
  const std::type_info& type;
};

// Says which factory a pending name is waiting for. Trackers, formations, points, trajectories and
// the manager have no value here, so a pending name of those kinds cannot be listed without adding
// one, together with a case in the switch that checks the pending names.
enum Factory { kCommand, kPattern, kController };

// A name with no class to compare against, since the class does not exist yet; that is why it
// cannot be a CatalogueRow. The factory is part of the key, because the same text can name both a
// command and a pattern, as "CreateCannon" does.
struct Pending {
  Factory factory;
  const char* name;
};

// The command factory: each name in the catalogue's order (plain names, then the other rows); the
// units' commands come first, kUnitCommandRows of them.
constexpr size_t kUnitCommandRows = 49;
// Row order is part of the test. The first 49 rows, ending at "AssignCompanyPrototype", are the
// units' commands, and a second name must stand directly after the first name of its class. A row
// inserted among them needs kUnitCommandRows raised, and the class count of 47 too if it brings a
// new class; a new row anywhere changes the total of 162. One class may appear under several
// names, as FLDamageUnit does far apart in the table.
const CatalogueRow kCommandRows[] = {
    {"WeaponVerticalGunlayer", typeid(WeaponVerticalGunlayer)},
    {"class WeaponVerticalGunlayer", typeid(WeaponVerticalGunlayer)},
    {"dsp::cmd::FireVerticalPointing", typeid(dsp::cmd::FireVerticalPointing)},
    {"class dsp::cmd::FireVerticalPointing", typeid(dsp::cmd::FireVerticalPointing)},
    {"SceneCleanup", typeid(dsp::cmd::SceneCleanup)},
    {"Create", typeid(dsp::cmd::Create)},
    {"CreateUniqUnit", typeid(dsp::cmd::CreateUniqUnit)},
    {"DestroyBase", typeid(dsp::cmd::DestroyBase)},
    {"pvt_InfantryDeathHelper", typeid(dsp::cmd::pvt_InfantryDeathHelper)},
    {"WeaponHitME", typeid(dsp::cmd::WeaponHitME)},
    {"WeaponHitUnit", typeid(dsp::cmd::WeaponHitUnit)},
    {"Disappear", typeid(dsp::cmd::Disappear)},
    {"FluentlyShowHide", typeid(dsp::cmd::FluentlyShowHide)},
    {"DestroyByDamage", typeid(dsp::cmd::DestroyByDamage)},
    {"DestroyWithVibration", typeid(dsp::cmd::DestroyWithVibration)},
    {"DestroyInfantry", typeid(dsp::cmd::DestroyInfantry)},
    {"DestroyMapEntity", typeid(dsp::cmd::DestroyMapEntity)},
    {"DestroyMapEntityInstantly", typeid(dsp::cmd::DestroyMapEntityInstantly)},
    {"MoveBase", typeid(dsp::cmd::MoveBase)},
    {"MoveInfantry", typeid(dsp::cmd::MoveInfantry)},
    {"NotMove", typeid(dsp::cmd::NotMove)},
    {"UnmovableInfantry", typeid(dsp::cmd::UnmovableInfantry)},
    {"MoveWheelVehicle", typeid(dsp::cmd::MoveWheelVehicle)},
    {"AbsolutePlacement", typeid(dsp::cmd::AbsolutePlacement)},
    {"RotateWeapon", typeid(dsp::cmd::RotateWeapon)},
    {"ChangeStateBase", typeid(dsp::cmd::ChangeStateBase)},
    {"ChangeStateInfantry", typeid(dsp::cmd::ChangeStateInfantry)},
    {"ChangeStatePassiveAttacker", typeid(dsp::cmd::ChangeStatePassiveAttacker)},
    {"ToggleSelection", typeid(dsp::cmd::ToggleSelection)},
    {"WeaponExplosion", typeid(dsp::cmd::WeaponExplosion)},
    {"FireBase", typeid(dsp::cmd::FireBase)},
    {"FireInfantry", typeid(dsp::cmd::FireInfantry)},
    {"IdleBase", typeid(dsp::cmd::IdleBase)},
    {"IdleInfantry", typeid(dsp::cmd::IdleInfantry)},
    {"JumpInfantry", typeid(dsp::cmd::JumpInfantry)},
    {"TransportLoading", typeid(dsp::cmd::TransportLoading)},
    {"TransportLeaving", typeid(dsp::cmd::TransportLeaving)},
    {"ShowMapEntities", typeid(dsp::cmd::ShowMapEntities)},
    {"Test", typeid(dsp::cmd::Test)},
    {"Bullet", typeid(dsp::cmd::Bullet)},
    {"ChangeCombatant", typeid(dsp::cmd::ChangeCombatant)},
    {"ArtilleryShot", typeid(dsp::cmd::ArtilleryShot)},
    {"ExecutionProgress", typeid(dsp::cmd::ExecutionProgress)},
    {"SceneInit", typeid(dsp::cmd::SceneInit)},
    {"FortOccupy", typeid(dsp::cmd::FortOccupy)},
    {"FortLeave", typeid(dsp::cmd::FortLeave)},
    {"DestroyUniqUnit", typeid(dsp::cmd::DestroyUniqUnit)},
    {"AssignPrototype", typeid(dsp::cmd::AssignPrototype)},
    {"AssignCompanyPrototype", typeid(dsp::cmd::AssignCompanyPrototype)},
    {"FLCreate", typeid(dsp::cmd::FLCreate)},
    {"FLDestroyBase", typeid(dsp::cmd::FLDestroyBase)},
    {"FLDelete", typeid(dsp::cmd::FLDelete)},
    {"FLMoveBase", typeid(dsp::cmd::FLMoveBase)},
    {"FLMoveAdd", typeid(dsp::cmd::FLMoveAdd)},
    {"FLMoveLinkTo", typeid(dsp::cmd::FLMoveLinkTo)},
    {"FLPlayEffect", typeid(dsp::cmd::FLPlayEffect)},
    {"FLPlayAnimation", typeid(dsp::cmd::FLPlayAnimation)},
    {"FLChangeState", typeid(dsp::cmd::FLChangeState)},
    {"FLFire", typeid(dsp::cmd::FLFire)},
    {"FLRotateWeapon", typeid(dsp::cmd::FLRotateWeapon)},
    {"FLDamageUnit", typeid(dsp::cmd::FLDamageUnit)},
    {"FLFireBase", typeid(dsp::cmd::FLFireBase)},
    {"FLCollapseBuilding", typeid(dsp::cmd::FLCollapseBuilding)},
    {"FLChangeFLUnitsToLUnits", typeid(dsp::cmd::FLChangeFLUnitsToLUnits)},
    {"FLChangeUnitState", typeid(dsp::cmd::FLChangeUnitState)},
    {"RemoveMapArrow", typeid(dsp::cmd::RemoveMapArrow)},
    {"AddMapArrow", typeid(dsp::cmd::AddMapArrow)},
    {"CreateControlPoint", typeid(dsp::cmd::CreateControlPoint)},
    {"ChangePlayerControlPoint", typeid(dsp::cmd::ChangePlayerControlPoint)},
    {"ProcessControlPoint", typeid(dsp::cmd::ProcessControlPoint)},
    {"SelectionControlPoint", typeid(dsp::cmd::SelectionControlPoint)},
    {"ShowControlPoint", typeid(dsp::cmd::ShowControlPoint)},
    {"CallReinforcement", typeid(dsp::cmd::CallReinforcement)},
    {"MOBCmdBase", typeid(dsp::cmd::MOBCmdBase)},
    {"MOBGamePause", typeid(dsp::cmd::MOBGamePause)},
    {"MOBBegin", typeid(dsp::cmd::MOBBegin)},
    {"MOBSkipMovieBegin", typeid(dsp::cmd::MOBSkipMovieBegin)},
    {"MOBSkipMovieEnd", typeid(dsp::cmd::MOBSkipMovieEnd)},
    {"StopMOBCmd", typeid(dsp::cmd::StopMOBCmd)},
    {"GUI_ShowMovieBorder", typeid(dsp::cmd::GUI_ShowMovieBorder)},
    {"GUI_HideMovieBorder", typeid(dsp::cmd::GUI_HideMovieBorder)},
    {"GUI_MessageBox", typeid(dsp::cmd::GUI_MessageBox)},
    {"CameraManeuver", typeid(dsp::cmd::CameraManeuver)},
    {"GUI_ShowText", typeid(dsp::cmd::GUI_ShowText)},
    {"MOBDspClientCmdWrapper", typeid(dsp::cmd::MOBDspClientCmdWrapper)},
    {"MOBSaveStartCamera", typeid(dsp::cmd::MOBSaveStartCamera)},
    {"MOBEnd", typeid(dsp::cmd::MOBEnd)},
    {"MOBFinalize", typeid(MOBFinalize)},
    {"MOBSkipGraphic", typeid(dsp::cmd::MOBSkipGraphic)},
    {"FadeInCmdBasic", typeid(dsp::cmd::FadeInCmdBasic)},
    {"FadeOutCmdBasic", typeid(dsp::cmd::FadeOutCmdBasic)},
    {"FadeInCmdScript", typeid(dsp::cmd::FadeInCmdScript)},
    {"FadeOutCmdScript", typeid(dsp::cmd::FadeOutCmdScript)},
    {"GUI_PlaySound", typeid(dsp::cmd::GUI_PlaySound)},
    {"GUI_ShowGameStatusDialog", typeid(dsp::cmd::GUI_ShowGameStatusDialog)},
    {"GUI_ShowFancy", typeid(dsp::cmd::GUI_ShowFancy)},
    {"GUI_HideFancy", typeid(dsp::cmd::GUI_HideFancy)},
    {"GUI_CreateMinimapMarker", typeid(dsp::cmd::GUI_CreateMinimapMarker)},
    {"GUI_RemoveMinimapMarker", typeid(dsp::cmd::GUI_RemoveMinimapMarker)},
    {"GUI_FlashControl", typeid(dsp::cmd::GUI_FlashControl)},
    {"PostProcess", typeid(dsp::cmd::PostProcess)},
    {"SetPlayableZone", typeid(dsp::cmd::SetPlayableZone)},
    {"TutorialTask", typeid(dsp::cmd::TutorialTask)},
    {"TutorialShowTask", typeid(dsp::cmd::TutorialShowTask)},
    {"CameraLock", typeid(dsp::cmd::CameraLock)},
    {"CameraMoveTime", typeid(dsp::cmd::CameraMoveTime)},
    {"CameraSet", typeid(dsp::cmd::CameraSet)},
    {"CameraFancyManeuver", typeid(dsp::cmd::CameraFancyManeuver)},
    {"ScreenFade", typeid(dsp::cmd::ScreenFade)},
    {"SetSelection", typeid(dsp::cmd::SetSelection)},
    {"RemoveAllAlerts", typeid(dsp::cmd::RemoveAllAlerts)},
    {"GUI_Play3DSound", typeid(dsp::cmd::GUI_Play3DSound)},
    {"GUI_LoadMOBSoundProject", typeid(dsp::cmd::GUI_LoadMOBSoundProject)},
    {"GUI_EnableAmbient", typeid(dsp::cmd::GUI_EnableAmbient)},
    {"GUI_MuteSound", typeid(dsp::cmd::GUI_MuteSound)},
    {"GUI_PlayVideo", typeid(dsp::cmd::GUI_PlayVideo)},
    {"GUI_THRemoveAlert", typeid(dsp::cmd::GUI_THRemoveAlert)},
    {"GUI_RemoveFlashControl", typeid(dsp::cmd::GUI_RemoveFlashControl)},
    {"ShowMinimarkerCtrl", typeid(dsp::cmd::ShowMinimarkerCtrl)},
    {"EnableFancyCameraButton", typeid(dsp::cmd::EnableFancyCameraButton)},
    {"EnableMinimap", typeid(dsp::cmd::EnableMinimap)},
    {"SetScanKey", typeid(dsp::cmd::SetScanKey)},
    {"EnableRollbackButton", typeid(dsp::cmd::EnableRollbackButton)},
    {"RemoveObjectiveMarker", typeid(dsp::cmd::RemoveObjectiveMarker)},
    {"ObjectiveAttachMapPoint", typeid(dsp::cmd::ObjectiveAttachMapPoint)},
    {"ObjectiveAttachGroup", typeid(dsp::cmd::ObjectiveAttachGroup)},
    {"ObjectiveAttachTaggedObject", typeid(dsp::cmd::ObjectiveAttachTaggedObject)},
    {"GUI_ShowSurvivalClock", typeid(dsp::cmd::GUI_ShowSurvivalClock)},
    {"FlashMinimarkerCtrl", typeid(dsp::cmd::FlashMinimarkerCtrl)},
    {"FlashFireRangesCtrl", typeid(dsp::cmd::FlashFireRangesCtrl)},
    {"FlashControlPoint", typeid(dsp::cmd::FlashControlPoint)},
    {"CmdBase", typeid(dsp::CmdBase)},
    {"dsp::Paratrooper", typeid(dsp::Paratrooper)},
    {"class dsp::Paratrooper", typeid(dsp::Paratrooper)},
    {"dsp::CmdAircraft2", typeid(dsp::CmdAircraft2)},
    {"class dsp::CmdAircraft2", typeid(dsp::CmdAircraft2)},
    {"dsp::CmdAircraftAssault", typeid(dsp::CmdAircraftAssault)},
    {"class dsp::CmdAircraftAssault", typeid(dsp::CmdAircraftAssault)},
    {"dsp::CmdAircraft2Death", typeid(dsp::CmdAircraft2Death)},
    {"class dsp::CmdAircraft2Death", typeid(dsp::CmdAircraft2Death)},
    {"dsp::CmdAircraftChangeOrigin", typeid(dsp::CmdAircraftChangeOrigin)},
    {"class dsp::CmdAircraftChangeOrigin", typeid(dsp::CmdAircraftChangeOrigin)},
    {"dsp::CmdAircraftDeath", typeid(dsp::CmdAircraftDeath)},
    {"class dsp::CmdAircraftDeath", typeid(dsp::CmdAircraftDeath)},
    {"CmdAircraftDeath", typeid(dsp::CmdAircraftDeath)},
    {"dsp::CmdAircraftDestroy", typeid(dsp::CmdAircraftDestroy)},
    {"class dsp::CmdAircraftDestroy", typeid(dsp::CmdAircraftDestroy)},
    {"class dsp::cmd::FLDamageUnit", typeid(dsp::cmd::FLDamageUnit)},
    {"dsp::cmd::GUI_ShowHeadText", typeid(dsp::cmd::GUI_ShowHeadText)},
    {"class dsp::cmd::GUI_ShowHeadText", typeid(dsp::cmd::GUI_ShowHeadText)},
    {"dsp::cmd::GUI_THAlert", typeid(dsp::cmd::GUI_THAlert)},
    {"class dsp::cmd::GUI_THAlert", typeid(dsp::cmd::GUI_THAlert)},
    {"dsp::cmd::SupportMarker", typeid(dsp::cmd::SupportMarker)},
    {"dsp::cmd::FireFirepoint", typeid(dsp::cmd::FireFirepoint)},
    {"class dsp::cmd::FireFirepoint", typeid(dsp::cmd::FireFirepoint)},
    {"CreateCannon", typeid(dsp::cmd::CreateCannon)},
    {"DestroyCannon", typeid(dsp::cmd::DestroyCannon)},
    {"MoveCannon", typeid(dsp::cmd::MoveCannon)},
    {"ChangeStateCannon", typeid(dsp::cmd::ChangeStateCannon)},
    {"FireCannon", typeid(dsp::cmd::FireCannon)},
    {"IdleCannon", typeid(dsp::cmd::IdleCannon)},
    {"ChangeStateAntiaircraft", typeid(dsp::cmd::ChangeStateAntiaircraft)},
};
// Pattern names form a set of their own and need not match the command names: "CreateBase" gives
// Create, "StateBase" gives ChangeStateBase, "DestroyAircraft" gives CmdAircraftDeath and
// "FireZorvet" gives FireVerticalPointing. A name found here therefore says nothing about whether
// the command factory knows it. Order does not matter in this table, but its size enters the total
// of 38.
const CatalogueRow kPatternRows[] = {
    {"SceneCleanup", typeid(dsp::cmd::SceneCleanup)},
    {"CreateBase", typeid(dsp::cmd::Create)},
    {"CreateUniqUnit", typeid(dsp::cmd::CreateUniqUnit)},
    {"DestroyBase", typeid(dsp::cmd::DestroyBase)},
    {"DestroyByDamage", typeid(dsp::cmd::DestroyByDamage)},
    {"DestroyWithVibration", typeid(dsp::cmd::DestroyWithVibration)},
    {"DestroyInfantry", typeid(dsp::cmd::DestroyInfantry)},
    {"MoveBase", typeid(dsp::cmd::MoveBase)},
    {"MoveInfantry", typeid(dsp::cmd::MoveInfantry)},
    {"UnmovableInfantry", typeid(dsp::cmd::UnmovableInfantry)},
    {"NotMove", typeid(dsp::cmd::NotMove)},
    {"MoveWheelVehicle", typeid(dsp::cmd::MoveWheelVehicle)},
    {"WeaponHitUnit", typeid(dsp::cmd::WeaponHitUnit)},
    {"WeaponHitME", typeid(dsp::cmd::WeaponHitME)},
    {"FireBase", typeid(dsp::cmd::FireBase)},
    {"FireInfantry", typeid(dsp::cmd::FireInfantry)},
    {"FireZorvet", typeid(dsp::cmd::FireVerticalPointing)},
    {"IdleBase", typeid(dsp::cmd::IdleBase)},
    {"IdleInfantry", typeid(dsp::cmd::IdleInfantry)},
    {"StateBase", typeid(dsp::cmd::ChangeStateBase)},
    {"StateInfantry", typeid(dsp::cmd::ChangeStateInfantry)},
    {"StatePassiveAttacker", typeid(dsp::cmd::ChangeStatePassiveAttacker)},
    {"TransportLoading", typeid(dsp::cmd::TransportLoading)},
    {"TransportLeaving", typeid(dsp::cmd::TransportLeaving)},
    {"Disappear", typeid(dsp::cmd::Disappear)},
    {"FluentlyShowHide", typeid(dsp::cmd::FluentlyShowHide)},
    {"FortOccupy", typeid(dsp::cmd::FortOccupy)},
    {"FortLeave", typeid(dsp::cmd::FortLeave)},
    {"DestroyUniqUnit", typeid(dsp::cmd::DestroyUniqUnit)},
    {"DestroyAircraft", typeid(dsp::CmdAircraftDeath)},
    {"FireFirepoint", typeid(dsp::cmd::FireFirepoint)},
    {"CreateCannon", typeid(dsp::cmd::CreateCannon)},
    {"DestroyCannon", typeid(dsp::cmd::DestroyCannon)},
    {"StateCannon", typeid(dsp::cmd::ChangeStateCannon)},
    {"StateAntiaircraft", typeid(dsp::cmd::ChangeStateAntiaircraft)},
    {"MoveCannon", typeid(dsp::cmd::MoveCannon)},
    {"IdleCannon", typeid(dsp::cmd::IdleCannon)},
    {"FireCannon", typeid(dsp::cmd::FireCannon)},
};
// None left; a later name still to come goes here.
const std::vector<Pending> kPending = {};

// The item controllers.
const CatalogueRow kControllerRows[] = {
    {"dsp::BaseController", typeid(dsp::BaseController)},
    {"dsp::ActorController", typeid(dsp::ActorController)},
    {"dsp::ControlPointController", typeid(dsp::ControlPointController)},
    {"dsp::PhantomController", typeid(dsp::PhantomController)},
    {"dsp::BillboardController", typeid(dsp::BillboardController)},
    {"dsp::UnitController", typeid(dsp::UnitController)},
    {"dsp::MultiUnitController", typeid(dsp::MultiUnitController)},
    {"FirepointItemController", typeid(FirepointItemController)},
    {"ParticeSystemController", typeid(dsp::ParticeSystemController)},
    {"dsp::CrvBaseController", typeid(dsp::CrvBaseController)},
    {"dsp::CrvControlPointController", typeid(dsp::CrvControlPointController)},
    {"dsp::CrvPhantomController", typeid(dsp::CrvPhantomController)},
    {"dsp::CrvMultiUnitController", typeid(dsp::CrvMultiUnitController)},
    {"dsp::SpeedTreeController", typeid(dsp::SpeedTreeController)},
};

// The trajectory trackers.
const CatalogueRow kTrackerRows[] = {
    {"dsp::TrajectoryAirTracker", typeid(dsp::TrajectoryAirTracker)},
    {"dsp::TrajectoryTrackerBase", typeid(dsp::TrajectoryTrackerBase)},
    {"class dsp::TrajectoryTrackerBase", typeid(dsp::TrajectoryTrackerBase)},
};

// The trajectories' own classes, each in the factory of its base: formations, key points,
// trajectories and the trajectory cache's saved member.
const CatalogueRow kFormationRows[] = {
    {"dsp::FormationBase", typeid(dsp::FormationBase)},
};
// Looked up only in the factory whose base is TrajectoryPointBase. The base class is itself a row,
// so it must be creatable as well as its air variant.
const CatalogueRow kPointRows[] = {
    {"dsp::TrajectoryPointBase", typeid(dsp::TrajectoryPointBase)},
    {"dsp::TrajectoryPointAir", typeid(dsp::TrajectoryPointAir)},
};
// The base and both of its variants are registered under their qualified names only; no row here
// has a second name with "class " in front, unlike the tracker base above.
const CatalogueRow kTrajectoryRows[] = {
    {"dsp::TrajectoryBase", typeid(dsp::TrajectoryBase)},
    {"dsp::TrajectoryAir", typeid(dsp::TrajectoryAir)},
    {"dsp::TrajectoryGround", typeid(dsp::TrajectoryGround)},
};
// A table even for one name, so that the same helper can walk it and a further class needs only a
// row.
const CatalogueRow kManagerRows[] = {
    {"dsp::TrajectoryManager", typeid(dsp::TrajectoryManager)},
};


// Both the factory and the text must match. The name arrives as a std::string, so the comparison
// with the row's pointer is by content and not by address. With an empty list std::any_of returns
// false, which the callers take to mean that the name must already be registered.
bool IsPending(Factory factory, const std::string& name) {
  auto is = [&](const Pending& p) { return p.factory == factory && name == p.name; };
  return std::any_of(std::begin(kPending), std::end(kPending), is);
}

// Base occurs only in the body, so it cannot be deduced and each caller has to spell it out; it
// selects the factory, and a table passed with the wrong base fails at the first HasId. The
// function must return void because the ASSERT macros leave it with a plain return. Such a failure
// ends the walk of this table only, and the calling test goes on to its next table.
template <class Base>
void ExpectEachNameMakesItsClass(const CatalogueRow* begin, const CatalogueRow* end) {
  auto& factory = kv::PatternFactory<Base>::getInstance();
  for (const CatalogueRow* row = begin; row != end; ++row) {
    SCOPED_TRACE(row->name);
    const uint32_t id = StringId::Of(row->name);
    // Fatal, because the next line dereferences the info found for this id.
    ASSERT_TRUE(factory.HasId(id));
    EXPECT_EQ(factory.GetFactoryInfoById(id)->ExactType(), row->type);
    // The same entry has to be reachable by its text as well as by the id computed from that text.
    EXPECT_EQ(factory.GetFactoryInfo(row->name)->ExactType(), row->type);
    // The caller owns what CreateById returns. Holding it in a unique_ptr frees each object at the
    // end of its round, also when an assertion returns early.
    std::unique_ptr<Base> made(factory.CreateById(id));
    ASSERT_NE(made, nullptr);
    // The entry's recorded type and the type of the object really made are checked separately.
    // typeid on a dereferenced pointer to a polymorphic base gives the dynamic type, so an object
    // of a class derived from the expected one would fail here.
    EXPECT_EQ(typeid(*made), row->type);
  }
}

TEST(DisplayCatalogue, EveryCommandNameMakesItsClass) {
  ExpectEachNameMakesItsClass<dsp::CmdBase>(std::begin(kCommandRows), std::end(kCommandRows));
  // The sum holds steady while names move from the pending list to the table: 161 rows and 1
  // pending name give 162, just as today's 162 rows and none pending do. A name dropped from one
  // place without being added to the other shows up as a wrong total. When the catalogue itself
  // grows, this number has to grow with it.
  EXPECT_EQ(std::size(kCommandRows) + std::count_if(std::begin(kPending), std::end(kPending),
                                                    [](const Pending& p) { return p.factory == kCommand; }),
            162u) << "the catalogue's names, the four scene commands a save may hold, the six waiting "
                     "sound, video and alert commands and the two waiting interface commands";
}

// A name is registered once: a second registration, even of another class, is refused and the
// name keeps making the class it was first given.
TEST(DisplayCatalogue, ASecondRegistrationOfATakenNameIsRefusedAndKeepsTheFirstClass) {
  // The factory instance is shared with the other tests, so the attempts below are made on the
  // real registrations and not on a copy.
  auto& factory = kv::PatternFactory<dsp::CmdBase>::getInstance();
  for (const CatalogueRow& row : kCommandRows) {
    SCOPED_TRACE(row.name);
    // Two classes are offered so that each name meets at least one that is not its own. For the
    // row "MOBGamePause" the first attempt repeats the registered class and the second is a
    // different one; for "CmdBase" it is the other way round. The refusal must hold in both
    // situations.
    EXPECT_FALSE(factory.Register<dsp::cmd::MOBGamePause>(row.name));
    EXPECT_FALSE(factory.Register<dsp::CmdBase>(row.name));
    EXPECT_EQ(factory.GetFactoryInfo(row.name)->ExactType(), row.type);
    // Creating an object after the refused attempts shows that the creation path, and not just the
    // recorded type, still belongs to the first class.
    std::unique_ptr<dsp::CmdBase> made(factory.CreateById(StringId::Of(row.name)));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(typeid(*made), row.type);
  }
}

// A saved queue names each command by the first name its class was registered under: for the
// units' commands that is the short name of the table (the two doubles: their first name), and no
// other class's type name stands beside it, or a save would write that instead.
TEST(DisplayCatalogue, TheUnitCommandsAreSavedUnderTheirFirstNameAndHaveNoOtherName) {
  auto& factory = kv::PatternFactory<dsp::CmdBase>::getInstance();
  // Kept as std::string so that std::find compares the text with the row's name; two const char
  // pointers would be compared by address.
  const std::string doubles[] = {"class WeaponVerticalGunlayer", "class dsp::cmd::FireVerticalPointing"};
  size_t classes = 0;
  // Only the leading rows are walked. Later rows do hold extra type names, such as "class
  // dsp::cmd::FLDamageUnit", and would break the rule checked here.
  for (size_t i = 0; i < kUnitCommandRows; ++i) {
    const CatalogueRow& row = kCommandRows[i];
    SCOPED_TRACE(row.name);
    const bool second = std::find(std::begin(doubles), std::end(doubles), row.name) != std::end(doubles);
    if (second) {
      // The index cannot fall below zero, since row 0 is a first name. The pairs sit at rows 0 and
      // 1 and at rows 2 and 3. A second name is then skipped, because an object made through it
      // would report the first name and the comparison below would not fit.
      EXPECT_EQ(kCommandRows[i - 1].type, row.type) << "a second name follows its first";
      continue;
    }
    ++classes;
    std::unique_ptr<dsp::CmdBase> made(factory.CreateById(StringId::Of(row.name)));
    ASSERT_NE(made, nullptr);
    // This goes the other way from the table walk: from an object back to the name of its entry.
    // For a class with two names the answer has to be the one registered first, so swapping the
    // two registrations would change what is reported here.
    EXPECT_EQ(factory.GetFactoryInfoOf(made.get())->GetName(), row.name);
    const std::string typeName = factory.GetFactoryInfoOf(made.get())->GetTypeName();
    const bool hasTypeName = row.name == std::string("WeaponVerticalGunlayer") ||
                             row.name == std::string("dsp::cmd::FireVerticalPointing");
    // The comparison works in both directions. The two classes listed above must have their type
    // name registered, and the other 45 must not. For WeaponVerticalGunlayer the type name with
    // "class " in front is its own second row, so true is expected; for Create the type name must
    // be unknown to the factory.
    EXPECT_EQ(factory.HasId(StringId::Of(typeName)), hasTypeName) << typeName;
  }
  // 49 rows less the 2 second names leave 47 classes. This catches a row added or removed at the
  // front of the table without kUnitCommandRows being adjusted.
  EXPECT_EQ(classes, 47u);
}

TEST(DisplayCatalogue, EveryPatternIsADefaultInstanceOfItsClass) {
  // A different factory from the one the command names use: it lives in logic, is asked by text
  // instead of by id, and hands the object back through a reference to a pointer.
  auto& patterns = logic::PatternFactory<dsp::CmdBase>::instance();
  for (const CatalogueRow& row : kPatternRows) {
    SCOPED_TRACE(row.name);
    dsp::CmdBase* made = nullptr;
    EXPECT_TRUE(patterns.getPatternInstance(made, row.name));
    // The test owns the instance it was given, and the unique_ptr deletes it at the end of each
    // round.
    std::unique_ptr<dsp::CmdBase> owned(made);
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(typeid(*owned), row.type);
  }
  // Same bookkeeping as for the commands: 38 rows and no pending patterns give 38, and a name
  // moved between the two leaves the sum alone.
  EXPECT_EQ(std::size(kPatternRows) + std::count_if(std::begin(kPending), std::end(kPending),
                                                    [](const Pending& p) { return p.factory == kPattern; }),
            38u);
  // Here the pointer is typed as Create and not as CmdBase, so the lookup must also serve a caller
  // who asks for a concrete command class.
  dsp::cmd::Create* create = nullptr;
  EXPECT_TRUE(patterns.getPatternInstance(create, "CreateBase"));
  std::unique_ptr<dsp::cmd::Create> owned(create);
  EXPECT_EQ(typeid(*owned), typeid(dsp::cmd::Create)) << "a plain create command, not a kind of it";
}

TEST(DisplayCatalogue, EveryControllerAndTrackerNameMakesItsClass) {
  // Controllers and trackers have separate bases and therefore separate factories, so each table
  // has to be passed with its own base.
  ExpectEachNameMakesItsClass<dsp::BaseController>(std::begin(kControllerRows), std::end(kControllerRows));
  ExpectEachNameMakesItsClass<dsp::TrajectoryTrackerBase>(std::begin(kTrackerRows), std::end(kTrackerRows));
}

TEST(DisplayCatalogue, EveryTrajectoryClassNameMakesItsClass) {
  // Four factories, one for each base. If one table stops at a missing name, the remaining three
  // are still walked, because the assertion returns from the helper and not from this test.
  ExpectEachNameMakesItsClass<dsp::FormationBase>(std::begin(kFormationRows), std::end(kFormationRows));
  ExpectEachNameMakesItsClass<dsp::TrajectoryPointBase>(std::begin(kPointRows), std::end(kPointRows));
  ExpectEachNameMakesItsClass<dsp::TrajectoryBase>(std::begin(kTrajectoryRows), std::end(kTrajectoryRows));
  ExpectEachNameMakesItsClass<dsp::TrajectoryManager>(std::begin(kManagerRows), std::end(kManagerRows));
}

// Guards the pending list from the other side: once a class is registered, its name has to leave
// kPending for the matching table, or this test fails with a message saying where to move it. With
// an empty list the loop makes no rounds.
TEST(DisplayCatalogue, NamesStillToComeAreNotRegisteredYet) {
  test::LogCapture file(kv::kLogChannelFile, u"test://file");
  auto& commands = kv::PatternFactory<dsp::CmdBase>::getInstance();
  auto& controllers = kv::PatternFactory<dsp::BaseController>::getInstance();
  auto& patterns = logic::PatternFactory<dsp::CmdBase>::instance();
  for (const Pending& pending : kPending) {
    const Pending* p = &pending;
    SCOPED_TRACE(p->name);
    // One case for each value of Factory and no default, so a new value needs its own case here.
    switch (p->factory) {
      case kCommand:
        EXPECT_FALSE(commands.HasId(StringId::Of(p->name))) << "registered: move it to the command rows";
        break;
      case kController:
        EXPECT_FALSE(controllers.HasId(StringId::Of(p->name))) << "registered: move it to the controller rows";
        break;
      // The braces give the pointer a scope of its own inside the switch.
      case kPattern: {
        dsp::CmdBase* made = nullptr;
        EXPECT_FALSE(patterns.getPatternInstance(made, p->name)) << "registered: move it to the pattern rows";
        // Frees the instance when the pattern turns out to exist after all. If the pointer stayed
        // null, delete does nothing.
        delete made;
        break;
      }
    }
  }
}

TEST(DisplayCatalogue, TheAircraftDeathAnswersToItsThreeNamesAsOneClass) {
  auto& commands = kv::PatternFactory<dsp::CmdBase>::getInstance();
  const char* const names[] = {"CmdAircraftDeath", "dsp::CmdAircraftDeath", "class dsp::CmdAircraftDeath"};
  // Covers both stages of the work. While the first name is pending, the other two must be pending
  // as well, and the skip then returns before any factory lookup. Once it is registered, the
  // checks below apply to all three.
  if (IsPending(kCommand, names[0])) {
    for (const char* name : names) EXPECT_TRUE(IsPending(kCommand, name)) << name << ": the three names come together";
    GTEST_SKIP() << "the aircraft death command is still to come";
  }
  // The type recorded for the first name serves as the reference for all three, so the loop proves
  // that they agree with one another; the command table ties each of them to CmdAircraftDeath.
  const std::type_info& type = commands.GetFactoryInfoById(StringId::Of(names[0]))->ExactType();
  for (const char* name : names) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(commands.HasId(StringId::Of(name)));
    std::unique_ptr<dsp::CmdBase> made(commands.CreateById(StringId::Of(name)));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(typeid(*made), type);
    // The type name comes from the object, so it must be the same whichever of the three names
    // made it. It includes the word "class", and that full text is itself one of the registered
    // names.
    EXPECT_STREQ(commands.GetFactoryInfoOf(made.get())->GetTypeName(), "class dsp::CmdAircraftDeath");
  }
}

TEST(DisplayCatalogue, TheZorvetFiresAsAVerticalPointingFireCommand) {
  if (IsPending(kPattern, "FireZorvet")) GTEST_SKIP() << "the vertical-pointing fire command is still to come";
  // Asking through a FireBase pointer shows that this pattern can be used wherever a general fire
  // command is expected.
  dsp::cmd::FireBase* made = nullptr;
  EXPECT_TRUE(logic::PatternFactory<dsp::CmdBase>::instance().getPatternInstance(made, "FireZorvet"));
  std::unique_ptr<dsp::cmd::FireBase> owned(made);
  ASSERT_NE(owned, nullptr);
  // "FireZorvet" is a pattern name and not a row of the command table. The command factory can
  // still describe the object, because it finds the entry from the object's class and not from the
  // name that was used to create it.
  EXPECT_STREQ(kv::PatternFactory<dsp::CmdBase>::getInstance().GetFactoryInfoOf(owned.get())->GetTypeName(),
               "class dsp::cmd::FireVerticalPointing");
}

TEST(DisplayCatalogue, ANamedConstantInADataAttributeReadsAsItsValue) {
  kv::kvDMNode node(u"animation");
  node.SetAttribute(u"type", u"$UA_FIRE1_STAGE2");
  ASSERT_NE(node.GetAttribute(u"type"), nullptr);
  // Takes the longer path, from a node's attribute to its parsed value, while the constants below
  // are parsed straight from text. The expected 17 follows from the stage rule further down:
  // weapon 1, stage 2 gives 14 + 2 * 1 + 1.
  EXPECT_EQ(kv::kvDataManager::ParseValue(*node.GetAttribute(u"type")).toInt(), 17);
  struct Constant {
    const char16_t* name;
    int32_t value;
  };
  // Values are not unique across the prefixes: "$UA_DEFAULT" and "$UE_INIT" are both 1. A number
  // therefore cannot be turned back into a name without knowing which group it belongs to.
  const Constant kConstants[] = {
      {u"$UA_DEFAULT", 1},       {u"$UA_SPECIAL2", 25},      {u"$UE_INIT", 1},
      {u"$UE_DAMAGED", 13},      {u"$WE_FIRE", 9},           {u"$DE_DAMAGE_STATE10", 15},
      {u"$UFS_PRIMARY_CIRCULAR", 257}, {u"$UFS_SECONDARY_CIRCULAR", 258}, {u"$IOT_ABSOLUTE_Y", 2},
      {u"$SND_TT_HEAVEN", 4},
  };
  for (const Constant& c : kConstants) {
    // On failure the message adds the length of the name, because a char stream has no text output
    // for char16_t strings.
    EXPECT_EQ(kv::kvDataManager::ParseValue(c.name).toInt(), c.value) << std::u16string(c.name).size();
  }
  // The fire stages interleave: weapon w, stage s is 14 + 2 (s - 1) + w.
  const char16_t* const stages[2][3] = {{u"$UA_FIRE0_STAGE1", u"$UA_FIRE0_STAGE2", u"$UA_FIRE0_STAGE3"},
                                        {u"$UA_FIRE1_STAGE1", u"$UA_FIRE1_STAGE2", u"$UA_FIRE1_STAGE3"}};
  for (int w = 0; w < 2; ++w) {
    // Stages are numbered from 1 and the array from 0, hence s - 1 in the index. Weapon 0 gets 14,
    // 16 and 18, weapon 1 gets 15, 17 and 19, so the six names fill 14 to 19 without a gap or a
    // clash. Stepping to the next stage of the same weapon means adding 2, not 1.
    for (int s = 1; s <= 3; ++s) EXPECT_EQ(kv::kvDataManager::ParseValue(stages[w][s - 1]).toInt(), 14 + 2 * (s - 1) + w);
  }
}

}  // namespace
