/*
 * Turns one body and its node into effect values and hands them to a ParameterSink just before the
 * body is drawn. Each write is made only after sink.has() confirms the semantic, so the same code
 * serves effects with different inputs. Engine records pass through MatrixOf and VectorOf, and
 * array values are gathered in the caller's scratch. A value not written here stays as the sink
 * last had it, which matters for inputs that depend on a water camera, a parameter set or bones.
 */
#include "engine/dx9/ObjectParameters.h"

#include "engine/Renderer/GeometryNode.h"
#include "engine/Renderer/Renderer.h"
#include "engine/Renderer/ShaderParametersSet.h"
#include "engine/Scene/CameraWater.h"
#include "engine/Vegetation/GrassBody.h"

namespace crv {
namespace {

namespace d3d = platform::d3d9;
using S = EffectSemantics;
using effectvalues::MatrixOf;
using effectvalues::VectorOf;

}  // namespace

void writeObjectParameters(const GeometryBody& body, const Renderer& renderer, ParameterSink& sink,
                           ObjectParameterScratch& scratch) {
  GeometryNode* node = body.owner();
  // The node supplies nearly everything below, so a body without one leaves all values untouched,
  // its gloss included.
  if (node == nullptr) return;
  const d3d::Matrix world = MatrixOf(node->getCombinedMatrix());
  if (sink.has(S::World)) sink.matrix(S::World, world);
  if (sink.has(S::WorldViewProjection)) {
    // Matrices act on row vectors, with the translation in the last row, so products read left to
    // right: world, then view, then projection. Swapping operands would give a different
    // transform.
    const d3d::Matrix viewProjection =
        d3d::MatrixMultiply(MatrixOf(renderer.viewMatrix()), MatrixOf(renderer.projectionMatrix()));
    sink.matrix(S::WorldViewProjection, d3d::MatrixMultiply(world, viewProjection));
  }
  if (const CameraWater* water = renderer.waterMainCamera()) {
    if (sink.has(S::HazeViewProjection)) sink.matrix(S::HazeViewProjection, MatrixOf(water->underwaterMatrix().data()));
    if (sink.has(S::ReflectViewProjection)) {
      sink.matrix(S::ReflectViewProjection, MatrixOf(water->reflectionMatrix().data()));
    }
  }
  if (sink.has(S::BonesToWorldArray) || sink.has(S::BonesToWorldArray2)) {
    // resize() keeps the capacity gained from larger skeletons, so smaller ones do not allocate.
    // Both arrays are filled even when the sink wants one; entry i holds bone i's primary or
    // secondary pose.
    scratch.bones.resize(node->boneCount());
    scratch.previousBones.resize(node->boneCount());
    for (size_t i = 0; i < node->boneCount(); ++i) {
      scratch.bones[i] = MatrixOf(node->bone(i).primary);
      scratch.previousBones[i] = MatrixOf(node->bone(i).secondary);
    }
    const auto count = static_cast<uint32_t>(scratch.bones.size());
    if (sink.has(S::BonesToWorldArray)) sink.matrices(S::BonesToWorldArray, scratch.bones.data(), count);
    if (sink.has(S::BonesToWorldArray2)) sink.matrices(S::BonesToWorldArray2, scratch.previousBones.data(), count);
  }
  if (sink.has(S::AnimationBlendWeight)) sink.scalar(S::AnimationBlendWeight, node->shaderScalar());
  if (sink.has(S::GlossValue)) sink.scalar(S::GlossValue, body.glossValue);
  // TrackShift and Float4Param both carry the node's one shader vector, so an effect with both
  // gets equal values.
  if (sink.has(S::TrackShift)) sink.vector(S::TrackShift, VectorOf(node->shaderVector()));
  if (sink.has(S::Float4Param)) sink.vector(S::Float4Param, VectorOf(node->shaderVector()));
  if (sink.has(S::User_1_Float4)) sink.vector(S::User_1_Float4, VectorOf(node->materialColor()));
  // A body without a parameter set draws in the colour a new set has (white), not in the colour
  // the effect was last given for another body.
  if (sink.has(S::ColorMultiply)) {
    sink.vector(S::ColorMultiply,
                VectorOf(body.parameters ? body.parameters->colorVector() : crvQuat{1.0f, 1.0f, 1.0f, 1.0f}));
  }
  if (const ShaderParametersSet* set = body.parameters.get()) {
    if (sink.has(S::Generic) && !set->constants().empty()) {
      scratch.constants.clear();
      for (const ShaderParametersSet::Constant& c : set->constants()) scratch.constants.push_back({c.x, c.y, c.z, c.w});
      sink.vectors(S::Generic, scratch.constants.data(), static_cast<uint32_t>(scratch.constants.size()));
    }
  }
  if (sink.has(S::Root_Node_World)) sink.matrix(S::Root_Node_World, MatrixOf(*node->worldMatrix()));
  // The count test keeps bone(0) from being asked of a node without bones.
  if (sink.has(S::WorldRootOffset) && node->boneCount() > 0) {
    sink.matrix(S::WorldRootOffset, MatrixOf(node->bone(0).primary));
  }
  if (sink.has(S::DiffuseMaterialColor)) {
    const GeometryNode::Colour& c = node->diffuse();
    sink.vector(S::DiffuseMaterialColor, {c.r, c.g, c.b, c.a});
  }
  if (sink.has(S::AmbientMaterialColor)) {
    const GeometryNode::Colour& c = node->ambient();
    sink.vector(S::AmbientMaterialColor, {c.r, c.g, c.b, c.a});
  }
  if (sink.has(S::GrassMotion)) sink.vector(S::GrassMotion, VectorOf(getGrassMotion(&body)));
}

}  // namespace crv
