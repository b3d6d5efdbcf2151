#pragma once
// The classes of the renderer interface in the class registry
// (engine/Main/EngineClassRegistrations.h): its resources (animation tracks and clips among
// them), the node base, the geometry node, the sky box and the water geometry in the crv::Object
// family, the animation collections in their own, and the abstract crv::Renderer, whose own
// record creates nothing (each back end registers its renderer in its library).
// Rules: called once, by crv::RegisterEngineClasses.

namespace crv {

// Registers the renderer interface's classes; false when one was refused (logged).
bool RegisterRendererClasses();

}  // namespace crv
