#include "engine/dx9/DisplaySettingsCorrection.h"

#include <vector>

#include "engine/Core/LogOutput.h"
#include "engine/Renderer/DisplaySettings.h"
#include "engine/Renderer/Renderer.h"

namespace crv {

void correctDisplaySettings(Renderer& renderer, DisplaySettings& request) {
  std::vector<DisplayMode> modes;
  if (!renderer.enumDisplayModes(request.width, request.height, modes) || modes.empty()) {
    crvLogOutput(u"correct ResolutionParams could not enumDisplayModes");
  } else if (modes.front().width != request.width || modes.front().height != request.height) {
    crvLogOutputF(u"need to correct ResolutionParams to from <%i X %i> to <%i X %i>", request.width, request.height,
                  modes.front().width, modes.front().height);
    request.width = modes.front().width;
    request.height = modes.front().height;
  }
  if (request.fullScreen == 0) request.refreshRate = 0;
}

}  // namespace crv
