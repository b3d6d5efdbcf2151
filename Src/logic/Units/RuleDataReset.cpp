#include "logic/Units/RuleDataReset.h"

#include "logic/Units/Modifiers.h"

namespace logic {

void ResetModifierRegistry() {
  // Modifier kinds are not read from "/root/preferences/modifiers" yet: what start-up and the
  // battle registered stays, so that a new battle finds the same registry.
}

void SerializeModifierRegistry(kv::Archive& /*ar*/) {}

}  // namespace logic
