#pragma once
// Where a screenshot goes, for both graphics interfaces: a given name stays a relative path inside
// the screenshot folder; without one the first free "screen%05d.<extension>" of screen00000 ..
// screen99999 is taken, so that a screenshot never replaces an older one. When every name is
// taken, or a given name is refused, nothing is to be written (one log record says why).
#include <optional>
#include <string>

namespace crv {

// `name` inside `folder` (empty: the current folder).
std::string InScreenshotFolder(const std::string& folder, const std::string& name);
// `folder` empty: the current folder. `file` null: the next free generated name.
std::optional<std::string> ScreenshotPath(const std::string& folder, const char16_t* file, const char* extension);

}  // namespace crv
