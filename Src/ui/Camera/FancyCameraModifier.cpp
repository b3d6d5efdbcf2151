/*
 * Keeps one camera flight running after another while the modifier is on. Update waits for the
 * gatherer's pass, then asks NextManeuver for a new flight when the current one has ended; the new
 * flight inherits the old target through a follower maneuver, or else comes from SelectEvent and
 * ChooseManeuver. m_currentManeuver links these steps: it names the follower to look up and the
 * card the deck avoids repeating. Maneuvers and event descriptors are read from the data tree
 * before the first choice and again on a console reload. SetActive brackets it all, saving the
 * camera's pose before the first flight and restoring it afterwards.
 */
#include "ui/Camera/FancyCameraModifier.h"

#include <algorithm>

#include "app/Hooks/AppTime.h"
#include "app/Random/SingletonRandom.h"
#include "dsp/Commands/BaseController.h"
#include "dsp/Display/DisplayServices.h"
#include "dsp/Entities/UnitEntity.h"
#include "engine/Facade/corvidEng.h"
#include "logic/Units/Prototypes.h"
#include "ui/Camera/FancyBuzzingAlgorithms.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Data/kvDataTypes.h"
#include "zorez/Log/kvLog.h"

namespace app {

namespace {

// Must name a maneuver in the data; if it does not, GetManeuver logs that once and a default
// maneuver is flown when there is nothing to show.
constexpr const char16_t* kNothingToDo = u"NOTHING_TO_DO";
constexpr const char16_t* kDataNode = u"/root/preferences/fancy_camera";
constexpr int32_t kDataErrors = 18;
constexpr int32_t kConsoleChannel = 16;

bool IsUnitPrototype(const kv::kvString& name) { return logic::GetUnitPrototype(name, false) != nullptr; }

// Every node of the query, as records of the type; each made record is handed to use and freed.
template <class T, class Use>
void ForEachRecord(std::u16string_view query, std::u16string_view type, Use use) {
  // Without a data manager there are simply no records. The object lives only for the duration of
  // the call to use, so a callback has to copy what it keeps.
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  if (data == nullptr) return;
  kv::kvDMNodeCollection nodes;
  data->FindNodes(query, nodes);
  const kv::DataType* dataType = kv::kvDataManager::GetType(type);
  for (uint32_t i = 0; i < nodes.Count(); ++i) {
    void* object = kv::kvDataManager::CreateObject(nodes.getItem(i), type);
    if (object == nullptr) continue;
    // The number counts nodes from 1, including those no object could be made from, so "No: 3" in
    // the log is the third node of the query even when the second was skipped.
    use(static_cast<int32_t>(i + 1), *static_cast<T*>(object));
    dataType->destroy(&object);
  }
}

}  // namespace

FancyCameraModifier::GatherersExecuter_t::GatherersExecuter_t() : m_pGatherer(new FancyGatherer()) {
  AddGatherer(m_pGatherer, 0.5f);
}

FancyCameraModifier::GatherersExecuter_t::~GatherersExecuter_t() {
  // The executer is stopped before the gatherer it runs is freed.
  SetEnabled(false);
  delete m_pGatherer;
}

// Starting an off flight here means m_pAlgorithm is never null, which Update, NextManeuver and
// GetAlgorithm rely on.
FancyCameraModifier::FancyCameraModifier() {
  RegisterFancyCameraData();
  m_executer.SetEnabled(false);
  m_pAlgorithm = MakeFancyBuzzing(FancyManeuver::kOff);
  m_pAlgorithm->Start(FancyManeuver(), FancyEventOccurrence());
  RetrieveGameEventsDescr();
  m_nFollowedUnit = -1;
}

// The virtual call resolves to this class's SetActive, and the members it uses, such as the
// gatherer and the saved pose, still exist at this point.
FancyCameraModifier::~FancyCameraModifier() {
  if (IsActive()) SetActive(false);
}

// Maneuvers are read before events because the default check on each event looks its references up
// by name. When two maneuvers share a name, or two events a type, the later record replaces the
// earlier one.
void FancyCameraModifier::RetrieveGameEventsDescr() {
  m_maneuvers.clear();
  ForEachRecord<FancyManeuver>(std::u16string(kDataNode) + u"/maneuvers/maneuver", u"FancyManeuver",
                               [&](int32_t number, FancyManeuver& maneuver) {
                                 // The parameters are parsed only once the attaching type has been
                                 // accepted. A maneuver failing either step is left out, so
                                 // references to it count as unknown names.
                                 if (maneuver.ParseAttachingType() && maneuver.ParseParamsStr(&IsUnitPrototype)) {
                                   m_maneuvers[maneuver.name] = maneuver;
                                 } else {
                                   kv::kvLog::ErrorOn(kDataErrors,
                                                      u"FancyCameraModifier::RetrieveGameEventsDescr invalid attaching "
                                                      u"type. No: %d. Name: %s.",
                                                      number, maneuver.name.c_str());
                                 }
                               });
  m_events.resize(kEventTypes);
  ForEachRecord<FancyGameEvent>(
      std::u16string(kDataNode) + u"/events/event", u"FancyGameEvent", [&](int32_t number, FancyGameEvent& event) {
        if (event.type < 0 || event.type >= kEventTypes) {
          kv::kvLog::ErrorOn(kDataErrors, u"FancyCameraModifier::RetrieveGameEventsDescr invalid fancy event type. No: %d",
                             number);
          return;
        }
        m_events[static_cast<size_t>(event.type)] = event;
        // A default is a reference of weight 0 whose maneuver accepts any prototype and either
        // side; equal ally and enemy flags mean "either side" in ChooseManeuver too. A missing
        // default is only logged: the event stays in use.
        const bool hasDefault = std::any_of(event.maneuversRef.begin(), event.maneuversRef.end(),
                                            [&](const SuitableManeuverRef& ref) {
                                              if (ref.weight != 0.0f) return false;
                                              const FancyManeuver m = GetManeuver(ref.name);
                                              return m.prototypes.empty() && m.ally == m.enemy;
                                            });
        if (!hasDefault)
          kv::kvLog::ErrorOn(kDataErrors, u"FancyCameraModifier::RetrieveGameEventsDescr no default maneuver. No: %d",
                             number);
      });
}

FancyManeuver FancyCameraModifier::GetManeuver(const kv::kvString& name) {
  const auto found = m_maneuvers.find(name);
  if (found != m_maneuvers.end()) return found->second;
  kv::kvLog::Error(u"FANCY maneuver %s - does not exist.", name.c_str());
  // Storing the default means a missing name is logged once, not at every lookup, until the next
  // read clears the map.
  return m_maneuvers[name] = FancyManeuver();
}

bool FancyCameraModifier::SetTestManeuver(const kv::kvString& name) {
  if (!name.empty() && m_maneuvers.count(name) == 0) return false;
  m_testManeuver = name;
  return true;
}

void FancyCameraModifier::SetActive(bool active) {
  if (active == IsActive()) {
    m_executer.SetEnabled(active);
    return;
  }
  if (active) {
    m_pAlgorithm = MakeFancyBuzzing(FancyManeuver::kOff);
    m_pAlgorithm->Start(FancyManeuver(), FancyEventOccurrence());
    // The pose has to be taken before any flight moves the camera, since switching off restores
    // exactly this one.
    corvidEngGetCameraLocalTransformation(m_savedTransform);
  } else {
    // Forgetting the finished pass makes the next activation wait for a new one instead of
    // choosing from old occurrences.
    GetGatherer().ClearPassCompleted();
    corvidEngSetCameraTransformation(m_savedTransform);
    if (m_nFollowedUnit != -1) SetDistanceFading(m_nFollowedUnit, true);
    m_nFollowedUnit = -1;
  }
  m_executer.SetEnabled(active);
  // The holder's count moves with the flag.
  CameraHoldingModifier::SetActive(active);
}

bool FancyCameraModifier::Update() {
  if (!IsActive() || !GetGatherer().IsPassCompleted()) return false;
  // The off flight set up by SetActive lasts 0 seconds, so the first real maneuver is chosen here
  // as soon as the gatherer's pass is complete. The new flight is then updated in the same call.
  if (m_pAlgorithm->GetEndTime() <= GetTimeSeconds(false)) NextManeuver();
  m_pAlgorithm->Update();
  return false;
}

void FancyCameraModifier::NextManeuver() {
  FancyManeuver maneuver;
  FancyEventOccurrence target;
  // The first maneuver of a flight has no current one to follow: looking the empty name up would
  // log it as a missing maneuver and keep an empty record under it.
  const kv::kvString follower = m_currentManeuver.empty() ? kv::kvString() : GetManeuver(m_currentManeuver).nextManeuver;
  if (!follower.empty()) {
    maneuver = GetManeuver(follower);
    // The target is copied out before the old flight is replaced below. The cast holds only while
    // every class MakeFancyBuzzing can return derives from FancyBuzzingCommon.
    target = static_cast<const FancyBuzzingCommon&>(*m_pAlgorithm).GetTarget();
    m_currentManeuver = follower;
  } else if (!SelectEvent(target)) {
    maneuver = GetManeuver(kNothingToDo);
    target = FancyEventOccurrence();
    m_currentManeuver = kNothingToDo;
  } else {
    maneuver = ChooseManeuver(target);
    FollowUnit(target);
  }
  m_pAlgorithm = MakeFancyBuzzing(maneuver.algType);
  m_pAlgorithm->Start(maneuver, target);
}

// If the display, the unit's entity or its controller is gone, nothing happens, so a followed unit
// may vanish before it is released.
void FancyCameraModifier::SetDistanceFading(int32_t unit, bool on) {
  dsp::CmdDispatcher* display = dsp::CmdDispatcher::Active();
  dsp::UnitEntity* entity = display ? display->GetUnitEntity(unit) : nullptr;
  dsp::BaseController* controller = entity ? entity->GetItemController() : nullptr;
  if (controller != nullptr) controller->ChangeDistanceAlphaBlend(on, 0.0f);
}

// An occurrence without units gives -1: the earlier unit fades again and nobody is followed. If
// the same unit comes up again, its fading is not switched back on in between.
void FancyCameraModifier::FollowUnit(const FancyEventOccurrence& occurrence) {
  const int32_t first = occurrence.unitIds.empty() ? -1 : occurrence.unitIds.front();
  if (m_nFollowedUnit != -1 && m_nFollowedUnit != first) {
    SetDistanceFading(m_nFollowedUnit, true);
    m_nFollowedUnit = -1;
  }
  if (first != -1) {
    m_nFollowedUnit = first;
    // The followed unit is not faded out near the camera.
    SetDistanceFading(first, false);
  }
}

// An unknown type weighs -1, below any threshold SelectEvent can compute, so such occurrences drop
// out there.
float FancyCameraModifier::EventWeight(int32_t type) const {
  if (type < 0 || type >= static_cast<int32_t>(m_events.size())) return -1.0f;
  return m_events[static_cast<size_t>(type)].weight;
}

bool FancyCameraModifier::SelectEvent(FancyEventOccurrence& out) {
  std::vector<FancyEventOccurrence> occurrences;
  GetGatherer().GetOccurrences(occurrences);
  float m = 0.0f;
  for (const FancyEventOccurrence& o : occurrences) m = std::max(m, EventWeight(o.type));
  // Occurrences under a tenth of the heaviest weight are dropped: with weights 10, 5 and 0.5 the
  // threshold is 1 and the last one goes. Since m is at least 0, this also removes types outside
  // m_events, which the indexing further down depends on.
  std::erase_if(occurrences, [&](const FancyEventOccurrence& o) { return EventWeight(o.type) < 0.1f * m; });
  float s = 0.0f;
  for (const FancyEventOccurrence& o : occurrences) s += EventWeight(o.type);
  if (occurrences.empty() || s < 0.025f) return false;
  if (m_testManeuver.empty()) {
    // Each occurrence takes a slice of the unit range equal to its share. With weights 10 and 5, a
    // draw of 0.7 passes the first slice (0.667), leaving 0.033, which falls within the second
    // (0.333).
    double r = SingletonRandom::Instance().NextUnit();
    for (const FancyEventOccurrence& o : occurrences) {
      const double share = EventWeight(o.type) / s;
      if (r - share < 0.0) {
        out = o;
        return true;
      }
      r -= share;
    }
  } else {
    for (const FancyEventOccurrence& o : occurrences) {
      const auto& refs = m_events[static_cast<size_t>(o.type)].maneuversRef;
      if (std::any_of(refs.begin(), refs.end(), [&](const SuitableManeuverRef& r) { return r.name == m_testManeuver; })) {
        out = o;
        return true;
      }
    }
  }
  // Reached when rounding leaves the draw beyond the last slice, or when no occurrence's event
  // refers to the test maneuver.
  out = occurrences.back();
  return true;
}

void FancyCameraModifier::Shuffle(std::vector<SuitableManeuverRef>& deck) {
  for (size_t i = 1; i < deck.size(); ++i) {
    const int32_t j = SingletonRandom::Instance().NextInRange(0, static_cast<int32_t>(i) + 1);
    std::swap(deck[i], deck[static_cast<size_t>(j)]);
  }
}

// The result points at a slot of the deck, whose content changes with the next shuffle. Weight
// matters here only as zero or not: zero cards are passed over.
const SuitableManeuverRef* FancyCameraModifier::PickManeuverRef(FancyGameEvent& event) {
  std::vector<SuitableManeuverRef>& deck = event.maneuversRef;
  if (deck.empty()) return nullptr;
  const int32_t n = static_cast<int32_t>(deck.size());
  if (event.deckPosition < 0 || event.deckPosition >= n) {
    event.deckPosition = 0;
    Shuffle(deck);
  }
  const SuitableManeuverRef* last = nullptr;
  // The first pass deals the rest of the deck, avoiding the current maneuver; if nothing fits, the
  // deck is reshuffled and the second pass accepts the current one too. Only a deck made entirely
  // of zero weights gets past both, and then its last card is returned.
  for (int32_t pass = 0; pass < 2; ++pass) {
    while (event.deckPosition < n) {
      last = &deck[static_cast<size_t>(event.deckPosition++)];
      if (last->weight == 0.0f) continue;
      if (pass == 0 && last->name == m_currentManeuver) continue;
      return last;
    }
    if (pass == 0) {
      event.deckPosition = 0;
      Shuffle(deck);
    }
  }
  return last;
}

FancyManeuver FancyCameraModifier::ChooseManeuver(const FancyEventOccurrence& occurrence) {
  FancyManeuver maneuver;
  if (occurrence.type < 0 || occurrence.type >= kEventTypes) return maneuver;
  FancyGameEvent& event = m_events[static_cast<size_t>(occurrence.type)];
  const size_t n = event.maneuversRef.size();
  // Tries at most as many cards as the deck holds; if none suits, the last one drawn is flown
  // anyway. Each rejected name becomes the current one, so the next pick avoids it at first.
  for (size_t attempt = 0; attempt < n; ++attempt) {
    const SuitableManeuverRef* ref = PickManeuverRef(event);
    if (ref == nullptr) return FancyManeuver();
    const kv::kvString name = ref->name;
    maneuver = GetManeuver(name);
    m_currentManeuver = name;
    // For an enemy occurrence, a maneuver marked only ally is rejected, one marked only enemy
    // fits, and one with both or neither mark fits any occurrence.
    const bool side = (occurrence.enemy && maneuver.enemy) || maneuver.ally == maneuver.enemy ||
                      (!occurrence.enemy && maneuver.ally);
    const bool unit = maneuver.prototypes.empty() || maneuver.prototypes.count(occurrence.prototype) != 0;
    if (side && unit) break;
  }
  return maneuver;
}

bool FancyCameraModifier::ConsoleCommand(const kv::kvConsoleArgs& arguments) {
  const kv::kvString& first = arguments.Word(1);
  if (first == u"reload") {
    kv::kvDataManager* data = kv::kvDataManager::Instance();
    kv::kvDMNodeLoader* loader = data ? data->GetLoader(u"XML") : nullptr;
    kv::kvDMNode* node = data ? data->GetNode(kDataNode) : nullptr;
    if (loader == nullptr || node == nullptr) return false;
    // Data written into the tree itself has no file to come back from: emptying it would lose it.
    if (node->GetAttribute(u"loader_data") == nullptr) {
      kv::kvLog::ErrorOn(kConsoleChannel, u"Fancy xml-data could not be reloaded");
      return false;
    }
    while (kv::kvDMNode* child = node->GetFirstChild()) delete child->Detach();
    // A file that no longer reads leaves the camera's data as it was: the command fails.
    if (!loader->Load(*node)) {
      kv::kvLog::ErrorOn(kConsoleChannel, u"Fancy xml-data could not be reloaded");
      return false;
    }
    FancyCameraModifier* camera = Instance();
    if (camera == nullptr) return false;
    camera->RetrieveGameEventsDescr();
    kv::kvLog::MessageOn(kConsoleChannel, u"Fancy xml-data has been successfully reloaded");
    return true;
  }
  if (first == u"test") {
    FancyCameraModifier* camera = Instance();
    // The count includes the command's own name, so "fancy test" has two words and only reports
    // the value.
    if (arguments.GetCount() < 3) {
      const kv::kvString name = camera ? camera->GetTestManeuver() : kv::kvString();
      kv::kvLog::MessageOn(kConsoleChannel, u"current value of \"test\" is '%s'", name.c_str());
      return true;
    }
    const kv::kvString& second = arguments.Word(2);
    // This word is taken before any lookup, so a maneuver named "none" cannot be chosen for
    // testing.
    if (second == u"none") {
      if (camera != nullptr) camera->SetTestManeuver(kv::kvString());
      return true;
    }
    if (camera == nullptr || !camera->SetTestManeuver(second)) {
      kv::kvLog::ErrorOn(kConsoleChannel, u"Maneuver '%s' not found", second.c_str());
      return false;
    }
    return true;
  }
  kv::kvLog::MessageOn(kConsoleChannel, u"Error: Parameters format not correct");
  return false;
}

// The handler is static and looks the camera up on each call, so the command can be registered
// before a camera exists.
void RegisterFancyConsoleCommand() {
  kv::kvConsole::getInstance()->RegisterCommand(
      u"fancy", u"Fancy camera control routine\n\tSyntax:\n     fancy reload\n     fancy test <maneuver_name>\n",
      &FancyCameraModifier::ConsoleCommand);
}

}  // namespace app
