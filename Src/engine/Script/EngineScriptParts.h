#pragma once
// The pieces of the engine script package (EngineScriptPackage.h), each registering its share
// into the open global module, in the package's order.
#include <cstdint>

struct lua_State;

namespace crv::script {

// Object, Vertices, VerticesWrapper, ShaderParametersSet, Texture, Shader, MetaShader, Node1,
// GeometryBody, GeometryBodyClothed, GeometryNode, GeometryNodeClothed.
void RegisterResourceClasses(lua_State* state);
// getSceneManager and SceneManager.
void RegisterSceneManager(lua_State* state);
// The item creators, Item, ItemClothed, AnimationTrack, the geometry creators, GeometryDamaged,
// CreateDamagingItem, DamagingItem, CreateDamagingItemLeveled, DamagingItemLeveled.
void RegisterItems(lua_State* state);
// The resource functions (both CreateVertices among them) and the file runners.
void RegisterResourceFunctions(lua_State* state);
// The scene, light and environment parameters.
void RegisterSceneParameters(lua_State* state);
// BILLBOARD_INFO, the remaining creators and setupShellHoleMap.
void RegisterBillboardsAndCreators(lua_State* state);
// The constants, group by group (FN_NAME right after FN_TOTAL).
void RegisterConstants(lua_State* state);
void RegisterNodeFunctionName(lua_State* state);


}  // namespace crv::script
