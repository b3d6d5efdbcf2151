#include "dsp/Commands/MapEntityCommands.h"

#include <cmath>

#include "dsp/Commands/DisplayRandom.h"

namespace dsp::cmd {

void DestroyBase::ComputeForce(float epicentreX, float epicentreY, float entityX, float entityY, float force) {
  m_Epicentre[0] = epicentreX;
  m_Epicentre[1] = epicentreY;
  float dx = entityX - epicentreX;
  float dy = entityY - epicentreY;
  float length = std::sqrt(dx * dx + dy * dy);
  if (!(length >= 0.01f)) {
    const float angle = DisplayRandomUnit() * 6.2831855f;
    dx = std::cos(angle);
    dy = std::sin(angle);
    length = 1.0f;
  }
  m_ForceVector[0] = dx / length * force;
  m_ForceVector[1] = dy / length * force;
}

void JumpInfantry::Serialize(kv::Archive& ar) {
  ar.BaseClass<CmdBase>(*this);
  ar.Member("m_currentAnimation", m_currentAnimation).Member("m_logicalID", m_logicalID).Member("m_time", m_time);
}

}  // namespace dsp::cmd
