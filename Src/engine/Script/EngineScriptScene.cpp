// The engine script package's scene, light and environment parameters: each converts its
// arguments and calls the engine main object (nothing without one). Texts become wide text of at
// most 259 characters; a longer one, or nil, changes nothing.
#include <cmath>
#include <optional>
#include <string>

#include "engine/Core/EngineConsoleVariables.h"
#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Landscape/MapEditorOffset.h"
#include "engine/Landscape/PatchMerger.h"
#include "engine/Landscape/WaterLevels.h"
#include "engine/Particles/ParticleSettings.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Script/EngineScriptParts.h"
#include "engine/Script/ScriptBinding.h"
#include "engine/Script/ScriptPaths.h"
#include "engine/Vegetation/GrassManager.h"

namespace crv::script {
namespace {

// Engine flags the scripts switch.
constexpr uint32_t kFogOffFlag = 4;
// Here a set bit means on, the opposite of the fog flag, whose set bit switches fog off.
constexpr uint32_t kStaticShadowsFlag = 256;
// Used when a script calls enableShadows without its second argument.
constexpr int32_t kDefaultShadowTextureSide = 2048;
// Stands in for the last argument of setWater. As a colour byte it is 216, since 0.85 * 255 =
// 216.75 and the fraction is dropped.
constexpr float kDefaultWaterAlpha = 0.85f;

// The pointer is fetched anew at each use and can be null, so every caller tests it before the
// call.
EngineServices* Engine() { return EngineServices::running; }

// The result is empty for a nil or overlong text, and callers must test it before use. `function`
// is the script's name for the call, handed on with the text.
std::optional<std::u16string> Wide(lua_State* L, int position, const char* function) {
  return BoundedWide(Str(L, position), kWidePathChars, function);
}

// Reads three neighbouring positions: Vec(L, 4) takes 4, 5 and 6. The caller's argument list must
// declare all three as numbers.
crvVec3 Vec(lua_State* L, int first) { return {Num(L, first), Num(L, first + 1), Num(L, first + 2)}; }

uint32_t ColourChannel(float value) {
  // Written as a negated comparison so that NaN also ends here as 0: every comparison with NaN is
  // false, and converting NaN to an integer would be undefined.
  if (!(value > 0.0f)) return 0;
  // Values of 1 and above are held at 255, so a channel can't spill into its neighbour when
  // packed. In between the fraction is dropped: 0.5 gives 127.5 and so 127.
  return value >= 1.0f ? 255u : static_cast<uint32_t>(value * 255.0f);
}

// ARGB from colour components 0-1.
uint32_t PackColour(float r, float g, float b, float a) {
  // Alpha is the last parameter but goes into the top byte. For example r 1, g 0.5, b 0, a 0.85
  // gives the bytes 216, 255, 127, 0, that is 0xD8FF7F00.
  return (ColourChannel(a) << 24) | (ColourChannel(r) << 16) | (ColourChannel(g) << 8) | ColourChannel(b);
}

// Touches only the given bits, so the fog and static shadow switches do not disturb each other.
// Without an engine the request is dropped and not remembered for later.
void SetFlag(uint32_t bits, bool on) {
  if (Engine() == nullptr) return;
  if (on) {
    Engine()->setDebugFlag(bits);
  } else {
    Engine()->clearDebugFlag(bits);
  }
}

// Shared by setHeightMap and setHeightMap_Ext, which take the same arguments and differ just in
// the engine call they end in.
int SetHeightMap(lua_State* L, bool extended) {
  // The name follows the variant so that error messages show the function the script really
  // called.
  const char* function = extended ? "setHeightMap_Ext" : "setHeightMap";
  CheckArgs(L, function, 1, {kStr, kNum, kNum});
  const std::optional<std::u16string> file = Wide(L, 1, function);
  if (!file || Engine() == nullptr) return 0;
  if (extended) {
    Engine()->setHeightMap_Ext(file->c_str(), Num(L, 2), Num(L, 3));
  } else {
    Engine()->setHeightMap(file->c_str(), Num(L, 2), Num(L, 3));
  }
  return 0;
}

// One row of the table below: the global name in Lua and the function behind it.
struct Function {
  const char* name;
  lua_CFunction function;
};

// These are free functions, so script arguments start at position 1, not at 2 as for methods. Lua
// finds them by name and the order of rows does not matter, but names must be unique: a second row
// of the same name would replace the first.
const Function kFunctions[] = {
    {"setSceneDimensions",
     [](lua_State* L) {
       CheckArgs(L, "setSceneDimensions", 1, {kNum, kNum, kNum, kNum, kNum, kNum});
       // Six numbers make two vectors, from positions 1 to 3 and 4 to 6.
       if (Engine() != nullptr) Engine()->setSceneDimensions(Vec(L, 1), Vec(L, 4));
       return 0;
     }},
    {"setMainQTParams",
     [](lua_State* L) {
       CheckArgs(L, "setMainQTParams", 1, {kNum, kNum, kNum, kNum, kNum, kNum, kNum});
       // Two vectors as in setSceneDimensions, then a single number at position 7.
       if (Engine() != nullptr) Engine()->setMainQTParams(Vec(L, 1), Vec(L, 4), Num(L, 7));
       return 0;
     }},
    {"setCameraParams",
     [](lua_State* L) {
       CheckArgs(L, "setCameraParams", 1, {kNum, kNum, kNum});
       // The engine's name for this differs from the script's, as it does for setShadowsAmbient
       // and setShadowsDarkness below; search for both when tracing a call.
       if (Engine() != nullptr) Engine()->setMainCameraParams(Num(L, 1), Num(L, 2), Num(L, 3));
       return 0;
     }},
    {"setHeightMap", [](lua_State* L) { return SetHeightMap(L, false); }},
    // The scene's ground mesh, which the renderer may then trust to hide what lies under it.
    {"setGroundMesh",
     [](lua_State* L) {
       CheckArgs(L, "setGroundMesh", 1, {Obj("Vertices")});
       if (EngineServices::pRenderer != nullptr) EngineServices::pRenderer->setGroundMesh(ObjectAt<Vertices>(L, 1));
       return 0;
     }},
    {"setHeightMap_Ext", [](lua_State* L) { return SetHeightMap(L, true); }},
    {"setCloudsShadowMap",
     [](lua_State* L) {
       CheckArgs(L, "setCloudsShadowMap", 1, {kStr, kNum});
       const std::optional<std::u16string> file = Wide(L, 1, "setCloudsShadowMap");
       if (file && Engine() != nullptr) Engine()->setCloudsShadowMap(file->c_str(), Num(L, 2));
       return 0;
     }},
    {"setCloudsSpeed",
     [](lua_State* L) {
       CheckArgs(L, "setCloudsSpeed", 1, {kNum, kNum});
       if (Engine() != nullptr) Engine()->setCloudsSpeed(Num(L, 1), Num(L, 2));
       return 0;
     }},
    {"setMaxCloudsVisibility",
     [](lua_State* L) {
       CheckArgs(L, "setMaxCloudsVisibility", 1, {kNum});
       if (Engine() != nullptr) Engine()->setMaxCloudsVisibility(Num(L, 1));
       return 0;
     }},
    {"setSunLightDir",
     [](lua_State* L) {
       CheckArgs(L, "setSunLightDir", 1, {kNum, kNum, kNum});
       if (Engine() != nullptr) Engine()->setSunLightDir(Vec(L, 1));
       return 0;
     }},
    {"setSunLightDiffuse",
     [](lua_State* L) {
       CheckArgs(L, "setSunLightDiffuse", 1, {kNum, kNum, kNum});
       if (Engine() != nullptr) Engine()->setSunLightDiffuse(Vec(L, 1));
       return 0;
     }},
    {"setSunLightAmbient",
     [](lua_State* L) {
       CheckArgs(L, "setSunLightAmbient", 1, {kNum, kNum, kNum});
       if (Engine() != nullptr) Engine()->setSunLightAmbient(Vec(L, 1));
       return 0;
     }},
    {"setShadowsAmbient",
     [](lua_State* L) {
       CheckArgs(L, "setShadowsAmbient", 1, {kNum, kNum, kNum});
       if (Engine() != nullptr) Engine()->setShadowLightAmbient(Vec(L, 1));
       return 0;
     }},
    {"setShadowsDarkness",
     [](lua_State* L) {
       CheckArgs(L, "setShadowsDarkness", 1, {kNum});
       if (Engine() != nullptr) Engine()->setShadowDarkMin(Num(L, 1));
       return 0;
     }},
    {"setShadowsOffset",
     [](lua_State* L) {
       CheckArgs(L, "setShadowsOffset", 1, {kNum});
       if (Engine() != nullptr) Engine()->setShadowsOffset(Num(L, 1));
       return 0;
     }},
    {"enableShadows",
     [](lua_State* L) {
       CheckArgs(L, "enableShadows", 1, {kBool, Opt(kInt)});
       // The second argument may be left out, also when switching shadows off; the engine then
       // gets 2048.
       if (Engine() != nullptr) Engine()->activateShadows(Bool(L, 1), Int(L, 2, kDefaultShadowTextureSide));
       return 0;
     }},
    {"enableStaticShadows",
     [](lua_State* L) {
       CheckArgs(L, "enableStaticShadows", 1, {kBool});
       SetFlag(kStaticShadowsFlag, Bool(L, 1));
       return 0;
     }},
    {"enableFog",
     [](lua_State* L) {
       CheckArgs(L, "enableFog", 1, {kBool});
       // The flag means fog off, so the script's value is turned round: enableFog(true) clears the
       // bit and enableFog(false) sets it.
       SetFlag(kFogOffFlag, !Bool(L, 1));
       return 0;
     }},
    {"setFogParams",
     [](lua_State* L) {
       CheckArgs(L, "setFogParams", 1, {kNum, kNum});
       if (Engine() != nullptr) Engine()->setFogParams(Num(L, 1), Num(L, 2));
       return 0;
     }},
    {"setPseudoFogParams",
     [](lua_State* L) {
       CheckArgs(L, "setPseudoFogParams", 1, {kNum, kNum});
       if (Engine() != nullptr) Engine()->setPseudoFogParams(Num(L, 1), Num(L, 2));
       return 0;
     }},
    {"setFogColor",
     [](lua_State* L) {
       CheckArgs(L, "setFogColor", 1, {kNum, kNum, kNum});
       // The components go on as three separate floats, neither clamped nor packed here, unlike
       // the water colour, which passes through PackColour.
       if (Engine() != nullptr) Engine()->setFogColor(Num(L, 1), Num(L, 2), Num(L, 3));
       return 0;
     }},
    {"setShadersQuality",
     [](lua_State* L) {
       CheckArgs(L, "setShadersQuality", 1, {kInt});
       if (Engine() != nullptr) Engine()->setShadersQuality(Int(L, 1));
       return 0;
     }},
    {"setModelsLodsDistScale",
     [](lua_State* L) {
       CheckArgs(L, "setModelsLodsDistScale", 1, {kNum});
       if (Engine() != nullptr) Engine()->setModelsLodsDistScale(Num(L, 1));
       return 0;
     }},
    {"setModelsLodsDistShift",
     [](lua_State* L) {
       CheckArgs(L, "setModelsLodsDistShift", 1, {kNum});
       if (Engine() != nullptr) Engine()->setModelsLodsDistShift(Num(L, 1));
       return 0;
     }},
    {"setSkyBox",
     [](lua_State* L) {
       CheckArgs(L, "setSkyBox", 1, {kNum, kNum, kNum, kNum, kStr, kInt});
       const std::optional<std::u16string> texture = Wide(L, 5, "setSkyBox");
       // The texture is the fifth argument in Lua but the third for the engine, after the vector
       // and the number at position 4.
       if (texture && Engine() != nullptr) Engine()->createSkyBox(Vec(L, 1), Num(L, 4), texture->c_str(), Int(L, 6));
       return 0;
     }},
    {"makeMapBorder",
     [](lua_State* L) {
       CheckArgs(L, "makeMapBorder", 1, {kNum, kNum, kNum, kInt, kInt, kInt, kInt, kStr});
       const std::optional<std::u16string> texture = Wide(L, 8, "makeMapBorder");
       // The texture comes last in the script's list and is converted first, so an unusable name
       // stops the call before any border is built.
       if (texture && Engine() != nullptr) {
         Engine()->constructMapBorder(Num(L, 1), Num(L, 2), Num(L, 3), Int(L, 4), Int(L, 5), Int(L, 6), Int(L, 7),
                                      texture->c_str());
       }
       return 0;
     }},
    {"setWater",
     [](lua_State* L) {
       CheckArgs(L, "setWater",
                 1, {kStr, kStr, kNum, kNum, kNum, kNum, kNum, kNum, kNum, kNum, kNum, Opt(kNum)});
       const std::optional<std::u16string> shader = Wide(L, 1, "setWater");
       const std::optional<std::u16string> parameters = Wide(L, 2, "setWater");
       // Shader and parameter set are both required; if either text is unusable, the present water
       // stays as it is.
       if (!shader || !parameters || Engine() == nullptr) return 0;
       // Lua: shader, parameters, height, r, g, b, noHazeAlpha, four speeds, [alpha]. The engine
       // takes the colour with the last argument as its alpha and noHazeAlpha last.
       const uint32_t colour = PackColour(Num(L, 4), Num(L, 5), Num(L, 6), Num(L, 12, kDefaultWaterAlpha));
       // The four speeds: the wave speeds along x and z, then the two texture scales.
       const WaterSpeed speed{Num(L, 8), Num(L, 9), Num(L, 10), Num(L, 11)};
       // `speed` is a local, so the pointer is good only for the duration of this call. The number
       // from position 7 moves to the end, behind the colour and the speeds.
       Engine()->setWater(shader->c_str(), parameters->c_str(), Num(L, 3), colour, &speed, Num(L, 7));
       return 0;
     }},
    {"AddSun",
     [](lua_State* L) {
       CheckArgs(L, "AddSun", 1, {kStr, kNum, kNum, kNum, kNum, Opt(kNum)});
       const std::optional<std::u16string> texture = Wide(L, 1, "AddSun");
       // The sun goes straight to the renderer, so this depends on the renderer being there and
       // not on the engine object.
       if (texture && EngineServices::pRenderer != nullptr) {
         EngineServices::pRenderer->addSun(texture->c_str(), Num(L, 2), Num(L, 3), Num(L, 4), Num(L, 5),
                                           Num(L, 6, 0.0f));
       }
       return 0;
     }},
    {"SetSunUpdateParams",
     [](lua_State* L) {
       CheckArgs(L, "SetSunUpdateParams", 1, {kNum, kNum, kNum, kNum});
       // The call is made on the engine object, yet it is held back until a renderer exists too.
       if (Engine() != nullptr && EngineServices::pRenderer != nullptr) {
         Engine()->setSunUpdateParams(Num(L, 1), Num(L, 2), Num(L, 3), Num(L, 4));
       }
       return 0;
     }},
    {"AddLens",
     [](lua_State* L) {
       CheckArgs(L, "AddLens", 1, {kStr, kNum, kNum, kNum, kNum, kNum});
       const std::optional<std::u16string> texture = Wide(L, 1, "AddLens");
       // An unusable name leaves before the renderer is looked at, so the message below appears
       // only when the texture name was fine. AddSun, by contrast, stays silent when there is no
       // renderer.
       if (!texture) return 0;
       if (EngineServices::pRenderer == nullptr) {
         crvLogOutput(u"No Renderer - not added Lens");
         return 0;
       }
       EngineServices::pRenderer->addLens(texture->c_str(), Num(L, 2), Num(L, 3), Num(L, 4), Num(L, 5), Num(L, 6));
       return 0;
     }},
    {"SetParticlesAlphaMultiplicator",
     [](lua_State* L) {
       CheckArgs(L, "SetParticlesAlphaMultiplicator", 1, {kNum});
       // A free function, not a call on the engine object, so it works before an engine is
       // running; SetWind does the same.
       setParticlesAlphaMultiplicator(Num(L, 1));
       return 0;
     }},
    {"SetWind",
     [](lua_State* L) {
       CheckArgs(L, "SetWind", 1, {kNum, kNum, kNum});
       setParticlesWind(Num(L, 1), Num(L, 2), Num(L, 3));
       return 0;
     }},
    {"SetWaterAdditionLevel",
     [](lua_State* L) {
       CheckArgs(L, "SetWaterAdditionLevel", 1, {kNum});
       // Through the scene's physics manager when there is one: its height queries may run off
       // the main thread and take its map lock.
       crv::PhysicsManager* physics = Engine() != nullptr ? Engine()->getPhysicsManager() : nullptr;
       // The engine is tested first and the manager second, since either may be absent.
       if (physics != nullptr) {
         physics->setWaterAdditionLevel(Num(L, 1));
       } else {
         // Without a physics manager the level is still handed over, through the free function,
         // rather than dropped.
         setWaterAdditionLevel(Num(L, 1));
       }
       return 0;
     }},
    {"AddGrass",
     [](lua_State* L) {
       CheckArgs(L, "AddGrass", 1, {kStr, kStr, kNum, kNum, kNum, kNum, kNum, kNum, kNum, kNum});
       const char* map = Str(L, 1);
       const char* mesh = Str(L, 2);
       // These two names stay narrow and do not go through Wide, so nil has to be caught here by
       // hand.
       if (map == nullptr || mesh == nullptr) return 0;
       crvAddGrass(map, mesh, Num(L, 3), Num(L, 4), Num(L, 5), Num(L, 6), Num(L, 7), Num(L, 8), Num(L, 9),
                   Num(L, 10));
       return 0;
     }},
    {"AddNewGrass",
     [](lua_State* L) {
       CheckArgs(L, "AddNewGrass", 1, {kStr, kNum, kNum, kNum, kStr});
       const std::optional<std::u16string> texture = Wide(L, 1, "AddNewGrass");
       const std::optional<std::u16string> densityMap = Wide(L, 5, "AddNewGrass");
       // Texture and density map are needed together; one unusable name adds no grass.
       if (!texture || !densityMap) return 0;
       crvAddNewGrass(texture->c_str(), Num(L, 2), Num(L, 3), Num(L, 4), densityMap->c_str());
       return 0;
     }},
    {"RemoveNewGrass",
     [](lua_State* L) {
       CheckArgs(L, "RemoveNewGrass", 1, {});
       crvRemoveNewGrass();
       return 0;
     }},
    {"SeparateLandscape",
     [](lua_State* L) {
       CheckArgs(L, "SeparateLandscape", 1, {kInt, kBool});
       // Goes to the one shared PatchMerger, so no engine object is needed.
       PatchMerger::getInstance().separate(Int(L, 1), Bool(L, 2));
       return 0;
     }},
    {"setMapEditorOffset",
     [](lua_State* L) {
       CheckArgs(L, "setMapEditorOffset", 1, {kNum});
       // The function returns a reference, and assigning to it changes the shared offset itself.
       mapEditorOffset() = Num(L, 1);
       return 0;
     }},
};

}  // namespace

void RegisterSceneParameters(lua_State* state) {
  // tolua_function stores into the module currently open on the Lua stack, so this must run
  // between tolua_beginmodule and tolua_endmodule. A new scene function needs just a new row in
  // the table.
  for (const Function& function : kFunctions) tolua_function(state, function.name, function.function);
}

}  // namespace crv::script
