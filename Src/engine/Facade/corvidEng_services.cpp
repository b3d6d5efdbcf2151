// The facade's node names, timer, physics, script, file and post-process calls.
#include <array>
#include <memory>
#include <string>

#include "engine/Core/LogOutput.h"
#include "engine/Core/Timer.h"
#include "engine/Facade/FacadeEngine.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Input/Input.h"
#include "engine/Main/crvMain.h"
#include "engine/Physics/PhysicsForcedDisable.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/Scene/ItemController.h"
#include "engine/Scene/NodeFunctionNames.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/CodePage.h"

using crv::facade::EngineFor;
using crv::facade::EnginePointer;

// ---- Node function names ---------------------------------------------------------------------

const char16_t* corvidEngGetNodeFunctionName(int32_t code) { return crv::NodeFunctionNames::displayName(code); }

// ---- Engine timer ----------------------------------------------------------------------------

float corvidEngGetRealTotalTime() { return crv::getEngineTimer()->getRealTotalTime(); }
// The timer calls go straight to getEngineTimer() and never look for the engine, so they do not
// depend on one being set up.
float corvidEngGetFrameTime() { return crv::getEngineTimer()->getFrameTime(); }
float corvidEngGetGameTime() { return crv::getEngineTimer()->getGameTime(); }

// Both halves of the time mode are set together. To change only one, pass the current value of the
// other, from corvidEngGetFixedFrameRate or corvidEngGetTimeScale.
void corvidEngSetTimeMode(int32_t fixedFrameRate, float timeScale) {
  crv::Timer* timer = crv::getEngineTimer();
  // The rate is set on its own, before the scale is looked at. A call with 30 and -1.0 therefore
  // still sets the rate to 30 and leaves the old scale in place.
  timer->setFixedFrameRate(fixedFrameRate);
  timer->setTimeScale(timeScale);  // a negative scale is ignored there
}

int32_t corvidEngGetFixedFrameRate() { return crv::getEngineTimer()->getFixedFrameRate(); }
float corvidEngGetTimeScale() { return crv::getEngineTimer()->getTimeScale(); }

void corvidEngSetTimerPaused(bool paused) { crv::getEngineTimer()->setPaused(paused); }
bool corvidEngIsTimerPaused() { return crv::getEngineTimer()->isPaused(); }
void corvidEngAddTimeSkip(float seconds) { crv::getEngineTimer()->addTimeSkip(seconds); }
void corvidEngResetTimer() { crv::getEngineTimer()->reset(); }

// ---- Physics ---------------------------------------------------------------------------------

namespace {

// The scene's physics manager while the engine runs, or null (nothing reported).
crv::PhysicsManager* RunningPhysics() {
  crvMain* engine = EnginePointer();
  // The engine can be there while its physics manager is not, so callers must test the result even
  // when they know the engine runs.
  return engine != nullptr ? engine->getPhysicsManager() : nullptr;
}

}  // namespace

crv::PhysicsManager* corvidEngGetPhysicsManager() {
  crvMain* engine = EngineFor(u"getPhysicsManager()");
  return engine != nullptr ? engine->getPhysicsManager() : nullptr;
}

bool corvidEngIsPhysicsForcedDisable() {
  if (EngineFor(u"getPhysicsManager()->isForcedDisable()") == nullptr) return false;
  // The flag comes from a free function, not from the manager, so only the engine is tested above.
  // False is also the answer when there is no engine.
  return crv::isForcedDisable();
}

void corvidEngInsertToSimulation(crv::ItemController* controller, const char16_t* file, bool a, bool kinematic,
                                 bool b) {
  crv::PhysicsManager* physics = RunningPhysics();
  // A missing manager is reported, while disabled physics or a null controller, tested next, is a
  // quiet return. The order matters, as isEnabled() is called through this pointer.
  if (physics == nullptr) {
    crv::facade::ReportMissing(u"crv::SceneManager::pSceneManager->pvt_getPhysicsManager()",
                               u"insertToSimulation((Item*)c->getControlledItem(), fname, iFlags , "
                               u"( isKinematic ? PCG_Kinematic : PCG_Ragdoll ) )");
    return;
  }
  if (!physics->isEnabled() || controller == nullptr) return;
  // Each switch has its own bit: a is 1, kinematic is 2 and b is 4. With a and b set and kinematic
  // clear the value is 5; with all three set it is 7.
  const uint32_t flags = (a ? 1u : 0u) | (kinematic ? 2u : 0u) | (b ? 4u : 0u);
  // The manager takes narrow text, so the name is converted, and a null file becomes an empty
  // string. The local string keeps the c_str() pointer valid during the call.
  const std::string name = file != nullptr ? kv::WideToNarrow(file) : std::string();
  // kinematic travels twice, as bit 2 of the flags and as the choice of group. Keep the two in
  // step when changing either.
  physics->insertToSimulation(controller->getItem(), name.c_str(), flags,
                              kinematic ? crv::PhysicsManager::PCG_Kinematic : crv::PhysicsManager::PCG_Ragdoll);
}

namespace {

// The physics manager for a controller's call, or null after reporting it missing.
crv::PhysicsManager* PhysicsFor(const char16_t* call) {
  crv::PhysicsManager* physics = RunningPhysics();
  // The report does not stop the caller: null is still returned, and each caller tests it again
  // before using the manager.
  if (physics == nullptr) crv::facade::ReportMissing(u"crv::SceneManager::pSceneManager->pvt_getPhysicsManager()", call);
  return physics;
}

}  // namespace

void corvidEngRemoveFromSimulation(crv::ItemController* controller) {
  crv::PhysicsManager* physics = PhysicsFor(u"removeFromSimulation((Item*)c->getControlledItem())");
  // The manager is looked up first, so its absence is reported even for a null controller. A null
  // controller by itself is skipped without a report.
  if (physics != nullptr && controller != nullptr) physics->removeFromSimulation(controller->getItem());
}

void corvidEngEnableGravity(crv::ItemController* controller) {
  crv::PhysicsManager* physics = PhysicsFor(u"enableGravity((Item*)c->getControlledItem())");
  if (physics != nullptr && controller != nullptr) physics->enableGravity(controller->getItem());
}

int32_t corvidEngApplyForce(crv::ItemController* controller, const crvVec3& force) {
  crv::PhysicsManager* physics = PhysicsFor(u"applyForce((Item*)c->getControlledItem(), vForce, crvVec3(0,1,1))");
  if (physics != nullptr && controller != nullptr) physics->applyForce(controller->getItem(), force);
  // The answer is 0 whether or not a force was applied.
  return 0;
}

void corvidEngRemovePhysicsItem(const crvVec3& point, const char* file) {
  // This spawns fluid particles, with file and point changing places on the way to the manager.
  // Without physics nothing happens and nothing is reported.
  if (crv::PhysicsManager* physics = RunningPhysics()) physics->spawnFluidParticles(file, point);
}

void corvidEngSetShowPhysics(bool show) {
  if (crv::PhysicsManager* physics = RunningPhysics()) physics->setShowPhysics(show);
}

void corvidEngSetPhysicsEnabled(bool enabled) {
  if (crv::PhysicsManager* physics = RunningPhysics()) physics->setEnabled(enabled);
}

int32_t corvidEngGetPhysicsMode() {
  const crv::PhysicsManager* physics = RunningPhysics();
  // The mode is the manager's iteration count, and 0 when there is no manager.
  // corvidEngSetPhysicsMode writes the same count.
  return physics != nullptr ? physics->iterationCount() : 0;
}

void corvidEngSetPhysicsMode(int32_t mode) {
  if (crv::PhysicsManager* physics = RunningPhysics()) physics->setIterationCount(mode);
}

// ---- Scripts and files -----------------------------------------------------------------------

void corvidEngScriptEngineExecString(const char16_t* script) {
  if (crvMain* engine = EngineFor(u"scriptEngineExecString(string)")) engine->scriptEngineExecString(script);
}

void corvidEngScriptEngineExecFile(const char16_t* file) {
  if (crvMain* engine = EngineFor(u"scriptEngineExecFile(file)")) engine->scriptEngineExecFile(file);
}

int32_t corvidEngGetFile(const char16_t* name, uint8_t** buffer, int32_t* size) {
  crvMain* engine = EngineFor(u"getFile(in_file_name,out_pBuffer,out_i_size)");
  // Without an engine the answer is 0 and neither buffer nor size is written, so check the result
  // before reading them.
  return engine != nullptr ? engine->getFile(name, buffer, size) : 0;
}

int32_t corvidEngGetEventIDforKeys(void* receiver, const int32_t* keys, int32_t count) {
  crvMain* engine = EngineFor(u"getEventIDforKeys(pReciever,pKeysScanCodes,numOfKeys)");
  return engine != nullptr ? engine->getEventIDforKeys(receiver, keys, count) : 0;
}

// This only asks whether the file exists and hands back no contents. It goes to EngineServices
// directly, so no engine pointer is needed.
bool corvidEngGetFile2(const char16_t* name) { return crv::EngineServices::heldFileExists(name); }

void corvidEngFindFiles(const char16_t* path, const char16_t* filter, std::vector<std::u16string>& files,
                        bool recursive) {
  if (crvMain* engine = EngineFor(u"findFiles( szPath, szFilter, cFiles, bRecursive )")) {
    // The engine is handed the caller's own vector. It is not cleared here, and it stays untouched
    // when there is no engine.
    engine->findFiles(path, filter, files, recursive);
  }
}

int32_t corvidEngSetMousePosition(int32_t x, int32_t y, bool local) {
  crvMain* engine = EngineFor(u"getInput()->SetMousePosition(x,y,bLocal)");
  if (engine == nullptr) return 0;
  crv::Input* input = engine->getInput();
  // The engine may have no input object, which is a separate case with its own report, so the log
  // shows which of the two was missing.
  if (input == nullptr) {
    crv::facade::ReportMissing(u"enginePtr->getInput()", u"SetMousePosition(x,y,bLocal)");
    return 0;
  }
  return input->SetMousePosition(x, y, local);
}

// ---- Post-processing -------------------------------------------------------------------------

namespace {

// Holds and owns the single post-process object. Replacing or resetting it deletes the old one, so
// any pointer to that object goes stale at the same moment.
std::unique_ptr<corvidEngPostProcess>& PostProcess() {
  static std::unique_ptr<corvidEngPostProcess> object;
  return object;
}

// Logged when a post-process call finds no object (the original text is not English; this says
// the same).
void ReportNoPostProcess(const char* method) {
  // The method name is narrow text inside a wide format string, hence %S and not %s.
  kv::kvLog::Error(u"%S: no post-process object is set for the renderer", method);
}

}  // namespace

// Deletes the object if there is one. Later calls that need it log an error until
// corvidEngSetPostProcess supplies another.
void crv::facade::ResetPostProcess() { PostProcess().reset(); }

// Ownership passes to this file, so the object must come from new and the caller must not delete
// it. Null just removes the current one. Do not pass the object already held: reset would delete
// it and then keep the dead pointer.
corvidEngPostProcess* corvidEngSetPostProcess(corvidEngPostProcess* object) {
  // The previous object is deleted, so there is none to hand back.
  PostProcess().reset(object);
  return nullptr;
}

void corvidEngSetPostProcessParam(int32_t value) {
  if (!PostProcess()) {
    ReportNoPostProcess("corvidEngSetPostProcessParam");
    return;
  }
  // The value is only stored in the object. Unlike loading a shader, this does not reset the
  // device.
  PostProcess()->parameter = value;
}

int32_t corvidEngLoadPostProcessShader(const char16_t* name) {
  if (!PostProcess()) {
    ReportNoPostProcess("corvidEngLoadPostProcessShader");
    // Returned before any file or device work is done, when there is no object to load the effect
    // into.
    return -1;
  }
  // The name is relative to the post-process folder: Glow.fx becomes
  // Data\Shaders\PostProcess\Glow.fx. A null name leaves just the folder, because adding a null
  // pointer to a string is not allowed.
  const std::u16string path = std::u16string(u"Data\\Shaders\\PostProcess\\") + (name != nullptr ? name : u"");
  PostProcess()->loadEffect(path.c_str());
  // The reset comes after the effect is loaded, and its result is what the caller gets. Nothing
  // that loadEffect may answer is passed on.
  return corvidEngResetDevice();
}

namespace crv::facade {

// Lends the object without giving up ownership. The pointer may be null, and it must not be kept
// across corvidEngSetPostProcess or ResetPostProcess.
corvidEngPostProcess* CurrentPostProcess() { return PostProcess().get(); }

}  // namespace crv::facade
