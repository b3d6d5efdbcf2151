#pragma once
// The look-ups the front pages make of the game's scenarios and of the player's settings by a
// name that comes from data or settings (a mission entry, a stored choice, a completed list): the
// name enters a path predicate only through the data tree's guarded query formatting
// (kv::kvDMQuery), so that a quote or bracket in it can never change what the path matches.
//
// Rules: the caller holds the data lock (kv::kvDataManager::DataLockGuard) around every call and
// every use of the node it returns.
#include <string_view>

#include "zorez/Text/kvString.h"

namespace kv {
class kvDMNode;
class kvDataManager;
}  // namespace kv

namespace frontend {

// The query of the pattern with its one "%s" filled with the name; empty (logged by the builder)
// when the name cannot be put in.
kv::kvString QueryWithName(std::u16string_view pattern, const kv::kvString& name);
// The first match of the pattern (filled with the name) below the node; null for none or a refused
// name.
kv::kvDMNode* FindNamed(kv::kvDMNode& root, std::u16string_view pattern, const kv::kvString& name);
// The first match of the (absolute) pattern, filled with the name, in the data tree; null for none
// or a refused name.
kv::kvDMNode* FindNamed(kv::kvDataManager& data, std::u16string_view pattern, const kv::kvString& name);
// The scenario "/root/game/scenarios/*/scenario[@name='<name>']"; null for none or a refused name.
kv::kvDMNode* FindScenario(kv::kvDataManager& data, const kv::kvString& name);
// The scenario's localised value at a plain path ("UI/caption", "UI/description"): "untitled" when
// missing; a localisation key gives its text, any other text shows unchanged, nothing is reported.
kv::kvString LocalizedScenarioText(kv::kvDMNode& scenario, std::u16string_view path);

}  // namespace frontend
