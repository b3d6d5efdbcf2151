/*
 * Carries out the console commands "scene", "lua", "spt" and "physx" and keeps the objects that
 * the test words put into the scene. RegisterEngineConsoleCommands ties the four words to their
 * functions. A scene line is offered to a chain of row functions until one of them sets `handled`,
 * and that row's result becomes the result of the line. Lua code goes to the app's scripts or
 * travels to the logic process as a command. The test words share one state object, which
 * ResetConsoleTestState empties again.
 */
#include "dsp/Console/EngineConsoleCommands.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <list>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/Hooks/AppScripts.h"
#include "dsp/Commands/CmdQueue.h"
#include "dsp/Console/WireTestCommand.h"
#include "dsp/Display/CrvInterfaceGraphic.h"
#include "engine/Core/crvEventHandler.h"
#include "engine/Core/EngineMessages.h"
#include "engine/Facade/corvidEng.h"
#include "engine/Landscape/LandscapeText.h"
#include "engine/Landscape/PatchMerger.h"
#include "engine/Landscape/RoamBuilder.h"
#include "engine/Main/crvMain.h"
#include "engine/Particles/PS_Globals.h"
#include "engine/Particles/ParticleSettings.h"
#include "engine/Particles/ParticleSystem.h"
#include "engine/Particles/tPS_PhysX.h"
#include "engine/Particles/tPS_main.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/Renderer/CursorTable.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Vegetation/crvSpeedTreeForest.h"
#include "logic/Game/GameConsoleCommands.h"
#include "logic/Game/MainProcess.h"
#include "platform/System/Files.h"
#include "platform/System/UserFolders.h"
#include "zorez/Archive/ArchiveHolder.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Stream/kvFileStream_FS.h"
#include "zorez/XWin/XWinServices.h"

namespace dsp::console {
namespace {

constexpr const char16_t* kSceneHelp =
    u"SceneManager interface. Syntax:\n  scene ambient <r 0..1> <g 0..1> <b 0..1>\n"
    u"  scene diffuse <r 0..1> <g 0..1> <b 0..1>\n  scene shadows [true|false]\n"
    u"  scene shadow_dark <value 0..1>\n  scene fog_enable [true|false]\n"
    u"  scene fog_color <r 0..1> <g 0..1> <b 0..1>\n  scene fog_dist <min_dist> <max_dist>\n"
    u"  scene screen [format:0|1|2]\n  scene up_shot [file_name] [resolution]\n"
    u"  scene up_shot_ex [file_name] [resolution]\n  \n  scene reset\n"
    u"  scene textures_divide [1|2|4|8|16|32]\n  scene shaders_quality [0|1|2]\n  scene lods_scale <value>\n"
    u"  scene lods_shift <value>\n  scene [PP_ON|PP_OFF]\n  scene PP_NAME <postprocessing_filename>\n"
    u"  scene PS_WF [ON|OFF]\n  scene enablephysics [1|0]  scene particles_rate [rate 0..1]\n"
    u"  scene showphysics [0|1]\n  scene physicsiterationscount [1..64]\n";
constexpr const char16_t* kLuaHelp = u"Execute lua code\nSyntax: lua <process> <string>\n  app process: 0, logic process: 1";
constexpr const char16_t* kSptHelp =
    u"SpeedTrees settings. Syntax:\n  spt toggle\n  spt shadows\n  spt max_lod <value 0..1>\n"
    u"  spt lod_distances <near> <far>\n  spt vsshadows [0|1]\n  spt instancing [0|1]\n  spt debug_render [0|1]\n";
constexpr const char16_t* kPhysxHelp =
    u"PhysX settings. Syntax:\n  physx reload_fluids\n  physx iteration_count <count>\n  physx enabled <0|1>";

// The text is passed as an argument and not as the format, so a percent sign in it is printed as
// it stands.
void Reply(const kv::kvString& text) { kv::kvLog::MessageOn(kv::kLogChannelConsole, u"%s", text.c_str()); }

// Folds the letters A to Z only; other letters, Cyrillic ones for instance, have to match exactly.
// The lengths are compared first, which lets the loop index both texts with one counter.
bool SameIgnoringCase(const kv::kvString& a, const char16_t* b) {
  const std::u16string_view other(b);
  if (a.size() != other.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i];
    char16_t y = other[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x - u'A' + u'a');
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y - u'A' + u'a');
    if (x != y) return false;
  }
  return true;
}

// Token 0 is the command and token 1 its sub-word, so the values of a "scene" or "spt" line start
// at token 2, and a count of 3 means one value.
float Float(const kv::kvConsoleArgs& words, int32_t i) { return words.GetArg(i).AsFloat(); }
int32_t Int(const kv::kvConsoleArgs& words, int32_t i) { return words.GetArg(i).AsInt(); }
bool Bool(const kv::kvConsoleArgs& words, int32_t i) { return words.GetArg(i).AsBool(); }

CrvInterfaceGraphic* BackEnd() { return CrvInterfaceGraphic::s_pInstance; }

// ---- Test state kept between calls (main thread) ----------------------------------------------

// The controllers of "scene show": deleted when the graphics device goes.
class TstContrContainer : public crvEventHandler {
 public:
  // Clearing the list after the deletes keeps a second event of this kind from deleting the same
  // controllers again. Events of other kinds leave them alone.
  void handleEvent(int32_t kind, int32_t /*subCommand*/, void* /*userData*/) override {
    if (kind != 3) return;
    for (BaseController* controller : m_controllers) delete controller;
    m_controllers.clear();
  }
  // The list owns the controller from here on. It must not go into TestState::kept as well, or the
  // device event and the reset would both delete it.
  void Add(BaseController* controller) { m_controllers.push_back(controller); }

 private:
  std::list<BaseController*> m_controllers;
};

// `kept` is the list that a reset works through. `madeItems` and `infantry` only point at items
// that are also in `kept`, so they must be cleared together with it.
struct TestState {
  TstContrContainer* container = nullptr;
  std::vector<BaseController*> madeItems;  // "makeItem", read by "damageItem"
  // The items of "show", "test", "marker" and "makeItem": they stay in the scene (tests take
  // them back through ResetConsoleTestState).
  std::vector<BaseController*> kept;
  // Null while no arrow is shown. The arrow and the border stay out of `kept` until a reset moves
  // them there, because Toggle removes them by itself.
  BaseController* arrow = nullptr;
  BaseController* border = nullptr;
  BaseController* infantry = nullptr;  // "test2"
  bool infantryWaits = false;
  // "test3": the physics terrain's heights as the first call found them.
  std::optional<crv::HeightMap::HeightPatch> terrain;
  // The value the next "scene pause" will pass on: the first call pauses, the second resumes.
  bool pauseSwitch = true;
};

TestState& State() {
  static TestState state;
  return state;
}

// Returns a reference so that SetLuaCommandPoster can assign through it. The poster is empty until
// then, and PostToLogic takes its other route.
LuaCommandPoster& Poster() {
  static LuaCommandPoster poster;
  return poster;
}

// An installed poster gets the command and its answer is final; the logic process is not tried
// after it.
bool PostToLogic(std::unique_ptr<InterprocessLuaCmdConsole> command) {
  if (Poster()) return Poster()(std::move(command));
  logic::MainProcess* process = logic::MainProcess::Instance();
  // A process that is missing or not yet Active refuses the command, which is destroyed with the
  // unique_ptr on return.
  if (!process || static_cast<const kv::Subsystem&>(*process).GetState() != kv::Subsystem::State::Active) return false;
  process->PostCommand(std::move(command));
  return true;
}

// ---- scene: the rows ---------------------------------------------------------------------------

// The camera at the point, looking along the engine's axes.
void PlaceCamera(float x, float y, float z) {
  crvMat34 camera;
  camera.translation = {x, y, z};
  corvidEngSetCameraTransformation(camera);
}

// An item of the model through the back end, placed at the point; null without a back end.
BaseController* MakeItem(const char16_t* model, const crvVec3& at, int32_t landOrientation = 1) {
  // The caller has to store the result in `kept` or in the container, since nothing else remembers
  // it for a later removal. Null also comes back when the back end cannot create the item.
  CrvInterfaceGraphic* graphics = BackEnd();
  if (graphics == nullptr) return nullptr;
  ItemCreateInfo info;
  info.m_szModel = model;
  info.m_nLandOrientation = landOrientation;
  BaseController* controller = graphics->CreateItem(&info);
  if (controller == nullptr) return nullptr;
  controller->SetPosition(&at);
  return controller;
}

// The up-shot: the default request goes to the renderer at once, the one the tokens describe
// again once they fit.
bool UpShot(const kv::kvConsoleArgs& words, bool inner) {
  crv::UpSnapshotRequest request;
  request.inner = inner ? 1 : 0;
  corvidEngApplyRenderSettings(request);
  const int32_t count = words.GetCount();
  // The count includes "scene" and the sub-word: two tokens keep the defaults, a third names the
  // file and a fourth gives the resolution. "scene up_shot a 2048" has four and sets side to 2048.
  if (count < 2 || count > 4) return false;
  if (count >= 3) request.fileName = words.Word(2).c_str();
  if (count == 4) {
    request.side = static_cast<uint32_t>(Int(words, 3));
    if (!inner) crv::PS_SetDistanceScale(2.0f);
  }
  if (BackEnd() == nullptr) return false;
  corvidEngApplyRenderSettings(request);
  return true;
}

// The debug dump of "scene save" and "scene load": the back end's block in the user's state folder.
std::string DebugDumpPath() {
  return platform::JoinPath(platform::JoinPath(platform::StateFolder(), "fieldrun"), "scene_debug_dump.dat");
}

// Gives a lambda the Serialize method that SaveRoot and LoadRoot call on their root object, so the
// dump needs no class of its own.
template <class F>
struct DumpRoot {
  F body;
  void Serialize(kv::Archive& ar) { body(ar); }
};

// The GUI renderer's textures dropped and made again from their recipes, as around a device
// reset; nothing while no GUI renderer runs.
void DropGuiTextures() {
  if (kv::kvGUIRenderer* gui = kv::XWinServices::Get().GetGUIRenderer()) gui->OnDeviceLost();
}
void RemakeGuiTextures() {
  if (kv::kvGUIRenderer* gui = kv::XWinServices::Get().GetGUIRenderer()) gui->OnDeviceReset();
}

bool DebugDump(bool save) {
  InterfaceGraphic* graphics = InterfaceGraphic::Instance();
  if (graphics == nullptr) graphics = BackEnd();
  // Having nothing to dump counts as success, and the GUI textures are left untouched.
  if (graphics == nullptr) return true;
  DropGuiTextures();
  // The destructor brings the textures back on each way out, including the early return when the
  // file cannot be opened. It is declared before the file and the archive holder, so it runs after
  // both of them are gone.
  struct Remake {
    ~Remake() { RemakeGuiTextures(); }
  } remake;
  const std::string path = DebugDumpPath();
  // Only saving makes the folder; a load without an earlier dump fails at the open below and is
  // logged.
  if (save) platform::CreateDirectories(platform::JoinPath(platform::StateFolder(), "fieldrun"));
  kv::kvFileStream_FS file;
  if (!file.OpenUtf8(path, save ? (kv::kvOpenWrite | kv::kvOpenCreate) : kv::kvOpenRead)) {
    kv::kvLog::ErrorOn(kv::kLogChannelConsole, u"scene %S: cannot open '%S'", save ? "save" : "load", path.c_str());
    return false;
  }
  ArchiveHolder holder;
  // One Serialize serves both directions: the archive decides whether the back end's block is
  // written or read.
  auto body = [graphics](kv::Archive& ar) { graphics->Serialize(ar); };
  DumpRoot<decltype(body)> root{body};
  const bool ok = save ? kv::SaveRoot(*holder.CreateBinary(), file, root) : kv::LoadRoot(*holder.CreateBinary(), file, root);
  if (!ok) kv::kvLog::ErrorOn(kv::kLogChannelConsole, u"scene %S: the dump '%S' failed", save ? "save" : "load", path.c_str());
  return ok;
}

// Engine flag bits set when the word is "false", cleared otherwise.
bool FlagRow(const kv::kvConsoleArgs& words, uint32_t bits) {
  if (words.GetCount() != 3) return false;
  // The bits stand for the "off" state, which is why the test looks inverted: "scene fog_enable
  // false" sets kFogOff. Words other than "false", "0" among them, clear the bits.
  corvidEngSetFlag(bits, words.Word(2) == u"false");
  return true;
}

uint32_t ArgbOf(float r, float g, float b, float a) {
  auto channel = [](float v) {
    const float clamped = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    return static_cast<uint32_t>(clamped * 255.0f + 0.5f);
  };
  return (channel(a) << 24) | (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

void Marker() {
  CrvInterfaceGraphic* graphics = BackEnd();
  if (graphics == nullptr) return;
  BaseController* made = graphics->CreateControlPointController(100.0f);
  if (made == nullptr) return;
  // Stored before the cast, so a controller that turns out to be of another class is still removed
  // by a reset.
  State().kept.push_back(made);
  auto* point = dynamic_cast<ControlPointController*>(made);
  if (point == nullptr) return;
  const crvVec3 at{500.0f, 0.0f, 500.0f};
  point->SetPosition(&at);
  point->SetCircleColors(0xFFAAAAAAu, 0xFF1E9AE6u, 0.75f);
  point->SetFlag(u"Data/Models/MilitaryEnvironment/mle016_Flagstaff/mle016_Flagstaff_USA.dds", 0.0f);
  point->SetCircleRadius(100.0f);
  point->SetCircleRadius(10.0f);
}

// The closed path through the points: one Hermite segment from each point to the next (the last
// back to the first), the tangent at a point half the difference of its two neighbours.
std::vector<crvCubicSegment> ClosedPath(const std::vector<crvVec2>& points) {
  std::vector<crvCubicSegment> path(points.size());
  const size_t n = points.size();
  // Adding n before subtracting 1 keeps the unsigned index from wrapping at the first point: with
  // n = 4, point 0 has point 3 before it. For the square (0,0), (10,0), (10,10), (0,10) the
  // tangent at point 0 is (5, -5).
  auto tangent = [&](size_t i) {
    const crvVec2& next = points[(i + 1) % n];
    const crvVec2& previous = points[(i + n - 1) % n];
    return crvVec2{(next.x - previous.x) * 0.5f, (next.y - previous.y) * 0.5f};
  };
  // A segment ends with the same tangent the next one starts with, so the path has no kink at the
  // points. An empty list gives an empty path.
  for (size_t i = 0; i < n; ++i) path[i].Build(points[i], tangent(i), points[(i + 1) % n], tangent((i + 1) % n));
  return path;
}

// The test arrow and border toggle: the one there is goes; else, with at least two points
// (x z pairs from token 2), `make` builds one through them.
template <class Make>
bool Toggle(BaseController*& slot, const kv::kvConsoleArgs& words, Make make) {
  // The slot doubles as the on/off state. If `make` returns null the slot stays null, and the next
  // call tries to build again instead of removing.
  CrvInterfaceGraphic* graphics = BackEnd();
  if (slot != nullptr) {
    if (graphics != nullptr) graphics->RemoveController(slot, false);
    // Cleared even without a back end, so the next call counts the object as gone.
    slot = nullptr;
    return true;
  }
  // Six tokens are the two words and two x z pairs. A shorter line is accepted and builds nothing.
  if (words.GetCount() < 6 || graphics == nullptr) return true;
  std::vector<crvVec2> points;
  // A left-over single number is ignored: with seven tokens the pairs start at 2 and 4, and token
  // 6 has no partner.
  for (int32_t i = 2; i + 1 < words.GetCount(); i += 2) points.push_back({Float(words, i), Float(words, i + 1)});
  slot = make(*graphics, std::move(points));
  return true;
}

bool Arrow(const kv::kvConsoleArgs& words) {
  return Toggle(State().arrow, words, [](CrvInterfaceGraphic& graphics, std::vector<crvVec2> points) {
    StrategicArrowParams params;
    params.positions = std::move(points);
    params.tipWidth = 20.0f;
    params.tipDepth = 10.0f;
    params.tailStartWidth = 50.0f;
    params.tailEndWidth = 10.0f;
    params.color = 0x800000FFu;
    params.time = 10.0f;
    params.useRealTime = true;
    return graphics.CreateStrategicArrowController(&params);
  });
}

bool Border(const kv::kvConsoleArgs& words) {
  return Toggle(State().border, words, [](CrvInterfaceGraphic& graphics, std::vector<crvVec2> points) {
    const std::vector<crvCubicSegment> path = ClosedPath(points);
    return graphics.CreateGameBorderController(&path, u"data/gui/game/3d/GameBorder.dds", 0.5f, 1.0f);
  });
}

void Rot() {
  // Seeds the C generator from the engine's clock, so the angles differ from run to run. The seed
  // holds for other users of std::rand as well.
  std::srand(static_cast<unsigned>(corvidEngGetRealTotalTime() * 1000.0f));
  CrvInterfaceGraphic* graphics = BackEnd();
  const int32_t effect = graphics != nullptr ? graphics->FindEffect(u"Data/SpecialEffects/descriptions/explode_desc_norm_1.lua", 0) : -1;
  if (effect < 0) return;
  constexpr float kTwoPi = 6.2831853f;
  // 17 columns by 20 rows, ten units apart, which makes 340 effects in one call.
  for (int32_t x = 430; x <= 590; x += 10)
    for (int32_t z = 400; z <= 590; z += 10) {
      // The remainder limits the value to 0 to 32767 whatever RAND_MAX is, so the angle runs from
      // 0 to a full turn.
      const float angle = static_cast<float>(std::rand() % 32768) * kTwoPi / 32767.0f;
      crvMat34 turn;
      // Only the x and z axes are replaced, which turns the effect about the vertical. Angle 0
      // gives (1, 0, 0) and (0, 0, 1), no turn at all.
      turn.x = {std::cos(angle), 0.0f, -std::sin(angle)};
      turn.z = {std::sin(angle), 0.0f, std::cos(angle)};
      const crvVec3 at{static_cast<float>(x), 0.0f, static_cast<float>(z)};
      graphics->PlayGlobalEffect(effect, &at, &turn);
    }
}

// The words that are accepted and do nothing.
bool NoEffectRow(const kv::kvConsoleArgs& words, bool& handled) {
  const kv::kvString& word = words.Word(1);
  handled = true;
  for (const char16_t* quiet : {u"air", u"eg", u"_okop", u"aniopt_on", u"aniopt_off", u"roamic_new", u"rot_mod"})
    if (word == quiet) return true;
  // These three need exactly one value after the word, although the value is not used; with
  // another count the line fails but still counts as handled.
  for (const char16_t* counted : {u"rot_vert", u"rot_hor", u"rot_upd"})
    if (word == counted) return words.GetCount() == 3;
  handled = false;
  return false;
}

// Scene, light, water, fog and camera rows; `handled` false when the word is none of them.
bool SceneLightRow(const kv::kvConsoleArgs& words, bool& handled) {
  const kv::kvString& word = words.Word(1);
  const int32_t count = words.GetCount();
  CrvInterfaceGraphic* graphics = BackEnd();
  // Assumed true so that each return below claims the word; only the end of the function takes it
  // back and lets the next row function try. The other row functions follow the same pattern.
  handled = true;
  if (word == u"init") {
    if (graphics != nullptr) {
      // The local copy keeps the text behind c_str() alive until LoadScene has returned. Unless
      // exactly one name is given, the Arizona scene is loaded.
      const kv::kvString file = count == 3 ? words.Word(2) : kv::kvString(u"SceneArizona.lua");
      SceneDescription scene;
      scene.m_szSceneFile = file.c_str();
      graphics->LoadScene(&scene);
    }
    return true;
  }
  if (word == u"clean") {
    if (graphics != nullptr) graphics->CleanUpScene();
    return true;
  }
  if (word == u"reset") {
    corvidEngResetDevice();
    return true;
  }
  if (word == u"reload_shaders") {
    crvMain* engine = corvidEngGetMain();
    // The line fails here before the event is raised if there is no engine or no renderer.
    if (engine == nullptr || engine->getRenderer() == nullptr) return false;
    corvidEngInvokeEvent(24, 0, nullptr);
    return true;
  }
  // Checks the number of tokens before anything else: a wrong count fails, while a missing back
  // end still succeeds and changes nothing. The count includes both words, so 5 stands for three
  // values.
  auto backEndRow = [&](int32_t tokens, auto apply) {
    if (count != tokens) return false;
    if (graphics != nullptr) apply(*graphics);
    return true;
  };
  // The counterpart for settings that go straight to the engine's functions and so need no back
  // end.
  auto engineRow = [&](int32_t tokens, auto apply) {
    if (count != tokens) return false;
    apply();
    return true;
  };
  if (word == u"ambient") return backEndRow(5, [&](CrvInterfaceGraphic& g) { g.SetAmbient(Float(words, 2), Float(words, 3), Float(words, 4)); });
  if (word == u"diffuse") return backEndRow(5, [&](CrvInterfaceGraphic& g) { g.SetDiffuse(Float(words, 2), Float(words, 3), Float(words, 4)); });
  if (word == u"sundir") return backEndRow(5, [&](CrvInterfaceGraphic& g) { g.SetSunDirection(Float(words, 2), Float(words, 3), Float(words, 4)); });
  if (word == u"sunscale")
    return engineRow(6, [&] { corvidEngSetSunUpdateParams(Float(words, 2), Float(words, 3), Float(words, 4), Float(words, 5)); });
  if (word == u"shadows") {
    // With other counts the line succeeds and leaves the shadows as they are. Without a back end
    // the three-token form succeeds and the four-token form fails.
    if (count == 3 || count == 4) {
      if (graphics == nullptr) return count != 4;
      // Only the exact word "true" switches the shadows on. 2048 is passed when the line has no
      // fourth token.
      graphics->ActivateShadows(words.Word(2) == u"true", count == 4 ? Int(words, 3) : 2048);
    }
    return true;
  }
  if (word == u"shadow_dark") return backEndRow(3, [&](CrvInterfaceGraphic& g) { g.SetShadowDark(Float(words, 2)); });
  if (word == u"shadow_offset") return engineRow(3, [&] { corvidEngSetShadowsOffset(Float(words, 2)); });
  if (word == u"fog_enable") return FlagRow(words, crv::RendererFlag::kFogOff);
  if (word == u"fog_color") return backEndRow(5, [&](CrvInterfaceGraphic& g) { g.SetFogColor(Float(words, 2), Float(words, 3), Float(words, 4)); });
  if (word == u"fog_dist") return backEndRow(4, [&](CrvInterfaceGraphic& g) { g.SetFogDistance(Float(words, 2), Float(words, 3)); });
  if (word == u"fog_dist_ex") return backEndRow(4, [&](CrvInterfaceGraphic& g) { g.SetPseudoFogDistance(Float(words, 2), Float(words, 3)); });
  if (word == u"water_params")
    return engineRow(8, [&] {
      // Tokens 3 to 6 are red, green, blue and alpha in that order; ArgbOf moves alpha to the top
      // byte.
      corvidEngChangeWaterParams(Float(words, 2), ArgbOf(Float(words, 3), Float(words, 4), Float(words, 5), Float(words, 6)),
                                 Float(words, 7));
    });
  if (word == u"water_speed") return engineRow(4, [&] { corvidEngChangeWaterSpeed(Float(words, 2), Float(words, 3)); });
  if (word == u"water_scale") return engineRow(4, [&] { corvidEngChangeWaterScale(Float(words, 2), Float(words, 3)); });
  // Works like the fog row: "false" sets the bit and other words clear it.
  if (word == u"water_haze") return FlagRow(words, 64);
  if (word == u"water_reflect") return FlagRow(words, 128);
  // Capitals do not matter for words compared this way. Words compared with == have to be typed
  // exactly, "QT_params" and "PP_ON" with their capitals.
  if (SameIgnoringCase(word, u"water_distance")) {
    if (count == 4) {
      const float x = Float(words, 2);
      const float z = Float(words, 3);
      kv::kvLog::MessageOn(kv::kLogChannelConsole, u"water distance from( %f, %f ): %f", static_cast<double>(x),
                           static_cast<double>(z), static_cast<double>(corvidEngGetWaterDistance(x, z)));
    }
    return true;
  }
  if (word == u"cam_params") return engineRow(5, [&] { corvidEngSetMainCameraParams(Float(words, 2), Float(words, 3), Float(words, 4)); });
  if (word == u"QT_params")
    return engineRow(9, [&] {
      corvidEngSetMainQTParams({Float(words, 2), Float(words, 3), Float(words, 4)}, {Float(words, 5), Float(words, 6), Float(words, 7)},
                               Float(words, 8));
    });
  if (word == u"textures_divide") return engineRow(3, [&] { corvidEngDivideTextures(Int(words, 2)); });
  if (word == u"shaders_quality") {
    if (graphics != nullptr) graphics->SetShadersQuality(Int(words, 2));
    return true;
  }
  if (word == u"lods_scale" || word == u"lods_shift") {
    if (graphics != nullptr) {
      if (word == u"lods_scale") graphics->SetModelsLodsDistScale(Float(words, 2));
      else graphics->SetModelsLodsDistShift(Float(words, 2));
    }
    return true;
  }
  if (word == u"distblend_off") {
    corvidEngSetWindParams(false, 2.3f);
    return true;
  }
  if (SameIgnoringCase(word, u"pause")) {
    TestState& state = State();
    // The switch remembers what this command did last and does not ask the timer, so a pause set
    // elsewhere leaves it as it was.
    corvidEngSetTimerPaused(state.pauseSwitch);
    state.pauseSwitch = !state.pauseSwitch;
    return true;
  }
  if (SameIgnoringCase(word, u"sleep")) {
    // Blocks the calling thread for the whole time. A missing, zero or negative number returns at
    // once.
    if (count == 3 && Int(words, 2) > 0) std::this_thread::sleep_for(std::chrono::milliseconds(Int(words, 2)));
    return true;
  }
  handled = false;
  return false;
}

// Screenshots, cursors and post-processing.
bool ScreenRow(const kv::kvConsoleArgs& words, bool& handled) {
  const kv::kvString& word = words.Word(1);
  const int32_t count = words.GetCount();
  CrvInterfaceGraphic* graphics = BackEnd();
  handled = true;
  if (word == u"screen") {
    corvidEngSaveScreen(nullptr, Int(words, 2));
    return true;
  }
  if (word == u"bmpscreenshots") {
    if (count == 3) corvidEngSetScreenshotsFormat(words.Word(2) == u"true" ? 1 : 0);
    return true;
  }
  if (word == u"up_shot") return UpShot(words, true);
  if (word == u"up_shot_ex") return UpShot(words, false);
  if (word == u"cursor_clear") {
    if (graphics != nullptr) corvidEngClearAllCursorsImages();
    return true;
  }
  if (word == u"cursor_load") {
    // The line succeeds only when a cursor was added with its picture: the start-up script that
    // loads the cursors (game/system.cfg) then runs through, and a missing picture is reported.
    int32_t added = -1;
    // One name alone adds the picture without properties. Seven or more tokens add frame count,
    // width, height and rate. With four to six tokens nothing is added and the index stays -1.
    if (count == 3) {
      if (graphics != nullptr) added = corvidEngAddRenderCursorImage(words.Word(2).c_str(), nullptr);
    } else if (count >= 7) {
      crv::CursorImageProperties properties;
      properties.frameCount = Int(words, 3);
      properties.frameWidth = Int(words, 4);
      properties.frameHeight = Int(words, 5);
      properties.framesPerSecond = Float(words, 6);
      // Both hot-spot numbers are needed: with eight tokens the single one is ignored and the
      // default hot spot stays.
      if (count >= 9) {
        properties.hotSpotX = Int(words, 7);
        properties.hotSpotY = Int(words, 8);
      }
      added = corvidEngAddRenderCursorImage(words.Word(2).c_str(), &properties);
    }
    crvMain* engine = corvidEngGetMain();
    const crv::Renderer* renderer = engine != nullptr ? engine->getRenderer() : nullptr;
    const crv::CursorEntry* entry = renderer != nullptr ? renderer->cursor(added) : nullptr;
    return entry != nullptr && entry->texture;
  }
  if (word == u"cursor_set") {
    if (count != 3) return false;
    // Unlike the other cursor words, this one fails without a back end; otherwise its result is
    // the back end's answer.
    return graphics != nullptr && graphics->SetCursor(Int(words, 2));
  }
  if (word == u"PP_NAME") {
    if (count != 3) return false;
    // Post-processing is switched on and the shader is loaded before the device reset, so both are
    // in place when the device is made again.
    corvidEngSetPostProcessParam(1);
    corvidEngLoadPostProcessShader(words.Word(2).c_str());
    corvidEngResetDevice();
    return true;
  }
  if (word == u"PP_ON" || word == u"PP_OFF") {
    // Changes the parameter alone; unlike PP_NAME it does not reset the device.
    corvidEngSetPostProcessParam(word == u"PP_ON" ? 1 : 0);
    return true;
  }
  handled = false;
  return false;
}

// Physics, particles and engine state.
bool PhysicsRow(const kv::kvConsoleArgs& words, bool& handled) {
  const kv::kvString& word = words.Word(1);
  const int32_t count = words.GetCount();
  crv::PhysicsManager* physics = corvidEngGetPhysicsManager();
  handled = true;
  if (word == u"enablephysics") {
    if (count == 3) corvidEngSetPhysicsEnabled(Bool(words, 2));
    return true;
  }
  if (word == u"showphysics") {
    if (count == 3 && physics != nullptr) physics->setShowPhysics(Bool(words, 2));
    return true;
  }
  if (word == u"physicsiterationscount") {
    // Without physics the line succeeds silently. With one value it sets the count, and with any
    // other number of tokens it prints the current one.
    if (physics == nullptr) return true;
    if (count == 3) physics->setIterationCount(Int(words, 2));
    else kv::kvLog::MessageOn(kv::kLogChannelConsole, u"%i", physics->iterationCount());
    return true;
  }
  if (SameIgnoringCase(word, u"fluid")) {
    if (count != 3) return false;
    // The particles start one unit above the ground at (500, 500), so the map's height there is
    // looked up first.
    if (physics != nullptr)
      physics->spawnFluidParticles(words.Word(2).ToUtf8().c_str(), {500.0f, corvidEngGetPointMapHeight(500.0f, 500.0f) + 1.0f, 500.0f});
    return true;
  }
  if (word == u"particles_rate") {
    crv::PS_SetTimeScale(Float(words, 2));
    return true;
  }
  // The count is part of the condition, so a line without its single value is not claimed here. It
  // passes through the remaining row functions and fails as an unknown word. A negative value is
  // claimed and refused.
  if (word == u"ps_alpha" && count == 3) {
    if (Float(words, 2) < 0.0f) return false;
    crv::setParticlesAlphaMultiplicator(Float(words, 2));
    return true;
  }
  if (word == u"reset_separate") {
    crv::PatchMerger::getInstance().reset();
    return true;
  }
  if (word == u"separate_ex_s" || word == u"separate_ex_d") {
    crv::PatchMerger& merger = crv::PatchMerger::getInstance();
    // The merger is reset first so that the new pass does not build on the result of an earlier
    // one. The level passed is 3 unless the line gives exactly one value.
    merger.reset();
    const crv::PatchMergeStats stats = merger.separate(count == 3 ? Int(words, 2) : 3, word == u"separate_ex_d");
    // The number of outer nodes, the largest vertex count and the largest index count, shown by
    // the landscape's text lines.
    crv::crvPostLandscapeText(kv::kvString::Format(u"Число внешних узлов: %d", stats.nodes).c_str());
    crv::crvPostLandscapeText(kv::kvString::Format(u"Максимальное число вершин: %d", stats.vertices).c_str());
    // A triangle takes three indices, so 100 triangles are shown as 300.
    crv::crvPostLandscapeText(kv::kvString::Format(u"Максимальное число индексов: %d", stats.triangles * 3).c_str());
    return true;
  }
  if (word == u"s_test") {
    crv::crvInvokeEngineEvent(crv::EngineMessageKind::kConsoleTest, 0, nullptr);
    return true;
  }
  if (word == u"stats") {
    corvidEngPrintResourceStats();
    return true;
  }
  if (word == u"clean_shared") {
    corvidEngClearRenderLists();
    return true;
  }
  if (word == u"re_ps") {
    crv::PS_ClearAll();
    return true;
  }
  if (word == u"part_x") {
    crv::PS_CreatePhysXTestParticles();
    return true;
  }
  if (word == u"roam") {
    ::startRoamTest();
    return true;
  }
  if (word == u"clean_gui") {
    // The same pair that surrounds a debug dump, in the same order: the old textures have to go
    // before new ones are made.
    DropGuiTextures();
    RemakeGuiTextures();
    return true;
  }
  if (word == u"save" || word == u"load") return DebugDump(word == u"save");
  if (SameIgnoringCase(word, u"sse")) {
    // Every x86-64 processor has SSE2, and the build always uses it: nothing to switch.
    if (count != 3) return false;
    Reply(u"sse2: enabled");
    return true;
  }
  if (word == u"content" || word == u"content_exit") {
    // The engine reaches a content editor only through its in-process module registry: no
    // library is loaded from a file.
    return false;
  }
  handled = false;
  return false;
}

// The test objects.
bool TestObjectRow(const kv::kvConsoleArgs& words, bool& handled) {
  const kv::kvString& word = words.Word(1);
  const int32_t count = words.GetCount();
  TestState& state = State();
  handled = true;
  if (word == u"show") {
    // The camera stands high above the barrel at (430, 400), while the tank goes to the origin.
    // The two are released differently: the tank by a reset, the barrel by the container's device
    // event.
    PlaceCamera(430.0f, 250.0f, 400.0f);
    if (BaseController* tank = MakeItem(u"Data\\Models\\GERMAN_UNITS\\Tanks\\pz\\pzEntity.lua", {0.0f, 0.0f, 0.0f}))
      state.kept.push_back(tank);
    BaseController* barrel = MakeItem(u"Data\\Models\\Technical_military_objects\\barrel1\\barrel1Entity.lua",
                                      {430.0f, corvidEngGetPointMapHeight(430.0f, 400.0f), 400.0f});
    if (barrel != nullptr) {
      // Made with the first barrel and used again by later calls, until
      // DeleteTestControllerContainer removes it.
      if (state.container == nullptr) state.container = new TstContrContainer();
      state.container->Add(barrel);
    }
    return true;
  }
  if (word == u"makeItem") {
    // The six tokens are the two words, the model and x, y, z. Other counts are accepted and do
    // nothing.
    if (count != 6) return true;
    const float x = Float(words, 3);
    const float y = Float(words, 4);
    const float z = Float(words, 5);
    // Only the first row of items moves the camera; later rows are added without changing the
    // view. The y value is used here alone, as the items stand on the ground.
    if (state.madeItems.empty()) PlaceCamera(x, y, z);
    for (int32_t i = 0; i < 10; ++i) {
      // Ten items stand 20 units apart along x: from x = 100 they reach 280.
      const float at = x + 20.0f * static_cast<float>(i);
      if (BaseController* item = MakeItem(words.Word(2).c_str(), {at, corvidEngGetPointMapHeight(at, z), z})) {
        // Entered in both lists: this one lets "damageItem" find the item, `kept` lets a reset
        // remove it.
        state.madeItems.push_back(item);
        state.kept.push_back(item);
      }
    }
    return true;
  }
  if (word == u"damageItem") {
    if (count != 5) return true;
    crvMat34 camera;
    corvidEngGetCameraTransformation(camera);
    // The epicentre is the ground point straight below the camera, so the damage is aimed by
    // moving the camera.
    const crvVec3 epicentre{camera.translation.x, corvidEngGetPointMapHeight(camera.translation.x, camera.translation.z),
                            camera.translation.z};
    // Only the items of "makeItem" are hit. Those that are not ActorControllers are skipped by the
    // cast.
    for (BaseController* made : state.madeItems)
      if (auto* item = dynamic_cast<ActorController*>(made)) item->SetDamage(&epicentre, Float(words, 2), Float(words, 3), Float(words, 4));
    return true;
  }
  if (word == u"test") {
    if (BaseController* item = MakeItem(u"Data/Models/UnitsUSA/Tanks/T34_Calliope/T34_CalliopeFullEntity.lua", {0.0f, 0.0f, 0.0f}, 2)) {
      state.kept.push_back(item);
      // The node's transformation is asked for and the result is dropped.
      item->GetNodeLocalTransformation(39, 0);
    }
    return true;
  }
  if (word == u"test2") {
    // The first call creates the soldier and starts animation 1; each later call flips the waiting
    // state, beginning with true. If the creation failed, the pointer is still null and the next
    // call tries again.
    if (state.infantry == nullptr) {
      state.infantry = MakeItem(u"data\\models\\UnitsGerman\\Infantry\\GInfantry_MP40\\GInfantry_MP40Entity.lua",
                                {500.0f, 250.0f, 530.0f});
      if (state.infantry != nullptr) {
        state.kept.push_back(state.infantry);
        if (auto* actor = dynamic_cast<ActorController*>(state.infantry)) actor->PlayAnimation(1, false, 1.0f, 0.0f);
      }
    } else {
      state.infantryWaits = !state.infantryWaits;
      state.infantry->SetWaitAnimation(state.infantryWaits);
    }
    return true;
  }
  if (word == u"testcloth") {
    constexpr const char16_t* kModel = u"data\\models\\Test\\m5_VVV_Entity.lua";
    BaseController* first = MakeItem(kModel, {530.0f, corvidEngGetPointMapHeight(530.0f, 530.0f), 530.0f});
    if (first == nullptr) return true;
    state.kept.push_back(first);
    // The first item shows cloth state 0 and also tells how many states the model has, so it must
    // exist before the others can be counted.
    first->SetClothState(0);
    const int32_t states = first->GetClothStateCount();
    // One more item for each further state, ten units apart towards smaller x: four states add
    // items at 520, 510 and 500.
    for (int32_t i = 1; i < states; ++i) {
      const float x = 530.0f - 10.0f * static_cast<float>(i);
      if (BaseController* item = MakeItem(kModel, {x, corvidEngGetPointMapHeight(x, 530.0f), 530.0f})) {
        state.kept.push_back(item);
        item->SetClothState(i);
      }
    }
    return true;
  }
  if (SameIgnoringCase(word, u"marker")) {
    Marker();
    return true;
  }
  if (SameIgnoringCase(word, u"arrow")) return Arrow(words);
  if (SameIgnoringCase(word, u"border")) return Border(words);
  if (word == u"rot") {
    Rot();
    return true;
  }
  if (word == u"test3") {
    // The first call keeps the terrain's heights over (200, 200)-(800, 800); the later ones put
    // them back, whatever changed them since.
    crv::PhysicsManager* physics = corvidEngGetPhysicsManager();
    if (physics == nullptr) return true;
    if (!state.terrain) {
      crv::HeightMap::HeightPatch heights = physics->copyTerrainHeights(200.0f, 200.0f, 800.0f, 800.0f);
      // An empty copy is not kept, since there would be nothing to put back; the next call then
      // copies again.
      if (!heights.heights.empty()) state.terrain = std::move(heights);
    } else {
      physics->writeTerrainHeights(*state.terrain);
    }
    return true;
  }
  if (SameIgnoringCase(word, u"wire")) {
    // The queue takes the new command over; this function keeps no pointer to it.
    CmdQueue::getInstance()->PushLocked(new WireTestCommand());
    return true;
  }
  handled = false;
  return false;
}

}  // namespace

// ---- The four commands -----------------------------------------------------------------------------

bool SceneCommand(const kv::kvConsoleArgs& words) {
  // Tested once for the whole chain, because the row functions call the engine without asking
  // whether it exists.
  if (!corvidEngIsCreated()) return false;
  bool handled = false;
  // The order matters: the first function to set `handled` decides, and the later ones do not see
  // the line. "scene rot" is declined by three functions before TestObjectRow takes it. A word
  // that none of them knows fails.
  for (auto row : {SceneLightRow, ScreenRow, PhysicsRow, TestObjectRow, NoEffectRow}) {
    const bool result = row(words, handled);
    if (handled) return result;
  }
  return false;
}

bool LuaCommand(const kv::kvConsoleArgs& words) {
  if (words.GetCount() < 3 || words.Word(0) != u"lua") return false;
  kv::kvString code = words.Word(2);
  // Joins the tokens again with single spaces, so "lua 0 x = 1" runs "x = 1". The code does not
  // keep wider gaps between tokens.
  for (int32_t i = 3; i < words.GetCount(); ++i) code += u" " + words.Word(i);
  const kv::kvString& process = words.Word(1);
  if (process == u"0") {
    AppExecScriptString(code);
    return true;
  }
  if (process != u"1") return false;
  // Asked before the command is posted. Process 0 has returned by then, so app scripts are not
  // affected by a battle.
  if (logic::MultiplayerBattleRuns()) {
    Reply(u"Error: lua 1 is refused while a multiplayer battle runs: the battle's scripts must run alike on every client.");
    return false;
  }
  // True means that the command was accepted for posting and says nothing about how the Lua code
  // fares.
  return PostToLogic(std::make_unique<InterprocessLuaCmdConsole>(std::move(code)));
}

// Runs when the receiving process takes up the command. The code was moved into the object, so the
// console line may be long gone by then.
void InterprocessLuaCmdConsole::Run(hrxProcess& /*target*/) { logic::RunConsoleLua(m_code); }

bool SptCommand(const kv::kvConsoleArgs& words) {
  using Forest = crv::crvSpeedTreeForest;
  CrvInterfaceGraphic* graphics = BackEnd();
  // Null when there is no back end, and handed on as it is: the settings are static functions of
  // the class that take the forest as an argument.
  Forest* forest = graphics != nullptr ? graphics->GetForest() : nullptr;
  const kv::kvString& word = words.Word(1);
  const int32_t count = words.GetCount();
  if (SameIgnoringCase(word, u"toggle")) {
    Forest::setForestsShown(!Forest::forestsShown());
    return true;
  }
  if (SameIgnoringCase(word, u"max_lod")) {
    if (count < 3) return false;
    Forest::setMaxLod(forest, Float(words, 2));
    return true;
  }
  if (SameIgnoringCase(word, u"shadows")) {
    Forest::setTreeShadows(!Forest::treeShadows());
    return true;
  }
  if (SameIgnoringCase(word, u"lod_distances")) {
    if (count == 4) {
      const float nearDistance = Float(words, 2);
      const float farDistance = Float(words, 3);
      // The near distance must be above zero and strictly below the far one, so 100 and 100 are
      // refused. Written as a negation, the test also refuses NaN.
      if (!(nearDistance > 0.0f && nearDistance < farDistance)) return false;
      Forest::setLodDistances(forest, nearDistance, farDistance);
      return true;
    }
    if (count == 2) {
      kv::kvLog::MessageOn(kv::kLogChannelConsole, u"spt lod distances: %f - %f", static_cast<double>(Forest::nearLodDistance()),
                           static_cast<double>(Forest::farLodDistance()));
      return true;
    }
    return false;
  }
  // One row for each on/off setting with its word, how to read it and how to change it. A new row
  // gets both the printing and the setting form from the loop below.
  struct Switch {
    const char16_t* word;
    bool (*get)();
    void (*set)(Forest* forest, bool on);
  };
  static const Switch kSwitches[] = {
      {u"VSShadows", &Forest::getVSShadows, [](Forest* f, bool on) { Forest::setVSShadows(f, on); }},
      {u"instancing", &Forest::getInstancing, [](Forest*, bool on) { Forest::setInstancing(on); }},
      {u"debug_render", &Forest::debugOverlay, [](Forest*, bool on) { Forest::setDebugOverlay(on); }},
  };
  for (const Switch& entry : kSwitches) {
    if (!SameIgnoringCase(word, entry.word)) continue;
    // One number sets the switch, and anything but 0 means on. The word alone prints the current
    // state as 0 or 1, and longer lines fail.
    if (count == 3) {
      entry.set(forest, Int(words, 2) != 0);
      return true;
    }
    if (count == 2) {
      kv::kvLog::MessageOn(kv::kLogChannelConsole, u"spt %s: %d", entry.word, entry.get() ? 1 : 0);
      return true;
    }
    return false;
  }
  // "test" is accepted without doing anything; a word not matched so far fails.
  return SameIgnoringCase(word, u"test");
}

bool PhysxCommand(const kv::kvConsoleArgs& words) {
  // The manager is asked for only once the engine exists. Without either, the whole command fails,
  // whereas "scene showphysics" succeeds quietly.
  crv::PhysicsManager* physics = corvidEngIsCreated() ? corvidEngGetPhysicsManager() : nullptr;
  if (physics == nullptr) return false;
  const kv::kvString& word = words.Word(1);
  if (SameIgnoringCase(word, u"enabled")) {
    if (words.GetCount() != 3) return false;
    // Goes to the physics manager directly, whereas "scene enablephysics" goes through the
    // engine's own function.
    physics->setEnabled(Int(words, 2) != 0);
    return true;
  }
  if (SameIgnoringCase(word, u"iteration_count")) {
    physics->setIterationCount(Int(words, 2));
    return true;
  }
  return false;
}

void RegisterEngineConsoleCommands() {
  static bool registered = false;
  // Later calls return here, so the four commands are registered a single time. The flag has no
  // lock and is set before the registration starts.
  if (registered) return;
  registered = true;
  kv::kvConsole* console = kv::kvConsole::getInstance();
  console->RegisterCommand(u"scene", kSceneHelp, SceneCommand);
  console->RegisterCommand(u"lua", kLuaHelp, LuaCommand);
  console->RegisterCommand(u"spt", kSptHelp, SptCommand);
  console->RegisterCommand(u"physx", kPhysxHelp, PhysxCommand);
}

// An empty poster brings back the direct route to the logic process.
void SetLuaCommandPoster(LuaCommandPoster poster) { Poster() = std::move(poster); }

void DeleteTestControllerContainer() {
  delete State().container;
  // Set to null so that the next "scene show" makes a new container and a second call here deletes
  // nothing.
  State().container = nullptr;
}

void ResetConsoleTestState() {
  TestState& state = State();
  DeleteTestControllerContainer();
  // Moved into `kept` so that the loop below removes them together with the other items; a null
  // slot has nothing to remove.
  for (BaseController* toggled : {state.arrow, state.border})
    if (toggled != nullptr) state.kept.push_back(toggled);
  for (BaseController* item : state.kept) {
    // With a back end the item is taken out through it, so the scene lets go of it too. Without
    // one it is deleted directly.
    if (CrvInterfaceGraphic* graphics = BackEnd()) graphics->RemoveController(item, false);
    else delete item;
  }
  // The items are gone, so each list and pointer that named them is emptied as well. A stale entry
  // in `madeItems` would be used by the next "damageItem", and a stale `infantry` by the next
  // "test2".
  state.kept.clear();
  state.madeItems.clear();
  state.arrow = nullptr;
  state.border = nullptr;
  state.infantry = nullptr;
  state.infantryWaits = false;
  // Forgets the heights without writing them back; the next "test3" copies the terrain as it finds
  // it then.
  state.terrain.reset();
  state.pauseSwitch = true;
}

}  // namespace dsp::console
