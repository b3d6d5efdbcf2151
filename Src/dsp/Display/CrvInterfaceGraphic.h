#pragma once
// dsp::CrvInterfaceGraphic: the graphics back end over the engine. Registered under the name of its
// interface ("dsp::InterfaceGraphic"); each operation is a thin forward to the engine facade.
// Rules: main thread only.
#include "dsp/Commands/InterfaceGraphic.h"

namespace dsp {

class CrvInterfaceGraphic : public InterfaceGraphic {
 public:
  // Removes the water, runs the scene file through the engine, then raises engine events 18 and 12
  // (the scene is loaded; the view changed). False when the engine did not take the file.
  bool LoadScene(const SceneDescription* scene) override;
  // corvidEngCleanUpScene.
  void CleanUpScene() override;
};

}  // namespace dsp
