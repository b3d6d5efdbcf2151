/*
 * Copies the identity and the provider's name into a keyed map of texts, which GetAttribute lends
 * out by pointer.
 */
#include "ui/Messenger/IMContact.h"

#include "ui/Messenger/IMProvider.h"

IMContact::IMContact(IMProvider* provider, const IMContactId& id) : m_pProvider(provider), m_Id(id) {
  SetAttribute(kAttrKind, id.kind);
  SetAttribute(kAttrId, id.id);
  // Without a provider the key is still present, with an empty text.
  SetAttribute(kAttrProvider, provider != nullptr ? provider->GetName() : kv::kvString());
}

void IMContact::SetAttribute(int32_t key, const kv::kvString& text) { m_Attributes[key] = text; }

bool IMContact::GetAttribute(int32_t key, const kv::kvString*& out) const {
  const auto found = m_Attributes.find(key);
  if (found == m_Attributes.end()) return false;
  // Map elements do not move, so the pointer survives later insertions.
  out = &found->second;
  return true;
}
