#pragma once
// The Direct3D 10 back end: what the engine core reaches of it through crv::EngineBackEnd. Its
// renderer is this build's crv::RendererDX9 (render type 0); `fieldrun_DX10` installs it before
// the engine starts.
// Rules: main thread; the back end lives to the end of the process.
namespace crv {

class EngineBackEnd;

EngineBackEnd& BackEndDX10();

// Registers the back end's vertex sets, textures, effect shaders and renderer in the engine's
// class registry under the names every device back end shares (engine/Renderer/
// BackEndClassRegistration.h) on the first call; the same answer on every later call.
bool RegisterDX10Classes();

}  // namespace crv
