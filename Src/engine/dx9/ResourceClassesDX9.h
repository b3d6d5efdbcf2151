#pragma once
// The creators of the Direct3D 9 resource classes: vertex sets (25), effect shaders (36) and
// textures (39). The renderer's class-id remapping sends the engine's requests for 24, 34 and 38
// to them; its remap of 32 to 35 finds no creator, so a request for a plain shader gives null.
namespace crv {

class ClassIdFactory;

void registerResourceClassesDX9(ClassIdFactory& factory);

}  // namespace crv
