#pragma once
// The Direct3D 9 back end: what the engine core reaches of it through crv::EngineBackEnd. Its
// renderer is crv::RendererDX9 (render type 0); its classes are the Direct3D 9 resources.
// `fieldrun` installs it before the engine starts.
// Rules: main thread; the back end lives to the end of the process.
namespace crv {

class EngineBackEnd;

EngineBackEnd& BackEndDX9();

}  // namespace crv
