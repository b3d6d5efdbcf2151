// The engine script package's BILLBOARD_INFO record and the remaining creators: nodes, trench
// and cover items, items from files, parameter sets, animation tracks, meta shaders, vertex
// wrappers, billboards, and the shell-hole map.
#include <optional>
#include <string>

#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Items/tCoverItem.h"
#include "engine/Items/tOkopItem.h"
#include "engine/Renderer/MetaShader.h"
#include "engine/Renderer/VerticesWrapper.h"
#include "engine/Renderer/AnimationTrack.h"
#include "engine/Scene/Nodes.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Script/EngineScriptParts.h"
#include "engine/Script/ScriptBinding.h"
#include "engine/Script/ScriptPaths.h"
#include "engine/Vegetation/BILLBOARD_INFO.h"
#include "zorez/Text/CodePage.h"

namespace crv::script {
namespace {

// Lets Lua scripts build engine objects: a creator checks its arguments, makes the object and
// pushes it under a script class name. Billboards take two steps: a script makes a record and
// fills it through the setters, then createBillboard passes it to the scene's billboard factory
// and frees it. Types that the engine makes by class id go through one shared template, while
// several others are simply made with new. The registration function at the end binds the record's
// setters and the creators to a Lua state.
constexpr float kDegreesToRadians = 3.1415927f / 180.0f;

// Checks the call and gives the record it was made on. Self takes a script name and an operation
// name, which are the same for this class. args lists only what follows the record, so the setters
// read their values from Lua index 2.
BILLBOARD_INFO* Info(lua_State* L, const char* operation, std::initializer_list<Arg> args) {
  return Self<BILLBOARD_INFO>(L, "BILLBOARD_INFO", operation, operation, args);
}

const Operation kBillboardInfo[] = {
    {"SetType",
     [](lua_State* L) {
       Info(L, "SetType", {kInt})->type = Int(L, 2);
       return 0;
     }},
    {"SetWidth",
     [](lua_State* L) {
       Info(L, "SetWidth", {kNum})->width = Num(L, 2);
       return 0;
     }},
    {"SetHeight",
     [](lua_State* L) {
       Info(L, "SetHeight", {kNum})->height = Num(L, 2);
       return 0;
     }},
    {"SetUV",
     [](lua_State* L) {
       BILLBOARD_INFO* info = Info(L, "SetUV", {kNum, kNum, kNum, kNum});
       // Lua indices 2 to 5 fill uv[0] to uv[3] in the order the script gave them.
       for (int i = 0; i < 4; ++i) info->uv[i] = Num(L, 2 + i);
       return 0;
     }},
    {"SetTexture",
     [](lua_State* L) {
       BILLBOARD_INFO* info = Info(L, "SetTexture", {kStr});
       // A null string leaves the texture name as it was.
       if (const char* name = Str(L, 2)) info->texture = kv::NarrowToWide(name);
       return 0;
     }},
    {"SetRotation",
     [](lua_State* L) {
       // Scripts give degrees and the record holds radians: 90 is stored as about 1.5708.
       Info(L, "SetRotation", {kNum})->rotation = Num(L, 2) * kDegreesToRadians;
       return 0;
     }},
    {"SetHeightOffset",
     [](lua_State* L) {
       Info(L, "SetHeightOffset", {kNum})->heightOffset = Num(L, 2);
       return 0;
     }},
};

// An engine object made through the class-id factory, pushed as `type` when it is a T.
template <class T>
int CreateByClassId(lua_State* L, const char* function, int32_t classId, const char* type) {
  CheckArgs(L, function, 1, {});
  // Without running engine services the object stays null, and the script receives a null value.
  Object* object = EngineServices::running != nullptr ? EngineServices::running->createCorvidClass(classId) : nullptr;
  // The cast gives null both for a null object and for one of another type. In the second case the
  // object is deleted, because it will not be handed to the script; deleting null does nothing.
  T* made = dynamic_cast<T*>(object);
  if (made == nullptr) delete object;
  return Push(L, made, type);
}

int CreateBillboard(lua_State* L) {
  CheckArgs(L, "createBillboard", 1, {Obj("BILLBOARD_INFO")});
  auto* info = ObjectAt<BILLBOARD_INFO>(L, 1);
  // A record freed by an earlier call (or nil) is no record.
  if (info == nullptr) RaiseInvalidSelf(L, "createBillboard");
  SceneManager* scene = SceneManager::instance();
  // Without a scene the script gets 0, and the record is used up all the same.
  const int32_t number = scene != nullptr ? scene->billboardFactory().addBillboard(*info) : 0;
  // The record is freed here; the Lua value stops naming it.
  ForgetObject(L, 1);
  // The delete has to come after addBillboard, which takes the record by reference, and after the
  // Lua value has let go of it.
  delete info;
  return PushNumber(L, number);
}

}  // namespace

void RegisterBillboardsAndCreators(lua_State* state) {
  RegisterClass(state, "BILLBOARD_INFO", "", kBillboardInfo);

  tolua_function(state, "CreateNode1", [](lua_State* L) {
    CheckArgs(L, "CreateNode1", 1, {});
    return Push(L, new Node1(), "Node1");
  });
  tolua_function(state, "CreateOkopItem", [](lua_State* L) {
    CheckArgs(L, "CreateOkopItem", 1, {});
    // CreateOkopItem and CreateAsOkopItem make the same C++ type and differ only in this
    // constructor flag.
    return Push(L, new tOkopItem(true), "Item");
  });
  tolua_function(state, "CreateAsOkopItem", [](lua_State* L) {
    CheckArgs(L, "CreateAsOkopItem", 1, {});
    return Push(L, new tOkopItem(false), "Item");
  });
  tolua_function(state, "CreateCoverItem", [](lua_State* L) {
    CheckArgs(L, "CreateCoverItem", 1, {});
    return Push(L, new tCoverItem(), "Item");
  });
  tolua_function(state, "CreateItemFromFile", [](lua_State* L) {
    CheckArgs(L, "CreateItemFromFile", 1, {kStr});
    const char* path = Str(L, 1);
    const std::optional<std::u16string> wide = BoundedWide(path, kWidePathChars, "CreateItemFromFile");
    // With no usable wide path the script gets a null Item and the log gets a line, with an empty
    // string standing in for a null path.
    if (!wide) {
      crvLogOutputF(u"Item was not created %S", path != nullptr ? path : "");
      return Push(L, nullptr, "Item");
    }
    return Push(L, EngineServices::running != nullptr ? EngineServices::running->createItem(wide->c_str()) : nullptr,
                "Item");
  });
  tolua_function(state, "CreateShaderParametersSet", [](lua_State* L) {
    // The class id decides what the factory makes and the template type decides what is accepted.
    // The two must agree, or the new object is deleted and the script gets null.
    return CreateByClassId<ShaderParametersSet>(L, "CreateShaderParametersSet", CRV_SHADERPARAMETERSSET,
                                                "ShaderParametersSet");
  });
  tolua_function(state, "CreateAnimationTrack", [](lua_State* L) {
    return CreateByClassId<AnimationTrack>(L, "CreateAnimationTrack", CRV_ANIMATIONTRACK, "AnimationTrack");
  });
  tolua_function(state, "CreateMetaShader", [](lua_State* L) {
    return CreateByClassId<MetaShader>(L, "CreateMetaShader", CRV_METASHADER, "MetaShader");
  });
  tolua_function(state, "GetVerticesWrapper", [](lua_State* L) {
    CheckArgs(L, "GetVerticesWrapper", 1, {});
    return Push(L, new VerticesWrapper(), "VerticesWrapper");
  });
  tolua_function(state, "createBillboardInfo", [](lua_State* L) {
    CheckArgs(L, "createBillboardInfo", 1, {});
    // createBillboard deletes this record, so one record serves for one billboard.
    return Push(L, new BILLBOARD_INFO(), "BILLBOARD_INFO");
  });
  tolua_function(state, "createBillboard", &CreateBillboard);
  tolua_function(state, "setupShellHoleMap", [](lua_State* L) {
    CheckArgs(L, "setupShellHoleMap", 1, {kStr});
    const std::optional<std::u16string> path = BoundedWide(Str(L, 1), kWidePathChars, "setupShellHoleMap");
    // Without a usable path or a scene nothing happens, and the script is not told, since no value
    // is returned.
    if (path && SceneManager::instance() != nullptr) SceneManager::instance()->setupShellHoleMap(path->c_str());
    return 0;
  });
}

}  // namespace crv::script
