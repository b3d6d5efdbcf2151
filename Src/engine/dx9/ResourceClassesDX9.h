#pragma once
// The creators of the Direct3D 9 resource classes: vertex sets (25) and textures (39). The
// renderer's class-id remapping sends the engine's requests for 24 and 38 to them.
namespace crv {

class ClassIdFactory;

void registerResourceClassesDX9(ClassIdFactory& factory);

}  // namespace crv
