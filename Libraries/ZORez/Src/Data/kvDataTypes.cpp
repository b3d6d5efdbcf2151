/*
 * Turns text from data files into typed values and moves records between data nodes and plain C++
 * objects through registered field enumerators. Loading runs from CreateObject, FillObject or
 * CreateBinaryObject into FillFromNode, which takes one descriptor at a time from the enumerator
 * and lets ApplyField write the member, recursing into nested records and containers. StoreObject
 * goes the other way through StoreFields. Lookups share the two tables in StaticData, so a type
 * must be registered before data that needs it is loaded: a member record of an unknown type is
 * left as it was, with no error.
 */
#include "zorez/Data/kvDataTypes.h"

#include <charconv>
#include <memory>
#include <string>
#include <unordered_map>

#include "zorez/Data/kvDMNode.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Text/NumberText.h"

namespace kv {
namespace {

// The tables of named constants and data types: created on first use (static initialisers of
// other subsystems register into them), freed at exit.
struct StaticData {
  // Runs inside the first Get(), so nothing called from here may use Get() itself: re-entering a
  // static's initialisation is undefined.
  StaticData() {
    constants.reserve(256);
    types.reserve(100);
    for (const NamedConstant& c : SystemConstants()) constants.emplace(kvString(c.name), Variant::fromInt(c.value));
  }
  std::unordered_map<kvString, Variant> constants;
  std::unordered_map<kvString, std::unique_ptr<DataType>> types;

  // The language serialises only the construction. The maps take no lock, so a registration must
  // not overlap a lookup on another thread.
  static StaticData& Get() {
    static StaticData data;
    return data;
  }
};

bool IsDecimalDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Unsigned hexadecimal with its "0x" prefix, all of the text; values beyond 32 bits saturate as the
// original runtime's conversion did.
bool ParseWholeHex(std::u16string_view text, uint32_t& value) {
  // The caller has already matched "0x"; the prefix with no digit after it is refused.
  if (text.size() < 3) return false;
  uint64_t result = 0;
  for (char16_t c : text.substr(2)) {
    uint32_t digit;
    if (c >= u'0' && c <= u'9') {
      digit = c - u'0';
    } else if (c >= u'a' && c <= u'f') {
      digit = c - u'a' + 10;
    } else if (c >= u'A' && c <= u'F') {
      digit = c - u'A' + 10;
    } else {
      return false;
    }
    result = result * 16 + digit;
    // Example: "0x123456789" is clamped at its ninth digit and comes out as 0xFFFFFFFF. The clamp
    // value is one above the range, and multiplying it by 16 keeps it above.
    if (result > 0xFFFFFFFFu) result = 0x100000000u;  // keeps saturating without overflow
  }
  value = result > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(result);
  return true;
}

// Text of digits and "." only (checked by the caller) as a float; false unless all of it is used.
bool ParseWholeFloat(std::u16string_view text, float& value) {
  const std::string narrow(text.begin(), text.end());
  double parsed = 0;
  auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), parsed);
  // "1.2.3" stops at the second point and "." alone parses nothing, so both fail here; "1." and
  // ".5" pass.
  if (end != narrow.data() + narrow.size()) return false;
  // An out-of-range number is still consumed to its end, so the position check alone would accept
  // it and return 0.
  if (error == std::errc::result_out_of_range) return false;
  value = static_cast<float>(parsed);
  return true;
}

// Declared ahead because it and FillFromNode call each other: a field may be a record, or hold
// records, with fields of their own.
void ApplyField(kvDMNode* node, DM_FieldInfoBase& field);

void FillFromNode(kvDMNode* node, void* object, DataTypeEnumerator enumerator) {
  if (!node || !object || !enumerator) return;
  for (int index = 0;; ++index) {
    DM_FieldInfoBase* raw = nullptr;
    if (!enumerator(object, index, &raw) || !raw) break;
    std::unique_ptr<DM_FieldInfoBase> field(raw);
    if (!field->name) continue;
    const std::u16string_view name(field->name);
    // An "@" name keeps the current node, since ApplyField reads the attribute from it. A missing
    // child leaves the member at its present value.
    kvDMNode* target = name.starts_with(u'@') ? node : node->GetChild(name);
    if (target) ApplyField(target, *field);
  }
}

void ApplyField(kvDMNode* node, DM_FieldInfoBase& field) {
  switch (field.kind) {
    case DM_FieldInfoBase::kSimple: {
      const std::u16string_view name = field.name ? std::u16string_view(field.name) : std::u16string_view();
      if (!name.starts_with(u'@')) {
        field.SetValue(node->getValue());
      } else if (const kvString* text = node->GetAttribute(name.substr(1))) {
        field.SetValue(Variant::fromWString(*text));
      }
      break;
    }
    case DM_FieldInfoBase::kContainer: {
      auto& container = static_cast<DM_FieldInfoContainerBase&>(field);
      uint32_t taken = 0;
      // Children become elements in document order whatever their names. Elements are appended to
      // those already there, so filling the same object twice lengthens its containers.
      for (kvDMNode* child = node->GetFirstChild(); child && taken < kMaxContainerElements;
           child = child->GetNextSibling(), ++taken) {
        // The descriptor must not outlive this pass: the next AppendElement may reallocate a
        // vector and move the element it points to.
        std::unique_ptr<DM_FieldInfoBase> element(container.AppendElement());
        if (element) ApplyField(child, *element);
      }
      break;
    }
    case DM_FieldInfoBase::kUserType: {
      const DataType* type = field.typeName ? kvDataManager::GetType(field.typeName) : nullptr;
      if (type) FillFromNode(node, field.target, type->enumerator);
      break;
    }
    default:
      break;
  }
}

void StoreFields(kvDMNode* node, void* object, DataTypeEnumerator enumerator) {
  if (!node || !object || !enumerator) return;
  for (int index = 0;; ++index) {
    DM_FieldInfoBase* raw = nullptr;
    if (!enumerator(object, index, &raw) || !raw) break;
    std::unique_ptr<DM_FieldInfoBase> field(raw);
    // Each call makes a new child for each field; children the node already has are not looked up
    // or reused.
    kvDMNode* child = node->AddChild(new kvDMNode(field->name ? field->name : u""));
    if (field->kind == DM_FieldInfoBase::kSimple) {
      // A text member's value only points into the object; the node keeps its own copy, so it
      // stays valid when the object is replaced or freed.
      const Variant value = field->GetValue();
      child->setValue(value.kind() == Variant::Text && !value.isOwned() ? Variant::fromWString(value.toWString())
                                                                        : value);
    } else if (field->kind == DM_FieldInfoBase::kUserType && field->typeName) {
      if (const DataType* type = kvDataManager::GetType(field->typeName)) StoreFields(child, field->target, type->enumerator);
    }
  }
}

}  // namespace

// ---- descriptors ----

Variant DM_FieldInfoBase::GetValue() { return Variant::fromInt(0); }
// Containers and member records inherit this default and GetValue's; ApplyField and StoreFields
// check the kind first and use the pair for simple members alone.
void DM_FieldInfoBase::SetValue(const Variant&) {}

template <>
Variant DM_FieldInfoSimple<int32_t>::GetValue() { return Variant::fromInt(Member()); }
template <>
void DM_FieldInfoSimple<int32_t>::SetValue(const Variant& value) { Member() = value.toInt(); }

template <>
Variant DM_FieldInfoSimple<uint32_t>::GetValue() { return Variant::fromInt(static_cast<int32_t>(Member())); }
// The bits survive the trip through a signed value: 4294967295 is read out as -1 and the cast here
// restores it.
template <>
void DM_FieldInfoSimple<uint32_t>::SetValue(const Variant& value) { Member() = static_cast<uint32_t>(value.toInt()); }

// The value carries 32 bits, so a member outside the int32_t range loses its upper half:
// 4294967297 reads as 1.
template <>
Variant DM_FieldInfoSimple<int64_t>::GetValue() { return Variant::fromInt(static_cast<int32_t>(Member())); }
template <>
void DM_FieldInfoSimple<int64_t>::SetValue(const Variant& value) { Member() = value.toInt(); }

template <>
Variant DM_FieldInfoSimple<float>::GetValue() { return Variant::fromFloat(Member()); }
template <>
void DM_FieldInfoSimple<float>::SetValue(const Variant& value) { Member() = static_cast<float>(value.toFloat()); }

template <>
Variant DM_FieldInfoSimple<kvString>::GetValue() { return Variant(Variant::Text, &Member(), 0); }
template <>
void DM_FieldInfoSimple<kvString>::SetValue(const Variant& value) { Member() = value.toWString(); }

DM_FieldInfoBase* NewInt(int32_t* member) { return new DM_FieldInfoSimple<int32_t>(member); }
DM_FieldInfoBase* NewUInt(uint32_t* member) { return new DM_FieldInfoSimple<uint32_t>(member); }
DM_FieldInfoBase* NewLong(int64_t* member) { return new DM_FieldInfoSimple<int64_t>(member); }
DM_FieldInfoBase* NewFloat(float* member) { return new DM_FieldInfoSimple<float>(member); }
DM_FieldInfoBase* NewString(kvString* member) { return new DM_FieldInfoSimple<kvString>(member); }

// ---- the registry ----

bool kvDataManager::RegisterNamedConstant(const kvString& name, const Variant& value) {
  // The first registration of a name wins. Registering CT_ALLY again with 9 returns false and
  // leaves it at 2.
  return StaticData::Get().constants.emplace(name, value).second;
}

// Takes the name without its "$". The pointer stays good as the table grows, because rehashing an
// unordered_map does not move its elements and none are erased here.
const Variant* kvDataManager::GetNamedConstant(std::u16string_view name) {
  auto& constants = StaticData::Get().constants;
  auto it = constants.find(kvString(name));
  return it == constants.end() ? nullptr : &it->second;
}

// A second registration of a name is refused and the first stays. The functions may be null; those
// who need create or destroy test for it.
bool kvDataManager::RegisterType(const char16_t* name, DataTypeEnumerator enumerator, DataTypeCreate create,
                                 DataTypeDestroy destroy) {
  if (!name) return false;
  auto& types = StaticData::Get().types;
  const kvString key(name);
  if (types.contains(key)) return false;
  types.emplace(key, std::make_unique<DataType>(DataType{name, enumerator, create, destroy}));
  return true;
}

const DataType* kvDataManager::GetType(std::u16string_view name) {
  auto& types = StaticData::Get().types;
  auto it = types.find(kvString(name));
  return it == types.end() ? nullptr : it->second.get();
}

// Tries a named constant, then hexadecimal, float and integer, and falls back to text. "$CT_ALLY"
// gives 2, "0x1F" 31, "1.5" a float and "12" an integer. A sign or exponent is not a digit, so
// "-5" and "1e5" stay text. Empty text passes the digit test and takes the integer path.
Variant kvDataManager::ParseValue(std::u16string_view text) {
  if (text.size() >= 3 && text.front() == u'$') {
    if (const Variant* constant = GetNamedConstant(text.substr(1))) return *constant;
    // A view need not end in a null character, which the "%s" of the log call relies on, hence the
    // copy. The unknown name then comes back as text with its "$".
    const kvString whole(text);
    kvLog::Error(u"The named constant is not registered = '%s'", whole.CStr());
  }
  if (text.starts_with(u"0x")) {
    uint32_t value = 0;
    if (ParseWholeHex(text, value)) return Variant::fromInt(static_cast<int32_t>(value));
  } else {
    bool numeric = true;
    bool hasPoint = false;
    for (char16_t c : text) {
      if (c == u'.') {
        hasPoint = true;
      } else if (!IsDecimalDigit(c)) {
        numeric = false;
        break;
      }
    }
    if (numeric && hasPoint) {
      float value = 0;
      if (ParseWholeFloat(text, value)) return Variant::fromFloat(value);
    } else if (numeric) {
      return Variant::fromInt(ParseLeadingInt32(text));
    }
  }
  return Variant::fromWString(kvString(text));
}

// The caller owns the result and must free it with the destroy function of the same type. If
// create yields null, filling does nothing and null is returned.
void* kvDataManager::CreateObject(kvDMNode* node, std::u16string_view typeName) {
  const DataType* type = node ? GetType(typeName) : nullptr;
  if (!type || !type->create) return nullptr;
  void* object = type->create();
  FillFromNode(node, object, type->enumerator);
  return object;
}

// True means that the type was found, not that the node held data for its fields.
bool kvDataManager::FillObject(kvDMNode* node, std::u16string_view typeName, void* object) {
  const DataType* type = node && object ? GetType(typeName) : nullptr;
  if (!type) return false;
  FillFromNode(node, object, type->enumerator);
  return true;
}

// The node's "has_binary" attribute names the type. The node receives the object together with the
// function that frees it.
void kvDataManager::CreateBinaryObject(kvDMNode* node) {
  const kvString* typeName = node ? node->GetAttribute(u"has_binary") : nullptr;
  const DataType* type = typeName ? GetType(*typeName) : nullptr;
  if (!type || !type->create || !type->destroy) return;  // an object nobody could free is not made
  void* object = type->create();
  if (!object) return;
  FillFromNode(node, object, type->enumerator);
  node->SetBinaryObject(object, type->destroy);
}

// The object is untyped, so typeName must name the type it was created as: another type's
// enumerator would bind its descriptors to the wrong memory.
bool kvDataManager::StoreObject(kvDMNode* node, std::u16string_view typeName) {
  const DataType* type = node && node->GetBinaryObject() ? GetType(typeName) : nullptr;
  if (!type) return false;
  StoreFields(node, node->GetBinaryObject(), type->enumerator);
  return true;
}

}  // namespace kv
