/*
 * Hands the scene's classes to the engine's class registry, one RegisterEngineClass call per
 * class. The first template argument names the family a class is registered under and the second
 * the class itself, so a base such as SpatialContainer appears as both when it is registered in
 * its own family. The string is the name given to the registry for that class. The results are
 * gathered into one flag, which the caller gets once the whole list has been tried.
 */
#include "engine/Scene/SceneClassRegistrations.h"

#include "engine/Archive/EngineClassRegistration.h"
#include "engine/Core/Object.h"
#include "engine/Archive/EngineRecords.h"
#include "engine/Scene/AnimationInstances.h"
#include "engine/Scene/Camera1.h"
#include "engine/Scene/CameraWater.h"
#include "engine/Scene/ControlPointController.h"
#include "engine/Scene/ControlPointItem.h"
#include "engine/Scene/DamagingItem.h"
#include "engine/Scene/DamagingItemLeveled.h"
#include "engine/Scene/EmptyItem.h"
#include "engine/Scene/KeyframeAnimator.h"
#include "engine/Scene/NodeInRoot.h"
#include "engine/Scene/PhantomItem.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/NodeAnimator1.h"
#include "engine/Scene/GeomNodeCollector.h"
#include "engine/Scene/GeometryDamaged.h"
#include "engine/Scene/GeometryNodeClothed.h"
#include "engine/Scene/ItemClothed.h"
#include "engine/Scene/ItemController.h"
#include "engine/Scene/Nodes.h"
#include "engine/Scene/SceneGraph.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/SpatialContainers.h"
#include "engine/Scene/crvCursorNode.h"
#include "engine/Scene/crvGameBorder.h"
#include "engine/Scene/crvPhantomCursorNode.h"
#include "engine/Scene/crvProjectedSprite.h"
#include "engine/Scene/crvSelectionNode.h"
#include "engine/Scene/crvStrategicArrow.h"

namespace crv {

// The call stands left of && so that it runs even when ok is already false; with ok on the left,
// the first refusal would leave the classes after it unregistered. If crv::SceneGraph is refused,
// ok turns false there, crv::Item and the rest are still tried, and the result is false.
bool RegisterSceneClasses() {
  bool ok = true;
  // Nodes, items and controllers share the Object family, which goes on again further down from
  // crvGameBorder.
  ok = RegisterEngineClass<Object, Node1>("crv::Node1") && ok;
  ok = RegisterEngineClass<Object, NodeInRoot>("crv::NodeInRoot") && ok;
  ok = RegisterEngineClass<Object, SceneGraph>("crv::SceneGraph") && ok;
  ok = RegisterEngineClass<Object, Item>("crv::Item") && ok;
  ok = RegisterEngineClass<Object, DamagingItemLeveled>("crv::DamagingItemLeveled") && ok;
  ok = RegisterEngineClass<Object, DamagingItem>("crv::DamagingItem") && ok;
  ok = RegisterEngineClass<Object, EmptyItem>("crv::EmptyItem") && ok;
  ok = RegisterEngineClass<Object, PhantomItem>("crv::PhantomItem") && ok;
  ok = RegisterEngineClass<Object, ControlPointItem>("crv::ControlPointItem") && ok;
  ok = RegisterEngineClass<Object, ControlPointController>("crv::ControlPointController") && ok;
  ok = RegisterEngineClass<Object, GeomNodeCollector>("crv::GeomNodeCollector") && ok;
  ok = RegisterEngineClass<Object, Camera1>("crv::Camera1") && ok;
  ok = RegisterEngineClass<Object, CameraWater>("crv::CameraWater") && ok;
  // The containers form a family of their own under SpatialContainer, the base being registered as
  // a class as well. A new container type belongs here with SpatialContainer as first argument,
  // not Object.
  ok = RegisterEngineClass<SpatialContainer, SpatialContainer>("crv::SpatialContainer") && ok;
  ok = RegisterEngineClass<SpatialContainer, QuadTreeContainer>("crv::QuadTreeContainer") && ok;
  ok = RegisterEngineClass<SpatialContainer, QTreeContainer>("crv::QTreeContainer") && ok;
  ok = RegisterEngineClass<SpatialContainer, NoTreeContainer>("crv::NoTreeContainer") && ok;
  // This class and SceneManager are each the sole member of their family in this list.
  ok = RegisterEngineClass<GeomsDistanceBlendParams, GeomsDistanceBlendParams>("crv::GeomsDistanceBlendParams") && ok;
  ok = RegisterEngineClass<SceneManager, SceneManager>("crv::SceneManager") && ok;
  // The instances are filed under AnimationInstance1 and the animators below under NodeAnimator1,
  // two separate families.
  ok = RegisterEngineClass<AnimationInstance1, AnimationInstance1>("crv::AnimationInstance1") && ok;
  ok = RegisterEngineClass<AnimationInstance1, RotateAnimationInstance>("crv::RotateAnimationInstance") && ok;
  ok = RegisterEngineClass<AnimationInstance1, TiltAnimationInstance>("crv::TiltAnimationInstance") && ok;
  ok = RegisterEngineClass<AnimationInstance1, TranslateAnimationInstance>("crv::TranslateAnimationInstance") && ok;
  ok = RegisterEngineClass<AnimationInstance1, ShiftAnimationInstance>("crv::ShiftAnimationInstance") && ok;
  ok = RegisterEngineClass<NodeAnimator1, NodeAnimator1>("crv::NodeAnimator1") && ok;
  ok = RegisterEngineClass<NodeAnimator1, KeyframeAnimator>("crv::KeyframeAnimator") && ok;
  // The name comes from the class's own constant here, so a change of kFactoryName changes the
  // registered name too; the other names are literals that must be edited in this list.
  ok = RegisterEngineClass<Object, crvGameBorder>(crvGameBorder::kFactoryName) && ok;
  ok = RegisterEngineClass<Object, GeometryNodeClothed>("crv::GeometryNodeClothed") && ok;
  ok = RegisterEngineClass<Object, ItemController>("crv::ItemController") && ok;
  ok = RegisterEngineClass<Object, ItemClothed>("crv::ItemClothed") && ok;
  ok = RegisterEngineClass<Object, GeometryDamaged>("crv::GeometryDamaged") && ok;
  ok = RegisterEngineClass<Object, PhantomController>("crv::PhantomController") && ok;
  ok = RegisterEngineClass<Object, crvCursorNode>("crv::crvCursorNode") && ok;
  ok = RegisterEngineClass<Object, crvSelectionNode>("crv::crvSelectionNode") && ok;
  ok = RegisterEngineClass<Object, crvPhantomCursorNode>("crv::crvPhantomCursorNode") && ok;
  ok = RegisterEngineClass<Object, crvProjectedSprite>("crv::crvProjectedSprite") && ok;
  ok = RegisterEngineClass<Object, crvSelectionSprite>("crv::crvSelectionSprite") && ok;
  ok = RegisterEngineClass<Object, crvFirerangeSprite>("crv::crvFirerangeSprite") && ok;
  ok = RegisterEngineClass<Object, crvPhantomGeometry>("crv::crvPhantomGeometry") && ok;
  ok = RegisterEngineClass<Object, crvStrategicArrow>("crv::crvStrategicArrow") && ok;
  return ok;
}

}  // namespace crv
