// The engine script package's constants: numbers scripts name engine values by, group by group
// in registration order. The node-function names come right after FN_TOTAL, as FN_NAME.
#include "engine/Script/EngineScriptParts.h"

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/Scene/NodeFunctionNames.h"
#include "engine/Script/ScriptBinding.h"

namespace crv::script {
namespace {

// Publishes engine numbers to Lua as named constants, so that scripts can write a name where the
// engine expects a code. Most groups are arrays of name and value pairs, which one template passes
// to tolua entry by entry. The node-function codes are instead read in a loop from the table that
// also names the nodes. The values in the arrays are written out as numbers, so they do not follow
// a change made elsewhere in the engine and must be kept equal to it by hand.
struct Constant {
  const char* name;
  int32_t value;
};
// Billboard types.
constexpr Constant kBillboardTypes[] = {
    {"BB_FOREST", 0},
    {"BB_WATER_DECAL", 1},
};
// Physics shapes.
constexpr Constant kPhysicsShapes[] = {
    {"CRV_NONE", 0},
    {"CRV_POINT", 1},
    {"CRV_CUBE", 2},
    {"CRV_SPHERE", 3},
    {"CRV_CAPSULE", 4},
};
// Fluid emitter types.
constexpr Constant kFluidEmitterTypes[] = {
    {"CRV_PFET_CONSTANT_PRESSURE", 0},
    {"CRV_PFET_CONSTANT_FLOW_RATE", 1},
};
// Fluid emitter shapes.
constexpr Constant kFluidEmitterShapes[] = {
    {"CRV_PFES_RECTANGULAR", 0},
    {"CRV_PFES_ELLIPSE", 1},
};
// Force fields.
constexpr Constant kForceFields[] = {
    {"CRV_PHYSX_FF_DISABLE_GRAVITY", 1},
    {"CRV_PHYSX_FFC_CARTESIAN", 0},
    {"CRV_PHYSX_FFC_SPHERICAL", 1},
    {"CRV_PHYSX_FFC_CYLINDRICAL", 2},
    {"CRV_PHYSX_FFC_TOROIDAL", 3},
};
// Engine class ids.
constexpr Constant kEngineClassIds[] = {
    {"CRV_SCENE_CONTAINER", 0},
    {"CRV_OBJECT", 1},
    {"CRV_SPATIAL", 2},
    {"CRV_NODE1", 3},
    {"CRV_NODE1_IN_ROOT", 4},
    {"CRV_NODE1_DERIVED", 5},
    {"CRV_SCENE_GRAPH", 6},
    {"CRV_CURSOR_NODE1", 7},
    {"CRV_PHANTOM_CURSOR_NODE1", 8},
    {"CRV_FIRE_RANGE_NODE1", 9},
    {"CRV_SELECTION_NODE1", 10},
    {"CRV_TRAIL", 11},
    {"CRV_CAMERA", 12},
    {"CRV_WATER_CAMERA", 13},
    {"CRV_SHADOW_CAMERA", 14},
    {"CRV_QUADTREENODE", 15},
    {"CRV_BONE", 16},
    {"CRV_GEOMETRY_BODY", 17},
    {"CRV_BILLBOARD", 18},
    {"CRV_GEOMETRY_NODE", 19},
    {"CRV_GEOMETRY_DAMAGED", 20},
    {"CRV_LAND_GEOMETRY", 21},
    {"CRV_SKINNEDGEOMETRY", 22},
    {"CRV_TRIANGLEMESH", 23},
    {"CRV_VERTICES", 24},
    {"CRV_VERTICESDX9", 25},
    {"CRV_GEOMETRY_INSTANCE_PARAMS", 26},
    {"CRV_ITEM", 27},
    {"CRV_ITEM_CLOTHED", 28},
    {"CRV_ITEM_DAMAGED", 29},
    {"CRV_ITEM_EMPTY", 30},
    {"CRV_ITEM_DAMAGED_LEVELED", 31},
    {"CRV_SHADER", 32},
    {"CRV_METASHADER", 33},
    {"CRV_SHADEREFFECT", 34},
    {"CRV_SHADERDX9", 35},
    {"CRV_SHADERDX9EFFECT", 36},
    {"CRV_SHADERDX9_EX", 37},
    {"CRV_TEXTURE", 38},
    {"CRV_TEXTUREDX9", 39},
    {"CRV_SHADERPARAMETERSSET", 40},
    {"CRV_CONTROLLER", 41},
    {"CRV_KEYFRAMECONTROLLER", 42},
    {"CRV_KEYFRAMECONTROLLERGROUNDED", 43},
    {"CRV_FOOTMOVEMENTCONTROLLER", 44},
    {"CRV_ANIMATIONTRACK", 45},
    {"CRV_ENTITY", 46},
    {"CRV_ENTITYCOMMAND", 47},
    {"CRV_ENTITYCOMMAND_MOVE", 48},
    {"CRV_ENTITYCOMMAND_KEYFRAMEDMOVE", 49},
    {"CRV_ENTITYCOMMAND_MOVEONFOOT", 50},
    {"CRV_ENTITYCOMMAND_FIRE", 51},
    {"CRV_ENTITYCOMMAND_LOCKONTARGET", 52},
    {"CRV_SCRIPTINSTANCE", 53},
    {"CRV_LUASCRIPTINSTANCE", 54},
    {"CRV_BUFFER", 55},
    {"CRV_FILEBUFFER", 56},
    {"CRV_NODEANIMATOR", 57},
    {"CRV_ENTITYANIMATOR", 58},
    {"CRV_ANIMATIONCONSTRUCTOR", 59},
    {"CRV_ANIMATIONINSTANCE", 60},
    {"CRV_KEYFRAMEDANIMATIONINSTANCE", 61},
    {"CRV_BLENDANIMATIONINSTANCE", 62},
    {"CRV_ENTITYCOMMAND_GUNFIGHTER_FIRE", 63},
    {"CRV_ENTITYCOMMAND_GUNFIGHTER_CHANGESTATE", 64},
    {"CRV_LOCKONTARGETANIMATIONINSTANCE", 65},
    {"CRV_SPRITE", 66},
    {"CRV_PS_GEOMETRY", 67},
    {"CRV_PARTICLEEMITTER", 68},
    {"CRV_ENTITYCOMMAND_SHOKER_FIRE", 69},
    {"CRV_PARTICLESYSTEM", 70},
    {"CRV_PHYSX_FLUID_PARTICLES", 71},
    {"CRV_PHYSX_FLUID_EMITTER", 72},
    {"CRV_PHYSX_FORCE_FIELD", 73},
    {"CRV_SHELLHOLE", 74},
    {"CRV_MAXCLASSID", 75},
};
// Effect action types.
constexpr Constant kEffectActionTypes[] = {
    {"EAT_CREATE_CLASS", 0},
    {"EAT_PLAY_ANIMATION", 1},
    {"EAT_PLAY_ANIMATION_Z", 2},
    {"EAT_ANIMATION_TRANSLATE", 3},
    {"EAT_ANIMATION_ROTATE", 4},
    {"EAT_ANIMATION_TILT", 5},
    {"EAT_ANIMATION_SHIFT", 6},
    {"EAT_APPEFFECT", 7},
    {"EAT_TOTAL", 8},
};
// Texture types.
constexpr Constant kTextureTypes[] = {
    {"TT_2D", 0},
    {"TT_CUBE", 1},
    {"TT_3D", 2},
};
// Effect kinds.
constexpr Constant kEffectKinds[] = {
    {"EFF_EXPLOAD", 0},
    {"EFF_TRAIL", 1},
};
// Shader types.
constexpr Constant kShaderTypes[] = {
    {"SHT_STATIC_SHADOW", 0},
    {"SHT_SHADOW", 1},
    {"SHT_STATIC_SHADOW_TEXTURE", 2},
    {"SHT_DEFAULT", 3},
    {"SHT_W_SHADS_CLDS", 4},
    {"SHT_WATER", 5},
    {"SHT_FAR_SHADOWS", 6},
    {"SHT_TOTAL", 7},
};
// Shader define bits.
constexpr Constant kShaderDefineBits[] = {
    {"CRV_DEF_NONE", 0},
    {"CRV_DEF_RIGID", 1},
    {"CRV_DEF_SHADOWS", 2},
    {"CRV_DEF_NORMALMAP", 4},
    {"CRV_DEF_SPECULARMAP", 8},
    {"CRV_DEF_TWO_UV", 0x10},
    {"CRV_DEF_CLIP_BY_ALPHA_LESS_05", 0x20},
    {"CRV_DEF_ALPHA_TEST", 0x40},
    {"CRV_DEF_ALPHA_BLEND", 0x80},
    {"CRV_DEF_WATER_SHADER", 0x100},
    {"CRV_DEF_WATERHAZE_ENABLED", 0x200},
    {"CRV_DEF_WATEREFLECT_ENABLED", 0x400},
    {"CRV_DEF_TRACKS_SHIFT", 0x800},
    {"CRV_DEF_STATIC_TEXTURE_RENDER", 0x1000},
    {"CRV_DEF_MATERIALCOLOR_ENABLED", 0x2000},
    {"CRV_DEF_MATERIALCOLORMAP_ENABLED", 0x4000},
    {"CRV_DEF_VERTTEXT_ENABLED", 0x8000},
    {"CRV_DEF_LUMINANCE_ENABLED", 0x10000},
    {"CRV_DEF_STATIC_SHADOWS_DISABLED", 0x20000},
    {"CRV_DEF_GLOSS_VALUE", 0x40000},
    {"CRV_ANIMATIONS_BLEND", 0x80000},
};
// Texture stages.
constexpr Constant kTextureStages[] = {
    {"TEXTURE_DIFFUSE", 0},
    {"TEXTURE_DIFFUSE1", 1},
    {"TEXTURE_DIFFUSE2", 2},
    {"TEXTURE_DIFFUSE3", 3},
    {"TEXTURE_DIFFUSE4", 4},
    {"TEXTURE_DIFFUSE5", 5},
    {"TEXTURE_DIFFUSE6", 6},
    {"TEXTURE_DIFFUSE7", 7},
    {"TEXTURE_DIFFUSE8", 8},
    {"TEXTURE_DIFFUSE9", 9},
    {"TEXTURE_DIFFUSE10", 10},
    {"TEXTURE_SHADOW", 11},
    {"TEXTURE_SHADOW_SEC", 12},
    {"TEXTURE_STATIC_SHADOW", 13},
    {"TEXTURE_MATERIALS", 14},
    {"TEXTURE_SPECULAR", 15},
    {"TEXTURE_NORMALMAP", 16},
    {"TEXTURE_ENVIRONMENT", 17},
    {"TEXTURE_GLOSS", 18},
    {"TEXTURE_LUMINOSITY", 19},
    {"TEXTURE_CLOUDS_SHADOW", 20},
    {"TEXTURE_REFLECTION", 21},
    {"TEXTURE_REFRACTION", 22},
    {"TEXTURE_WATERHAZE", 23},
    {"TEXTURE_HEIGHTMAP", 24},
    {"TEXTURE_MATERIALCOLORMAP", 25},
    {"TEXTURE_TOTAL", 26},
};
// Vertex attribute bits.
constexpr Constant kVertexAttributeBits[] = {
    {"VA_NONE", 0},
    {"VA_POSITION1", 1},
    {"VA_NORMAL1", 2},
    {"VA_NORMAL2", 4},
    {"VA_NORMAL3", 8},
    {"VA_UV1", 16},
    {"VA_UV2", 32},
    {"VA_UV3", 64},
    {"VA_UV4", 128},
    {"VA_UV5", 256},
    {"VA_BONENUMBERS1", 512},
    {"VA_COLOR1", 1024},
    {"VA_TOTAL", 1025},
};
// Node flags.
constexpr Constant kNodeFlags[] = {
    {"EN_FLAG_SKIP_WATER_RENDER_CLIP", 1024},
    {"EN_FLAG_SKIP_ALPHA_DISTANCE", 2048},
    {"EN_FLAG_SKIP_ALPHA_DEATH", 4096},
    {"EN_FLAG_SKIP_RENDER_SORTING", 8192},
    {"EN_FLAG_SKIP_ANIMATION_CLIP", 16384},
    {"EN_FLAG_SKIP_ALPHA_HEIGHT_CHECK", 32768},
};
// Render priorities.
constexpr Constant kRenderPriorities[] = {
    {"EN_PRIOR_BEFORE_DEFAULT", 0},
    {"EN_PRIOR_TRANSH", 1},
    {"EN_PRIOR_TRANSH_BOXES", 2},
    {"EN_PRIOR_LANDSCAPE", 3},
    {"EN_PRIOR_DEFAULT", 4},
    {"EN_PRIOR_GRASS_TABLE", 5},
    {"EN_PRIOR_MAPBORDER_LO", 6},
    {"EN_PRIOR_MAPBORDER_HI", 7},
    {"EN_PRIOR_BOXGEOMETRY", 8},
    {"EN_PRIOR_TRAIL", 9},
    {"EN_PRIOR_BILLBOARD", 10},
    {"EN_PRIOR_GLASS", 11},
    {"EN_PRIOR_DUMMYITEMCONTROLLER", 12},
    {"EN_PRIOR_SELECTION_BASE", 13},
    {"EN_PRIOR_SELECTION_NODEOUTER", 14},
    {"EN_PRIOR_SELECTION_NODEINNER_2", 15},
    {"EN_PRIOR_SELECTION_NODEOUTER_2", 16},
    {"EN_PRIOR_BLENDED_ITEMS", 17},
    {"EN_PRIOR_TOTAL", 18},
};
// Taking the array by reference lets the compiler work out its length, so an entry added to a
// table is registered with no count to update. For kBillboardTypes N is 2. The function below has
// the same name, and the number of arguments picks between them.
template <size_t N>
void RegisterConstants(lua_State* state, const Constant (&constants)[N]) {
  // tolua stores the number under its name in the table on top of the Lua stack, so the caller
  // must have opened the module first. Names have to be unique there, since a repeated one would
  // replace the earlier value; equal values do no harm.
  for (const Constant& constant : constants) tolua_constant(state, constant.name, constant.value);
}

}  // namespace

// The node-function codes from the one table that also names nodes and answers the facade, then
// FN_TOTAL.
void RegisterNodeFunctionCodes(lua_State* state) {
  // The loop stops before FN_TOTAL. Each code in the range needs an entry in NodeFunctionNames,
  // because the name is read straight from the result.
  for (uint32_t code = FN_NONE; code < FN_TOTAL; ++code) {
    const std::u16string_view wide = NodeFunctionNames::code(code)->name;
    // Each 16-bit unit is cut down to one char, which keeps the text only while it is ASCII. A
    // unit such as 0x0416 would lose its upper byte and become 0x16.
    const std::string name(wide.begin(), wide.end());  // the names are ASCII
    // Lua makes its own copy of the key, so the local string may end with this pass of the loop.
    tolua_constant(state, name.c_str(), code);
  }
  // The loop leaves this one out. It lies one past the last code, so a script can count from
  // FN_NONE while below it.
  tolua_constant(state, "FN_TOTAL", FN_TOTAL);
}

// Registers the groups in a fixed order. A new table needs its own line here; without one the code
// still builds, but scripts do not see the names.
void RegisterConstants(lua_State* state) {
  RegisterConstants(state, kBillboardTypes);
  RegisterConstants(state, kPhysicsShapes);
  RegisterConstants(state, kFluidEmitterTypes);
  RegisterConstants(state, kFluidEmitterShapes);
  // This group holds two separate series, so CRV_PHYSX_FF_DISABLE_GRAVITY and
  // CRV_PHYSX_FFC_SPHERICAL are both 1. That is no clash, as Lua finds them by name.
  RegisterConstants(state, kForceFields);
  // The ids run without a gap from 0 to 74, and CRV_MAXCLASSID is 75, one past the last. The C++
  // creators pass identifiers of the same names to the class factory, so CRV_METASHADER, 33 here,
  // must have that value there too. An id inserted in the middle would shift the ones after it.
  RegisterConstants(state, kEngineClassIds);
  // EAT_TOTAL is 8, one past the last type, and has to move up when a type is added.
  RegisterConstants(state, kEffectActionTypes);
  RegisterNodeFunctionCodes(state);
  RegisterNodeFunctionName(state);
  RegisterConstants(state, kTextureTypes);
  RegisterConstants(state, kEffectKinds);
  RegisterConstants(state, kShaderTypes);
  // Apart from CRV_DEF_NONE these are single bits, so a script can combine different ones by
  // adding: CRV_DEF_RIGID 1 and CRV_DEF_NORMALMAP 4 give 5. Adding the same bit twice gives
  // another one: CRV_DEF_SHADOWS twice is 4, the value of CRV_DEF_NORMALMAP. The next free bit is
  // 0x100000.
  RegisterConstants(state, kShaderDefineBits);
  // The stages are consecutive indices from 0 to 25, not bits, and must not be added together.
  // TEXTURE_TOTAL is their count, 26.
  RegisterConstants(state, kTextureStages);
  // The attributes are the bits 1 to 1024. VA_TOTAL is neither their count, 11, nor their full
  // mask, 2047: it is 1025, one above the highest bit, which is also the sum of VA_POSITION1 and
  // VA_COLOR1.
  RegisterConstants(state, kVertexAttributeBits);
  // These flags are the bits from 1024 to 32768; the ten lower bits have no names in this group.
  RegisterConstants(state, kNodeFlags);
  // Priorities are plain ranks from 0 to 17, with EN_PRIOR_DEFAULT at 4 and EN_PRIOR_TOTAL as the
  // count. A script can pass one to setPriority of a GeometryBody, which takes an integer.
  RegisterConstants(state, kRenderPriorities);
}

}  // namespace crv::script
