/*
 * Puts the display controller classes into the shared controller factory under their registered
 * names. RegisterDisplayControllers runs the list through a local static and hands back the stored
 * result, while one small template registers a class and logs its name if the factory refuses it.
 */
#include "dsp/Controllers/ControllerRegistrations.h"

#include "dsp/Commands/BaseController.h"
#include "dsp/Commands/FirepointItemController.h"
#include "dsp/Controllers/BillboardController.h"
#include "dsp/Controllers/CrvController.h"
#include "dsp/Controllers/CrvMultiUnitController.h"
#include "dsp/Controllers/ParticeSystemController.h"
#include "dsp/Controllers/SpeedTreeController.h"
#include "zorez/Log/kvLog.h"

namespace dsp {

namespace {

template <class T>
bool Register() {
  ControllerFactory& factory = ControllerFactory::getInstance();
  if (factory.Register<T>(T::kRegisteredName)) return true;
  kv::kvLog::ErrorA("dsp::RegisterDisplayControllers: the name %s is taken", T::kRegisteredName);
  return false;
}

// In the catalogue's order.
bool RegisterAll() {
  bool all = Register<BaseController>();
  // Register stands left of && so that it runs even when all is already false: one refused name
  // must not keep the later classes out of the factory.
  all = Register<ActorController>() && all;
  all = Register<ControlPointController>() && all;
  all = Register<PhantomController>() && all;
  all = Register<BillboardController>() && all;
  all = Register<UnitController>() && all;
  all = Register<MultiUnitController>() && all;
  all = Register<FirepointItemController>() && all;
  all = Register<ParticeSystemController>() && all;
  all = Register<CrvBaseController>() && all;
  all = Register<CrvControlPointController>() && all;
  all = Register<CrvPhantomController>() && all;
  all = Register<CrvMultiUnitController>() && all;
  all = Register<SpeedTreeController>() && all;
  return all;
}

}  // namespace

bool RegisterDisplayControllers() {
  // The language runs this initialiser once, on the first call, even if two threads arrive
  // together.
  static const bool registered = RegisterAll();
  return registered;
}

}  // namespace dsp
