/*
 * Gives engine objects their lower-case names and ends their lives by reference count. The narrow
 * and the conditional setter both go through the virtual setName, so an override hears them too.
 */
#include "engine/Core/Object.h"

#include <algorithm>
#include <new>

#include "engine/Core/LogOutput.h"
#include "zorez/Text/kvString.h"

namespace crv {

void Object::setName(const char16_t* name) {
  if (name == nullptr || name == m_name.get() || *name == u'\0') return;
  kv::kvString lower(name);
  lower.MakeLower();
  m_name.reset();
  std::unique_ptr<char16_t[]> copy(new (std::nothrow) char16_t[lower.size() + 1]);
  if (!copy) return;
  std::copy(lower.begin(), lower.end(), copy.get());
  // The copy above leaves the last element unset: "Tank" takes five elements, with the terminator
  // at index 4.
  copy[lower.size()] = u'\0';
  m_name = std::move(copy);
}

void Object::SetName(const char* name) {
  if (name == nullptr) return;
  setName(toWideTemp(name));
}

const char16_t* Object::setNameIfChanged(const char16_t* name) {
  if (name != nullptr && name != m_name.get()) setName(name);
  return name;
}

void Object::transferNameTo(Object& target) {
  if (&target == this) return;
  target.m_name = std::move(m_name);
  target.m_flags = m_flags;
}

void Object::release() {
  if (m_refCount <= 0) crvLogOutput(u"RefCount > 0");
  // The test sees the count before the decrement, and nothing touches the object after the delete.
  if (m_refCount-- == 1) delete this;
}

}  // namespace crv
