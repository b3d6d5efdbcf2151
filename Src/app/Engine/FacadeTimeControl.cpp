/*
 * Forwards each call to the engine facade and keeps nothing, so arguments pass on unchanged and
 * unchecked.
 */
#include "app/Engine/FacadeTimeControl.h"

#include "engine/Facade/corvidEng.h"

namespace app {

void FacadeTimeControl::ShowFrameRate(bool on) { corvidEngSetEngineFlag1(on); }

void FacadeTimeControl::SetTimeMode(int32_t framesPerSecond, float timeScale) {
  corvidEngSetTimeMode(framesPerSecond, timeScale);
}

float FacadeTimeControl::GetFrameTime() const { return corvidEngGetFrameTime(); }

}  // namespace app
