#include "platform/D3D9/GL/ExecutorChoice.h"

#include <string>

#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/GL/GlContext.h"
#include "platform/D3D9/GL/GlExecutor.h"
#include "platform/D3D9/RecordingExecutor.h"

namespace platform::d3d9 {

std::unique_ptr<DrawExecutor> MakeDrawExecutor(DrawBackEnd backEnd) {
  if (backEnd == DrawBackEnd::OpenGl) {
    std::string why;
    if (auto executor = gl::GlExecutor::Create(gl::GlContext::CreateOffscreen(why))) return executor;
    LogError("MakeDrawExecutor", "no OpenGL device (" + (why.empty() ? std::string("the context fails") : why) +
                                     "): drawing goes to the recorder");
  }
  return std::make_unique<RecordingExecutor>();
}

}  // namespace platform::d3d9
