#pragma once
// logic::squad::ShapeRandomizer: a slowly wandering random deviation per formation place, which a
// mover adds to its units' marching places so that a company does not march on a perfect grid.
// Every draw comes from the combat state's generator, so every client wanders the same way.
// Rules: logic thread only; owned by its mover and saved in place inside it.
#include <cstdint>
#include <vector>

#include "logic/Combat/CombatStateAccessor.h"
#include "logic/Core/PointT.h"
#include "zorez/Archive/Archive.h"

namespace logic::squad {

class ShapeRandomizer : public CombatStateAccessor {
 public:
  static constexpr const char* kTypeName = "class logic::squad::ShapeRandomizer";

  virtual ~ShapeRandomizer() = default;

  // "m_Deviations", "m_maxAmplitude". Loading fails on values that are not finite.
  virtual void Serialize(kv::Archive& ar);

  // count zero deviations (earlier ones dropped) and the largest deviation along x and along y.
  void Reset(int32_t count, float amplitudeX, float amplitudeY);
  // Moves the deviation of place index one step (factor scales the step) and adds it to point;
  // nothing for an index outside the deviations. Draws two random floats (x, then y) unless a
  // component is beyond its amplitude, which only shrinks back; from the battle's generator (0.5
  // without a battle).
  void Deviate(CombatState* battle, common::PointT<float>& point, int32_t index, float factor);

  std::vector<common::PointT<float>> m_Deviations;
  common::PointT<float> m_maxAmplitude;
};

}  // namespace logic::squad
