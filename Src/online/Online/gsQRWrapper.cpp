#include "online/Online/gsQRWrapper.h"

#include "online/Online/gsHostingKeys.h"

namespace gs {

QRWrapper::QRWrapper() { RegisterCustomQRKeys(); }

bool QRWrapper::ParseQueryPacket(const uint8_t*, int32_t, uint32_t, uint16_t) { return false; }

void QRWrapper::SetKey(int32_t key, const kv::kvString& value) {
  LocableGuard guard(this, true);
  m_keys[key] = value;
  if (key != kUniqueIdKey) m_changed = true;
}

kv::kvString QRWrapper::GetKey(int32_t key) {
  LocableGuard guard(this, true);
  const auto found = m_keys.find(key);
  return found != m_keys.end() ? found->second : kv::kvString();
}

bool QRWrapper::IsChanged() {
  LocableGuard guard(this, true);
  return m_changed;
}

void QRWrapper::ClearChanged() {
  LocableGuard guard(this, true);
  m_changed = false;
}

}  // namespace gs
