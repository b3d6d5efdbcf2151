#pragma once
// dsp::InterfaceGraphic: the one door through which display commands reach the graphics ("the
// graphics back end"). One registered instance, implemented over the engine by the display layer
// above (dsp::CrvInterfaceGraphic); commands reach it through their dispatcher's GetGraphics()
// and test it for null. The operations arrive with the display entities that use them; for now
// it loads and clears a battle's scene.
// Rules: main thread only.
#include <cstdint>

#include "zorez/Subsystem/Subsystem.h"

namespace dsp {

// What LoadScene builds: the battle start fills all four values; the engine back end reads only
// the file name.
struct SceneDescription {
  const char16_t* m_szSceneFile = nullptr;  // the landscape scene file
  int32_t m_nReserved = 0;                  // every caller sets 0
  int32_t m_nWidth = 0;                     // the map's width in map units
  int32_t m_nHeight = 0;                    // the map's height
};

class InterfaceGraphic : public kv::SubsystemImpl<InterfaceGraphic> {
 public:
  static constexpr const char* kTypeName = "dsp::InterfaceGraphic";

  // Prerequisite: the application main process.
  bool Initialize() override;

  // Builds the graphics of a battle map from its scene file; whether the file was taken.
  virtual bool LoadScene(const SceneDescription* scene) = 0;
  // Empties the scene of the battle.
  virtual void CleanUpScene() = 0;
};

}  // namespace dsp
