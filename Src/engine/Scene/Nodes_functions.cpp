// Node1's node functions: what naming derives (the function bit, wheel and track records, parts
// that may collapse at random) and the move of a node's registrations between items.
#include <algorithm>
#include <charconv>
#include <limits>
#include <string>
#include <string_view>

#include "engine/Core/CosmeticRandom.h"
#include "engine/Core/EngineServices.h"
#include "engine/Scene/NodeFunctionNames.h"
#include "engine/Scene/NodeOwner.h"
#include "engine/Scene/Nodes.h"

namespace crv {
namespace {

constexpr float kNeverRecorded = std::numeric_limits<float>::max();
// The engine main object's mode word in which naming never collapses parts.
constexpr int32_t kModeKeepParts = 1;
// The radius of a wheel whose name gives none.
constexpr float kDefaultWheelRadius = 0.5f;

bool IsWheel(uint32_t code) { return code == FN_SIMPLEWHEEL || code == FN_TURNWHEEL0 || code == FN_TURNWHEEL1; }
bool IsTrack(uint32_t code) { return code >= FN_EF_WINDOWCOMBUSTION0 && code <= FN_EF_WINDOWCOMBUSTION3; }

}  // namespace

void Node1::setName(const char16_t* name) {
  Object::setName(name);
  // Naming with a null or empty text stores nothing new and derives nothing; the stored text
  // itself derives again. (Not told by the stored pointer: a new copy may reuse the old address.)
  if (getName() == nullptr || name == nullptr || *name == u'\0') return;
  deriveFunctions();
}

void Node1::deriveFunctions() {
  m_functionNameTable = NodeFunctionNames::lookup(getName());
  uint32_t found = 0;
  for (uint32_t code = FN_ROOT; code < FN_TOTAL && found == 0; ++code) {
    if ((*m_functionNameTable)[code] != nullptr) found = code;
  }
  if (found != 0) {
    setFunctionBit(found);
    if (IsWheel(found)) {
      if (!m_wheelInfo) m_wheelInfo = std::make_unique<WheelInfo_t>();
      m_wheelInfo->lastPosition.x = kNeverRecorded;
      float radius = 0.0f;
      for (const char16_t terminator : {u'w', u't', u's'}) {
        radius = parseNameNumber(getName(), terminator);
        if (radius != 0.0f) break;
      }
      m_wheelInfo->radius = radius != 0.0f ? radius : kDefaultWheelRadius;
    } else if (IsTrack(found)) {
      if (!m_wheelInfo) m_wheelInfo = std::make_unique<WheelInfo_t>();
      m_wheelInfo->lastPosition = {kNeverRecorded, kNeverRecorded, kNeverRecorded};
      m_wheelInfo->radius = 0.0f;
    }
  }
  if (EngineServices::running == nullptr || EngineServices::running->getMode() != kModeKeepParts) {
    // Breakable parts: each of their codes gives an even chance of being hidden from the start.
    for (const uint32_t code : {FN_EF_DEFAULTCOMBUSTION0, FN_EF_DEFAULTCOMBUSTION1, FN_EF_DEFAULTCOMBUSTION2}) {
      if (!hasFunction(code) || CosmeticRandom() % 2 != 0) continue;
      m_localTransform.x = {};
      m_localTransform.y = {};
      m_localTransform.z = {};
      queueTransformUpdate();
    }
  }
  if (found == 0) setFunctionBit(FN_NONE);
}

void Node1::setFunctionBit(uint32_t code) {
  if (code >= FN_TOTAL) return;
  m_functionMask |= uint64_t{1} << code;
  if (m_ownerItem != nullptr) NodeOwner::addFunctionNode(*m_ownerItem, code, *this);
}

void Node1::registerFunctions(Item* from, Item* to) {
  for (uint32_t code = FN_NONE; code < FN_TOTAL; ++code) {
    if (!hasFunction(code)) continue;
    if (from != nullptr) NodeOwner::removeFunctionNode(*from, code, *this);
    if (to != nullptr) NodeOwner::addFunctionNode(*to, code, *this);
  }
}

void Node1::notifyFunctionFlags(Item* item) {
  registerFunctions(m_ownerItem, item);
  m_ownerItem = item;
  for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->notifyFunctionFlags(item);
}

float Node1::parseNameNumber(const char16_t* name, char16_t terminator) {
  if (name == nullptr) return 0.0f;
  const std::u16string_view text(name);
  if (text.size() <= 1) return 0.0f;
  const size_t marker = text.find(u"_r");
  if (marker == std::u16string_view::npos) return 0.0f;
  // A buffer of 128 characters holds at most 127 and the terminating zero: longer tails are cut.
  constexpr size_t kBufferSize = 128;
  std::u16string_view tail = text.substr(marker + 2);
  tail = tail.substr(0, std::min(tail.size(), kBufferSize - 1));
  const size_t end = tail.find(terminator);
  if (end == std::u16string_view::npos) return 0.0f;
  tail = tail.substr(0, end);
  const size_t point = tail.find(u'c');
  if (point == std::u16string_view::npos) return 0.0f;
  // Decimal text in the C locale: digits, the point in place of the 'c', and nothing wider.
  std::string digits;
  digits.reserve(tail.size());
  for (const char16_t unit : tail) {
    if (unit >= 0x80) break;
    digits.push_back(static_cast<char>(unit));
  }
  if (point < digits.size()) digits[point] = '.';
  float value = 0.0f;
  const char* first = digits.data();
  // The longest decimal prefix counts; without one the value stays 0.
  std::from_chars(first, first + digits.size(), value);
  return value;
}

}  // namespace crv
