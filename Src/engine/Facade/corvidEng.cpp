// The facade's life cycle, flags, events and log outputs.
#include "engine/Facade/corvidEng.h"

#include "engine/Core/LogOutput.h"
#include "engine/Facade/FacadeEngine.h"
#include "engine/Main/crvEngineInitParams.h"
#include "engine/Main/crvMain.h"

namespace crv::facade {

void ReportMissing(const char16_t* service, const char16_t* call) { crvMain::reportMissing(service, call); }

// Reports and returns null in one step, which lets callers test the result inside their if and
// fall through to the neutral value.
crvMain* EngineFor(const char16_t* call) {
  crvMain* engine = EnginePointer();
  if (engine == nullptr) ReportMissing(u"enginePtr", call);
  return engine;
}

}  // namespace crv::facade

using crv::facade::EngineFor;
using crv::facade::EnginePointer;

namespace {

void DeleteEngine() {
  crvMain* old = EnginePointer();
  // The pointer is cleared first: a handler that hears the shut-down finds no engine.
  EnginePointer() = nullptr;
  // Taken out before the delete, so the framework holds none of the engine's frame callbacks while
  // the object is being destroyed.
  if (old != nullptr) crv::facade::RemoveFrameCallbacks();
  delete old;
}

}  // namespace

// The old engine is gone before the new one is constructed, so two never exist side by side. The
// new one is only created here; corvidEngInit starts it.
void corvidEngCreateMain() {
  DeleteEngine();
  EnginePointer() = new crvMain();
}

bool corvidEngInit(const crvEngineInitParams& params) {
  crvMain* engine = EnginePointer();
  if (engine == nullptr) {
    crvLogOutput(u"\"corvidEngInit\" && enginePtr");
    return false;
  }
  // Refused before init is called, so the engine object is untouched and the caller may try again
  // with another record.
  if (params.renderType != 0) {
    crvLogOutput(u"\"UNKNOWN RENDERTYPE APPLICATION INIT\" && false");
    return false;
  }
  const bool started = engine->init(params);
  // The held pointer is read anew because it may have been cleared or replaced while init ran.
  // From here on the local pointer is only compared, never followed.
  if (EnginePointer() == nullptr) crvLogOutput(u"\"corvidEngInit\" && enginePtr");
  // Callbacks go in only for a started engine that is still the held one.
  if (started && EnginePointer() == engine) crv::facade::InstallFrameCallbacks();
  return started;
}

void corvidEngCleanUpScene() {
  if (crvMain* engine = EngineFor(u"cleanUpScene()")) engine->cleanUpScene();
}

// Full shut-down: the scene is cleaned while the engine is still held, so handlers can use it,
// then the post-process object goes and the engine last.
void corvidEngCleanUpScene2() {
  // A handler of the clean-up events that shuts the engine down again is the same shut-down.
  static bool shuttingDown = false;
  if (shuttingDown) return;
  crvMain* engine = EngineFor(u"cleanUpScene()");
  if (engine == nullptr) return;
  // Set only once an engine was found; setting it before the early return would block every later
  // shut-down.
  shuttingDown = true;
  engine->cleanUpScene();
  crv::facade::ResetPostProcess();
  DeleteEngine();
  shuttingDown = false;
}

crvMain* corvidEngGetMain() { return EnginePointer(); }
bool corvidEngIsCreated() { return EnginePointer() != nullptr; }

// 0 can mean an idle engine or none at all; corvidEngIsCreated tells the two apart.
int32_t corvidEngGetMainObjectField() {
  crvMain* engine = EngineFor(u"getMode()");
  return engine != nullptr ? engine->getMode() : 0;
}

void corvidEngSave() {
  if (crvMain* engine = EngineFor(u"save()")) engine->save();  // a failure is logged there, once
}

void corvidEngLoad() {
  if (crvMain* engine = EngineFor(u"load()")) engine->load();
}

// Nothing touches the engine after the event, so a handler may shut it down.
void corvidEngInvokeEvent(int32_t code, int32_t subCommand, void* userData) {
  if (crvMain* engine = EngineFor(u"invokeEvent(cur_event, sub_command, pUserData)")) {
    engine->invokeEvent(code, subCommand, userData);
  }
}

crv::Object* corvidEngCreateCorvidClass(int32_t classId) {
  crvMain* engine = EngineFor(u"createCorvidClass(class_type)");
  return engine != nullptr ? engine->createCorvidClass(classId) : nullptr;
}

void corvidEngSetNewCameraHandler(crvBaseCameraHandler* handler) {
  if (crvMain* engine = EngineFor(u"setNewCameraHandler(pCamHandl)")) engine->setNewCameraHandler(handler);
}

// Without an engine the change is dropped silently, not reported and not remembered for a later
// engine.
void corvidEngSetFlag(uint32_t bits, bool on) {
  crvMain* engine = EnginePointer();
  if (engine == nullptr) return;
  if (on) {
    engine->setDebugFlag(bits);
  } else {
    engine->clearDebugFlag(bits);
  }
}

void corvidEngSetEngineFlag1(bool on) { corvidEngSetFlag(1, on); }
void corvidEngSetEngineFlag2(bool on) { corvidEngSetFlag(2, on); }

bool corvidEngTestFlag(uint32_t bits) {
  const crvMain* engine = EnginePointer();
  return engine != nullptr && engine->checkDebugFlag(bits);
}

// Reads the same bit that corvidEngSetEngineFlag2 writes.
bool corvidEngIsDebugFlag() { return corvidEngTestFlag(2); }

void corvidEngSetLogCallback(corvidEngLogCallback callback) { crv::LogOutput::Instance().SetMessage(callback); }
void corvidEngSetLogCallbackA(corvidEngLogCallback callback) { crv::LogOutput::Instance().SetWarning(callback); }
void corvidEngSetLogCallbackB(corvidEngLogCallback callback) { crv::LogOutput::Instance().SetError(callback); }
void corvidEngSetErrorCallback(corvidEngLogCallback callback) {
  crv::LogOutput::Instance().SetStatistics(callback);
}

bool corvidEngGetMemoryReporter(void** /*out*/) { return false; }
