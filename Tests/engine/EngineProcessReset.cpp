// The engine's process-wide objects, reset after every test of the executables that link the
// engine: the water levels, which every terrain height query reads (a test that loads a scene
// with water, or sets a level, must not change the heights the next test sees).
#include "engine/Landscape/WaterLevels.h"
#include "tests/Support/ProcessReset.h"

namespace {

void ResetEngineProcessState() { crv::setWaterLevel(-1000.0f); }

const bool kRegistered = (test::AddProcessReset(&ResetEngineProcessState), true);

}  // namespace
