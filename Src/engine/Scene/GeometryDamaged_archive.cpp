// The saved form of crv::GeometryDamaged and its mesh states.
#include "engine/Archive/EngineArchive.h"
#include "engine/Archive/MathArchive.h"
#include "engine/Archive/PointerSequence.h"
#include "engine/Scene/GeometryDamaged.h"

namespace crv {

void GeometryDamaged::State::serialize(kv::Archive& ar) {
  archive::pointer(ar, geometry);
  archive::value(ar, threshold);
}

void GeometryDamaged::serialize(kv::Archive& ar) {
  archive::baseClass<GeometryNode>(ar, *this);
  archive::embedded(ar, m_states);
  archive::pointerSequence(ar, m_children);
  archive::value(ar, m_vitality);
  // The damage value: the zone keeps no value of its own beside its vitality; 0 is written and
  // a stored one is passed over.
  float damage = 0.0f;
  archive::value(ar, damage);
  // The zone parameters: an embedded record of the main node, the rotation axis, the angle range,
  // the shift, the full vitality and the main node's kept pose.
  if (!ar.Failed()) {
    kv::Detail::ValueNode(ar, &m_savedPose, "struct crv::rDamageParams", [&] {
      archive::reference(ar, m_mainNode);
      crvVec3 axis{m_rotations[0], m_rotations[1], m_rotations[2]};
      archive::embedded(ar, axis);
      archive::value(ar, m_rotations[3]);
      archive::value(ar, m_rotations[4]);
      archive::value(ar, m_shift);
      archive::value(ar, m_maxVitality);
      archive::embedded(ar, m_savedPose);
      if (ar.IsLoading()) {
        m_rotations[0] = axis.x;
        m_rotations[1] = axis.y;
        m_rotations[2] = axis.z;
      }
    });
  }
  archive::value(ar, m_useImpactAxis);
}

}  // namespace crv
