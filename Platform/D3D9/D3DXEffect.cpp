/*
 * Turns effect source text into an Effect and plays its passes onto a device. CreateEffect
 * preprocesses and parses the text; the constructor flattens parameters, struct members and
 * annotations into m_slots, where a handle is the slot's index plus one. Setters change stored
 * values only. Drawing code calls Begin, then BeginPass and EndPass for each pass, with
 * CommitChanges for changes inside a pass, then End. Begin reads device states into m_saved,
 * passes send assignments through the state manager, and End plays the saved list backwards.
 * Effects given the same pool share the values of their shared top-level parameters.
 */
#include "platform/D3D9/D3DXEffect.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cstdint>

#include "platform/D3D9/D3D9Log.h"
#include "platform/D3D9/EffectStateNames.h"
#include "platform/System/Files.h"

namespace platform::d3d9 {
namespace {

// Handles of the three kinds live in separate ranges, so the number alone tells the kind: slots
// count up from 1, techniques from 2^40, passes from 2^41.
constexpr EffectHandle kTechniqueBase = EffectHandle{1} << 40;
constexpr EffectHandle kPassBase = EffectHandle{2} << 40;
// A pass handle is kPassBase + technique * 65536 + pass: pass 3 of technique 2 lies 131075 above
// the base. Division and remainder by the stride get both numbers back.
constexpr EffectHandle kPassStride = 65536;

// Counts the floats a parameter stores. A plain 4x4 matrix has elements 0 and counts as one,
// giving 16; an array of three gives 48. Objects and structs store none, which is what makes
// SetValue and GetValue refuse them.
size_t NumberCount(const EffectParameterInfo& p) {
  if (p.parameterClass == EffectParameterClass::Object || p.parameterClass == EffectParameterClass::Struct) return 0;
  return static_cast<size_t>(p.rows) * p.columns * std::max(p.elements, 1u);
}

// Compares without regard to case. The cast to unsigned char is needed because std::tolower is
// undefined for negative char values.
bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// "TEXCOORD" and "TEXCOORD0" name one semantic.
bool SameSemantic(std::string_view a, std::string_view b) {
  // Drops a final 0 only when no digit stands before it: "TEXCOORD0" becomes "TEXCOORD", while
  // "TEXCOORD10" stays whole and can't be taken for "TEXCOORD1".
  const auto base = [](std::string_view s) {
    return s.size() > 1 && s.back() == '0' && !std::isdigit(static_cast<unsigned char>(s[s.size() - 2])) ? s.substr(0, s.size() - 1) : s;
  };
  // An empty semantic matches nothing, so a search for "" doesn't find the parameters that have
  // none.
  return !a.empty() && SameText(base(a), base(b));
}

bool IsSampler(EffectParameterType type) {
  return type == EffectParameterType::Sampler || type == EffectParameterType::Sampler1D ||
         type == EffectParameterType::Sampler2D || type == EffectParameterType::Sampler3D ||
         type == EffectParameterType::SamplerCube;
}

bool IsTexture(EffectParameterType type) {
  return type == EffectParameterType::Texture || type == EffectParameterType::Texture1D ||
         type == EffectParameterType::Texture2D || type == EffectParameterType::Texture3D ||
         type == EffectParameterType::TextureCube;
}

// The name inside "<name>", "(name)" or "name".
std::string ReferenceName(const std::string& text) {
  // Takes the first run of letters, digits and underscores and stops at the next other character,
  // so "<a b>" gives "a". Text without such a run gives an empty name.
  std::string name;
  for (const char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') name.push_back(c);
    else if (!name.empty()) break;
  }
  return name;
}

}  // namespace

// Finds or creates the value held under the name; the name alone decides what is shared. The
// numbers grow to the largest count asked for and never shrink here, so an effect that joins later
// can't cut off what an earlier one uses.
std::shared_ptr<EffectValue> EffectPool::Share(const std::string& name, size_t numberCount) {
  auto& value = m_values[name];
  if (!value) value = std::make_shared<EffectValue>();
  if (value->numbers.size() < numberCount) value->numbers.resize(numberCount);
  return value;
}

// Slots keep pointers into m_info, so they are built from the member after the move, and its lists
// must not change afterwards.
Effect::Effect(Device& device, EffectInfo info, EffectPool* pool)
    : m_device(device), m_info(std::move(info)), m_stateManager(std::make_shared<DeviceStateManager>(device)) {
  // Parameters get their slots before the annotations of techniques and passes. Parent 0 marks
  // them as top level.
  for (const EffectParameterInfo& p : m_info.parameters) AddParameter(p, 0, m_top, pool);
  for (const EffectTechniqueInfo& t : m_info.techniques) {
    std::vector<size_t> annotations;
    for (const auto& a : t.annotations) {
      // An annotation gets a slot with a value of its own and a null info pointer. That null is
      // how ParameterSlot tells it from a parameter.
      m_slots.push_back(Slot{nullptr, &a, 0, {}, {}, std::make_shared<EffectValue>(EffectValue{a.values, nullptr, a.stringValue})});
      annotations.push_back(m_slots.size() - 1);
    }
    m_techniqueAnnotations.push_back(std::move(annotations));
    std::vector<std::vector<size_t>> passes;
    for (const auto& pass : t.passes) {
      std::vector<size_t> passAnnotations;
      for (const auto& a : pass.annotations) {
        m_slots.push_back(Slot{nullptr, &a, 0, {}, {}, std::make_shared<EffectValue>(EffectValue{a.values, nullptr, a.stringValue})});
        passAnnotations.push_back(m_slots.size() - 1);
      }
      passes.push_back(std::move(passAnnotations));
    }
    m_passAnnotations.push_back(std::move(passes));
  }
  // The first technique is selected from the start, so Begin works without a SetTechnique call. An
  // effect with no techniques keeps m_technique as it was and Begin refuses.
  if (!m_info.techniques.empty()) m_technique = kTechniqueBase;
}

// Appends the parameter's slot, then its annotations, then its members by recursion, and records
// the new index in the caller's list. Work goes through the index, because each push_back may move
// the slots and leave a Slot reference dangling.
void Effect::AddParameter(const EffectParameterInfo& info, size_t parent, std::vector<size_t>& into, EffectPool* pool) {
  const size_t index = m_slots.size();
  m_slots.push_back(Slot{&info, nullptr, parent, {}, {}, nullptr});
  into.push_back(index);
  // Only top-level parameters are shared; a struct member keeps its own value even when a pool is
  // given.
  if (info.shared && pool && parent == 0) {
    m_slots[index].value = pool->Share(info.name, NumberCount(info));
  } else {
    m_slots[index].value = std::make_shared<EffectValue>();
    m_slots[index].value->numbers.resize(NumberCount(info));
  }
  // This reference points into the separately allocated EffectValue, so it stays good while
  // m_slots grows.
  auto& numbers = m_slots[index].value->numbers;
  // A shared value keeps what the pool holds; a new one starts at the initial values.
  if (!(info.shared && pool)) std::copy_n(info.initialValues.begin(), std::min(info.initialValues.size(), numbers.size()), numbers.begin());
  if (!info.stringValue.empty()) m_slots[index].value->text = info.stringValue;
  for (const auto& a : info.annotations) {
    // The parent is stored as a handle, index + 1, since 0 already means that there is none.
    m_slots.push_back(Slot{nullptr, &a, index + 1, {}, {}, std::make_shared<EffectValue>(EffectValue{a.values, nullptr, a.stringValue})});
    m_slots[index].annotations.push_back(m_slots.size() - 1);
  }
  // Members collect in a local list because the recursion adds slots; a reference to this slot's
  // own list might not survive that.
  std::vector<size_t> members;
  for (const auto& member : info.members) AddParameter(member, index + 1, members, pool);
  m_slots[index].members = std::move(members);
}

EffectDesc Effect::GetDesc() const {
  return EffectDesc{static_cast<uint32_t>(m_top.size()), static_cast<uint32_t>(m_info.techniques.size()),
                    static_cast<uint32_t>(m_info.functions.size())};
}

// Accepts parameter and member handles. Handle 0, annotations, techniques and passes give null, so
// every setter built on this leaves annotations read-only.
const Effect::Slot* Effect::ParameterSlot(EffectHandle handle) const {
  if (handle == 0 || handle > m_slots.size()) return nullptr;
  const Slot& slot = m_slots[handle - 1];
  return slot.info ? &slot : nullptr;
}

Effect::Slot* Effect::ParameterSlot(EffectHandle handle) {
  // The cast only takes back the const added for the shared lookup; this overload runs on a
  // non-const effect.
  return const_cast<Slot*>(static_cast<const Effect*>(this)->ParameterSlot(handle));
}

// Lets annotations through as well, for the getters that read either kind. A caller must check
// info before using it, as it is null for an annotation.
const Effect::Slot* Effect::AnyValueSlot(EffectHandle handle) const {
  if (handle == 0 || handle > m_slots.size()) return nullptr;
  return &m_slots[handle - 1];
}

// Parent 0 lists the top-level parameters, another handle the members of that parameter. The
// answer 0 for an index past the end, or for a parent that is no parameter, is what ends the
// search loops below.
EffectHandle Effect::GetParameter(EffectHandle parent, uint32_t index) const {
  const std::vector<size_t>* list = &m_top;
  if (parent != 0) {
    const Slot* slot = ParameterSlot(parent);
    if (!slot) return 0;
    list = &slot->members;
  }
  return index < list->size() ? (*list)[index] + 1 : 0;
}

// Looks at direct children only and compares with case, unlike GetAnnotationByName. The first
// match wins.
EffectHandle Effect::GetParameterByName(EffectHandle parent, std::string_view name) const {
  for (uint32_t i = 0;; ++i) {
    const EffectHandle h = GetParameter(parent, i);
    if (h == 0) return 0;
    if (m_slots[h - 1].info->name == name) return h;
  }
}

EffectHandle Effect::GetParameterBySemantic(EffectHandle parent, std::string_view semantic) const {
  for (uint32_t i = 0;; ++i) {
    const EffectHandle h = GetParameter(parent, i);
    if (h == 0) return 0;
    if (SameSemantic(m_slots[h - 1].info->semantic, semantic)) return h;
  }
}

// The pass range is tested before the technique range because pass handles are also above
// kTechniqueBase. A handle that names no object gives null, which differs from an object with an
// empty list.
const std::vector<size_t>* Effect::AnnotationsOf(EffectHandle object) const {
  if (const Slot* slot = ParameterSlot(object)) return &slot->annotations;
  if (object >= kPassBase) {
    const EffectHandle t = (object - kPassBase) / kPassStride;
    const EffectHandle p = (object - kPassBase) % kPassStride;
    if (t < m_passAnnotations.size() && p < m_passAnnotations[t].size()) return &m_passAnnotations[t][p];
  } else if (object >= kTechniqueBase && object - kTechniqueBase < m_techniqueAnnotations.size()) {
    return &m_techniqueAnnotations[object - kTechniqueBase];
  }
  return nullptr;
}

EffectHandle Effect::GetAnnotation(EffectHandle object, uint32_t index) const {
  const auto* list = AnnotationsOf(object);
  return list && index < list->size() ? (*list)[index] + 1 : 0;
}

EffectHandle Effect::GetAnnotationByName(EffectHandle object, std::string_view name) const {
  const auto* list = AnnotationsOf(object);
  if (!list) return 0;
  for (const size_t index : *list) {
    // Annotation names match in either case, so "uiname" finds "UIName".
    if (SameText(m_slots[index].annotation->name, name)) return index + 1;
  }
  return 0;
}

EffectHandle Effect::GetTechnique(uint32_t index) const {
  return index < m_info.techniques.size() ? kTechniqueBase + index : 0;
}

EffectHandle Effect::GetTechniqueByName(std::string_view name) const {
  for (size_t i = 0; i < m_info.techniques.size(); ++i) {
    if (m_info.techniques[i].name == name) return kTechniqueBase + i;
  }
  return 0;
}

// The upper limit kPassBase keeps pass handles out before the subtraction is used as an index.
const EffectTechniqueInfo* Effect::TechniqueInfo(EffectHandle technique) const {
  if (technique < kTechniqueBase || technique >= kPassBase || technique - kTechniqueBase >= m_info.techniques.size()) {
    return nullptr;
  }
  return &m_info.techniques[technique - kTechniqueBase];
}

// Splits the handle back into technique and pass and checks both, so a handle made up of numbers
// past either list gives null.
const EffectPassInfo* Effect::PassInfo(EffectHandle pass) const {
  if (pass < kPassBase) return nullptr;
  const EffectHandle t = (pass - kPassBase) / kPassStride;
  const EffectHandle p = (pass - kPassBase) % kPassStride;
  if (t >= m_info.techniques.size() || p >= m_info.techniques[t].passes.size()) return nullptr;
  return &m_info.techniques[t].passes[p];
}

EffectHandle Effect::GetPass(EffectHandle technique, uint32_t index) const {
  const EffectTechniqueInfo* t = TechniqueInfo(technique);
  // Pass numbers stay below the stride; pass 65536 of technique 0 would otherwise have the same
  // handle as pass 0 of technique 1.
  if (!t || index >= t->passes.size() || index >= kPassStride) return 0;
  return kPassBase + (technique - kTechniqueBase) * kPassStride + index;
}

EffectHandle Effect::GetPassByName(EffectHandle technique, std::string_view name) const {
  const EffectTechniqueInfo* t = TechniqueInfo(technique);
  if (!t) return 0;
  for (uint32_t i = 0; i < t->passes.size(); ++i) {
    if (t->passes[i].name == name) return GetPass(technique, i);
  }
  return 0;
}

Result Effect::GetParameterDesc(EffectHandle parameter, EffectParameterDesc& desc) const {
  const Slot* slot = ParameterSlot(parameter);
  if (!slot) return Result::InvalidCall;
  const EffectParameterInfo& p = *slot->info;
  // The last field is the size in bytes, four for each stored float: a 4x4 matrix reports 64, a
  // texture or struct 0.
  desc = EffectParameterDesc{p.name, p.semantic, p.parameterClass, p.type, p.rows, p.columns, p.elements,
                             static_cast<uint32_t>(p.annotations.size()), static_cast<uint32_t>(p.members.size()),
                             p.shared, static_cast<uint32_t>(NumberCount(p) * 4)};
  return Result::Ok;
}

Result Effect::GetTechniqueDesc(EffectHandle technique, EffectTechniqueDesc& desc) const {
  const EffectTechniqueInfo* t = TechniqueInfo(technique);
  if (!t) return Result::InvalidCall;
  desc = EffectTechniqueDesc{t->name, static_cast<uint32_t>(t->passes.size()), static_cast<uint32_t>(t->annotations.size())};
  return Result::Ok;
}

Result Effect::GetPassDesc(EffectHandle pass, EffectPassDesc& desc) const {
  const EffectPassInfo* p = PassInfo(pass);
  if (!p) return Result::InvalidCall;
  desc = EffectPassDesc{p->name, static_cast<uint32_t>(p->annotations.size())};
  return Result::Ok;
}

// Copies as many floats as both sides have and still returns Ok: a short input leaves the
// remaining numbers as they were, a long one is cut. With a pooled value the change shows in every
// effect that shares it.
Result Effect::SetValue(EffectHandle parameter, const float* values, uint32_t count) {
  Slot* slot = ParameterSlot(parameter);
  if (!slot || !values || slot->value->numbers.empty()) return Result::InvalidCall;
  auto& numbers = slot->value->numbers;
  std::copy_n(values, std::min<size_t>(count, numbers.size()), numbers.begin());
  return Result::Ok;
}

// Reads parameters and annotations. When more floats are asked for than are stored, the rest of
// the caller's array is left untouched.
Result Effect::GetValue(EffectHandle parameter, float* values, uint32_t count) const {
  const Slot* slot = AnyValueSlot(parameter);
  if (!slot || !values || slot->value->numbers.empty()) return Result::InvalidCall;
  const auto& numbers = slot->value->numbers;
  std::copy_n(numbers.begin(), std::min<size_t>(count, numbers.size()), values);
  return Result::Ok;
}

// Integers are stored as floats, which hold whole numbers exactly up to 2^24; 16777217 comes back
// as 16777216.
Result Effect::SetInt(EffectHandle parameter, int32_t value) {
  const auto f = static_cast<float>(value);
  return SetValue(parameter, &f, 1);
}

Result Effect::GetInt(EffectHandle parameter, int32_t& value) const {
  float f = 0;
  const Result r = GetValue(parameter, &f, 1);
  // The cast cuts toward zero, so a stored 2.9 reads as 2 and -2.9 as -2. On failure the caller's
  // variable keeps its value.
  if (Succeeded(r)) value = static_cast<int32_t>(f);
  return r;
}

Result Effect::GetBool(EffectHandle parameter, bool& value) const {
  float f = 0;
  const Result r = GetValue(parameter, &f, 1);
  if (Succeeded(r)) value = f != 0.0f;
  return r;
}

Result Effect::SetVectorArray(EffectHandle parameter, const Vector4* values, uint32_t count) {
  if (!values) return Result::InvalidCall;
  // Reads the array as one run of floats starting at the first x, so Vector4 has to be four floats
  // without padding. Three vectors pass 12 numbers.
  return SetValue(parameter, &values[0].x, count * 4);
}

Result Effect::SetMatrix(EffectHandle parameter, const Matrix& value) { return SetMatrixArray(parameter, &value, 1); }

Result Effect::GetMatrix(EffectHandle parameter, Matrix& value) const {
  const Slot* slot = ParameterSlot(parameter);
  if (!slot || slot->info->parameterClass != EffectParameterClass::MatrixRows) return Result::InvalidCall;
  // Cells outside the parameter's rows and columns keep what a value-initialized Matrix holds. For
  // an array only the first matrix is read.
  value = {};
  const auto& p = *slot->info;
  for (uint32_t r = 0; r < p.rows; ++r) {
    for (uint32_t c = 0; c < p.columns; ++c) value(static_cast<int>(r), static_cast<int>(c)) = slot->value->numbers[r * p.columns + c];
  }
  return Result::Ok;
}

Result Effect::SetMatrixArray(EffectHandle parameter, const Matrix* values, uint32_t count) {
  Slot* slot = ParameterSlot(parameter);
  if (!slot || !values || slot->info->parameterClass != EffectParameterClass::MatrixRows) return Result::InvalidCall;
  const auto& p = *slot->info;
  auto& numbers = slot->value->numbers;
  // Extra matrices are ignored: five given to an array of three store three. A parameter that is
  // no array takes one.
  const uint32_t fit = std::min(count, std::max(p.elements, 1u));
  for (uint32_t m = 0; m < fit; ++m) {
    for (uint32_t r = 0; r < p.rows; ++r) {
      for (uint32_t c = 0; c < p.columns; ++c) {
        // Matrices lie one after another, row by row, in the parameter's own size rather than 4x4.
        // With 4 rows and 3 columns, matrix 1, row 2, column 1 is number (4 + 2) * 3 + 1 = 19.
        numbers[(static_cast<size_t>(m) * p.rows + r) * p.columns + c] = values[m](static_cast<int>(r), static_cast<int>(c));
      }
    }
  }
  return Result::Ok;
}

Result Effect::SetString(EffectHandle parameter, const std::string& value) {
  Slot* slot = ParameterSlot(parameter);
  if (!slot || slot->info->type != EffectParameterType::String) return Result::InvalidCall;
  slot->value->text = value;
  return Result::Ok;
}

Result Effect::GetString(EffectHandle parameter, std::string& value) const {
  const Slot* slot = AnyValueSlot(parameter);
  // The type comes from the parameter or the annotation, whichever the slot has; an unknown handle
  // becomes Void and fails the test below.
  const EffectParameterType type = !slot ? EffectParameterType::Void : slot->info ? slot->info->type : slot->annotation->type;
  if (type != EffectParameterType::String) return Result::InvalidCall;
  value = slot->value->text;
  return Result::Ok;
}

// The slot shares ownership of the texture until another is set, and null clears it. The device
// sees the change at the next BeginPass or CommitChanges that applies a state naming this
// parameter.
Result Effect::SetTexture(EffectHandle parameter, std::shared_ptr<BaseTexture> texture) {
  Slot* slot = ParameterSlot(parameter);
  if (!slot || !IsTexture(slot->info->type)) return Result::InvalidCall;
  slot->value->texture = std::move(texture);
  return Result::Ok;
}

// Null stands both for an unknown handle and for a parameter with no texture.
std::shared_ptr<BaseTexture> Effect::GetTexture(EffectHandle parameter) const {
  const Slot* slot = ParameterSlot(parameter);
  return slot ? slot->value->texture : nullptr;
}

Result Effect::SetTechnique(EffectHandle technique) {
  // The technique can't change between Begin and End, because BeginPass and CommitChanges look it
  // up again and m_saved was gathered from its passes.
  if (!TechniqueInfo(technique) || m_begun) return Result::InvalidCall;
  m_technique = technique;
  return Result::Ok;
}

Result Effect::ValidateTechnique(EffectHandle technique) const {
  if (!TechniqueInfo(technique)) return Result::InvalidCall;
  const size_t index = TechniqueIndex(technique);
  // A technique counts as valid unless m_techniqueValid has an entry that says otherwise, so a
  // list that is empty or too short rejects nothing.
  return index < m_techniqueValid.size() && !m_techniqueValid[index] ? Result::Fail : Result::Ok;
}

Result Effect::FindNextValidTechnique(EffectHandle after, EffectHandle& next) const {
  // The search starts behind the given technique, or at the first one for 0. If technique 1 of
  // three is invalid, asking after technique 0 gives technique 2.
  EffectHandle from = after == 0 ? kTechniqueBase : after + 1;
  while (TechniqueInfo(from) && ValidateTechnique(from) != Result::Ok) ++from;
  next = TechniqueInfo(from) ? from : 0;
  // Result::False passes Succeeded(), so a loop over techniques has to test for Ok or for a zero
  // handle.
  return next != 0 ? Result::Ok : Result::False;
}

// Checks the lower limit only; SIZE_MAX fails any later comparison with a list's size.
size_t Effect::TechniqueIndex(EffectHandle technique) const {
  return technique >= kTechniqueBase ? static_cast<size_t>(technique - kTechniqueBase) : SIZE_MAX;
}

void Effect::SetStateManager(std::shared_ptr<EffectStateManager> manager) {
  // Null brings back a manager for the effect's own device, so m_stateManager can be used
  // everywhere without a check.
  m_stateManager = manager ? std::move(manager) : std::make_shared<DeviceStateManager>(m_device);
}

// Finds a top-level parameter by the name inside the text. Struct members are not searched.
const Effect::Slot* Effect::Referenced(const std::string& text) const {
  const EffectHandle h = GetParameterByName(0, ReferenceName(text));
  return h ? &m_slots[h - 1] : nullptr;
}

// Turns the text of an assignment into the raw word a state takes. Known names come first, then
// parameters, then literal numbers, so a parameter that has the name of a known value is not
// reached.
std::optional<uint32_t> Effect::StateValue(const std::string& text) const {
  if (const auto named = LookUpEffectValue(ReferenceName(text))) return named;
  if (const Slot* slot = Referenced(text); slot && !slot->value->numbers.empty()) {
    const float v = slot->value->numbers[0];
    const bool integral = slot->info->type == EffectParameterType::Int || slot->info->type == EffectParameterType::Bool;
    // Numbers are stored as floats, so integer and bool parameters are converted back: -1 becomes
    // 0xFFFFFFFF. Others pass their bits: 0.5 becomes 0x3F000000.
    return integral ? static_cast<uint32_t>(static_cast<int32_t>(v)) : std::bit_cast<uint32_t>(v);
  }
  // Numbers: integers as they are (hex too), others as float bits.
  std::string word;
  for (const char c : text) {
    if (c != ' ' && c != '(' && c != ')') word.push_back(c);
  }
  if (word.empty()) return std::nullopt;
  uint32_t integer = 0;
  const bool hex = word.starts_with("0x") || word.starts_with("0X");
  const char* first = word.data() + (hex ? 2 : 0);
  // The whole word must be used up. "10" gives 10 and "0x10" gives 16, while "1.5" stops at the
  // point and falls through to the float parse.
  if (const auto [end, error] = std::from_chars(first, word.data() + word.size(), integer, hex ? 16 : 10);
      error == std::errc() && end == word.data() + word.size()) {
    return integer;
  }
  // The float suffix goes only after the integer parse has failed, so the last digit of "0xFF" is
  // not lost. "1.5f" gives 0x3FC00000.
  if (word.back() == 'f' || word.back() == 'F') word.pop_back();
  float f = 0;
  if (const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), f);
      error == std::errc() && end == word.data() + word.size()) {
    return std::bit_cast<uint32_t>(f);
  }
  return std::nullopt;
}

// Sends one sampler parameter's block to a sampler number. States or values that can't be resolved
// are passed over and the rest still apply; a texture name that finds no parameter binds null.
Result Effect::ApplySampler(const EffectParameterInfo& sampler, uint32_t stage) {
  for (const EffectStateAssignment& state : sampler.samplerStates) {
    const auto target = LookUpEffectState(state.state);
    if (target && target->kind == EffectStateTarget::Kind::Texture) {
      const Slot* texture = Referenced(state.value);
      m_stateManager->SetTexture(stage, texture ? texture->value->texture : nullptr);
    } else if (target && target->kind == EffectStateTarget::Kind::Sampler) {
      if (const auto value = StateValue(state.value)) m_stateManager->SetSamplerState(stage, target->number, *value);
    }
  }
  return Result::Ok;
}

// Looks up what kind of target the state has and sends the value there. Unknown states and values
// are logged and return Ok, so that one of them doesn't stop the pass.
Result Effect::ApplyState(const EffectStateAssignment& state) {
  const auto target = LookUpEffectState(state.state);
  if (!target) {
    LogOnce("effect state " + state.state, "Effect::BeginPass", "state \"" + state.state + "\" is not known; it is skipped");
    return Result::Ok;
  }
  switch (target->kind) {
    case EffectStateTarget::Kind::Render:
    case EffectStateTarget::Kind::Stage:
    case EffectStateTarget::Kind::Sampler: {
      const auto value = StateValue(state.value);
      if (!value) {
        LogOnce("effect value " + state.value, "Effect::BeginPass", "value \"" + state.value + "\" of " + state.state + " is not known");
        return Result::Ok;
      }
      if (target->kind == EffectStateTarget::Kind::Render) return m_stateManager->SetRenderState(target->number, *value);
      if (target->kind == EffectStateTarget::Kind::Stage) return m_stateManager->SetTextureStageState(state.index, target->number, *value);
      return m_stateManager->SetSamplerState(state.index, target->number, *value);
    }
    case EffectStateTarget::Kind::Texture: {
      const Slot* texture = Referenced(state.value);
      return m_stateManager->SetTexture(state.index, texture ? texture->value->texture : nullptr);
    }
    case EffectStateTarget::Kind::SamplerObject: {
      const Slot* sampler = Referenced(state.value);
      // A name that finds no sampler parameter leaves the sampler as it is.
      if (!sampler || !IsSampler(sampler->info->type)) return Result::Ok;
      return ApplySampler(*sampler->info, state.index);
    }
    case EffectStateTarget::Kind::VertexShader: {
      const bool none = SameText(ReferenceName(state.value), "NULL");
      // The effect makes one vertex shader on first need and keeps it for later passes. It is used
      // when PassShader gives none; the text NULL, in either case, unbinds the shader.
      if (!none && !m_vertexShader) m_device.CreateVertexShader(m_vertexShader);
      const std::shared_ptr<VertexShader> compiled = none ? nullptr : PassShader();
      return m_stateManager->SetVertexShader(none ? nullptr : compiled ? compiled : m_vertexShader);
    }
    case EffectStateTarget::Kind::PixelShader: {
      const bool none = SameText(ReferenceName(state.value), "NULL");
      if (!none && !m_pixelShader) m_device.CreatePixelShader(m_pixelShader);
      return m_stateManager->SetPixelShader(none ? nullptr : m_pixelShader);
    }
  }
  return Result::Ok;
}

// Records the device's present value for each known state that any pass of the technique assigns.
// It has to run before the first pass, while the device still holds the caller's values. Reading
// goes to the device itself, writing back in End to the state manager.
void Effect::SaveStates(const EffectTechniqueInfo& technique) {
  m_saved.clear();
  for (const EffectPassInfo& pass : technique.passes) {
    for (const EffectStateAssignment& state : pass.states) {
      const auto target = LookUpEffectState(state.state);
      if (!target) continue;
      Saved saved{*target, state.index, 0, nullptr};
      switch (target->kind) {
        case EffectStateTarget::Kind::Render: saved.value = m_device.GetRenderState(target->number); break;
        case EffectStateTarget::Kind::Stage: saved.value = m_device.GetTextureStageState(state.index, target->number); break;
        case EffectStateTarget::Kind::Sampler:
          // Here continue leaves the switch and goes on to the next assignment, so no record is
          // made and End leaves that state alone.
          if ((m_beginFlags & EffectFlags::DontSaveSamplerState) != 0) continue;
          saved.value = m_device.GetSamplerState(state.index, target->number);
          break;
        case EffectStateTarget::Kind::Texture: saved.texture = m_device.GetTexture(state.index); break;
        case EffectStateTarget::Kind::SamplerObject: {
          if ((m_beginFlags & EffectFlags::DontSaveSamplerState) != 0) continue;
          saved.texture = m_device.GetTexture(state.index);
          // The sampler block's own states come back too.
          const Slot* sampler = Referenced(state.value);
          // The conditional yields a temporary list that the range-based for keeps alive; an
          // unresolved sampler name gives an empty one.
          for (const auto& inner : sampler ? sampler->info->samplerStates : std::vector<EffectStateAssignment>{}) {
            const auto innerTarget = LookUpEffectState(inner.state);
            if (!innerTarget || innerTarget->kind != EffectStateTarget::Kind::Sampler) continue;
            m_saved.push_back(Saved{*innerTarget, state.index, m_device.GetSamplerState(state.index, innerTarget->number), nullptr});
          }
          break;
        }
        case EffectStateTarget::Kind::VertexShader:
        case EffectStateTarget::Kind::PixelShader:
          // A shader record carries only its kind; End answers it by setting null.
          if ((m_beginFlags & EffectFlags::DontSaveShaderState) != 0) continue;
          break;
      }
      m_saved.push_back(std::move(saved));
    }
  }
}

// Opens the effect and reports how many passes to run. A second Begin before End is refused, which
// keeps the first saved list from being overwritten.
Result Effect::Begin(uint32_t* passes, uint32_t flags) {
  const EffectTechniqueInfo* technique = TechniqueInfo(m_technique);
  if (!technique || m_begun) {
    LogError("Effect::Begin", technique ? "the effect has begun already" : "no technique is set");
    return Result::InvalidCall;
  }
  m_begun = true;
  // The flags are stored first because SaveStates reads them from the member.
  m_beginFlags = flags;
  m_saved.clear();
  // With DontSaveState the list stays empty and End changes no device state.
  if ((flags & EffectFlags::DontSaveState) == 0) SaveStates(*technique);
  if (passes) *passes = static_cast<uint32_t>(technique->passes.size());
  return Result::Ok;
}

// Needs an open effect and no open pass; m_pass is -1 between passes.
Result Effect::BeginPass(uint32_t pass) {
  const EffectTechniqueInfo* technique = TechniqueInfo(m_technique);
  if (!m_begun || m_pass >= 0 || !technique || pass >= technique->passes.size()) {
    LogError("Effect::BeginPass", "outside Begin and End, inside a pass, or past the technique's passes");
    return Result::InvalidCall;
  }
  // The pass counts as open from here on, so when a state below fails, EndPass or End is still
  // needed before another BeginPass.
  m_pass = static_cast<int32_t>(pass);
  for (const EffectStateAssignment& state : technique->passes[pass].states) {
    if (const Result r = ApplyState(state); Failed(r)) return r;
  }
  SendProgramValues();
  return Result::Ok;
}

// Brings changed parameters into effect in the middle of a pass. Only texture and sampler-object
// assignments are applied again, followed by the program values; render and stage states keep what
// BeginPass sent.
Result Effect::CommitChanges() {
  const EffectTechniqueInfo* technique = TechniqueInfo(m_technique);
  if (!m_begun || m_pass < 0 || !technique) return Result::InvalidCall;
  ++m_commits;
  for (const EffectStateAssignment& state : technique->passes[static_cast<size_t>(m_pass)].states) {
    const auto target = LookUpEffectState(state.state);
    if (target && (target->kind == EffectStateTarget::Kind::Texture || target->kind == EffectStateTarget::Kind::SamplerObject)) {
      if (const Result r = ApplyState(state); Failed(r)) return r;
    }
  }
  SendProgramValues();
  return Result::Ok;
}

// Only closes the pass. Its states stay on the device until another pass or End replaces them.
Result Effect::EndPass() {
  if (!m_begun || m_pass < 0) return Result::InvalidCall;
  m_pass = -1;
  return Result::Ok;
}

Result Effect::End() {
  if (!m_begun) return Result::InvalidCall;
  // End may be called inside an open pass and closes it too.
  m_pass = -1;
  m_begun = false;
  // Back in reverse order, so that a state assigned twice gets its first saved value.
  for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
    switch (it->target.kind) {
      case EffectStateTarget::Kind::Render: m_stateManager->SetRenderState(it->target.number, it->value); break;
      case EffectStateTarget::Kind::Stage: m_stateManager->SetTextureStageState(it->index, it->target.number, it->value); break;
      case EffectStateTarget::Kind::Sampler: m_stateManager->SetSamplerState(it->index, it->target.number, it->value); break;
      case EffectStateTarget::Kind::Texture:
      case EffectStateTarget::Kind::SamplerObject: m_stateManager->SetTexture(it->index, it->texture); break;
      case EffectStateTarget::Kind::VertexShader: m_stateManager->SetVertexShader(nullptr); break;
      case EffectStateTarget::Kind::PixelShader: m_stateManager->SetPixelShader(nullptr); break;
    }
  }
  m_saved.clear();
  return Result::Ok;
}

// Preprocesses, parses, builds and then compiles. The effect pointer is cleared first, so it is
// null after a failure. Errors gets the full text and only when preprocessing or parsing fails;
// the log gets the first line.
Result CreateEffect(Device& device, std::string_view source, const std::string& fileName,
                    const std::vector<EffectMacro>& macros, EffectIncludeHandler* includes, EffectPool* pool,
                    std::shared_ptr<Effect>& effect, std::string* errors) {
  effect.reset();
  std::string reasons;
  std::vector<EffectLineOrigin> origins;
  auto text = PreprocessEffect(source, fileName, macros, includes, &reasons, &origins);
  std::optional<EffectInfo> info;
  if (text) info = ReadEffect(*text, &reasons);
  if (!info) {
    if (errors) *errors = reasons;
    LogError("CreateEffect", fileName + ": " + reasons.substr(0, reasons.find('\n')));
    return Result::InvalidData;
  }
  if (!info->functions.empty() && !device.Executor().Compiler()) {
    LogOnce("effect shaders", "CreateEffect", "shader bodies are not compiled by the headless layer");
  }
  // The parsed info is moved away here, so only the text and the line origins may be used below.
  effect = std::make_shared<Effect>(device, std::move(*info), pool);
  // The compiler sees where each line came from, to name the effect's own lines in its messages.
  if (device.Executor().Compiler()) effect->CompilePasses(WithLineDirectives(*text, origins), fileName);
  else effect->CompilePasses(*text, fileName);
  return Result::Ok;
}

Result CreateEffectFromFile(Device& device, const std::string& path, const std::vector<EffectMacro>& macros,
                            EffectIncludeHandler* includes, EffectPool* pool, std::shared_ptr<Effect>& effect,
                            std::string* errors) {
  // Cleared here as well, because an unreadable file returns before CreateEffect is reached.
  effect.reset();
  const auto bytes = ReadWholeFile(path);
  if (!bytes) {
    LogError("CreateEffectFromFile", "cannot read " + path);
    return Result::NotAvailable;
  }
  // Without a handler from the caller, includes are looked up from the effect file's folder. This
  // object lives only until the return, so it serves just this one call.
  FolderIncludes beside(EffectFolder(path));
  return CreateEffect(device, *bytes, path, macros, includes ? includes : &beside, pool, effect, errors);
}

}  // namespace platform::d3d9
