// The event project reader over bytes from outside; what it accepts must hold together, since the
// event system builds on it without further checks.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/Support/FuzzTarget.h"
#include "platform/FMOD/EventProjectFile.h"

namespace {

void Check(bool condition) {
  // Calls abort instead of using assert, so the checks stay active in builds that define NDEBUG.
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace platform::fmod;
  ProjectDesc project;
  std::string error;
  if (!ReadEventProject(std::string_view(reinterpret_cast<const char*>(data), size), project, error)) {
    // A rejected input must come with a reason.
    Check(!error.empty());
    return 0;
  }
  Check(IsProjectName(project.name));
  Check(project.events.size() <= kMaxProjectEvents && project.groups.size() <= kMaxProjectGroups);
  for (const GroupDesc& group : project.groups) {
    // A parent of -1 passes as no parent, while child, event and owning group indices must be
    // real: with 3 groups a parent may be -1 to 2, an event's group only 0 to 2.
    Check(group.parent >= -1 && group.parent < static_cast<int>(project.groups.size()));
    for (int child : group.groups) Check(child >= 0 && child < static_cast<int>(project.groups.size()));
    for (int event : group.events) Check(event >= 0 && event < static_cast<int>(project.events.size()));
  }
  for (const EventDesc& event : project.events) {
    Check(event.group >= 0 && event.group < static_cast<int>(project.groups.size()));
    // Equal distances pass; a NaN in either makes the comparison false and aborts.
    Check(event.minDistance <= event.maxDistance && event.instances >= 1);
    Check(event.sounds.size() <= kMaxEventSounds && event.parameters.size() <= kMaxEventParameters);
    for (const ParameterDesc& parameter : event.parameters) {
      Check(parameter.minimum <= parameter.value && parameter.value <= parameter.maximum);
      for (const Curve* curve : {&parameter.volume, &parameter.pitch}) {
        Check(curve->points.size() <= kMaxCurvePoints);
        // Points must rise strictly in x: 0, 0.5, 0.5 aborts at i = 2. Starting at 1 lets empty
        // and single-point curves through.
        for (size_t i = 1; i < curve->points.size(); ++i) Check(curve->points[i - 1].x < curve->points[i].x);
        // The volatile store keeps the result in use, so the curve is evaluated at the parameter's
        // value even when it has no points.
        volatile float at = curve->At(parameter.value);
        (void)at;
      }
    }
  }
  return 0;
}
