#include "dsp/Controllers/ControllerRegistrations.h"

#include "dsp/Controllers/BaseController.h"
#include "dsp/Controllers/ParticeSystemController.h"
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

bool RegisterAll() {
  bool all = Register<BaseController>();
  all = Register<ParticeSystemController>() && all;
  return all;
}

}  // namespace

bool RegisterDisplayControllers() {
  static const bool registered = RegisterAll();
  return registered;
}

}  // namespace dsp
