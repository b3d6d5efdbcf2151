// The engine script package's items and geometry: the item creators, Item, ItemClothed,
// AnimationTrack, the geometry creators, GeometryDamaged, and the damaging items.
#include "engine/Core/EngineConsoleVariables.h"
#include "engine/Core/LogOutput.h"
#include "engine/Landscape/LandscapeBody.h"
#include "engine/Renderer/GeometryBodyClothed.h"
#include "engine/Renderer/AnimationTrack.h"
#include "engine/Scene/DamagingItem.h"
#include "engine/Scene/DamagingItemLeveled.h"
#include "engine/Scene/GeometryDamaged.h"
#include "engine/Scene/GeometryNodeClothed.h"
#include "engine/Scene/Item.h"
#include "engine/Scene/ItemClothed.h"
#include "engine/Script/EngineScriptParts.h"
#include "engine/Script/ScriptBinding.h"

namespace crv::script {
namespace {

// Counts a script may ask for: damage zones of a node (the damage levels of an item are held to
// the DamageLevelsMax setting).
constexpr int32_t kMaxDamageZones = 1024;

// A creator without arguments: a new object of the class, pushed as `type`.
template <class T>
int Create(lua_State* L, const char* function, const char* type) {
  // Arguments are checked before anything is allocated: a wrong call raises a Lua error, which
  // leaves the function at once, so an object made earlier would have no owner left.
  CheckArgs(L, function, 1, {});
  // `type` is the name Lua knows the object by and need not match T: CreateLandscapeGeometry makes
  // a LandscapeBody and pushes it as GeometryBody. The name has to be one of the declared user
  // types.
  return Push(L, new T(), type);
}

// ---- Item ----
const Operation kItem[] = {
    {"changeDistanceAlphaBlend",
     [](lua_State* L) {
       // Position 1 on the Lua stack is the object itself, so the list in braces describes
       // positions 2 and up. An omitted flag counts as true: item:changeDistanceAlphaBlend(50)
       // passes 50 and true.
       Self<Item>(L, "Item", "changeDistanceAlphaBlend", "changeDistanceAlphaBlend", {kNum, Opt(kBool)})
           ->changeDistanceAlphaBlend(Num(L, 2), Bool(L, 3, true));
       return 0;
     }},
    {"insertNodesTree",
     [](lua_State* L) {
       auto* self = Self<Item>(L, "Item", "insertNodesTree", "insertNodesTree", {Obj("Node1")});
       // ObjectAt gives null for a nil node, and the call then leaves the item as it was.
       if (auto* root = ObjectAt<Node1>(L, 2)) self->insertNodesTree(root);
       return 0;
     }},
    {"changeShaderParametersSet",
     [](lua_State* L) {
       auto* self = Self<Item>(L, "Item", "changeShaderParametersSet", "changeShaderParametersSet",
                               {Obj("ShaderParametersSet"), Obj("ShaderParametersSet")});
       auto* from = ObjectAt<ShaderParametersSet>(L, 2);
       auto* to = ObjectAt<ShaderParametersSet>(L, 3);
       // Both sets are needed, the one to replace first and its replacement second. If either is
       // nil the item keeps what it has.
       if (from != nullptr && to != nullptr) self->changeShaderParametersSet(from, to);
       return 0;
     }},
    {"changeShader",
     [](lua_State* L) {
       auto* self = Self<Item>(L, "Item", "changeShader", "changeShader", {Obj("Shader"), Obj("Shader")});
       auto* from = ObjectAt<Shader>(L, 2);
       auto* to = ObjectAt<Shader>(L, 3);
       // Same rule as for parameter sets: one nil shader makes the whole call do nothing, so nil
       // can't be used to take a shader away.
       if (from != nullptr && to != nullptr) self->changeShader(from, to);
       return 0;
     }},
    {"SetBoolProperty",
     [](lua_State* L) {
       auto* self = Self<Item>(L, "Item", "SetBoolProperty", "SetBoolProperty", {kStr, kBool});
       // The flag is required here, unlike the optional one of changeDistanceAlphaBlend, so
       // leaving it out raises an error instead of picking a default.
       if (const char* name = Str(L, 2)) self->SetBoolProperty(name, Bool(L, 3));
       return 0;
     }},
    {"setRandomDiffuseMaterial",
     [](lua_State* L) {
       // The six numbers go through in the script's order, positions 2 to 7, with no range check
       // on the way.
       Self<Item>(L, "Item", "setRandomDiffuseMaterial", "setRandomDiffuseMaterial",
                  {kNum, kNum, kNum, kNum, kNum, kNum})
           ->setRandomDiffuseMaterial(Num(L, 2), Num(L, 3), Num(L, 4), Num(L, 5), Num(L, 6), Num(L, 7));
       return 0;
     }},
    {"setRandomAmbientMaterial",
     [](lua_State* L) {
       Self<Item>(L, "Item", "setRandomAmbientMaterial", "setRandomAmbientMaterial",
                  {kNum, kNum, kNum, kNum, kNum, kNum})
           ->setRandomAmbientMaterial(Num(L, 2), Num(L, 3), Num(L, 4), Num(L, 5), Num(L, 6), Num(L, 7));
       return 0;
     }},
};

// ---- AnimationTrack ----
const Operation kAnimationTrack[] = {
    {"AddTranslatingKey",
     [](lua_State* L) {
       Self<AnimationTrack>(L, "AnimationTrack", "AddTranslatingKey", "AddTranslatingKey", {kNum, kNum, kNum, kNum})
           ->AddTranslatingKey(Num(L, 2), Num(L, 3), Num(L, 4), Num(L, 5));
       return 0;
     }},
    {"AddScalingKey",
     [](lua_State* L) {
       // The optional flag follows the four numbers, at position 6, and is true when omitted.
       Self<AnimationTrack>(L, "AnimationTrack", "AddScalingKey", "AddScalingKey", {kNum, kNum, kNum, kNum, Opt(kBool)})
           ->AddScalingKey(Num(L, 2), Num(L, 3), Num(L, 4), Num(L, 5), Bool(L, 6, true));
       return 0;
     }},
    {"AddRotatingKey",
     [](lua_State* L) {
       // A rotating key takes five numbers where the other two key methods take four, so the last
       // one read is at position 6.
       Self<AnimationTrack>(L, "AnimationTrack", "AddRotatingKey", "AddRotatingKey", {kNum, kNum, kNum, kNum, kNum})
           ->AddRotatingKey(Num(L, 2), Num(L, 3), Num(L, 4), Num(L, 5), Num(L, 6));
       return 0;
     }},
    {"SetAnimationSequenceInfo",
     [](lua_State* L) {
       // Only the text at the end may be left out. The default is an empty text, so an omitted
       // argument does not turn into a null pointer.
       Self<AnimationTrack>(L, "AnimationTrack", "SetAnimationSequenceInfo", "SetAnimationSequenceInfo",
                            {kInt, kBool, kNum, kNum, Opt(kStr)})
           ->SetAnimationSequenceInfo(Int(L, 2), Bool(L, 3), Num(L, 4), Num(L, 5), Str(L, 6, ""));
       return 0;
     }},
};

// ---- GeometryDamaged ----
const Operation kGeometryDamaged[] = {
    {"setName",
     [](lua_State* L) {
       Self<GeometryDamaged>(L, "GeometryDamaged", "setName", "SetName", {kStr})->SetName(Str(L, 2));
       return 0;
     }},
    {"setGeometryNodeState",
     [](lua_State* L) {
       auto* self = Self<GeometryDamaged>(L, "GeometryDamaged", "setGeometryNodeState", "setGeometryNodeState",
                                          {kNum, Obj("GeometryNode"), Opt(kNum)});
       // The node sits between the two numbers, so the trailing one is at position 4 and becomes 0
       // when omitted: setGeometryNodeState(0.5, node) passes 0.5, node and 0. With a nil node no
       // state is set at all.
       if (auto* geometry = ObjectAt<GeometryNode>(L, 3)) self->setGeometryNodeState(Num(L, 2), geometry, Num(L, 4, 0.0f));
       return 0;
     }},
    {"setZoneVitality",
     [](lua_State* L) {
       Self<GeometryDamaged>(L, "GeometryDamaged", "setZoneVitality", "setZoneVitality", {kNum})
           ->setZoneVitality(Num(L, 2));
       return 0;
     }},
    {"setZoneMainNode",
     [](lua_State* L) {
       auto* self = Self<GeometryDamaged>(L, "GeometryDamaged", "setZoneMainNode", "setZoneMainNode", {Obj("Node1")});
       // A nil node does not clear the main node; the call is dropped and the earlier one stays.
       if (auto* node = ObjectAt<Node1>(L, 2)) self->setZoneMainNode(node);
       return 0;
     }},
    {"setZoneRotations",
     [](lua_State* L) {
       Self<GeometryDamaged>(L, "GeometryDamaged", "setZoneRotations", "setZoneRotations", {kNum, kNum, kNum, kNum, kNum})
           ->setZoneRotations(Num(L, 2), Num(L, 3), Num(L, 4), Num(L, 5), Num(L, 6));
       return 0;
     }},
    {"setZoneShift",
     [](lua_State* L) {
       Self<GeometryDamaged>(L, "GeometryDamaged", "setZoneShift", "setZoneShift", {kNum})->setZoneShift(Num(L, 2));
       return 0;
     }},
    {"registerChildGeometry",
     [](lua_State* L) {
       auto* self = Self<GeometryDamaged>(L, "GeometryDamaged", "registerChildGeometry", "registerChildGeometry",
                                          {Obj("GeometryDamaged")});
       // The child must itself be a GeometryDamaged; a plain GeometryNode fails the argument
       // check.
       if (auto* child = ObjectAt<GeometryDamaged>(L, 2)) self->registerChildGeometry(child);
       return 0;
     }},
};

// ---- DamagingItem, DamagingItemLeveled ----
const Operation kDamagingItem[] = {
    {"registerDamageZone",
     [](lua_State* L) {
       auto* self =
           Self<DamagingItem>(L, "DamagingItem", "registerDamageZone", "registerDamageZone", {Obj("GeometryDamaged")});
       // Zones are made on their own with createGeometryDamaged and attached here one per call; a
       // nil zone is skipped.
       if (auto* zone = ObjectAt<GeometryDamaged>(L, 2)) self->registerDamageZone(zone);
       return 0;
     }},
};

// These operations belong to DamagingItemLeveled alone. Lua knows that class as a child of Item,
// not of DamagingItem, so registerDamageZone is not among its inherited operations.
const Operation kDamagingItemLeveled[] = {
    {"setDamageState",
     [](lua_State* L) {
       auto* self = Self<DamagingItemLeveled>(L, "DamagingItemLeveled", "setDamageState", "setDamageState",
                                              {kInt, kStr, kNum});
       // The level at position 2 is passed on without being compared with the count given to the
       // creator.
       if (const char* file = Str(L, 3)) self->setDamageState(Int(L, 2), file, Num(L, 4));
       return 0;
     }},
    {"setModifiedDamageState",
     [](lua_State* L) {
       auto* self = Self<DamagingItemLeveled>(L, "DamagingItemLeveled", "setModifiedDamageState",
                                              "setModifiedDamageState", {kInt, kStr, kStr, kNum});
       const char* file = Str(L, 3);
       const char* modifier = Str(L, 4);
       // Both texts must be present, since a state with only one of them would be half described.
       // The modifier takes position 4, which moves the number to 5, one further than in
       // setDamageState.
       if (file != nullptr && modifier != nullptr) self->setModifiedDamageState(Int(L, 2), file, modifier, Num(L, 5));
       return 0;
     }},
    {"setDamageNotVizibleState",
     [](lua_State* L) {
       // This state has no file, so there is no text to test and the number follows the level
       // directly.
       Self<DamagingItemLeveled>(L, "DamagingItemLeveled", "setDamageNotVizibleState", "setDamageNotVizibleState",
                                 {kInt, kNum})
           ->setDamageNotVizibleState(Int(L, 2), Num(L, 3));
       return 0;
     }},
};

// A count from 1 to `limit`, or 0 (the creator answers nil; too many is logged).
int32_t Count(lua_State* L, int32_t limit, const char* function) {
  const int32_t count = Int(L, 1);
  // With a limit of 1024, a request for 1024 passes and 1025 is logged and answered with 0. The
  // count is refused rather than cut down to the limit, so a script never gets an object smaller
  // than it asked for.
  if (count > limit) {
    crvLogOutputF(u"%S: %d is more than %d", function, count, limit);
    return 0;
  }
  // Zero and negative counts end up as 0 without a log line: -3 gives 0.
  return count > 0 ? count : 0;
}

}  // namespace

// Each lambda has no captures, because only then does it convert to the plain function pointer Lua
// takes; that is why the creators' names are written twice. Base classes are registered before the
// classes that name them as base, and that order should be kept when adding one.
void RegisterItems(lua_State* state) {
  tolua_function(state, "CreateItem", [](lua_State* L) { return Create<Item>(L, "CreateItem", "Item"); });
  tolua_function(state, "CreateItemClothed",
                 [](lua_State* L) { return Create<ItemClothed>(L, "CreateItemClothed", "ItemClothed"); });
  RegisterClass(state, "Item", "Object", kItem);
  // There is no operation table here: a clothed item offers scripts just what it inherits from
  // Item.
  RegisterClass(state, "ItemClothed", "Item");
  RegisterClass(state, "AnimationTrack", "Object", kAnimationTrack);

  tolua_function(state, "createGeometryBody",
                 [](lua_State* L) { return Create<GeometryBody>(L, "createGeometryBody", "GeometryBody"); });
  tolua_function(state, "CreateLandscapeGeometry",
                 [](lua_State* L) { return Create<LandscapeBody>(L, "CreateLandscapeGeometry", "GeometryBody"); });
  tolua_function(state, "createGeometryNode", [](lua_State* L) {
    CheckArgs(L, "createGeometryNode", 1, {Opt(kInt)});
    // Without an argument the node is built with 1.
    return Push(L, new GeometryNode(Int(L, 1, 1)), "GeometryNode");
  });
  tolua_function(state, "createGeometryBodyClothed", [](lua_State* L) {
    return Create<GeometryBodyClothed>(L, "createGeometryBodyClothed", "GeometryBodyClothed");
  });
  tolua_function(state, "createGeometryNodeClothed", [](lua_State* L) {
    CheckArgs(L, "createGeometryNodeClothed", 1, {Opt(kInt)});
    return Push(L, new GeometryNodeClothed(Int(L, 1, 1)), "GeometryNodeClothed");
  });
  tolua_function(state, "createGeometryDamaged", [](lua_State* L) {
    CheckArgs(L, "createGeometryDamaged", 1, {kInt});
    const int32_t zones = Count(L, kMaxDamageZones, "createGeometryDamaged");
    // A refused count becomes a null pointer, which reaches the script as nil, so scripts should
    // test the result before calling methods on it.
    return Push(L, zones > 0 ? new GeometryDamaged(zones) : nullptr, "GeometryDamaged");
  });
  // The base GeometryNode is registered earlier, by RegisterResourceClasses, so that piece has to
  // run before this one.
  RegisterClass(state, "GeometryDamaged", "GeometryNode", kGeometryDamaged);

  tolua_function(state, "CreateDamagingItem",
                 [](lua_State* L) { return Create<DamagingItem>(L, "CreateDamagingItem", "DamagingItem"); });
  RegisterClass(state, "DamagingItem", "Item", kDamagingItem);
  tolua_function(state, "CreateDamagingItemLeveled", [](lua_State* L) {
    CheckArgs(L, "CreateDamagingItemLeveled", 1, {kInt});
    // The limit is read at each call, so a changed setting counts from the next item on and leaves
    // existing ones alone.
    const int32_t states = Count(L, GetEngineConsoleVariables().DamageLevelsMax, "CreateDamagingItemLeveled");
    return Push(L, states > 0 ? new DamagingItemLeveled(states) : nullptr, "DamagingItemLeveled");
  });
  RegisterClass(state, "DamagingItemLeveled", "Item", kDamagingItemLeveled);
}

}  // namespace crv::script
