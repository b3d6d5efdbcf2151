/*
 * Fits a requested display mode to one the renderer enumerates, handles the way back from a failed
 * mode change and supplies the default font record. correctDisplaySettings edits the request in
 * place; fallBackFromFailedModeChange leaves the restoring to the caller's callback and passes its
 * answer on.
 */
#include "engine/dx9/DisplaySettingsCorrection.h"

#include <string>
#include <vector>

#include "engine/Core/LogOutput.h"
#include "engine/Renderer/Renderer.h"
#include "platform/Window/MainLoop.h"

namespace crv {

bool fallBackFromFailedModeChange(const std::function<bool()>& restore) {
  crvLogOutput(u"Could not Create New Device - skipped - restoring old");
  const bool restored = restore();
  if (!restored) crvLogOutput(u"Could not Restore Settings");
  crvLogOutput(u"Failed Change DisplayMode");
  if (!restored) platform::PostWindowMessage(platform::WindowMessage::Close);
  return restored;
}

platform::d3d9::LOGFONTW defaultRenderFont() {
  platform::d3d9::LOGFONTW font{};
  font.lfHeight = 16;
  font.lfWeight = 400;
  font.lfCharSet = 1;
  // Six units are the five letters and the terminator; font{} has zeroed every field not set here.
  std::char_traits<char16_t>::copy(font.lfFaceName, u"Arial", 6);
  return font;
}

void correctDisplaySettings(Renderer& renderer, DisplaySettings& request) {
  std::vector<DisplayMode> modes;
  // A failed or empty enumeration leaves the requested size as it was; the emptiness test also
  // guards front() in the branches below.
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
