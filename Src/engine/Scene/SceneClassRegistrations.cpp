#include "engine/Scene/SceneClassRegistrations.h"

#include "engine/Archive/EngineClassRegistration.h"
#include "engine/Core/Object.h"
#include "engine/Archive/EngineRecords.h"
#include "engine/Scene/Camera1.h"
#include "engine/Scene/CameraWater.h"
#include "engine/Scene/GeomNodeCollector.h"
#include "engine/Scene/NodeBase.h"
#include "engine/Scene/Nodes.h"
#include "engine/Scene/SceneGraph.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Scene/SpatialContainers.h"

namespace crv {

bool RegisterSceneClasses() {
  bool ok = true;
  ok = RegisterEngineClass<Object, NodeBase>("crv::NodeBase") && ok;
  ok = RegisterEngineClass<Object, GeometryNode>("crv::GeometryNode") && ok;
  ok = RegisterEngineClass<Object, SkyBox>("crv::SkyBox") && ok;
  ok = RegisterEngineClass<Object, Node1>("crv::Node1") && ok;
  ok = RegisterEngineClass<Object, SceneGraph>("crv::SceneGraph") && ok;
  ok = RegisterEngineClass<Object, GeomNodeCollector>("crv::GeomNodeCollector") && ok;
  ok = RegisterEngineClass<Object, Camera1>("crv::Camera1") && ok;
  ok = RegisterEngineClass<Object, CameraWater>("crv::CameraWater") && ok;
  ok = RegisterEngineClass<SpatialContainer, SpatialContainer>("crv::SpatialContainer") && ok;
  ok = RegisterEngineClass<SpatialContainer, QuadTreeContainer>("crv::QuadTreeContainer") && ok;
  ok = RegisterEngineClass<SpatialContainer, QTreeContainer>("crv::QTreeContainer") && ok;
  ok = RegisterEngineClass<SpatialContainer, NoTreeContainer>("crv::NoTreeContainer") && ok;
  ok = RegisterEngineClass<GeomsDistanceBlendParams, GeomsDistanceBlendParams>("crv::GeomsDistanceBlendParams") && ok;
  ok = RegisterEngineClass<SceneManager, SceneManager>("crv::SceneManager") && ok;
  return ok;
}

}  // namespace crv
