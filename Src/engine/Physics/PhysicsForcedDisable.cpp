/*
 * Keeps one process-wide flag, false at start, behind a setter and a getter.
 */
#include "engine/Physics/PhysicsForcedDisable.h"

namespace crv {
namespace {
bool g_forcedDisable = false;
}  // namespace

void SetPhysicsForcedDisable(bool disabled) { g_forcedDisable = disabled; }
bool isForcedDisable() { return g_forcedDisable; }

}  // namespace crv
