/*
 * Builds data-tree paths from a pattern and a name and returns the first node they match, or reads
 * a scenario's text at a path below its node. QueryWithName signals a refused name by an empty
 * query, which both FindNamed forms turn into null before the tree is asked.
 */
#include "ui/FrontEnd/ScenarioLookup.h"

#include "app/Localization/Localization.h"
#include "zorez/Data/Variant.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMQuery.h"
#include "zorez/Data/kvDataManager.h"

namespace frontend {

kv::kvString QueryWithName(std::u16string_view pattern, const kv::kvString& name) {
  kv::kvString query;
  // Cleared on failure, since callers take an empty query as the refusal.
  if (!kv::kvDMQuery::Build(query, pattern, {std::u16string_view(name)})) query.clear();
  return query;
}

kv::kvDMNode* FindNamed(kv::kvDMNode& root, std::u16string_view pattern, const kv::kvString& name) {
  const kv::kvString query = QueryWithName(pattern, name);
  return query.empty() ? nullptr : root.GetNode(query);
}

kv::kvDMNode* FindNamed(kv::kvDataManager& data, std::u16string_view pattern, const kv::kvString& name) {
  const kv::kvString query = QueryWithName(pattern, name);
  return query.empty() ? nullptr : data.GetNode(query);
}

kv::kvDMNode* FindScenario(kv::kvDataManager& data, const kv::kvString& name) {
  return FindNamed(data, u"/root/game/scenarios/*/scenario[@name='%s']", name);
}

kv::kvString LocalizedScenarioText(kv::kvDMNode& scenario, std::u16string_view path) {
  return app::Localize(scenario.GetValueByPath(path, Variant::fromWString(u"untitled")).toWString(), false);
}

}  // namespace frontend
