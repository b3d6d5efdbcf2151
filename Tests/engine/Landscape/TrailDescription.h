#pragma once
// Trails for tests: a description with the sample data's parameter set and shader, and a trail
// made from one along +z. Main thread.
#include "engine/Core/Pointer.h"
#include "engine/Landscape/Trail.h"
#include "engine/Math/crvVec.h"

namespace test {

// A decal `length` long that shows for `visible` seconds and fades over `fade`.
inline crv::r_TrailDesc TrailDescription(float length, float visible, float fade,
                                         const char16_t* parameters = u"Trail_Params",
                                         const char16_t* shader = u"data\\shaders\\trail.fx") {
  crv::r_TrailDesc description;
  description.shaderParams = parameters;
  description.shaderName = shader;
  description.width = length;
  description.lifeTime = visible;
  description.dieTime = fade;
  return description;
}

// A new trail initialised with the description along +z; initialised() tells whether it found
// its mono node (a scene makes one).
inline crv::Pointer<crv::Trail> TrailAlongZ(const crv::r_TrailDesc& description) {
  crv::Pointer<crv::Trail> trail(new crv::Trail());
  const crvVec3 along{0.0f, 0.0f, 1.0f};
  trail->init(&description, true, &along);
  return trail;
}

}  // namespace test
