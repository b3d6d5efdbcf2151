/*
 * Fills the pattern factories through which the logic's saved and transmitted objects are
 * recreated by name, and hands the display code its callbacks into the logic. The work happens
 * while this unit's static objects are initialised: building kRows calls Row for one class and key
 * after another, and its last entries install the callbacks. Each result is kept as a bool.
 * RegisterLogicClasses later folds those results, together with the data type checks, into one
 * answer. A call to it registers no row itself, but it gives other code a reference to this unit,
 * which a linker could otherwise drop from a static library.
 */
#include "logic/Registrations/LogicClassRegistrations.h"

#include "dsp/Commands/AbsolutePlacement.h"
#include "dsp/Commands/AircraftCommands.h"
#include "dsp/Commands/CameraCommands.h"
#include "dsp/Commands/CannonCommands.h"
#include "dsp/Commands/ComputerOpponentCommands.h"
#include "dsp/Commands/DestructionCommands.h"
#include "dsp/Commands/ChangeCombatant.h"
#include "dsp/Commands/ControlPointCommands.h"
#include "dsp/Commands/FLCommands.h"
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
#include "dsp/Commands/FireCommands.h"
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
#include "dsp/Trajectories/Trajectory.h"
#include "dsp/Trajectories/TrajectoryTracker.h"
#include "logic/AI/AIActions.h"
#include "logic/AI/AIDataTypes.h"
#include "logic/AI/AIEventsManager.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/PeriodicEvaluations.h"
#include "logic/Combat/TFRepeater.h"
#include "logic/Core/CommandContainer.h"
#include "logic/Core/Evaluation.h"
#include "logic/Core/Executer.h"
#include "logic/Fortification/FortificationSquads.h"
#include "logic/Fortification/FortificationTaskForces.h"
#include "logic/Fortification/LFortificationManager.h"
#include "logic/Fortification/OccupyingSquads.h"
#include "logic/Game/CombatProfile.h"
#include "dsp/Commands/TutorialCommands.h"
#include "logic/Lockstep/CRCCommands.h"
#include "logic/Lockstep/CalcCRC.h"
#include "logic/Lockstep/CommandContainer.h"
#include "logic/Lockstep/ControlCommands.h"
#include "logic/Lockstep/GamePauseRequest.h"
#include "logic/Lockstep/HandshakeCommands.h"
#include "logic/Lockstep/SceneSkipLink.h"
#include "logic/Lockstep/StateCommands.h"
#include "logic/Lockstep/TimeCommands.h"
#include "logic/Movement/Path.h"
#include "logic/Scenario/BuyingInfo.h"
#include "logic/Scenario/ControlPoint.h"
#include "logic/Scenario/ScenarioTracker.h"
#include "logic/Scenario/Script/DelayedControlCommand.h"
#include "logic/Scenario/Script/FLCompanyInfo.h"
#include "logic/Scenario/Script/MissionCommands.h"
#include "logic/Scenario/Script/ObjectiveMarkerCommands.h"
#include "logic/Scenario/Script/ReinforcementCommands.h"
#include "logic/Scenario/Script/ZoneCommands.h"
#include "logic/Movement/MapEntitiesFileData.h"
#include "logic/Movement/MovementReviewer.h"
#include "logic/Movement/Mover.h"
#include "logic/Movement/TrafficController.h"
#include "logic/Orders/ControlBase.h"
#include "logic/Orders/DamageTaggedBuilding.h"
#include "logic/Orders/DataPointTypes.h"
#include "logic/Orders/Figure.h"
#include "logic/Orders/BasicOrders.h"
#include "logic/Orders/BattleCommands.h"
#include "logic/Orders/CompanyCreation.h"
#include "logic/Orders/DeferredCommands.h"
#include "logic/Orders/CombatOrders.h"
#include "logic/Orders/CompanyOrderCommands.h"
#include "logic/Orders/FortificationOrders.h"
#include "logic/Orders/LoadDisposition.h"
#include "logic/Game/ReplayMacro.h"
#include "logic/Orders/Movement.h"
#include "logic/Orders/OrderBase.h"
#include "logic/Orders/ParatroopOrders.h"
#include "logic/Orders/Shape.h"
#include "logic/Orders/SupportCommands.h"
#include "logic/Orders/TransportOrders.h"
#include "logic/Orders/WinLoseCmd.h"
#include "logic/Tactics/AircraftMover.h"
#include "logic/Tactics/Attackers.h"
#include "logic/Tactics/GroundAttackers.h"
#include "logic/Tactics/LTracker.h"
#include "logic/Tactics/ParashuteDeliveryMover.h"
#include "logic/Tactics/SquadBase.h"
#include "logic/Tactics/StateController.h"
#include "logic/Tactics/Tactics.h"
#include "logic/Tactics/TaskForces.h"
#include "logic/Transport/PassengerInTransport.h"
#include "logic/Transport/TransportLoaders.h"
#include "logic/Transport/TransportMover.h"
#include "logic/Transport/TransportTaskForces.h"
#include "logic/Transport/TransportUnloaders.h"
#include "logic/Units/AirStrikeUnit.h"
#include "logic/Units/CompanyPrototype.h"
#include "logic/Units/DamageData.h"
#include "logic/Units/InfantryFireplace.h"
#include "logic/Units/PrototypeModifiers.h"
#include "logic/Units/PrototypeSerializer.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/Unit.h"
#include "logic/Units/UnitsIntersections.h"
#include "zorez/Factory/PatternFactory.h"

namespace logic {

namespace {

// A display command's prototype id, as a prototype reference.
void ArchivePrototypeReference(kv::Archive& ar, const char* name, int32_t& prototypeID) {
  // The ProtoID wrapper is what marks the value as a prototype reference; passed bare, the id
  // would reach the archive as an ordinary int32_t. The display code gets this function as a
  // pointer, through SetPrototypeIdArchiver near the end of kRows, so its parameter list has to
  // stay the one that setter accepts.
  ar.Member(name, ProtoID(prototypeID));
}

// The company prototype's name for the display's aircraft altitude scan; empty for an unknown id.
kv::kvString CompanyPrototypeName(int32_t id) {
  // The sign is tested before the cast because the lookup takes an unsigned id: -1 would turn into
  // 4294967295 and be looked up as if it were a real id. A negative id therefore skips the lookup
  // and ends in the same null as an id the lookup does not know.
  const CompanyPrototype* prototype = id >= 0 ? GetCompanyPrototypeByID(static_cast<uint32_t>(id)) : nullptr;
  // Both kinds of unknown id give an empty string here, so the caller has no error to handle but
  // also cannot tell a missing prototype from one whose name is empty. The display code reaches
  // this function through the pointer given to SetCompanyPrototypeNameQuery in kRows.
  return prototype != nullptr ? prototype->name : kv::kvString();
}

// One row: T under key in the factory of Base.
template <class Base, class T>
bool Row(const char* key) {
  // There is a separate factory for each Base, so a key needs to be distinct only within one of
  // them: "TransportLoading" stands for a task force, an order, a control command and a display
  // command, each under its own Base. One class may also hold several keys, as Unit does with
  // "logic::Unit" and "class logic::Unit", and then their order matters. T appears in no
  // parameter, so each row has to spell it out, and the word template is required because the
  // factory's type depends on Base. Changing a key's text cuts off the records that already name
  // it.
  return kv::PatternFactory<Base>::getInstance().template Register<T>(key);
}

// Factory by factory, keys in registration order. Classes still to come add their rows in place.
const bool kRows[] = {
    Row<FLCompanyInfo, FLCompanyInfo>("logic::FLCompanyInfo"),
    Row<FLCompanyInfo, FLCompanyInfo>("class logic::FLCompanyInfo"),

    Row<Figure, Figure>("Figure"),
    Row<Figure, Circle>("Circle"),
    Row<Figure, Polygon>("Polygon"),
    Row<Figure, InnerCircle>("InnerCircle"),

    Row<Shape, Shape>("Shape"),
    Row<Shape, RectangularShape>("RectangularShape"),
    Row<Shape, ChessShape>("ChessShape"),
    Row<Shape, AbsoluteShape>("AbsoluteShape"),
    Row<Shape, PointedShape>("PointedShape"),

    Row<squad::SquadBase, squad::SquadBase>("SquadBase"),
    Row<squad::SquadBase, squad::Mover>("Mover"),
    Row<squad::SquadBase, squad::AttackMover>("AttackMover"),
    Row<squad::SquadBase, squad::AttackerBase>("AttackerBase"),
    Row<squad::SquadBase, squad::AttackerSimple>("AttackerSimple"),
    Row<squad::SquadBase, squad::OnceAttacker>("OnceAttacker"),
    Row<squad::SquadBase, squad::AttackerInSector>("AttackerInSector"),
    Row<squad::SquadBase, squad::AttackerGround>("AttackerGround"),
    Row<squad::SquadBase, squad::SingleGroundAttacker>("SingleGroundAttacker"),
    Row<squad::SquadBase, squad::AircraftMover>("AircraftMover"),
    Row<squad::SquadBase, squad::ParashuteDeliveryMover>("ParashuteDeliveryMover"),
    Row<squad::SquadBase, squad::TransportMover>("TransportMover"),
    Row<squad::SquadBase, squad::PassengerInTransport>("PassengerInTransport"),
    Row<squad::SquadBase, squad::TransportLoaderBase>("TransportLoaderBase"),
    Row<squad::SquadBase, squad::InfantryLoader>("InfantryLoader"),
    Row<squad::SquadBase, squad::CannonLoader>("CannonLoader"),
    Row<squad::SquadBase, squad::TransportUnloaderBase>("TransportUnloaderBase"),
    Row<squad::SquadBase, squad::InfantryUnloader>("InfantryUnloader"),
    Row<squad::SquadBase, squad::CannonUnloader>("CannonUnloader"),
    Row<squad::SquadBase, squad::OccupierFortification>("OccupierFortification"),
    Row<squad::SquadBase, squad::SurroundArranger>("SurroundArranger"),
    Row<squad::SquadBase, squad::RotatorToTarget>("RotatorToTarget"),
    Row<squad::SquadBase, squad::AttackerInFortification>("AttackerInFortification"),
    Row<squad::SquadBase, squad::AttackerNearFortification>("AttackerNearFortification"),
    Row<squad::SquadBase, squad::FirepointArranger>("FirepointArranger"),
    Row<squad::SquadBase, squad::FirepointsAttacker>("FirepointsAttacker"),
    Row<squad::SquadBase, squad::FortificationLeave>("FortificationLeave"),

    // Task forces by their bare class name; the base is abstract.
    Row<taskforce::TaskForce, taskforce::Movement>("Movement"),
    Row<taskforce::TaskForce, taskforce::Default>("Default"),
    Row<taskforce::TaskForce, taskforce::Rotate>("Rotate"),
    Row<taskforce::TaskForce, taskforce::CancelActivity>("CancelActivity"),
    Row<taskforce::TaskForce, taskforce::Idle>("Idle"),
    Row<taskforce::TaskForce, taskforce::NeutralBehaviour>("NeutralBehaviour"),
    Row<taskforce::TaskForce, taskforce::Attack>("Attack"),
    Row<taskforce::TaskForce, taskforce::AttackOnce>("AttackOnce"),
    Row<taskforce::TaskForce, taskforce::AttackGround>("AttackGround"),
    Row<taskforce::TaskForce, taskforce::AttackGroundOnce>("AttackGroundOnce"),
    Row<taskforce::TaskForce, taskforce::Antiaircraft>("Antiaircraft"),
    Row<taskforce::TaskForce, taskforce::Airstrike>("Airstrike"),
    Row<taskforce::TaskForce, taskforce::ParashuteDelivery>("ParashuteDelivery"),
    Row<taskforce::TaskForce, taskforce::Parashute>("Parashute"),
    Row<taskforce::TaskForce, taskforce::TransportLoading>("TransportLoading"),
    Row<taskforce::TaskForce, taskforce::TransportInside>("TransportInside"),
    Row<taskforce::TaskForce, taskforce::TransportUnloading>("TransportUnloading"),
    Row<taskforce::TaskForce, taskforce::OccupyFortification>("OccupyFortification"),
    Row<taskforce::TaskForce, taskforce::FortificationLeave>("FortificationLeave"),
    Row<taskforce::TaskForce, taskforce::FirepointSupport>("FirepointSupport"),

    Row<PathSegment, PathSegment>("PathSegment"),
    Row<PathSegment, LineSegment>("LineSegment"),
    Row<PathSegment, CircularSegment>("CircularSegment"),
    Row<PathSegment, Path>("Path"),
    Row<MapEntityFileDataBase, MapEntityFileDataBase>("MapEntityFileDataBase"),
    Row<MapEntityFileDataBase, MapEntityFileData_Item>("MapEntityFileData_Item"),
    Row<MapEntityFileDataBase, MapEntityFileData_ST_Cluster>("MapEntityFileData_ST_Cluster"),
    Row<MapEntityFileDataBase, MapEntityFileData_ST_Standalone>("MapEntityFileData_ST_Standalone"),
    Row<MapEntityFileDataBase, MapEntityFileData_Billboard>("MapEntityFileData_Billboard"),

    Row<Unit, Unit>("logic::Unit"),
    Row<Unit, Unit>("class logic::Unit"),
    Row<Unit, InfantryFireplace>("logic::InfantryFireplace"),
    Row<Unit, InfantryFireplace>("class logic::InfantryFireplace"),
    Row<Unit, AirStrikeUnit>("logic::AirStrikeUnit"),
    Row<Unit, AirStrikeUnit>("class logic::AirStrikeUnit"),

    Row<LTracker, LTracker>("LTracker"),

    Row<dsp::FormationBase, dsp::FormationBase>("dsp::FormationBase"),
    Row<dsp::TrajectoryPointBase, dsp::TrajectoryPointBase>("dsp::TrajectoryPointBase"),
    Row<dsp::TrajectoryPointBase, dsp::TrajectoryPointAir>("dsp::TrajectoryPointAir"),
    Row<dsp::TrajectoryBase, dsp::TrajectoryBase>("dsp::TrajectoryBase"),
    Row<dsp::TrajectoryBase, dsp::TrajectoryAir>("dsp::TrajectoryAir"),
    Row<dsp::TrajectoryBase, dsp::TrajectoryGround>("dsp::TrajectoryGround"),
    Row<dsp::TrajectoryManager, dsp::TrajectoryManager>("dsp::TrajectoryManager"),

    Row<dsp::TrajectoryTrackerBase, dsp::TrajectoryTrackerBase>("dsp::TrajectoryTrackerBase"),
    Row<dsp::TrajectoryTrackerBase, dsp::TrajectoryAirTracker>("dsp::TrajectoryAirTracker"),
    Row<dsp::TrajectoryTrackerBase, dsp::TrajectoryTrackerBase>("class dsp::TrajectoryTrackerBase"),

    // A shell's three parabolas, saved with it.
    Row<dsp::cmd::Bullet::Parabola, dsp::cmd::Bullet::Parabola>(dsp::cmd::Bullet::Parabola::kTypeName),

    Row<LFortification, LFortification>("logic::LFortification"),
    Row<LFortification, LFortification>("class logic::LFortification"),
    Row<LFortification, LFortificationHouse>("logic::LFortificationHouse"),
    Row<LFortification, LFortificationHouse>("class logic::LFortificationHouse"),

    // The reinforcement catalogue's entries: the bare name first (the one archived), then the
    // type name.
    Row<BuyingInfo, BuyingInfo>("BuyingInfo"),
    Row<BuyingInfo, BuyingInfo>(BuyingInfo::kTypeName),
    Row<BuyingInfo, BuyingAviationInfo>("BuyingAviationInfo"),
    Row<BuyingInfo, BuyingAviationInfo>(BuyingAviationInfo::kTypeName),
    Row<BuyingInfo, BuyingArtilleryInfo>("BuyingArtilleryInfo"),
    Row<BuyingInfo, BuyingArtilleryInfo>(BuyingArtilleryInfo::kTypeName),
    Row<BuyingInfo, BuyingCompanyInfo>("BuyingCompanyInfo"),
    Row<BuyingInfo, BuyingCompanyInfo>(BuyingCompanyInfo::kTypeName),
    Row<BuyingInfo, BuyingParatroopsInfo>("BuyingParatroopsInfo"),
    Row<BuyingInfo, BuyingParatroopsInfo>(BuyingParatroopsInfo::kTypeName),

    Row<DamageData, DamageData>("logic::DamageData"),
    Row<DamageData, DamageData>("class logic::DamageData"),
    Row<DamageData, DamageAirData>("logic::DamageAirData"),
    Row<DamageData, DamageAirData>("class logic::DamageAirData"),

    Row<Evaluation, eval::Executer<cmd::control::ControlBase>>("Executer_ControlBase"),
    Row<Evaluation, eval::Executer<CalcCRC>>("Eval_CalcCRC"),
    // A disposition's loader waits 1 ms in the queue; a game saved then must name it.
    Row<Evaluation, eval::Executer<cmd::control::LoadEvaluation>>("Executer_LoadEvaluation"),
    Row<Evaluation, Evaluation>(Evaluation::kFactoryKey),
    Row<Evaluation, eval::Repeater<LFortificationManager>>("logic::eval::Repeater<logic::LFortificationManager>"),
    Row<Evaluation, TFRepeater>("TFRepeater"),
    Row<Evaluation, eval::Repeater<Tactics>>("Repeater_Tactics"),
    Row<Evaluation, eval::Repeater<Tactics>>(eval::kRepeaterTypeName<Tactics>),
    Row<Evaluation, eval::Repeater<TrafficController>>("Repeater_TrafficController"),
    Row<Evaluation, eval::Repeater<TrafficController>>(eval::kRepeaterTypeName<TrafficController>),
    Row<Evaluation, eval::Repeater<MovementReviewer>>("Repeater_MovementReviewer"),
    Row<Evaluation, eval::Repeater<MovementReviewer>>(eval::kRepeaterTypeName<MovementReviewer>),
    Row<Evaluation, eval::Repeater<squad::SquadBase>>("Repeater_SquadBase"),
    Row<Evaluation, eval::Repeater<squad::SquadBase>>(eval::kRepeaterTypeName<squad::SquadBase>),
    Row<Evaluation, eval::Repeater<StateController>>("Repeater_StateController"),
    Row<Evaluation, eval::Repeater<StateController>>(eval::kRepeaterTypeName<StateController>),
    Row<Evaluation, eval::Repeater<ScenarioTracker>>("Repeater_ScenarioTracker"),
    Row<Evaluation, eval::Repeater<ScenarioTracker>>(eval::kRepeaterTypeName<ScenarioTracker>),
    Row<Evaluation, eval::Repeater<UnitsIntersections>>("logic::eval::Repeater<logic::UnitsIntersections>"),
    Row<Evaluation, eval::Repeater<UnitsIntersections>>(eval::kRepeaterTypeName<UnitsIntersections>),
    Row<Evaluation, eval::UnitWeaponsUpdater>("UnitWeaponsUpdater"),
    Row<Evaluation, eval::DeadsCollector>("DeadsCollector"),
    Row<Evaluation, eval::IDLEUpdater>("IDLEUpdater"),
    Row<Evaluation, eval::pvt_CombatStateSaver>("pvt_CombatStateSaver"),
    Row<Evaluation, BuyCompanyEvalWrapper>("BuyCompanyEvalWrapper"),
    Row<Evaluation, CreateCompaniesFromFLEvalWrapper>("CreateCompaniesFromFLEvalWrapper"),
    Row<Evaluation, DamageTaggedBuildingEvalWrapper>("DamageTaggedBuildingEvalWrapper"),

    // The order base creates nothing: a stored order of a class unknown here fails its load.
    Row<order::OrderBase, order::OrderBase>("OrderBase"),
    Row<order::OrderBase, order::Default>("Default"),
    Row<order::OrderBase, order::CancelActivity>("CancelActivity"),
    Row<order::OrderBase, order::Movement>("Movement"),
    Row<order::OrderBase, order::Neutral>("Neutral"),
    Row<order::OrderBase, order::Rotate>("Rotate"),
    Row<order::OrderBase, order::Idle>("Idle"),
    Row<order::OrderBase, order::Attack>("Attack"),
    Row<order::OrderBase, order::AttackGround>("AttackGround"),
    Row<order::OrderBase, order::AntiaircraftMode>("AntiaircraftMode"),
    Row<order::OrderBase, order::Airstrike>("Airstrike"),
    Row<order::OrderBase, order::FortificationOccupy>("FortificationOccupy"),
    Row<order::OrderBase, order::FortificationLeave>("FortificationLeave"),
    Row<order::OrderBase, order::FirepointSupport>("FirepointSupport"),
    Row<order::OrderBase, order::TransportLoading>("TransportLoading"),
    Row<order::OrderBase, order::TransportUnloading>("TransportUnloading"),
    // The falling paratroopers' order also answers to its task force's name, as older records
    // name it.
    Row<order::OrderBase, order::Parashute>("Parashute"),
    Row<order::OrderBase, order::Parashute>("class logic::taskforce::Parashute"),
    Row<order::OrderBase, order::ParashuteLanded>("ParashuteLanded"),
    Row<order::OrderBase, order::ParashuteDeliveryFirstStage>("ParashuteDeliveryFirstStage"),
    Row<order::OrderBase, order::ParashuteDeliverySecondStage>("ParashuteDeliverySecondStage"),

    // The modifier classes under their bare names: the "type" of a preferences item.
    Row<modifier::ModifierBase, modifier::UnitPrototypeModifier>("UnitPrototypeModifier"),
    Row<modifier::ModifierBase, modifier::HealthModifier>("HealthModifier"),
    Row<modifier::ModifierBase, modifier::ArmorModifier>("ArmorModifier"),
    Row<modifier::ModifierBase, modifier::AngularVelocityModifier>("AngularVelocityModifier"),
    Row<modifier::ModifierBase, modifier::StateUnhider>("StateUnhider"),
    Row<modifier::ModifierBase, modifier::WeaponPrototypeModifier>("WeaponPrototypeModifier"),
    Row<modifier::ModifierBase, modifier::FortModifier>("FortModifier"),
    Row<modifier::ModifierBase, modifier::MaxRangeModifier>("MaxRangeModifier"),
    Row<modifier::ModifierBase, modifier::DeviationModifier>("DeviationModifier"),
    Row<modifier::ModifierBase, modifier::MaxDelayModifier>("MaxDelayModifier"),
    Row<modifier::ModifierBase, modifier::InvShellSpeedModifier>("InvShellSpeedModifier"),
    Row<modifier::ModifierBase, modifier::AngularVelocityWeaponModifier>("AngularVelocityWeaponModifier"),
    Row<modifier::ModifierBase, modifier::SplashRadiusModifier>("SplashRadiusModifier"),
    Row<modifier::ModifierBase, modifier::CompanyPrototypeModifier>("CompanyPrototypeModifier"),
    Row<modifier::ModifierBase, modifier::UICompanyArmorModifier>("UICompanyArmorModifier"),
    Row<modifier::ModifierBase, modifier::UICompanyFirepowerModifier>("UICompanyFirepowerModifier"),
    Row<modifier::ModifierBase, modifier::UICompanyMobilityModifier>("UICompanyMobilityModifier"),
    Row<modifier::ModifierBase, modifier::UICompanyRangeModifier>("UICompanyRangeModifier"),
    Row<modifier::ModifierBase, modifier::RemovePassengerModifier>("RemovePassengerModifier"),
    Row<modifier::ModifierBase, modifier::PriceModifier>("PriceModifier"),
    Row<modifier::ModifierBase, modifier::MixedCompany>("MixedCompany"),
    Row<modifier::ModifierBase, modifier::GroupModifier>("GroupModifier"),

    // The lock-step protocol: the class id on the wire is the string id of these names.
    Row<cmd::CommandBase, cmd::protocol::ClientCmdContainer>("ClientCmdContainer"),
    Row<cmd::CommandBase, cmd::protocol::ServerCmdContainer>("ServerCmdContainer"),
    Row<cmd::CommandBase, cmd::protocol::ServerHandshake>("ServerHandshake"),
    Row<cmd::CommandBase, cmd::protocol::ClientHandshake>("ClientHandshake"),
    Row<cmd::CommandBase, cmd::protocol::AdjustClientTime>("AdjustClientTime"),
    Row<cmd::CommandBase, cmd::protocol::ClientTimeAdjusted>("ClientTimeAdjusted"),
    Row<cmd::CommandBase, cmd::protocol::GameControlRequest>("GameControlRequest"),
    Row<cmd::CommandBase, cmd::protocol::GameControl>("GameControl"),
    Row<cmd::CommandBase, cmd::protocol::ClientStateUpdated>("ClientStateUpdated"),
    Row<cmd::CommandBase, cmd::protocol::StartCombat>("StartCombat"),
    Row<cmd::CommandBase, cmd::protocol::GamePauseRequest>("GamePauseRequest"),
    Row<cmd::CommandBase, cmd::protocol::DoGamePause>("DoGamePause"),
    Row<cmd::CommandBase, cmd::protocol::CalculateClientCRC>("CalculateClientCRC"),
    Row<cmd::CommandBase, cmd::protocol::ClientCRCCalculated>("ClientCRCCalculated"),
    Row<cmd::CommandBase, cmd::protocol::AbortGame>("AbortGame"),
    Row<cmd::CommandBase, cmd::protocol::SkipMOB>("SkipMOB"),
    Row<cmd::CommandBase, cmd::control::ConsoleCommand>("ConsoleCommand"),
    Row<cmd::CommandBase, cmd::control::DestroyCompanies>("DestroyCompanies"),
    Row<cmd::CommandBase, cmd::control::ChangeCombatant>("ChangeCombatant"),
    Row<cmd::CommandBase, cmd::control::TakeControl>("TakeControl"),
    Row<cmd::CommandBase, cmd::control::GameControlCmd_LoadDisposition>("GameControlCmd_LoadDisposition"),
    Row<cmd::CommandBase, cmd::control::GameControlCmd_LoadReplayMacro>("GameControlCmd_LoadReplayMacro"),
    Row<cmd::CommandBase, cmd::control::WinLoseCmd>("WinLoseCmd"),
    Row<cmd::CommandBase, cmd::control::ChatMessage>("ChatMessage"),
    Row<cmd::CommandBase, cmd::control::Immortality>("Immortality"),
    Row<cmd::CommandBase, cmd::control::ApplyModifier>("ApplyModifier"),
    Row<cmd::CommandBase, cmd::control::Upgrade>("Upgrade"),
    Row<cmd::CommandBase, cmd::control::Modifier>("Modifier"),
    Row<cmd::CommandBase, cmd::control::ChangeCPCombatant>("ChangeCPCombatant"),
    // The company order commands under their bare class names.
    Row<cmd::CommandBase, cmd::control::MoveCompaniesToPoint>("MoveCompaniesToPoint"),
    Row<cmd::CommandBase, cmd::control::RotateCompanies>("RotateCompanies"),
    Row<cmd::CommandBase, cmd::control::ChangeLayout>("ChangeLayout"),
    Row<cmd::CommandBase, cmd::control::CancelAllOrders>("CancelAllOrders"),
    Row<cmd::CommandBase, cmd::control::AttackEnemy>("AttackEnemy"),
    Row<cmd::CommandBase, cmd::control::AttackGround>("AttackGround"),
    Row<cmd::CommandBase, cmd::control::FortificationOccupy>("FortificationOccupy"),
    Row<cmd::CommandBase, cmd::control::FortificationLeave>("FortificationLeave"),
    Row<cmd::CommandBase, cmd::control::TransportLoading>("TransportLoading"),
    Row<cmd::CommandBase, cmd::control::TransportUnloading>("TransportUnloading"),
    Row<cmd::CommandBase, cmd::control::ChangeAntiaircraftMode>("ChangeAntiaircraftMode"),
    Row<cmd::CommandBase, cmd::control::Idle>("Idle"),
    Row<cmd::CommandBase, cmd::control::ModifyPosition>("ModifyPosition"),
    Row<cmd::CommandBase, cmd::CommandContainer<CombatState>>("ControlCmdContainer"),
    Row<cmd::CommandBase, cmd::control::CreateCompaniesFromFL>("CreateCompaniesFromFL"),
    // The bare name first: its identity is the one archived.
    Row<cmd::CommandBase, cmd::control::DelayedCreateCompaniesFromFL>("DelayedCreateCompaniesFromFL"),
    Row<cmd::CommandBase, cmd::control::DelayedCreateCompaniesFromFL>("cmd::control::DelayedCreateCompaniesFromFL"),
    Row<cmd::CommandBase, cmd::control::CreateCompany>("CreateCompany"),
    Row<cmd::CommandBase, cmd::control::BuyCompany>("BuyCompany"),
    Row<cmd::CommandBase, cmd::control::ArtillerySupport>("ArtillerySupport"),
    Row<cmd::CommandBase, cmd::control::BuyArtillerySupport>("BuyArtillerySupport"),
    Row<cmd::CommandBase, cmd::control::Airstrike>("Airstrike"),
    Row<cmd::CommandBase, cmd::control::BuyAirstrike>("BuyAirstrike"),
    Row<cmd::CommandBase, cmd::control::Parashute>("Parashute"),
    Row<cmd::CommandBase, cmd::control::BuyParashute>("BuyParashute"),
    Row<cmd::CommandBase, cmd::control::DelayedDamageTaggedBuilding>("cmd::control::DelayedDamageTaggedBuilding"),
    Row<cmd::CommandBase, cmd::control::DamageTaggedBuilding>("cmd::control::DamageTaggedBuilding"),
    // The mission script's control commands, by their bare names (their type names answer too);
    // the clonable base of the attach commands is abstract and stays unregistered.
    Row<cmd::CommandBase, cmd::control::AddBlastCmd>("AddBlastCmd"),
    Row<cmd::CommandBase, cmd::control::DestroyAllInZoneCmd>("DestroyAllInZoneCmd"),
    Row<cmd::CommandBase, cmd::control::ChangeObjectiveCmd>("ChangeObjectiveCmd"),
    Row<cmd::CommandBase, cmd::control::ManualControlReinforcementCmd>("ManualControlReinforcementCmd"),
    Row<cmd::CommandBase, cmd::control::ShowAlertCmd>("ShowAlertCmd"),
    Row<cmd::CommandBase, cmd::control::ShowControlPointCmd>("ShowControlPointCmd"),
    Row<cmd::CommandBase, cmd::control::EnableReinforcementPointCmd>("EnableReinforcementPointCmd"),
    Row<cmd::CommandBase, cmd::control::EndGame>("EndGame"),
    Row<cmd::CommandBase, cmd::control::GiveMoney>("GiveMoney"),
    Row<cmd::CommandBase, cmd::control::GiveMedal>("GiveMedal"),
    Row<cmd::CommandBase, cmd::control::SetTimer>("SetTimer"),
    Row<cmd::CommandBase, cmd::control::StopTimer>("StopTimer"),
    Row<cmd::CommandBase, cmd::control::PauseTimer>("PauseTimer"),
    Row<cmd::CommandBase, cmd::control::SetMoneyPerSecond>("SetMoneyPerSecond"),
    Row<cmd::CommandBase, cmd::control::SetMaxMoneyForCP>("SetMaxMoneyForCP"),
    Row<cmd::CommandBase, cmd::control::HideAlertsCmd>("HideAlertsCmd"),
    Row<cmd::CommandBase, cmd::control::SetRaceDirectionAndReloadTime>("SetRaceDirectionAndReloadTime"),
    Row<cmd::CommandBase, cmd::control::SetReinforcementReloadTime>("SetReinforcementReloadTime"),
    Row<cmd::CommandBase, cmd::control::SetCombatantDirectionAndReloadTime>("SetCombatantDirectionAndReloadTime"),
    Row<cmd::CommandBase, cmd::control::SetReinforcementDirection>("SetReinforcementDirection"),
    Row<cmd::CommandBase, cmd::control::RemoveFreeReinforcementCmd>("RemoveFreeReinforcementCmd"),
    Row<cmd::CommandBase, cmd::control::AddFreeReinforcementCmd>("AddFreeReinforcementCmd"),
    Row<cmd::CommandBase, cmd::control::EndMobTime>("EndMobTime"),
    Row<cmd::CommandBase, cmd::control::ObjectiveAttachControlPoint>("ObjectiveAttachControlPoint"),
    Row<cmd::CommandBase, cmd::control::ObjectiveAttachTaggedObject>("ObjectiveAttachTaggedObject"),
    Row<cmd::CommandBase, cmd::control::ObjectiveAttachGroup>("ObjectiveAttachGroup"),
    Row<cmd::CommandBase, cmd::control::ObjectiveAttachMapPoint>("ObjectiveAttachMapPoint"),
    Row<cmd::CommandBase, cmd::control::ObjectiveRemoveMarker>("ObjectiveRemoveMarker"),
    Row<cmd::CommandBase, cmd::control::ObjectiveDetachControlPoint>("ObjectiveDetachControlPoint"),
    Row<cmd::CommandBase, cmd::control::SetMissionRating>("SetMissionRating"),
    Row<cmd::CommandBase, cmd::control::SetPlayableZone>("SetPlayableZone"),
    Row<cmd::CommandBase, cmd::control::CreateReinforcementPointCmd>("CreateReinforcementPointCmd"),

    Row<AIEvent, DamageEvent>("DamageEvent"),
    // The computer opponent's actions, archived with its group-actions register.
    Row<aiaction::IAction, aiaction::ActionMove>("ActionMove"),
    Row<aiaction::IAction, aiaction::ActionAttackGround>("ActionAttackGround"),
    Row<aiaction::IAction, aiaction::ActionGuardZone>("ActionGuardZone"),
    Row<aiaction::IAction, aiaction::ActionAttack>("ActionAttack"),
    Row<aiaction::IAction, aiaction::TransportLoad>("TransportLoad"),
    Row<aiaction::IAction, aiaction::Stop>("Stop"),

    // The tutorial panel's display commands, recreated from saved display queues.
    Row<dsp::CmdBase, dsp::cmd::TutorialTask>(dsp::cmd::TutorialTask::kTypeName),
    Row<dsp::CmdBase, dsp::cmd::TutorialShowTask>(dsp::cmd::TutorialShowTask::kTypeName),
    // Display commands that are not prototype patterns, under the names they are saved under.
    Row<dsp::CmdBase, dsp::CmdAircraft2Death>(dsp::CmdAircraft2Death::kTypeName),
    Row<dsp::CmdBase, dsp::CmdAircraft2>("dsp::CmdAircraft2"),
    Row<dsp::CmdBase, dsp::CmdAircraftAssault>("dsp::CmdAircraftAssault"),
    Row<dsp::CmdBase, dsp::CmdAircraftChangeOrigin>("dsp::CmdAircraftChangeOrigin"),
    Row<dsp::CmdBase, dsp::CmdAircraftDeath>("dsp::CmdAircraftDeath"),
    Row<dsp::CmdBase, dsp::CmdAircraftDeath>("CmdAircraftDeath"),
    Row<dsp::CmdBase, dsp::CmdAircraftDestroy>("dsp::CmdAircraftDestroy"),
    Row<dsp::CmdBase, dsp::cmd::CallReinforcement>(dsp::cmd::CallReinforcement::kTypeName),
    Row<dsp::CmdBase, dsp::cmd::GUI_CreateMinimapMarker>("GUI_CreateMinimapMarker"),
    Row<dsp::CmdBase, dsp::cmd::FLChangeFLUnitsToLUnits>(dsp::cmd::FLChangeFLUnitsToLUnits::kTypeName),
    // The fortification display commands.
    Row<dsp::CmdBase, dsp::cmd::CreateFortFirepoint>(dsp::cmd::CreateFortFirepoint::kTypeName),
    Row<dsp::CmdBase, dsp::cmd::UpdateFortState>(dsp::cmd::UpdateFortState::kTypeName),
    // What the computer opponent decided, for the battle's account.
    Row<dsp::CmdBase, dsp::cmd::ComputerGroupAction>(dsp::cmd::ComputerGroupAction::kTypeName),
    Row<dsp::CmdBase, dsp::cmd::FireFirepoint>("dsp::cmd::FireFirepoint"),
    Row<dsp::CmdBase, dsp::cmd::FireFirepoint>(dsp::cmd::FireFirepoint::kTypeName),
    // The gun display commands, by their plain names.
    Row<dsp::CmdBase, dsp::cmd::CreateCannon>("CreateCannon"),
    Row<dsp::CmdBase, dsp::cmd::DestroyCannon>("DestroyCannon"),
    Row<dsp::CmdBase, dsp::cmd::MoveCannon>("MoveCannon"),
    Row<dsp::CmdBase, dsp::cmd::ChangeStateCannon>("ChangeStateCannon"),
    Row<dsp::CmdBase, dsp::cmd::FireCannon>("FireCannon"),
    Row<dsp::CmdBase, dsp::cmd::IdleCannon>("IdleCannon"),
    Row<dsp::CmdBase, dsp::cmd::ChangeStateAntiaircraft>("ChangeStateAntiaircraft"),
    // Called-in support: the display's names for them.
    Row<dsp::CmdBase, dsp::cmd::SupportMarker>("dsp::cmd::SupportMarker"),
    Row<dsp::CmdBase, dsp::Paratrooper>("dsp::Paratrooper"),
    Row<dsp::CmdBase, dsp::Paratrooper>(dsp::Paratrooper::kTypeName),
    // The display commands by their plain names, in the catalogue's order (the rows above keep
    // the names their classes are saved under); classes still to come add their rows in place.
    // The units' display commands first: the first name a class is registered under is the one a
    // saved queue writes, so each goes in once under its short name; only the two classes saved
    // through pointers of their type answer to their type name as well.
    Row<dsp::CmdBase, WeaponVerticalGunlayer>("WeaponVerticalGunlayer"),
    Row<dsp::CmdBase, WeaponVerticalGunlayer>("class WeaponVerticalGunlayer"),
    Row<dsp::CmdBase, dsp::cmd::FireVerticalPointing>("dsp::cmd::FireVerticalPointing"),
    Row<dsp::CmdBase, dsp::cmd::FireVerticalPointing>("class dsp::cmd::FireVerticalPointing"),
    Row<dsp::CmdBase, dsp::cmd::SceneCleanup>("SceneCleanup"),
    Row<dsp::CmdBase, dsp::cmd::Create>("Create"),
    Row<dsp::CmdBase, dsp::cmd::CreateUniqUnit>("CreateUniqUnit"),
    Row<dsp::CmdBase, dsp::cmd::DestroyBase>("DestroyBase"),
    Row<dsp::CmdBase, dsp::cmd::pvt_InfantryDeathHelper>("pvt_InfantryDeathHelper"),
    Row<dsp::CmdBase, dsp::cmd::WeaponHitME>("WeaponHitME"),
    Row<dsp::CmdBase, dsp::cmd::WeaponHitUnit>("WeaponHitUnit"),
    Row<dsp::CmdBase, dsp::cmd::Disappear>("Disappear"),
    Row<dsp::CmdBase, dsp::cmd::FluentlyShowHide>("FluentlyShowHide"),
    Row<dsp::CmdBase, dsp::cmd::DestroyByDamage>("DestroyByDamage"),
    Row<dsp::CmdBase, dsp::cmd::DestroyWithVibration>("DestroyWithVibration"),
    Row<dsp::CmdBase, dsp::cmd::DestroyInfantry>("DestroyInfantry"),
    Row<dsp::CmdBase, dsp::cmd::DestroyMapEntity>("DestroyMapEntity"),
    Row<dsp::CmdBase, dsp::cmd::DestroyMapEntityInstantly>("DestroyMapEntityInstantly"),
    Row<dsp::CmdBase, dsp::cmd::MoveBase>("MoveBase"),
    Row<dsp::CmdBase, dsp::cmd::MoveInfantry>("MoveInfantry"),
    Row<dsp::CmdBase, dsp::cmd::NotMove>("NotMove"),
    Row<dsp::CmdBase, dsp::cmd::UnmovableInfantry>("UnmovableInfantry"),
    Row<dsp::CmdBase, dsp::cmd::MoveWheelVehicle>("MoveWheelVehicle"),
    Row<dsp::CmdBase, dsp::cmd::AbsolutePlacement>("AbsolutePlacement"),
    Row<dsp::CmdBase, dsp::cmd::RotateWeapon>("RotateWeapon"),
    Row<dsp::CmdBase, dsp::cmd::ChangeStateBase>("ChangeStateBase"),
    Row<dsp::CmdBase, dsp::cmd::ChangeStateInfantry>("ChangeStateInfantry"),
    Row<dsp::CmdBase, dsp::cmd::ChangeStatePassiveAttacker>("ChangeStatePassiveAttacker"),
    Row<dsp::CmdBase, dsp::cmd::ToggleSelection>("ToggleSelection"),
    Row<dsp::CmdBase, dsp::cmd::WeaponExplosion>("WeaponExplosion"),
    Row<dsp::CmdBase, dsp::cmd::FireBase>("FireBase"),
    Row<dsp::CmdBase, dsp::cmd::FireInfantry>("FireInfantry"),
    Row<dsp::CmdBase, dsp::cmd::IdleBase>("IdleBase"),
    Row<dsp::CmdBase, dsp::cmd::IdleInfantry>("IdleInfantry"),
    Row<dsp::CmdBase, dsp::cmd::JumpInfantry>("JumpInfantry"),
    Row<dsp::CmdBase, dsp::cmd::TransportLoading>("TransportLoading"),
    Row<dsp::CmdBase, dsp::cmd::TransportLeaving>("TransportLeaving"),
    Row<dsp::CmdBase, dsp::cmd::ShowMapEntities>("ShowMapEntities"),
    Row<dsp::CmdBase, dsp::cmd::Test>("Test"),
    Row<dsp::CmdBase, dsp::cmd::Bullet>("Bullet"),
    Row<dsp::CmdBase, dsp::cmd::ChangeCombatant>("ChangeCombatant"),
    Row<dsp::CmdBase, dsp::cmd::ArtilleryShot>("ArtilleryShot"),
    Row<dsp::CmdBase, dsp::cmd::ExecutionProgress>("ExecutionProgress"),
    Row<dsp::CmdBase, dsp::cmd::SceneInit>("SceneInit"),
    Row<dsp::CmdBase, dsp::cmd::FortOccupy>("FortOccupy"),
    Row<dsp::CmdBase, dsp::cmd::FortLeave>("FortLeave"),
    Row<dsp::CmdBase, dsp::cmd::DestroyUniqUnit>("DestroyUniqUnit"),
    Row<dsp::CmdBase, dsp::cmd::AssignPrototype>("AssignPrototype"),
    Row<dsp::CmdBase, dsp::cmd::AssignCompanyPrototype>("AssignCompanyPrototype"),
    Row<dsp::CmdBase, dsp::cmd::FLCreate>("FLCreate"),
    Row<dsp::CmdBase, dsp::cmd::FLDestroyBase>("FLDestroyBase"),
    Row<dsp::CmdBase, dsp::cmd::FLDelete>("FLDelete"),
    Row<dsp::CmdBase, dsp::cmd::FLMoveBase>("FLMoveBase"),
    Row<dsp::CmdBase, dsp::cmd::FLMoveAdd>("FLMoveAdd"),
    Row<dsp::CmdBase, dsp::cmd::FLMoveLinkTo>("FLMoveLinkTo"),
    Row<dsp::CmdBase, dsp::cmd::FLPlayEffect>("FLPlayEffect"),
    Row<dsp::CmdBase, dsp::cmd::FLPlayAnimation>("FLPlayAnimation"),
    Row<dsp::CmdBase, dsp::cmd::FLChangeState>("FLChangeState"),
    Row<dsp::CmdBase, dsp::cmd::FLFire>("FLFire"),
    Row<dsp::CmdBase, dsp::cmd::FLRotateWeapon>("FLRotateWeapon"),
    Row<dsp::CmdBase, dsp::cmd::FLDamageUnit>("FLDamageUnit"),
    Row<dsp::CmdBase, dsp::cmd::FLFireBase>("FLFireBase"),
    Row<dsp::CmdBase, dsp::cmd::FLCollapseBuilding>("FLCollapseBuilding"),
    Row<dsp::CmdBase, dsp::cmd::FLChangeFLUnitsToLUnits>("FLChangeFLUnitsToLUnits"),
    Row<dsp::CmdBase, dsp::cmd::FLChangeUnitState>("FLChangeUnitState"),
    Row<dsp::CmdBase, dsp::cmd::RemoveMapArrow>("RemoveMapArrow"),
    Row<dsp::CmdBase, dsp::cmd::AddMapArrow>("AddMapArrow"),
    Row<dsp::CmdBase, dsp::cmd::CreateControlPoint>("CreateControlPoint"),
    Row<dsp::CmdBase, dsp::cmd::ChangePlayerControlPoint>("ChangePlayerControlPoint"),
    Row<dsp::CmdBase, dsp::cmd::ProcessControlPoint>("ProcessControlPoint"),
    Row<dsp::CmdBase, dsp::cmd::SelectionControlPoint>("SelectionControlPoint"),
    Row<dsp::CmdBase, dsp::cmd::ShowControlPoint>("ShowControlPoint"),
    Row<dsp::CmdBase, dsp::cmd::CallReinforcement>("CallReinforcement"),
    Row<dsp::CmdBase, dsp::cmd::MOBCmdBase>("MOBCmdBase"),
    Row<dsp::CmdBase, dsp::cmd::MOBGamePause>("MOBGamePause"),
    Row<dsp::CmdBase, dsp::cmd::MOBBegin>("MOBBegin"),
    Row<dsp::CmdBase, dsp::cmd::MOBSkipMovieBegin>("MOBSkipMovieBegin"),
    Row<dsp::CmdBase, dsp::cmd::MOBSkipMovieEnd>("MOBSkipMovieEnd"),
    Row<dsp::CmdBase, dsp::cmd::StopMOBCmd>("StopMOBCmd"),
    Row<dsp::CmdBase, dsp::cmd::GUI_ShowMovieBorder>("GUI_ShowMovieBorder"),
    Row<dsp::CmdBase, dsp::cmd::GUI_HideMovieBorder>("GUI_HideMovieBorder"),
    Row<dsp::CmdBase, dsp::cmd::GUI_MessageBox>("GUI_MessageBox"),
    Row<dsp::CmdBase, dsp::cmd::CameraManeuver>("CameraManeuver"),
    Row<dsp::CmdBase, dsp::cmd::GUI_ShowText>("GUI_ShowText"),
    Row<dsp::CmdBase, dsp::cmd::MOBDspClientCmdWrapper>("MOBDspClientCmdWrapper"),
    // The scene's camera choice, its end camera and its finalisation: a game saved while one of
    // them waits would otherwise fail to load or never close its scene.
    Row<dsp::CmdBase, dsp::cmd::MOBSaveStartCamera>("MOBSaveStartCamera"),
    Row<dsp::CmdBase, dsp::cmd::MOBEnd>("MOBEnd"),
    Row<dsp::CmdBase, MOBFinalize>("MOBFinalize"),
    // A fast-forward step of a skip: a game saved during a skip would otherwise not load.
    Row<dsp::CmdBase, dsp::cmd::MOBSkipGraphic>("MOBSkipGraphic"),
    // Scene sound, video and alert commands that wait (their delay, a sound system not ready yet):
    // a game saved meanwhile would otherwise lose them, a mute never released, a project never
    // loaded.
    Row<dsp::CmdBase, dsp::cmd::GUI_Play3DSound>("GUI_Play3DSound"),
    Row<dsp::CmdBase, dsp::cmd::GUI_LoadMOBSoundProject>("GUI_LoadMOBSoundProject"),
    Row<dsp::CmdBase, dsp::cmd::GUI_EnableAmbient>("GUI_EnableAmbient"),
    Row<dsp::CmdBase, dsp::cmd::GUI_MuteSound>("GUI_MuteSound"),
    Row<dsp::CmdBase, dsp::cmd::GUI_PlayVideo>("GUI_PlayVideo"),
    Row<dsp::CmdBase, dsp::cmd::GUI_THRemoveAlert>("GUI_THRemoveAlert"),
    // A frame's removal and a marker switch that wait in the queue: a game saved meanwhile would
    // otherwise lose them.
    Row<dsp::CmdBase, dsp::cmd::GUI_RemoveFlashControl>("GUI_RemoveFlashControl"),
    Row<dsp::CmdBase, dsp::cmd::ShowMinimarkerCtrl>("ShowMinimarkerCtrl"),
    Row<dsp::CmdBase, dsp::cmd::FadeInCmdBasic>("FadeInCmdBasic"),
    Row<dsp::CmdBase, dsp::cmd::FadeOutCmdBasic>("FadeOutCmdBasic"),
    Row<dsp::CmdBase, dsp::cmd::FadeInCmdScript>("FadeInCmdScript"),
    Row<dsp::CmdBase, dsp::cmd::FadeOutCmdScript>("FadeOutCmdScript"),
    Row<dsp::CmdBase, dsp::cmd::GUI_PlaySound>("GUI_PlaySound"),
    Row<dsp::CmdBase, dsp::cmd::GUI_ShowGameStatusDialog>("GUI_ShowGameStatusDialog"),
    Row<dsp::CmdBase, dsp::cmd::GUI_ShowFancy>("GUI_ShowFancy"),
    Row<dsp::CmdBase, dsp::cmd::GUI_HideFancy>("GUI_HideFancy"),
    Row<dsp::CmdBase, dsp::cmd::GUI_RemoveMinimapMarker>("GUI_RemoveMinimapMarker"),
    Row<dsp::CmdBase, dsp::cmd::GUI_FlashControl>("GUI_FlashControl"),
    Row<dsp::CmdBase, dsp::cmd::PostProcess>("PostProcess"),
    Row<dsp::CmdBase, dsp::cmd::SetPlayableZone>("SetPlayableZone"),
    Row<dsp::CmdBase, dsp::cmd::TutorialTask>("TutorialTask"),
    Row<dsp::CmdBase, dsp::cmd::TutorialShowTask>("TutorialShowTask"),
    Row<dsp::CmdBase, dsp::cmd::CameraLock>("CameraLock"),
    Row<dsp::CmdBase, dsp::cmd::CameraMoveTime>("CameraMoveTime"),
    Row<dsp::CmdBase, dsp::cmd::CameraSet>("CameraSet"),
    Row<dsp::CmdBase, dsp::cmd::CameraFancyManeuver>("CameraFancyManeuver"),
    Row<dsp::CmdBase, dsp::cmd::ScreenFade>("ScreenFade"),
    Row<dsp::CmdBase, dsp::cmd::SetSelection>("SetSelection"),
    Row<dsp::CmdBase, dsp::cmd::RemoveAllAlerts>("RemoveAllAlerts"),
    Row<dsp::CmdBase, dsp::cmd::EnableFancyCameraButton>("EnableFancyCameraButton"),
    Row<dsp::CmdBase, dsp::cmd::EnableMinimap>("EnableMinimap"),
    Row<dsp::CmdBase, dsp::cmd::SetScanKey>("SetScanKey"),
    Row<dsp::CmdBase, dsp::cmd::EnableRollbackButton>("EnableRollbackButton"),
    Row<dsp::CmdBase, dsp::cmd::RemoveObjectiveMarker>("RemoveObjectiveMarker"),
    Row<dsp::CmdBase, dsp::cmd::ObjectiveAttachMapPoint>("ObjectiveAttachMapPoint"),
    Row<dsp::CmdBase, dsp::cmd::ObjectiveAttachGroup>("ObjectiveAttachGroup"),
    Row<dsp::CmdBase, dsp::cmd::ObjectiveAttachTaggedObject>("ObjectiveAttachTaggedObject"),
    Row<dsp::CmdBase, dsp::cmd::GUI_ShowSurvivalClock>("GUI_ShowSurvivalClock"),
    Row<dsp::CmdBase, dsp::cmd::FlashMinimarkerCtrl>("FlashMinimarkerCtrl"),
    Row<dsp::CmdBase, dsp::cmd::FlashFireRangesCtrl>("FlashFireRangesCtrl"),
    Row<dsp::CmdBase, dsp::cmd::FlashControlPoint>("FlashControlPoint"),
    Row<dsp::CmdBase, dsp::CmdBase>("CmdBase"),
    // Under their type names too, as records written by type name name them.
    Row<dsp::CmdBase, dsp::CmdAircraft2>("class dsp::CmdAircraft2"),
    Row<dsp::CmdBase, dsp::CmdAircraftAssault>("class dsp::CmdAircraftAssault"),
    Row<dsp::CmdBase, dsp::CmdAircraft2Death>("dsp::CmdAircraft2Death"),
    Row<dsp::CmdBase, dsp::CmdAircraftChangeOrigin>("class dsp::CmdAircraftChangeOrigin"),
    Row<dsp::CmdBase, dsp::CmdAircraftDeath>("class dsp::CmdAircraftDeath"),
    Row<dsp::CmdBase, dsp::CmdAircraftDestroy>("class dsp::CmdAircraftDestroy"),
    Row<dsp::CmdBase, dsp::cmd::FLDamageUnit>("class dsp::cmd::FLDamageUnit"),
    Row<dsp::CmdBase, dsp::cmd::GUI_ShowHeadText>("dsp::cmd::GUI_ShowHeadText"),
    Row<dsp::CmdBase, dsp::cmd::GUI_ShowHeadText>("class dsp::cmd::GUI_ShowHeadText"),
    Row<dsp::CmdBase, dsp::cmd::GUI_THAlert>("dsp::cmd::GUI_THAlert"),
    Row<dsp::CmdBase, dsp::cmd::GUI_THAlert>("class dsp::cmd::GUI_THAlert"),
    // The fall of a shot-down aircraft, saved with its flight command.
    Row<dsp::Aircraft2DeathTracker, dsp::Aircraft2DeathTracker>("dsp::Aircraft2DeathTracker"),
    Row<dsp::Aircraft2DeathTracker, dsp::Aircraft2DeathTracker>("class dsp::Aircraft2DeathTracker"),
    dsp::SetPrototypeIdArchiver(&ArchivePrototypeReference),
    dsp::SetCompanyPrototypeNameQuery(&CompanyPrototypeName),
    dsp::cmd::SetDelayedClientCommandArchiver(&DelayedControlCommand::ArchiveWrapped),
    dsp::cmd::SetSceneSkipLink(&GameClientSkipLink::Instance()),
};

// Data types of the logic: referenced so that their registrations link in.
const bool kDataTypes[] = {
    ColorProfileTypeRegistered(),
    ControlPointInfoTypeRegistered(),
};

// Combines the outcomes of all registrations into one bool. It reads the two tables above and does
// not fill them, so it gives a meaningful answer only after this unit's static objects have been
// initialised; before that the entries are still zero, which reads as false. The callback setters
// in kRows count like any class row: a false from one of them fails the whole result. It stops at
// the first failure and does not say which entry it was, so finding the culprit means looking
// through the tables.
bool AllRegistered() {
  // These two are called here, at the time of the check, while the functions listed in kDataTypes
  // ran when that table was built and left only their results. Calling them also makes this unit
  // refer to the units that define them, so a linker keeps those units in. If the first returns
  // false, the second is not called and neither table is looked at.
  if (!DataPointTypesRegistered() || !AIDataTypesRegistered()) return false;
  // By now the rows have run, in the order they are written, since the elements of a braced list
  // are evaluated from left to right. That order is what lets an earlier row fix the name a class
  // is saved under: FLChangeFLUnitsToLUnits is entered by its kTypeName first and by its short
  // name much further down. The loop only looks at the stored results, so a new row is covered as
  // soon as it is added to the table, and sorting the table would not be a harmless change.
  for (bool registered : kRows)
    if (!registered) return false;
  // Kept apart from kRows because these entries concern data types and not classes created by a
  // factory key. A type added to kDataTypes is checked here without further change, and its
  // mention in the table is also what ties its unit into the program.
  for (bool registered : kDataTypes)
    if (!registered) return false;
  // Reached only when both direct calls, every entry of kRows and every entry of kDataTypes gave
  // true.
  return true;
}

}  // namespace

// Reports whether everything in this unit was registered, and may be called repeatedly at little
// cost. Call it only once static initialisation is over: the order between units is not fixed, so
// a call from another unit's static initialiser could find kRows still zeroed and get false.
// Because the answer is remembered, that false would then be returned for the rest of the run. The
// factories can be filled even when this returns false, as one failed entry does not stop the rows
// after it.
bool RegisterLogicClasses() {
  // A local static is initialised on the first call and only then, and the language makes
  // concurrent first calls wait for that one initialisation. AllRegistered therefore runs once,
  // and a failure is not tried again: later calls see the same value even if something has been
  // registered in the meantime.
  static const bool all = AllRegistered();
  return all;
}

}  // namespace logic
