#pragma once
// What the modifier classes share: reading their settings and making the modified copies in the
// prototype store. Internal to the modifiers.
#include <memory>
#include <string_view>
#include <vector>

#include "logic/Units/Modifiers.h"
#include "logic/Units/Prototypes.h"
#include "zorez/Text/kvString.h"

namespace kv {
class kvDMNode;
}

namespace logic::modifier {

// The text at the path below the node; "" when missing.
kv::kvString ReadText(kv::kvDMNode* node, std::u16string_view path);
// The factor at "value" ("0x" hexadecimal, else decimal); a missing value is 0 and, for a class
// whose change uses the factor (report), logs one error record naming the modifier.
float ReadFactor(kv::kvDMNode* node, const kv::kvString& modifierName, bool report = true);
// The text split at spaces and commas, empty pieces skipped.
std::vector<kv::kvString> SplitList(const kv::kvString& text);
// Appends the name unless an equal one is there.
void AppendOnce(std::vector<kv::kvString>& names, const kv::kvString& name);

inline UnitPrototype* CloneOf(const UnitPrototype* source, const kv::kvString& name, CloneStatus& status) {
  return CloneUnitPrototype(source, name, status);
}
inline CompanyPrototype* CloneOf(const CompanyPrototype* source, const kv::kvString& name, CloneStatus& status) {
  return CloneCompanyPrototype(source, name, status);
}
inline UnitWeaponInfo* CloneOf(const UnitWeaponInfo* source, const kv::kvString& name, CloneStatus& status) {
  return CloneWeaponPrototype(source, name, status);
}
inline const UnitPrototype* Enter(std::unique_ptr<UnitPrototype> p) { return RegisterUnitPrototype(std::move(p)); }
inline const CompanyPrototype* Enter(std::unique_ptr<CompanyPrototype> p) { return RegisterCompanyPrototype(std::move(p)); }
inline const UnitWeaponInfo* Enter(std::unique_ptr<UnitWeaponInfo> p) { return RegisterWeaponPrototype(std::move(p)); }

// The copy of the source named source ">" suffix: found in the store (kExisting), or made now,
// changed by modify and entered (kCopied); the kind's dummy when there is no source (kNoSource).
template <class T, class Modify>
const T* FindOrMakeCopy(const T* source, const kv::kvString& suffix, CloneStatus& status, Modify&& modify) {
  const kv::kvString name = source != nullptr ? kv::kvString(source->name + u">" + suffix) : kv::kvString();
  T* copy = CloneOf(source, name, status);
  if (status != CloneStatus::kCopied) return copy;
  modify(*copy);
  NoteCopyMade();
  return Enter(std::unique_ptr<T>(copy));
}

// A loading pass: the copies named by the archived source names, made again. False while a source
// is not in the store yet (a copy that another modifier has still to make); it is noted missing.
template <class T, class Lookup, class Modify>
bool RemakeCopies(const std::vector<kv::kvString>& names, const kv::kvString& suffix, Lookup&& lookup, Modify&& modify) {
  bool complete = true;
  for (const kv::kvString& name : names) {
    const T* source = lookup(name);
    if (source == nullptr || source->m_baseName.empty()) {
      complete = false;
      NoteMissingSource(name);
      continue;
    }
    CloneStatus status;
    FindOrMakeCopy(source, suffix, status, modify);
  }
  return complete;
}

}  // namespace logic::modifier
