// The engine script package's resource and node classes: Object, Vertices, VerticesWrapper,
// ShaderParametersSet, Texture, Shader, MetaShader, Node1, GeometryBody, GeometryBodyClothed,
// GeometryNode, GeometryNodeClothed, and getSceneManager with SceneManager.
#include "engine/Core/Object.h"
#include "engine/Renderer/MetaShader.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Renderer/VerticesWrapper.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/Nodes.h"
#include "engine/Scene/SceneManager.h"
#include "engine/Script/EngineScriptParts.h"
#include "engine/Script/ScriptBinding.h"

namespace crv::script {
namespace {

// ---- Object ----
const Operation kObject[] = {
    {"SetName",
     [](lua_State* L) {
       // Self checks the call against the listed argument kinds and gives the object at Lua index
       // 1, so the script's own arguments start at index 2. It takes the script name and the
       // operation name separately, because they can differ, as SetName and setName do here. The
       // handlers use its result directly and rely on it to return only with an object.
       auto* self = Self<Object>(L, "Object", "SetName", "setName", {kStr});
       self->SetName(Str(L, 2));
       return 0;
     }},
};

// ---- Vertices ----
const Operation kVertices[] = {
    {"SetPosition",
     [](lua_State* L) {
       Self<Vertices>(L, "Vertices", "SetPosition", "SetPosition", {kNum, kNum, kNum, kNum})
           ->SetPosition(Num(L, 2), Num(L, 3), Num(L, 4), Num(L, 5));
       return 0;
     }},
    {"SetUV",
     [](lua_State* L) {
       // Opt marks an argument the script may leave out, and the last parameter of Num is the
       // value used then. SetUV(0, 0.5, 1) from a script reaches the engine as SetUV(0, 0.5, 1,
       // 0).
       Self<Vertices>(L, "Vertices", "SetUV", "SetUV", {kNum, kNum, kNum, Opt(kNum)})
           ->SetUV(Num(L, 2), Num(L, 3), Num(L, 4), Num(L, 5, 0.0f));
       return 0;
     }},
    {"SetBoneNumbers",
     [](lua_State* L) {
       // The third value may be left out and is then 0.
       Self<Vertices>(L, "Vertices", "SetBoneNumbers", "SetBoneNumbers", {kNum, kNum, Opt(kNum)})
           ->SetBoneNumbers(Num(L, 2), Num(L, 3), Num(L, 4, 0.0f));
       return 0;
     }},
    {"SetTriangle",
     [](lua_State* L) {
       // The kinds in the list and the readers below go by position: indices 3 and 4 are checked
       // as integers and read with Int, the outer two as numbers with Num. Change both together.
       Self<Vertices>(L, "Vertices", "SetTriangle", "SetTriangle", {kNum, kInt, kInt, kNum})
           ->SetTriangle(Num(L, 2), Int(L, 3), Int(L, 4), Num(L, 5));
       return 0;
     }},
    {"SetNormal",
     [](lua_State* L) {
       // Four numbers are required; the fifth, at index 6, becomes 0 when left out.
       Self<Vertices>(L, "Vertices", "SetNormal", "SetNormal", {kNum, kNum, kNum, kNum, Opt(kNum)})
           ->SetNormal(Num(L, 2), Num(L, 3), Num(L, 4), Num(L, 5), Num(L, 6, 0.0f));
       return 0;
     }},
    {"SetColorInt",
     [](lua_State* L) {
       Self<Vertices>(L, "Vertices", "SetColorInt", "SetColorInt", {kNum, kInt, kInt, kNum, kNum})
           ->SetColorInt(Num(L, 2), Int(L, 3), Int(L, 4), Num(L, 5), Num(L, 6));
       return 0;
     }},
    {"SetColor",
     [](lua_State* L) {
       Self<Vertices>(L, "Vertices", "SetColor", "SetColor", {kNum, kNum})->SetColor(Num(L, 2), Num(L, 3));
       return 0;
     }},
    {"GenerateTangentInfo",
     [](lua_State* L) {
       Self<Vertices>(L, "Vertices", "GenerateTangentInfo", "GenerateTangentInfo", {})->GenerateTangentInfo();
       return 0;
     }},
    {"ReplaceBoneIndices",
     [](lua_State* L) {
       Self<Vertices>(L, "Vertices", "ReplaceBoneIndices", "ReplaceBoneIndices", {kNum, kNum})
           ->ReplaceBoneIndices(Num(L, 2), Num(L, 3));
       return 0;
     }},
    {"MakeStatic",
     [](lua_State* L) {
       Self<Vertices>(L, "Vertices", "MakeStatic", "MakeStatic", {})->MakeStatic();
       return 0;
     }},
};

// ---- VerticesWrapper ----
const Operation kVerticesWrapper[] = {
    {"addVerticesState",
     [](lua_State* L) {
       auto* self = Self<VerticesWrapper>(L, "VerticesWrapper", "addVerticesState", "addVerticesState", {kStr});
       // A null name skips the call, so the wrapper is not handed a null state name.
       if (const char* name = Str(L, 2)) self->addVerticesState(name);
       return 0;
     }},
    {"getClothedVertices",
     [](lua_State* L) {
       auto* self = Self<VerticesWrapper>(L, "VerticesWrapper", "getClothedVertices", "getClothedVertices", {});
       // The result is pushed under the class name Vertices, so a script can use the Vertices
       // operations on it.
       return Push(L, self->getClothedVertices(), "Vertices");
     }},
};

// ---- ShaderParametersSet ----
const Operation kShaderParametersSet[] = {
    {"SetTexture",
     [](lua_State* L) {
       // The second integer may be left out and is then 0. As with the wrapper, a null name means
       // no call.
       auto* self =
           Self<ShaderParametersSet>(L, "ShaderParametersSet", "SetTexture", "SetTexture", {kStr, kInt, Opt(kInt)});
       if (const char* name = Str(L, 2)) self->SetTexture(name, Int(L, 3), Int(L, 4, 0));
       return 0;
     }},
};

// ---- MetaShader ----
const Operation kMetaShader[] = {
    {"SetSpecialRenderShader",
     [](lua_State* L) {
       auto* self = Self<MetaShader>(L, "MetaShader", "SetSpecialRenderShader", "SetSpecialRenderShader",
                                     {Obj("Shader"), kNum, Opt(kNum)});
       // ObjectAt can give null even after the argument check. The call is then skipped and the
       // script sees no error; the other handlers that take an object do the same.
       if (auto* shader = ObjectAt<Shader>(L, 2)) {
         // Both values were checked as numbers but are read with Int, so the engine receives
         // integers. The last one is 0 when left out.
         self->SetSpecialRenderShader(shader, Int(L, 3), Int(L, 4, 0));
       }
       return 0;
     }},
};

// ---- Node1 ----
int SetTransformation(lua_State* L, bool offset) {
  // One body serves both setters, as they take the same seven numbers; offset picks the names
  // given to Self and the engine call made at the end.
  const char* function = offset ? "setOffsetTransformation" : "setTransformation";
  const char* operation = offset ? "setOffsetTransformation" : "setNodeLocalTransformation";
  auto* self = Self<Node1>(L, "Node1", function, operation, {kNum, kNum, kNum, kNum, kNum, kNum, kNum});
  // Lua indices 2 to 8 become v[0] to v[6], so v[i] comes from index i + 2.
  const float v[7] = {Num(L, 2), Num(L, 3), Num(L, 4), Num(L, 5), Num(L, 6), Num(L, 7), Num(L, 8)};
  if (offset) {
    self->setOffsetTransformation(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
  } else {
    self->setTransformation(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
  }
  return 0;
}

const Operation kNode1[] = {
    {"attachChild",
     [](lua_State* L) {
       auto* self = Self<Node1>(L, "Node1", "attachChild", "attachChild", {Obj("Node1")});
       if (auto* child = ObjectAt<Node1>(L, 2)) self->attachChild(child);
       return 0;
     }},
    {"attachGeometry",
     [](lua_State* L) {
       auto* self = Self<Node1>(L, "Node1", "attachGeometry", "attachGeometry", {Obj("GeometryNode"), Opt(kInt)});
       // When the script leaves the number out, the engine receives -1: attachGeometry(g) arrives
       // as (g, -1), and attachGeometry(g, 2) as (g, 2).
       if (auto* geometry = ObjectAt<GeometryNode>(L, 2)) self->attachGeometry(geometry, Int(L, 3, -1));
       return 0;
     }},
    {"setOffsetTransformation", [](lua_State* L) { return SetTransformation(L, true); }},
    {"setTransformation", [](lua_State* L) { return SetTransformation(L, false); }},
    {"setAnimationTrack",
     [](lua_State* L) {
       // Scripts call this setAnimationTrack, while the engine method behind it is
       // lua_setAnimationTrack. A null track name makes no call.
       auto* self = Self<Node1>(L, "Node1", "setAnimationTrack", "lua_setAnimationTrack", {kStr});
       if (const char* track = Str(L, 2)) self->lua_setAnimationTrack(track);
       return 0;
     }},
};

// ---- GeometryBody ----
const Operation kGeometryBody[] = {
    {"setVertices",
     [](lua_State* L) {
       // The name in Obj must be spelled as the class is registered in RegisterResourceClasses,
       // and the type given to ObjectAt must be the C++ class behind that name. Nothing in the
       // compiler links the two.
       auto* self = Self<GeometryBody>(L, "GeometryBody", "setVertices", "setVertices", {Obj("Vertices")});
       if (auto* vertices = ObjectAt<Vertices>(L, 2)) self->setVertices(vertices);
       return 0;
     }},
    {"setShaderParametersSet",
     [](lua_State* L) {
       auto* self = Self<GeometryBody>(L, "GeometryBody", "setShaderParametersSet", "setShaderParametersSet",
                                       {Obj("ShaderParametersSet")});
       if (auto* set = ObjectAt<ShaderParametersSet>(L, 2)) self->setShaderParametersSet(set);
       return 0;
     }},
    {"setShader",
     [](lua_State* L) {
       auto* self = Self<GeometryBody>(L, "GeometryBody", "setShader", "setShader", {Obj("Shader")});
       if (auto* shader = ObjectAt<Shader>(L, 2)) self->setShader(shader);
       return 0;
     }},
    {"setPriority",
     [](lua_State* L) {
       Self<GeometryBody>(L, "GeometryBody", "setPriority", "setPriority", {kInt})->setPriority(Int(L, 2));
       return 0;
     }},
    {"setGlossValue",
     [](lua_State* L) {
       // This writes the field directly, where the other operations of the class go through a
       // method, so no code of the body runs when the value changes.
       Self<GeometryBody>(L, "GeometryBody", "setGlossValue", "SetGlossValue", {kNum})->glossValue = Num(L, 2);
       return 0;
     }},
};

// ---- GeometryNode ----
const Operation kGeometryNode[] = {
    {"setNumberOfTransformations",
     [](lua_State* L) {
       Self<GeometryNode>(L, "GeometryNode", "setNumberOfTransformations", "setNumberOfTransformations", {kInt})
           ->setNumberOfTransformations(Int(L, 2));
       return 0;
     }},
    {"addBody",
     [](lua_State* L) {
       auto* self = Self<GeometryNode>(L, "GeometryNode", "addBody", "addBody", {Obj("GeometryBody"), Opt(kNum)});
       // The number may be left out and is then 0.
       if (auto* body = ObjectAt<GeometryBody>(L, 2)) self->addBody(body, Num(L, 3, 0.0f));
       return 0;
     }},
    {"setName",
     [](lua_State* L) {
       // Object already offers SetName to scripts; this adds the lower-case spelling for geometry
       // nodes, and both end in the engine's SetName.
       Self<GeometryNode>(L, "GeometryNode", "setName", "SetName", {kStr})->SetName(Str(L, 2));
       return 0;
     }},
    {"makeVerticesStatic",
     [](lua_State* L) {
       Self<GeometryNode>(L, "GeometryNode", "makeVerticesStatic", "makeVerticesStatic", {})->makeVerticesStatic();
       return 0;
     }},
    {"setGeomNode_Flag",
     [](lua_State* L) {
       Self<GeometryNode>(L, "GeometryNode", "setGeomNode_Flag", "setGeomNode_Flag", {kInt})->setGeomNode_Flag(Int(L, 2));
       return 0;
     }},
};

// ---- SceneManager ----
const Operation kSceneManager[] = {
    {"insertItem",
     [](lua_State* L) {
       auto* self = Self<SceneManager>(L, "SceneManager", "insertItem", "insertItem", {Obj("Item")});
       // The item creators, such as CreateCoverItem, push their results under the class name Item,
       // so a script can pass them straight to this call.
       if (auto* item = ObjectAt<Item>(L, 2)) self->insertItem(item);
       return 0;
     }},
    {"insertGeometry",
     [](lua_State* L) {
       auto* self = Self<SceneManager>(L, "SceneManager", "insertGeometry", "insertGeometry", {Obj("GeometryBody")});
       if (auto* body = ObjectAt<GeometryBody>(L, 2)) self->insertGeometry(body);
       return 0;
     }},
    {"insertNode",
     [](lua_State* L) {
       auto* self = Self<SceneManager>(L, "SceneManager", "insertNode", "insertNode", {Obj("Node1")});
       // A node made by CreateNode1 is pushed as Node1 and fits here.
       if (auto* node = ObjectAt<Node1>(L, 2)) self->insertNode(node);
       return 0;
     }},
};

}  // namespace

// Registers the script classes, with the base class named in the third argument. A base comes
// before the classes built on it, as Object, Shader and MetaShader do, and a new class should keep
// to that. The class names are the same strings that Self, Obj and Push use, so renaming one here
// means renaming it there as well.
void RegisterResourceClasses(lua_State* state) {
  RegisterClass(state, "Object", "", kObject);
  RegisterClass(state, "Vertices", "Object", kVertices);
  RegisterClass(state, "VerticesWrapper", "", kVerticesWrapper);
  RegisterClass(state, "ShaderParametersSet", "Object", kShaderParametersSet);
  // Texture, Shader and the two clothed classes have no operations of their own. Registering them
  // still gives their values a type name, which an argument check such as Obj("Shader") refers to.
  RegisterClass(state, "Texture", "Object");
  RegisterClass(state, "Shader", "Object");
  RegisterClass(state, "MetaShader", "Shader", kMetaShader);
  RegisterClass(state, "Node1", "Object", kNode1);
  RegisterClass(state, "GeometryBody", "Object", kGeometryBody);
  RegisterClass(state, "GeometryBodyClothed", "GeometryBody");
  RegisterClass(state, "GeometryNode", "Object", kGeometryNode);
  RegisterClass(state, "GeometryNodeClothed", "GeometryNode");
}

void RegisterSceneManager(lua_State* state) {
  tolua_function(state, "getSceneManager", [](lua_State* L) {
    CheckArgs(L, "getSceneManager", 1, {});
    // The instance is looked up at each script call and not at registration, so the script gets
    // the scene manager that exists at that moment.
    return Push(L, SceneManager::instance(), "SceneManager");
  });
  // The class may be registered after the function that pushes it, because the function's body
  // does not run until a script calls it.
  RegisterClass(state, "SceneManager", "", kSceneManager);
}

}  // namespace crv::script
