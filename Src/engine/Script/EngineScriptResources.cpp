// The engine script package's resource functions: vertex sets, textures, shaders, parameter sets
// and animations by name, and the file runners.
#include <optional>
#include <string>
#include <string_view>

#include "engine/Core/EngineBackEnd.h"
#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/RendererResources.h"
#include "engine/Renderer/AnimationTrack.h"
#include "engine/Renderer/ScriptShaders.h"
#include "engine/Script/EngineScriptParts.h"
#include "engine/Scene/NodeFunctionNames.h"
#include "engine/Script/ScriptBinding.h"
#include "engine/Script/ScriptPaths.h"
#include "engine/Core/ScriptingEngine.h"
#include "zorez/Text/CodePage.h"

namespace crv::script {
namespace {

constexpr const char16_t* kDefaultMetaShader = u"default.msd";

// A new vertex set of the engine's vertex class (null without an engine or a class for it).
Vertices* NewVertices() {
  if (EngineServices::running == nullptr) return nullptr;
  Object* object = EngineServices::running->createCorvidClass(CRV_VERTICES);
  auto* vertices = dynamic_cast<Vertices*>(object);
  if (vertices == nullptr) delete object;
  return vertices;
}

// The extension of vertices files: a name ending so is the file the mesh comes from.
constexpr std::u16string_view kVerticesFileExtension = u".vrt";

bool NamesVerticesFile(std::u16string_view name) {
  if (name.size() < kVerticesFileExtension.size()) return false;
  const std::u16string_view tail = name.substr(name.size() - kVerticesFileExtension.size());
  for (size_t i = 0; i < tail.size(); ++i) {
    const char16_t c = tail[i] >= u'A' && tail[i] <= u'Z' ? static_cast<char16_t>(tail[i] - u'A' + u'a') : tail[i];
    if (c != kVerticesFileExtension[i]) return false;
  }
  return true;
}

// The named vertex set, or a new one of that name. A new set named after a vertices file reads the
// file: nothing else would ever fill it (a model's meshes arrive this way, by file name).
Vertices* FindOrMakeVertices(const char* name) {
  if (EngineServices::running == nullptr || name == nullptr) return nullptr;
  const std::u16string wide = kv::NarrowToWide(name);
  if (auto* found = dynamic_cast<Vertices*>(EngineServices::running->getVerticesByName(wide.c_str()))) return found;
  Vertices* made = NewVertices();
  if (made == nullptr) return nullptr;
  made->setName(wide.c_str());
  if (NamesVerticesFile(wide)) made->loadFromFile(wide.c_str());
  return made;
}

int CreateVertices(lua_State* L) {
  tolua_Error error;
  // The three-number form first; a text first falls back to the named form.
  if (tolua_isnumber(L, 1, 0, &error) != 0 && tolua_isnumber(L, 2, 0, &error) != 0 &&
      tolua_isnumber(L, 3, 0, &error) != 0 && tolua_isnoobj(L, 4, &error) != 0) {
    Vertices* vertices = NewVertices();
    if (vertices != nullptr) {
      vertices->setup(Int(L, 1), Int(L, 2), static_cast<uint32_t>(Int(L, 3)));
      vertices->MakeStatic();
    }
    return Push(L, vertices, "Vertices");
  }
  CheckArgs(L, "CreateVertices", 1, {kStr, kNum, kNum});
  const char* name = Str(L, 1);
  if (name == nullptr) return Push(L, nullptr, "Vertices");
  Vertices* vertices = NewVertices();
  if (vertices != nullptr) {
    vertices->SetName(name);
    vertices->MakeStatic();
  }
  return Push(L, vertices, "Vertices");
}

int GetShader(lua_State* L) {
  CheckArgs(L, "GetShader", 1, {kStr});
  const char* name = Str(L, 1);
  if (name == nullptr || EngineServices::running == nullptr) return Push(L, nullptr, "Shader");
  return Push(L, crv::GetShader(kv::NarrowToWide(name)), "Shader");
}

int GetMetaShader(lua_State* L) {
  CheckArgs(L, "GetMetaShader", 1, {kStr});
  const char* name = Str(L, 1);
  if (name == nullptr || EngineServices::running == nullptr) return Push(L, nullptr, "Shader");
  const std::u16string wide = kv::NarrowToWide(name);
  Shader* shader = FindOrLoadShader(wide);
  if (shader == nullptr) {
    crvLogOutputF(u"Could not load MetaShader'%s'!!! Now loading 'default.msd'", wide.c_str());
    shader = FindOrLoadShader(kDefaultMetaShader);
    if (shader == nullptr) crvLogOutput(u"Could not load default.msd");
  }
  return Push(L, shader, "Shader");
}

int GetShaderParametersSet(lua_State* L) {
  CheckArgs(L, "GetShaderParametersSet", 1, {kStr});
  const char* name = Str(L, 1);
  if (name == nullptr || EngineServices::running == nullptr) return Push(L, nullptr, "ShaderParametersSet");
  const std::u16string wide = kv::NarrowToWide(name);
  const auto find = [&wide] {
    return dynamic_cast<ShaderParametersSet*>(EngineServices::running->getShaderParametersSetByName(wide.c_str()));
  };
  ShaderParametersSet* set = find();
  if (set == nullptr && ScriptingEngine::pScrEng != nullptr) {
    // The name is also the description file that makes the set.
    ScriptingEngine::pScrEng->ExecuteFile(name);
    set = find();
  }
  if (set == nullptr) {
    crvLogOutput(u"\"can't find(and/or load) requested ShaderParametersSet\"&&ts");
    crvLogOutputF(u"can't find(and/or load) requested ShaderParametersSet - %s", wide.c_str());
  }
  return Push(L, set, "ShaderParametersSet");
}

}  // namespace

void RegisterResourceFunctions(lua_State* state) {
  tolua_function(state, "CreateVertices", &CreateVertices);
  tolua_function(state, "GetVertices", [](lua_State* L) {
    CheckArgs(L, "GetVertices", 1, {kStr});
    Vertices* vertices = FindOrMakeVertices(Str(L, 1));
    if (vertices != nullptr) vertices->MakeStatic();
    return Push(L, vertices, "Vertices");
  });
  tolua_function(state, "GetDynamicVertices", [](lua_State* L) {
    CheckArgs(L, "GetDynamicVertices", 1, {kStr});
    return Push(L, FindOrMakeVertices(Str(L, 1)), "Vertices");
  });
  tolua_function(state, "GetTexture", [](lua_State* L) {
    CheckArgs(L, "GetTexture", 1, {kStr});
    return Push(L, nullptr, "Texture");
  });
  tolua_function(state, "GetShader", &GetShader);
  tolua_function(state, "GetShader_EX", [](lua_State* L) {
    CheckArgs(L, "GetShader_EX", 1, {kStr, kInt});
    // Effects compiled with define masks come from the Direct3D 9 back end (none without it).
    const char* name = Str(L, 1);
    if (name == nullptr) return Push(L, nullptr, "Shader");
    return Push(L, makeShaderDX9_Ex(kv::NarrowToWide(name).c_str(), static_cast<uint32_t>(Int(L, 2))), "Shader");
  });
  tolua_function(state, "GetShaderParametersSet", &GetShaderParametersSet);
  tolua_function(state, "GetMetaShader", &GetMetaShader);
  tolua_function(state, "FinalizeTrackLoading", [](lua_State* L) {
    CheckArgs(L, "FinalizeTrackLoading", 1, {Obj("AnimationTrack"), kStr, kNum});
    auto* track = ObjectAt<AnimationTrack>(L, 1);
    const char* name = Str(L, 2);
    if (track == nullptr) {
      crvLogOutputF(u"No track to Finalize ->'%S'", name != nullptr ? name : "");
      return 0;
    }
    if (name == nullptr) return 0;
    const std::u16string wide = kv::NarrowToWide(name);
    // A track a script built has no file to be named after: the call names it (so that nodes find
    // it among the renderer's tracks) unless the script named it already.
    if (track->getName() == nullptr) track->setName(wide.c_str());
    track->finalize(wide.c_str(), Num(L, 3));
    return 0;
  });
  tolua_function(state, "LoadBinAnimations", [](lua_State* L) {
    CheckArgs(L, "LoadBinAnimations", 1, {kStr});
    const std::optional<std::u16string> path = BoundedWide(Str(L, 1), kLongWidePathChars, "LoadBinAnimations");
    if (path && EngineServices::pRenderer != nullptr) EngineServices::pRenderer->loadAnimations(path->c_str());
    return 0;
  });
  tolua_function(state, "ExecuteFile", [](lua_State* L) {
    CheckArgs(L, "ExecuteFile", 1, {kStr});
    const char* path = Str(L, 1);
    if (path != nullptr && ScriptingEngine::pScrEng != nullptr) ScriptingEngine::pScrEng->ExecuteFile(path);
    return 0;
  });
  tolua_function(state, "ExecuteFileOnce", [](lua_State* L) {
    CheckArgs(L, "ExecuteFileOnce", 1, {kStr});
    const char* path = Str(L, 1);
    if (path != nullptr && ScriptingEngine::pScrEng != nullptr) ScriptingEngine::pScrEng->ExecuteFileOnce(path);
    return 0;
  });
}

void RegisterNodeFunctionName(lua_State* state) {
  tolua_function(state, "FN_NAME", [](lua_State* L) {
    CheckArgs(L, "FN_NAME", 1, {kInt});
    return Push(L, const_cast<char16_t*>(NodeFunctionNames::displayName(Int(L, 1))), "const wchar_t");
  });
}

}  // namespace crv::script
