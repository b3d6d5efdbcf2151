/*
 * Builds the engine's global Lua module: tolua++ is opened, the type names are declared, and the
 * registration pieces then fill the module between its begin and end calls. The sandbox's tolua
 * table is put back last, because tolua_open would overwrite it if it came earlier.
 */
#include "engine/Script/EngineScriptPackage.h"

#include "engine/Script/EngineScriptParts.h"
#include "engine/Script/ScriptBinding.h"
#include "zorez/Script/kvLuaMachine.h"

namespace crv {
namespace {

// A name must be listed here before a class is registered or an object pushed under it.
// tolua_usertype also declares the const form, which FN_NAME uses for "const wchar_t".
constexpr const char* kUserTypes[] = {
    "Node1",          "GeometryBodyClothed", "GeometryBody",        "DamagingItem",        "Shader",
    "Item",           "ItemClothed",         "Texture",             "AnimationTrack",      "VerticesWrapper",
    "wchar_t",        "BILLBOARD_INFO",      "MetaShader",          "Vertices",            "ShaderParametersSet",
    "Object",         "GeometryDamaged",     "DamagingItemLeveled", "SceneManager",        "GeometryNodeClothed",
    "GeometryNode",
};

}  // namespace

void OpenEngineScriptPackage(lua_State* state) {
  tolua_open(state);
  for (const char* type : kUserTypes) tolua_usertype(state, type);
  tolua_module(state, nullptr, 0);
  tolua_beginmodule(state, nullptr);
  script::RegisterResourceClasses(state);
  script::RegisterSceneManager(state);
  script::RegisterItems(state);
  script::RegisterResourceFunctions(state);
  script::RegisterSceneParameters(state);
  script::RegisterBillboardsAndCreators(state);
  script::RegisterConstants(state);
  tolua_endmodule(state);
  // tolua++ opened its own tolua table (cast, takeownership, inherit, setpeer, getpeer): the
  // state offers the sandbox's, as every other state does.
  kv::kvLuaMachine::RestoreSandbox(state);
}

}  // namespace crv
