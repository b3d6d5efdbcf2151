/*
 * Turns the animation settings of a unit prototype into tables of clip indexes, so that playing an
 * animation needs neither the data tree nor a name search. Load is the entry: it answers from the
 * caller's table, or stores a new configuration and has Build fill it, with FindAnimation
 * resolving the clip names. The indexes are those of the controller passed on that first call, so
 * units sharing the configuration need controllers with the same clip order. After the build the
 * getters just check ranges and index into the state lists and the square transition table.
 */
#include "dsp/Entities/UnitAnimationConfig.h"

#include <algorithm>
#include <string_view>

#include "dsp/Commands/BaseController.h"
#include "dsp/Entities/DataValues.h"
#include "logic/Core/DataLock.h"
#include "logic/Units/Prototypes.h"
#include "logic/Units/UnitPrototype.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDMQuery.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Log/kvLog.h"

namespace dsp {
namespace {

// Limits for the speed and blend time of transition clips; the clips in the state lists take their
// values from the data unclamped.
constexpr float kMinBlendSpeed = 0.1f;
constexpr float kMaxBlendSpeed = 10.0f;
constexpr float kMaxBlendTime = 10.0f;

// Folds A to Z alone, so other letters, accented ones included, have to match exactly.
bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

}  // namespace

// The result stays owned by the table and is good while the entry is kept there. For a prototype
// already stored the controller is not looked at, even if its clip list differs from the first
// one's.
UnitAnimationConfig* UnitAnimationConfig::Load(Table& table, int32_t prototypeIndex, BaseController* controller) {
  if (prototypeIndex < 0) {
    static UnitAnimationConfig empty;
    return &empty;
  }
  if (const auto found = table.find(prototypeIndex); found != table.end()) return found->second.get();
  // Stored before the build, so that a build that finds nothing is not tried again.
  UnitAnimationConfig* config = table.emplace(prototypeIndex, std::make_unique<UnitAnimationConfig>()).first->second.get();
  config->Build(prototypeIndex, controller);
  return config;
}

// Scans from the front, so of two clips whose names differ just in case the lower index wins. A
// null controller counts as one without clips, and clips with a null name are skipped.
int32_t UnitAnimationConfig::FindAnimation(const kv::kvString& name, const kv::kvString& prototypeName,
                                           BaseController* controller, bool quiet) {
  auto* actor = dynamic_cast<ActorController*>(controller);
  const int32_t count = actor != nullptr ? actor->GetAnimationCount() : 0;
  for (int32_t i = 0; i < count; ++i) {
    const char16_t* clip = actor->GetAnimationName(i);
    if (clip != nullptr && EqualNoCase(clip, name)) return i;
  }
  if (!quiet) kv::kvLog::Error(u" Unknown unit animation - %s.%s", prototypeName.c_str(), name.c_str());
  return -1;
}

void UnitAnimationConfig::Build(int32_t prototypeIndex, BaseController* controller) {
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (data == nullptr) return;
  // Held until Build returns, because the prototype, the reference to its name and the tree nodes
  // are read right down to the last blend.
  logic::DataLock lock(*data);
  const logic::UnitPrototype* prototype = logic::GetUnitPrototypeByID(static_cast<uint32_t>(prototypeIndex));
  if (prototype == nullptr) return;
  const kv::kvString& prototypeName = prototype->name;
  kv::kvString query;
  // A name the query builder refuses (it could change what the query matches) finds nothing.
  if (!kv::kvDMQuery::Build(query, u"/root/preferences/animations/units/unit[@prototype='%s']",
                            {std::u16string_view(prototypeName)}))
    return;
  kv::kvDMNode* node = data->GetNode(query);
  if (node == nullptr) return;
  const bool quiet = data::String(*node, u"ignore_missing", u"") == u"1";

  const size_t states = prototype->m_states.size();
  if (states > static_cast<size_t>(kStates)) {
    kv::kvLog::Error(u"UnitAnimationConfig::Load: '%s' has %d states; those after the %dth are not animated",
                     prototypeName.c_str(), static_cast<int32_t>(states), kStates);
  }
  for (size_t i = 0; i < std::min(states, static_cast<size_t>(kStates)); ++i) {
    const kv::kvString& stateName = prototype->m_states[i].name;
    if (!kv::kvDMQuery::Build(query, u"states/state[@name='%s']", {std::u16string_view(stateName)})) continue;
    kv::kvDMNode* stateNode = node->GetNode(query);
    // A state missing from the data keeps empty lists and a subset count of 1; the others keep
    // their index, since i counts the prototype's states and not the nodes found.
    if (stateNode == nullptr) continue;
    State& state = m_states[i];
    kv::kvDMNodeCollection items;
    stateNode->FindNodes(u"items/item", items);
    for (uint32_t k = 0; k < items.Count(); ++k) {
      kv::kvDMNode& item = *items.getItem(k);
      const int32_t kind = data::Int(item, u"type", 0);
      const int32_t subset = data::Int(item, u"subset", -1);
      // A missing type reads as 0 and is refused here like 26 and above, which is what keeps kind
      // 0 empty.
      if (kind < 1 || kind >= kKinds) {
        kv::kvLog::Error(u" Invalid animation type - %s.%s", prototypeName.c_str(),
                         data::String(item, u"type", u"").c_str());
        continue;
      }
      const int32_t animation = FindAnimation(data::String(item, u"name", u""), prototypeName, controller, quiet);
      if (animation < 0) continue;
      const AnimationEntry entry{animation, data::Float(item, u"speed", 1.0f), data::Float(item, u"speed_deviation", 0.0f),
                                 data::Float(item, u"blend", 0.2f)};
      // Without a subset the clip goes into the four lists of its kind; a subset above 3 goes into
      // the last list. Subset 5 lands in list 3, yet the count below becomes 6, so a reader has to
      // limit the subset again, as UnitEntity::GetAnimationInfo does.
      if (subset < 0) {
        for (List& list : state.lists[static_cast<size_t>(kind)]) list.push_back(entry);
      } else {
        state.lists[static_cast<size_t>(kind)][static_cast<size_t>(std::min(subset, kSubsets - 1))].push_back(entry);
      }
      state.subsetCount = std::max(state.subsetCount, static_cast<uint32_t>(std::max(subset, 0)) + 1u);
    }
  }

  auto* actor = dynamic_cast<ActorController*>(controller);
  // The table is square over the clip count: 40 clips give 1600 cells. Cells that no blend fills
  // keep animation -1.
  m_transitionSize = actor != nullptr ? std::max(actor->GetAnimationCount(), 0) : 0;
  m_transitions.assign(static_cast<size_t>(m_transitionSize) * static_cast<size_t>(m_transitionSize), AnimationEntry{});
  kv::kvDMNodeCollection blends;
  node->FindNodes(u"blends/blend", blends);
  for (uint32_t k = 0; k < blends.Count(); ++k) {
    kv::kvDMNode& blend = *blends.getItem(k);
    const kv::kvString from = data::String(blend, u"from", u"");
    const kv::kvString to = data::String(blend, u"to", u"");
    const kv::kvString name = data::String(blend, u"name", u"");
    if (from.empty() || to.empty() || name.empty()) {
      kv::kvLog::Error(u"'%s': Invalid blend specification", prototypeName.c_str());
      continue;
    }
    const int32_t a = FindAnimation(from, prototypeName, controller, quiet);
    const int32_t b = FindAnimation(to, prototypeName, controller, quiet);
    const int32_t clip = FindAnimation(name, prototypeName, controller, quiet);
    if (a < 0 || b < 0 || clip < 0 || a >= m_transitionSize || b >= m_transitionSize) continue;
    // With 40 clips the blend from 2 to 5 sits in cell 2 * 40 + 5 = 85. When a pair is given
    // twice, the later blend overwrites the earlier one.
    AnimationEntry& cell = m_transitions[static_cast<size_t>(a) * static_cast<size_t>(m_transitionSize) + static_cast<size_t>(b)];
    cell.animation = clip;
    cell.speed = std::clamp(data::Float(blend, u"speed", 1.0f), kMinBlendSpeed, kMaxBlendSpeed);
    cell.blend = std::clamp(data::Float(blend, u"blend", 0.2f), 0.0f, kMaxBlendTime);
  }
}

const UnitAnimationConfig::State* UnitAnimationConfig::GetState(int32_t state) const {
  return state >= 0 && state < kStates ? &m_states[static_cast<size_t>(state)] : nullptr;
}

// Kind 0 is within the range and gives an empty list, not null.
const UnitAnimationConfig::List* UnitAnimationConfig::GetList(int32_t state, int32_t kind, int32_t subset) const {
  if (state < 0 || state >= kStates || kind < 0 || kind >= kKinds || subset < 0 || subset >= kSubsets) return nullptr;
  return &m_states[static_cast<size_t>(state)].lists[static_cast<size_t>(kind)][static_cast<size_t>(subset)];
}

// A non-null result does not mean that a transition exists: a pair without a blend gives a cell
// whose animation is -1.
const AnimationEntry* UnitAnimationConfig::GetTransition(int32_t from, int32_t to) const {
  if (from < 0 || to < 0 || from >= m_transitionSize || to >= m_transitionSize) return nullptr;
  return &m_transitions[static_cast<size_t>(from) * static_cast<size_t>(m_transitionSize) + static_cast<size_t>(to)];
}

}  // namespace dsp
