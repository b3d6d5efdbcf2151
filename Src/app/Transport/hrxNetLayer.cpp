/*
 * Gives concrete net layers their scheme matching and their registration with the transport, whose
 * answer is kept as the layer id.
 */
#include "app/Transport/hrxNetLayer.h"

#include <string_view>

#include "app/Transport/TransportURI.h"
#include "app/Transport/hrxTransport.h"

hrxNetLayerAbstractImpl::hrxNetLayerAbstractImpl(const char16_t* schemes)
    : m_schemes(schemes != nullptr ? schemes : u"") {}

bool hrxNetLayerAbstractImpl::AcceptsURI(const char16_t* uri) const {
  kv::kvString scheme;
  if (!ParseTransportURI(uri, &scheme, nullptr, nullptr, nullptr, nullptr, nullptr)) return false;
  const std::u16string_view wanted(scheme.CStr());
  const std::u16string_view list(m_schemes.CStr());
  constexpr std::u16string_view kSeparators = u",;: ";
  size_t start = 0;
  while (start < list.size()) {
    size_t end = list.find_first_of(kSeparators, start);
    if (end == std::u16string_view::npos) end = list.size();
    // The test end > start passes over empty names between neighbouring separators, so a URI with
    // an empty scheme matches no layer.
    if (end > start && list.substr(start, end - start) == wanted) return true;
    start = end + 1;
  }
  return false;
}

int32_t hrxNetLayerAbstractImpl::Register() {
  // With no transport instance the id is -1, the same as for a refused layer.
  m_id = hrxTransport::Instance() != nullptr ? hrxTransport::Instance()->RegisterLayer(this) : -1;
  return m_id;
}
