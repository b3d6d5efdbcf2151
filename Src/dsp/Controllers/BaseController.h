#pragma once
// dsp::BaseController: the base of the display layer's item controllers, through which a display
// entity places and moves what it shows. Every operation has a harmless default, and each
// controller class overrides what it can carry out. Controllers are made by the graphics back end
// or by name through the controller factory (kv::PatternFactory<dsp::BaseController>), and are
// saved with the display state by class name.
// The operations here are the first of the interface's slots, in its order; the display layer's
// entities add the rest in place, between and after them.
// Rules: main thread; a controller is owned by whoever made it (a display entity, the back end).
#include "engine/Math/crvMatrix.h"
#include "engine/Math/crvVec.h"
#include "zorez/Factory/PatternFactory.h"

namespace kv {
class Archive;
}

namespace dsp {

class BaseController : public kv::UsingClassFactory<BaseController> {
 public:
  static constexpr const char* kTypeName = "class dsp::BaseController";
  static constexpr const char* kRegisteredName = "dsp::BaseController";

  BaseController() = default;
  virtual ~BaseController() = default;
  BaseController(const BaseController&) = delete;
  BaseController& operator=(const BaseController&) = delete;

  // Replaces the position, keeps the rotation; nothing here.
  virtual void SetPosition(const crvVec3* /*position*/) {}
  // Replaces rotation and position; nothing here.
  virtual void SetTransform(const crvMat34* /*transform*/) {}
  // The transform; null here.
  virtual const crvMat34* GetTransform() { return nullptr; }
  // Saves or loads the controller; nothing here.
  virtual void Serialize(kv::Archive& /*ar*/) {}
};

// The controller factory.
using ControllerFactory = kv::PatternFactory<BaseController>;

}  // namespace dsp
