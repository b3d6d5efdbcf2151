/*
 * Describes the camera records to the data manager and turns a maneuver's text attributes into
 * flags and sets. RegisterFancyCameraData hands over one enumerate function per record type, each
 * mapping an index to a member, and the named constants. ParseAttachingType and ParseParamsStr
 * need a record whose attachingType, algType and params are already filled, and both cut their
 * text with Split. They write derived members only, except that ParseAttachingType may change
 * algType from 0 to 3.
 */
#include "app/Camera/FancyManeuver.h"

#include <array>
#include <string_view>

#include "zorez/Data/kvDataManager.h"
#include "zorez/Data/kvDataTypes.h"
#include "zorez/Log/kvLog.h"

namespace app {

namespace {

// The words of text between any of the separators; empty words between two separators count.
std::vector<kv::kvString> Split(const kv::kvString& text, std::u16string_view separators) {
  // Even empty text gives one (empty) word, which is why ParseAttachingType can take front()
  // without a check. "UNIT:POINT, ANGLE" gives "UNIT", "POINT", "" and "ANGLE", as the comma and
  // the space each end a word.
  std::vector<kv::kvString> words;
  size_t start = 0;
  while (true) {
    const size_t end = text.find_first_of(separators, start);
    words.emplace_back(text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start));
    if (end == std::u16string::npos) return words;
    start = end + 1;
  }
}

// The cast is unchecked: it holds because the type is registered with the create function of the
// same record. Indices run from 0 without a gap, and false marks the end.
bool EnumerateRef(void* object, int index, kv::DM_FieldInfoBase** field) {
  auto& r = *static_cast<SuitableManeuverRef*>(object);
  switch (index) {
    case 0: *field = kv::NamedField(kv::NewString(&r.name), u"name"); return true;
    case 1: *field = kv::NamedField(kv::NewFloat(&r.weight), u"weight"); return true;
    default: return false;
  }
}

bool EnumerateEvent(void* object, int index, kv::DM_FieldInfoBase** field) {
  auto& e = *static_cast<FancyGameEvent*>(object);
  switch (index) {
    case 0: *field = kv::NamedField(kv::NewInt(&e.type), u"type"); return true;
    case 1: *field = kv::NamedField(kv::NewFloat(&e.weight), u"weight"); return true;
    // The element name must stay the one under which RegisterFancyCameraData registers the
    // reference type. deckPosition is not listed, so it does not come from the data and starts at
    // -1.
    case 2:
      *field = kv::NamedField(new kv::DM_FieldInfoContainer<std::vector<SuitableManeuverRef>>(&e.maneuversRef,
                                                                                              u"SuitableManeuverRef"),
                              u"maneuversRef");
      return true;
    default: return false;
  }
}

// The derived members (attachKind, followFlags, prototypes, enemy, ally) are left out here: the
// two parse methods fill them from attachingType and params.
bool EnumerateManeuver(void* object, int index, kv::DM_FieldInfoBase** field) {
  auto& m = *static_cast<FancyManeuver*>(object);
  switch (index) {
    case 0: *field = kv::NamedField(kv::NewString(&m.name), u"name"); return true;
    case 1: *field = kv::NamedField(kv::NewString(&m.description), u"description"); return true;
    case 2: *field = kv::NamedField(kv::NewInt(&m.algType), u"algType"); return true;
    case 3: *field = kv::NamedField(kv::NewFloat(&m.preSpeed), u"preSpeed"); return true;
    case 4: *field = kv::NamedField(kv::NewString(&m.attachingType), u"attachingType"); return true;
    case 5: *field = kv::NamedField(kv::NewString(&m.params), u"params"); return true;
    case 6: *field = kv::NamedField(kv::NewFloat(&m.mainSpeed), u"mainSpeed"); return true;
    case 7: *field = kv::NamedField(kv::NewFloat(&m.accomplishingTime), u"accomplishingTime"); return true;
    case 8: *field = kv::NamedField(kv::NewString(&m.dataFileName), u"dataFileName"); return true;
    case 9: *field = kv::NamedField(kv::NewString(&m.nextManeuver), u"nextManeuver"); return true;
    default: return false;
  }
}

struct Constant {
  const char16_t* name;
  int32_t value;
};
// The FBT_ values repeat kOff to kHorizontal, which are also the factory's ids, so the three must
// change together. The array size must match the list: a shorter list would leave entries with a
// null name to be registered.
constexpr std::array<Constant, 32> kConstants = {{
    {u"GIIT_STAND_TANK", 1}, {u"GIIT_MOVE_TANK", 2}, {u"GIIT_SHOT_TANK", 3},
    {u"GIIT_TF_ATTACK", 4}, {u"GIIT_DEFAULT", 5}, {u"GIIT_EXPLOSION", 6},
    {u"GIIT_DEATH", 7}, {u"GIIT_CANNON_SHOT", 8}, {u"GIIT_MOVE_INFANTRY", 9},
    {u"GIIT_STAND_INFANTRY", 10}, {u"GIIT_SHOT_INFANTRY", 11}, {u"GIIT_SHOT_GRENADE_INFANTRY", 12},
    {u"GIIT_AIR_ATTACK", 13}, {u"GIIT_AIR_ATTACK_DEST", 14}, {u"GIIT_PASSIVE_ATTACKER_SHOT", 15},
    {u"GIIT_PASSIVE_ATTACKER_DEST", 16}, {u"GIIT_PASSIVE_ATTACKER_STAND", 17}, {u"GIIT_PASSIVE_ATTACKER_MOVE", 18},
    {u"GIIT_TRANSPORT_STAND", 19}, {u"GIIT_TRANSPORT_MOVE", 20}, {u"GIIT_CANNON_MOVE", 21},
    {u"GIIT_INACTION", 22}, {u"GIIT_CONTROL_POINT_CAPTURE", 23}, {u"GIIT_ANTIAIRCRAFT_SHOT", 24},
    {u"FBT_OFF", 0}, {u"FBT_MOVE_ALONG_TRAJECTORY", 1}, {u"FBT_CLOSING_UP", 2},
    {u"FBT_MOVE_OVER_FORCES", 3}, {u"FBT_BACK_TO_HORIZONTAL", 4},
    {u"TAT_NONE", 0}, {u"TAT_UNIT", 1}, {u"TAT_WEAPON", 2},
}};

}  // namespace

void FancyManeuver::InitFancyValue(const char* key, const kv::variant&) {
  // A null key is logged as an empty string, since "%s" must not be given a null pointer.
  kv::kvLog::ErrorA("app::FancyManeuver::InitFancyValue: unknown parameter - '%s'", key ? key : "");
}

bool FancyManeuver::ParseAttachingType() {
  const std::vector<kv::kvString> words = Split(attachingType, u":,; ");
  if (algType == kOff && words.front().empty()) return false;
  const kv::kvString& kind = words.front();
  if (kind == u"UNIT") {
    attachKind = kAttachUnit;
  } else if (kind == u"WEAPON") {
    attachKind = kAttachWeapon;
  } else if (kind == u"MAP") {
    attachKind = kAttachMap;
  } else {
    return false;
  }
  // From here on a false return leaves attachKind and the flags read so far written, while algType
  // is still untouched.
  followFlags = 0;
  // Word 0 is the kind, so the follow words start at 1; words after the tenth are not looked at.
  // "UNIT:POINT:ANGLE" gives attachKind 1 and followFlags 1 | 2 = 3.
  for (size_t i = 1; i < words.size() && i <= 10; ++i) {
    if (words[i] == u"POINT") {
      followFlags |= kFollowPoint;
    } else if (words[i] == u"ANGLE") {
      followFlags |= kFollowAngle;
    } else {
      return false;
    }
  }
  if (algType == kOff) algType = kOverForces;
  return true;
}

bool FancyManeuver::ParseParamsStr(const std::function<bool(const kv::kvString&)>& isPrototype) {
  for (const kv::kvString& word : Split(params, u";:, ")) {
    // Unlike in ParseAttachingType, empty words are harmless here, so "ENEMY, ALLY" reads as two
    // words.
    if (word.empty()) continue;
    if (word == u"ENEMY") {
      enemy = true;
    } else if (word == u"ALLY") {
      // Flags and prototypes are only added, never reset, so a second call on the same record
      // keeps what the first one found.
      ally = true;
    } else if (isPrototype && isPrototype(word)) {
      prototypes.insert(word);
    } else {
      kv::kvLog::ErrorOn(18, u"FancyManeuver::ParseParamsStr: Unknown maneuver parameter - %s.", word.c_str());
    }
  }
  return true;
}

void RegisterFancyCameraData() {
  // The initializer of a function's static runs once, and a second thread arriving meanwhile waits
  // for it, so nothing is registered twice.
  static const bool registered = [] {
    kv::kvDataManager::RegisterType(u"SuitableManeuverRef", EnumerateRef, kv::CreateDataRecord<SuitableManeuverRef>,
                                    kv::DestroyDataRecord<SuitableManeuverRef>);
    kv::kvDataManager::RegisterType(u"FancyGameEvent", EnumerateEvent, kv::CreateDataRecord<FancyGameEvent>,
                                    kv::DestroyDataRecord<FancyGameEvent>);
    kv::kvDataManager::RegisterType(u"FancyManeuver", EnumerateManeuver, kv::CreateDataRecord<FancyManeuver>,
                                    kv::DestroyDataRecord<FancyManeuver>);
    for (const Constant& c : kConstants)
      kv::kvDataManager::RegisterNamedConstant(c.name, Variant::fromInt(c.value));
    return true;
  }();
  (void)registered;
}

}  // namespace app
