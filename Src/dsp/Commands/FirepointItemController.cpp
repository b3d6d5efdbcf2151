#include "dsp/Commands/FirepointItemController.h"

#include "zorez/Archive/Archive.h"

namespace {

// The engine's saved form of its math values: a vector is its three floats, a transform its
// three rows and then its translation, each an embedded value.
struct VectorValue {
  static constexpr const char* kTypeName = "class crv::crvVec3";
  crvVec3* v;
  void Serialize(kv::Archive& ar) { ar.Unnamed(v->x).Unnamed(v->y).Unnamed(v->z); }
};
struct RotationValue {
  static constexpr const char* kTypeName = "class crv::crvMat33";
  crvMat34* m;
  void Serialize(kv::Archive& ar) { ar.Unnamed(VectorValue{&m->x}).Unnamed(VectorValue{&m->y}).Unnamed(VectorValue{&m->z}); }
};
struct TransformValue {
  static constexpr const char* kTypeName = "class crv::crvMat34";
  crvMat34* m;
  void Serialize(kv::Archive& ar) { ar.Unnamed(RotationValue{m}).Unnamed(VectorValue{&m->translation}); }
};

}  // namespace

FirepointItemController::FirepointItemController() {
  m_Transformation.x = {};
  m_Transformation.y = {};
  m_Transformation.z = {};
}

FirepointItemController::FirepointItemController(const crvVec3& position) { m_Transformation.translation = position; }

void FirepointItemController::GetNodeWorldTransformation(crvMat34* out, int32_t /*function*/, int32_t /*index*/) {
  if (out != nullptr) *out = m_Transformation;
}

crvVec3* FirepointItemController::GetFirePointPosition(crvVec3* out, int32_t /*index*/) {
  if (out != nullptr) *out = m_Transformation.translation;
  return out;
}

void FirepointItemController::Serialize(kv::Archive& ar) { ar.Member("m_Transformation", TransformValue{&m_Transformation}); }
