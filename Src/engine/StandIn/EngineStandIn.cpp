// The stand-in engine behind the flat facade: it keeps the engine's state that callers can
// observe (main object, initialised, log outputs), records every call and raises the per-frame
// engine events.
#include <charconv>
#include <cstdio>
#include <memory>
#include <utility>

#include "engine/Facade/crvEngineInitParams.h"

#include "engine/StandIn/EngineRecorder.h"
#include "engine/Core/EngineBackEnd.h"
#include "engine/Core/EventHandlerList.h"
#include "engine/Core/LogOutput.h"
#include "engine/Core/Timer.h"
#include "engine/Core/crvMain.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Facade/crvEventHandler.h"
#include "engine/StandIn/HeadlessRenderer.h"
#include "platform/D3D9/FrameworkTimes.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Script/kvLuaMachine.h"

namespace crv::recorder {
namespace {

struct StandIn {
  std::vector<std::string> calls;
  std::function<bool(const crvEngineInitParams&)> initHandler;
  int32_t fontId = 1;
  int32_t nextTextureId = 1;
  bool deviceLost = false;
  bool hasMain = false;
  bool initialized = false;
  std::vector<corvidEngTextureLayer> lastLayers;
  // The renderer's back buffer, as large as the window the start record asked for.
  uint32_t backBufferWidth = 0;
  uint32_t backBufferHeight = 0;
  // The engine's script engine; it exists while the engine is initialised.
  std::unique_ptr<kv::kvLuaMachine> scripts;
  // The engine main object between corvidEngCreateMain and corvidEngCleanUpScene2; the facade
  // does not start it yet (corvidEngInit answers here).
  std::unique_ptr<crvMain> main;
};

// Constructed on first use, which makes it independent of the order in which static objects are
// initialised.
StandIn& State() {
  static StandIn state;
  return state;
}

}  // namespace

// The reference is to the live record: later calls append to it, and iterators into it do not
// survive a Record that grows or trims the vector.
const std::vector<std::string>& Calls() { return State().calls; }
void Clear() { State().calls.clear(); }
void Record(std::string line) {
  // A long run draws every frame: keep the newest calls only, so the record cannot grow forever.
  constexpr size_t kMaxCalls = 65536;
  std::vector<std::string>& calls = State().calls;
  // Drops the oldest half at once, not one line per call, because erasing at the front moves all
  // the remaining strings. A full record of 65536 lines shrinks to 32768, and the new line makes
  // 32769.
  if (calls.size() >= kMaxCalls) calls.erase(calls.begin(), calls.begin() + kMaxCalls / 2);
  calls.push_back(std::move(line));
}

// A string literal passed to Arg would convert to bool and come out as "true"; text goes into
// Call's list directly.
std::string Arg(bool value) { return value ? "true" : "false"; }
std::string Arg(int32_t value) { return std::to_string(value); }
std::string Arg(uint32_t value) { return std::to_string(value); }
std::string Arg(float value) {
  char text[32];
  // Without a format or precision, to_chars writes the shortest text that reads back as the same
  // float: 0.1f gives "0.1" and 1.0f gives "1". It adds no terminator, so the string ends at
  // result.ptr.
  auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string Call(const char* name, std::initializer_list<std::string> arguments) {
  std::string line = name;
  line += '(';
  bool first = true;
  for (const std::string& argument : arguments) {
    // The separator goes before each argument but the first: "1" and "true" give name(1, true),
    // and an empty list gives name().
    if (!first) line += ", ";
    line += argument;
    first = false;
  }
  line += ')';
  return line;
}

void SetInitHandler(std::function<bool(const crvEngineInitParams&)> handler) {
  // An empty function restores the default answer, since corvidEngInit tests the handler before
  // calling it.
  State().initHandler = std::move(handler);
}
void SetFontIdResult(int32_t id) { State().fontId = id; }
void SetNextTextureId(int32_t id) { State().nextTextureId = id; }
void SetDeviceLost(bool lost) { State().deviceLost = lost; }
const std::vector<corvidEngTextureLayer>& LastTextureLayers() { return State().lastLayers; }
bool HasMain() { return State().hasMain; }
bool IsInitialized() { return State().initialized; }
corvidEngLogCallback LogCallback(int index) {
  const LogOutput& output = LogOutput::Instance();
  switch (index) {
    case 0: return output.Message();
    case 1: return output.Error();
    case 2: return output.Warning();
    case 3: return output.Statistics();
    default: return nullptr;
  }
}

void Reset() {
  // Destroys the main object and the Lua machine along with the record. The handler list and the
  // log outputs live outside this object and are cleared one by one below; the installed back end
  // stays in place.
  State() = StandIn();
  crv::SetMainEventHandlers(nullptr);
  LogOutput& output = LogOutput::Instance();
  output.SetMessage(nullptr);
  output.SetError(nullptr);
  output.SetWarning(nullptr);
  output.SetStatistics(nullptr);
}

kv::kvLuaMachine* ScriptMachine() { return State().scripts.get(); }
crvMain* MainObject() { return State().main.get(); }

}  // namespace crv::recorder

using crv::recorder::Arg;
using crv::recorder::Call;
using crv::recorder::Record;
using crv::recorder::State;

namespace {

// The facade's assertion text for a call that needs the engine main object.
void ReportNoEngine(const char16_t* call) {
  crvLogOutputF(u"enginePtr&&\"NULL poiner for \"\"%s\"\" \"", call);
}

// Drops the main object's state: not initialised, no script engine, no handler list.
void DropMain() {
  auto& state = State();
  // The main object goes first, so its destructor runs while the Lua machine still exists;
  // MainObject already answers null by then.
  state.main.reset();
  crv::SetMainEventHandlers(nullptr);
  state.hasMain = false;
  state.initialized = false;
  state.scripts.reset();
  state.backBufferWidth = 0;
  state.backBufferHeight = 0;
}

}  // namespace

void corvidEngCreateMain() {
  Record(Call("corvidEngCreateMain"));
  // A second call replaces the engine: the old main object, handler list and Lua machine are
  // dropped before the new object is made.
  DropMain();
  // Set before crvMain is constructed, so HasMain is already true during its constructor, while
  // MainObject still answers null.
  State().hasMain = true;
  // A back end installed earlier is kept; the headless one only fills the gap.
  if (crv::EngineBackEnd::installed() == nullptr) crv::EngineBackEnd::install(&crv::HeadlessBackEnd());
  // Its handler list takes over the handlers made before it.
  State().main = std::make_unique<crvMain>();
}

bool corvidEngInit(const crvEngineInitParams& params) {
  // Recorded ahead of the checks, so a refused start leaves a line as well.
  Record(Call("corvidEngInit"));
  auto& state = State();
  if (!state.hasMain) {
    crvLogOutput(u"\"corvidEngInit\" && enginePtr");
    return false;
  }
  if (params.renderType != 0) {
    crvLogOutput(u"params.renderType == 0");
    return false;
  }
  const bool started = state.initHandler ? state.initHandler(params) : true;
  // A refusal returns before any state is changed, so the engine stays as it was.
  if (!started) return false;
  // The flag, the back buffer size and the machine are all set before the event goes out, so a
  // handler that calls AppGetScreenRect or ScriptMachine gets the new values.
  state.initialized = true;
  state.backBufferWidth = params.width;
  state.backBufferHeight = params.height;
  // A repeated init replaces the machine and destroys the previous one, so a pointer taken from
  // ScriptMachine must be fetched again afterwards.
  state.scripts = std::make_unique<kv::kvLuaMachine>();
  // Every new Lua state is announced, so the application can register its script packages.
  corvidEngInvokeEvent(crv::EngineEvent::kLuaStateCreated, 0, state.scripts->GetState());
  return true;
}

void corvidEngCleanUpScene2() {
  Record(Call("corvidEngCleanUpScene2"));
  // A missing engine is only reported; DropMain runs either way, as it copes with state that is
  // already empty.
  if (!State().hasMain) ReportNoEngine(u"cleanUpScene()");
  DropMain();
}

void corvidEngSave() {
  Record(Call("corvidEngSave"));
  crvMain* main = State().main.get();
  if (main == nullptr) {
    ReportNoEngine(u"save()");
    return;
  }
  main->save();  // a failure is logged there, once
}

void corvidEngLoad() {
  Record(Call("corvidEngLoad"));
  crvMain* main = State().main.get();
  if (main == nullptr) {
    ReportNoEngine(u"load()");
    return;
  }
  main->load();  // a failure is logged there, once
}

void scriptEngineExecString(const char16_t* script) {
  kv::kvLuaMachine* machine = State().scripts.get();
  // Two cases are told apart: without a main object the facade's assertion text is logged, while a
  // main object that has not been initialised gives an error naming the function. Neither leaves a
  // line in the call record.
  if (!State().hasMain) {
    ReportNoEngine(u"scriptEngineExecString(string)");
    return;
  }
  if (machine == nullptr) {
    kv::kvLog::Error(u"%S: the engine is not initialised; the script did not run", "scriptEngineExecString");
    return;
  }
  machine->ExecString(kv::kvString(script ? script : u""));
}

void scriptEngineExecFile(const char16_t* file) {
  kv::kvLuaMachine* machine = State().scripts.get();
  if (!State().hasMain) {
    ReportNoEngine(u"scriptEngineExecFile(file)");
    return;
  }
  if (machine == nullptr) {
    // The file name is wide (%s) and the function name narrow (%S); a null file is shown as empty
    // text.
    kv::kvLog::Error(u"%S: the engine is not initialised; '%s' did not run", "scriptEngineExecFile",
                     file ? file : u"");
    return;
  }
  machine->ExecFile(kv::kvString(file ? file : u""));
}

void AppGetScreenRect(corvidEngRect& rect) {
  const auto& state = State();
  // Before a successful init the caller's rectangle is left untouched, so it needs a value
  // beforehand. Afterwards a start at 1024 by 768 gives {0, 0, 1024, 768}.
  if (!state.initialized) return;
  rect = corvidEngRect{0, 0, static_cast<int32_t>(state.backBufferWidth),
                       static_cast<int32_t>(state.backBufferHeight)};
}

void corvidEngSetLogCallback(corvidEngLogCallback callback) {
  Record(Call("corvidEngSetLogCallback"));
  crv::LogOutput::Instance().SetMessage(callback);
}
void corvidEngSetInfoCallback(corvidEngLogCallback callback) {
  Record(Call("corvidEngSetInfoCallback"));
  // Fills the error output, whatever the setter's name suggests; LogCallback(1) reads it back.
  crv::LogOutput::Instance().SetError(callback);
}
void corvidEngSetWarningCallback(corvidEngLogCallback callback) {
  Record(Call("corvidEngSetWarningCallback"));
  crv::LogOutput::Instance().SetWarning(callback);
}
void corvidEngSetTraceCallback(corvidEngLogCallback callback) {
  Record(Call("corvidEngSetTraceCallback"));
  crv::LogOutput::Instance().SetStatistics(callback);
}

// Not recorded: events are raised every frame.
void corvidEngInvokeEvent(int32_t code, int32_t subCommand, void* userData) {
  // Held over the delivery: a handler may shut the engine down while it hears the event.
  const std::shared_ptr<crv::EventHandlerList> handlers = crv::MainEventHandlers();
  // An event raised without an engine is reported and dropped, not kept for later.
  if (!State().hasMain || !handlers) {
    ReportNoEngine(u"invokeEvent(cur_event, sub_command, pUserData)");
    return;
  }
  handlers->invoke(code, subCommand, userData);
}

void corvidEngSetNewCameraHandler(crvBaseCameraHandler* handler) {
  // Only the presence of a handler is recorded, as an address would differ from run to run; the
  // pointer itself is not kept.
  Record(Call("corvidEngSetNewCameraHandler", {handler ? "handler" : "none"}));
}
void corvidEngSetClearColor(uint32_t argb) {
  char text[16];
  // Padded to eight hex digits, so 0xFF8000 is recorded as 0x00FF8000; that is ten characters and
  // a terminator, which fit the buffer.
  std::snprintf(text, sizeof text, "0x%08X", argb);
  Record(Call("corvidEngSetClearColor", {text}));
}
void corvidEngSetEngineFlag1(bool on) { Record(Call("corvidEngSetEngineFlag1", {Arg(on)})); }
void corvidEngSetFlag(uint32_t bits, bool on) {
  Record(Call("corvidEngSetFlag", {Arg(bits), Arg(on)}));
}

// The stand-in has no landscape: the ground is flat at height 0. Not recorded: the logic thread
// asks it while the main thread records frames.
float corvidEngGetPointMapHeight_Ext(float, float) { return 0.0f; }

void corvidEngSetAnisotropy(int32_t level) { Record(Call("corvidEngSetAnisotropy", {Arg(level)})); }
void corvidEngSetGamma(float gamma) { Record(Call("corvidEngSetGamma", {Arg(gamma)})); }
void corvidEngDivideTextures(int32_t divisor) {
  Record(Call("corvidEngDivideTextures", {Arg(divisor)}));
}
void corvidEngActivateShadows(bool enable, uint32_t textureSide) {
  Record(Call("corvidEngActivateShadows", {Arg(enable), Arg(textureSide)}));
}
void corvidEngSetShadersQuality(int32_t level) {
  Record(Call("corvidEngSetShadersQuality", {Arg(level)}));
}
void corvidEngSetModelsLodsDistScale(float scale) {
  Record(Call("corvidEngSetModelsLodsDistScale", {Arg(scale)}));
}
void corvidEngSetPhysicsEnabled(bool enabled) {
  Record(Call("corvidEngSetPhysicsEnabled", {Arg(enabled)}));
}
void corvidEngSetPhysicsMode(int32_t mode) { Record(Call("corvidEngSetPhysicsMode", {Arg(mode)})); }

int32_t corvidEngGetRenderFontID(const corvidEngFontParams& params) {
  // Of the font parameters only the height is recorded, and every request gets the same id.
  Record(Call("corvidEngGetRenderFontID", {Arg(params.height)}));
  return State().fontId;
}
void corvidEngGetRenderFontTextRect(corvidEngRect& rect, int32_t fontId, const char16_t* text) {
  Record(Call("corvidEngGetRenderFontTextRect", {Arg(fontId)}));
  // A fixed-pitch answer: 8 pixels a character, 16 high.
  size_t length = 0;
  while (text && text[length] != 0) ++length;
  // Left and top are inputs and stay as they are. With left 10 and top 5, "abc" gives right 34 and
  // bottom 21; null or empty text gives no width but still 16 of height.
  rect.right = rect.left + static_cast<int32_t>(length) * 8;
  rect.bottom = rect.top + 16;
}
void corvidEngDrawText(int32_t fontId, const char16_t*, int32_t x, int32_t y, uint32_t colour) {
  // The text is left out of the line, so the record shows the place and colour of a drawing but
  // not its wording.
  Record(Call("corvidEngDrawText", {Arg(fontId), Arg(x), Arg(y), Arg(colour)}));
}
void corvidEngDrawText2(int32_t fontId, const char16_t*, const corvidEngRect& rect, uint32_t colour,
                        uint32_t flags) {
  Record(Call("corvidEngDrawText2", {Arg(fontId), Arg(rect.left), Arg(rect.top), Arg(rect.right),
                                     Arg(rect.bottom), Arg(colour), Arg(flags)}));
}
void corvidEngDrawSprite(int32_t textureId, const corvidEngRect&, float angle, const corvidEngRect&,
                         uint32_t colour, int32_t blend) {
  // Neither rectangle is recorded, so two sprites that differ only in place give equal lines.
  Record(Call("corvidEngDrawSprite", {Arg(textureId), Arg(angle), Arg(colour), Arg(blend)}));
}
void corvidEngDrawSprite2(int32_t textureId, const corvidEngRect&, float angle, const corvidEngRect&,
                          uint32_t colour, int32_t blend) {
  Record(Call("corvidEngDrawSprite2", {Arg(textureId), Arg(angle), Arg(colour), Arg(blend)}));
}
void corvidEngDrawSprite3D(int32_t textureId, const corvidEngPoint3& position, float width,
                           float height, uint32_t colour, int32_t blend) {
  Record(Call("corvidEngDrawSprite3D", {Arg(textureId), Arg(position.x), Arg(position.y),
                                        Arg(position.z), Arg(width), Arg(height), Arg(colour),
                                        Arg(blend)}));
}
int32_t corvidEngConstructTexture(int32_t previousId, int32_t sizeA, int32_t sizeB,
                                  const corvidEngTextureLayer* layers, int32_t layerCount,
                                  uint32_t flags) {
  // The layers are copied for LastTextureLayers, as the array belongs to the caller. A null array
  // or a count of 0 or less clears the copy, so layers of an earlier call do not linger.
  if (layers != nullptr && layerCount > 0) {
    State().lastLayers.assign(layers, layers + layerCount);
  } else {
    State().lastLayers.clear();
  }
  Record(Call("corvidEngConstructTexture",
              {Arg(previousId), Arg(sizeA), Arg(sizeB), Arg(layerCount), Arg(flags)}));
  int32_t& next = State().nextTextureId;
  // A positive id is returned and then advanced: from 1, three calls give 1, 2 and 3. At 0 or
  // below it is returned unchanged, so calls keep failing until SetNextTextureId or Reset sets a
  // positive one.
  return next > 0 ? next++ : next;
}
void corvidEngRemoveConstructedTexture(int32_t textureId) {
  // The id is not given out again by this; the counter stays where it is.
  Record(Call("corvidEngRemoveConstructedTexture", {Arg(textureId)}));
}

namespace crv {

void RenderOneFrame() {
  // Without a successful init there is no frame at all: neither a time step nor an event.
  if (!State().initialized) return;
  // The frame's time step comes first: the framework's times, then the engine timer.
  Timer* timer = getEngineTimer();
  platform::StepFrameworkTimes();
  timer->update();
  corvidEngInvokeEvent(State().deviceLost ? EngineEvent::kFrameMoveDeviceLost : EngineEvent::kFrameMove,
                       0, nullptr);
  // Both flags are read again because a handler of the event above may have shut the engine down
  // or changed the device state. A lost device gets its move event but no interface drawing.
  if (State().initialized && !State().deviceLost) corvidEngInvokeEvent(EngineEvent::kDrawInterface, 0, nullptr);
}

}  // namespace crv
