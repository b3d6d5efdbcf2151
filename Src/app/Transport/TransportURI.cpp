/*
 * Splits session URIs into parts and puts them back together. ParseTransportURI works on views
 * into the caller's text and copies a part out once the "://" has been found. TransportURI keeps
 * four separate texts and composes the full URI from them on each request, so its setters need not
 * keep m_text up to date.
 */
#include "app/Transport/TransportURI.h"

#include <string>
#include <string_view>

#include "zorez/Text/kvDataStorage.h"

namespace {

using View = std::u16string_view;

// The next token from position: runs of separators (invert false) are skipped; with invert true
// the set holds the token's own characters. The position ends just behind the character that
// ended the token, or at the end. An exhausted text gives "" and leaves the position alone.
View NextToken(View text, View set, size_t& position, bool invert = false) {
  // With separators ":" the text "h:7" gives "h" and moves the position to 2, then gives "7" and
  // moves it to 3, the end. A separator found right at the position is stepped over, so no empty
  // token comes out before the text is used up.
  while (position < text.size()) {
    const size_t stop = invert ? text.find_first_not_of(set, position)
                               : text.find_first_of(set, position);
    if (stop == position) {
      ++position;
      continue;
    }
    const size_t end = stop == View::npos ? text.size() : stop;
    const View token = text.substr(position, end - position);
    position = stop == View::npos ? text.size() : stop + 1;
    return token;
  }
  return {};
}

// The detour through std::u16string supplies the terminating 0, which a view into the middle of a
// URI does not have.
kv::kvString ToKv(View text) { return kv::kvString(std::u16string(text).c_str()); }

View ViewOf(const kv::kvString& text) { return View(text.CStr()); }

const char16_t* OrEmpty(const char16_t* text) { return text != nullptr ? text : u""; }

}  // namespace

bool ParseTransportURI(const char16_t* uri, kv::kvString* scheme, kv::kvString* service,
                       kv::kvString* host, kv::kvString* port, kv::kvString* query,
                       TransportURIParams* params) {
  if (uri == nullptr) return false;
  View copy(uri);
  View queryText;
  // The query is cut off first, so a "://", ":" or "@" inside it cannot be taken for a separator
  // of the address part.
  if (const size_t mark = copy.find(u'?'); mark != View::npos) {
    queryText = copy.substr(mark + 1);
    copy = copy.substr(0, mark);
  }
  const size_t separator = copy.find(u"://");
  if (separator == View::npos) return false;

  size_t position = separator + 3;
  const View serviceText = NextToken(copy, u":?@", position);
  const View address = copy.substr(position);

  // The views still point into uri here, so no output string may own the buffer that uri points
  // to.
  if (scheme) *scheme = ToKv(copy.substr(0, separator));
  if (service) *service = ToKv(serviceText);
  if (query) *query = ToKv(queryText);
  if (params) {
    size_t at = 0;
    // An empty token can serve as the end mark because runs of "&" are skipped: "a=1&&b=2" gives
    // two pairs.
    for (View pair = NextToken(queryText, u"&", at); !pair.empty();
         pair = NextToken(queryText, u"&", at)) {
      size_t inPair = 0;
      // "uid=42" gives key "uid" and value "42"; a bare "flag" is stored with an empty value.
      const View key = NextToken(pair, u" =&?", inPair);
      const View value = NextToken(pair, u" =&?", inPair);
      if (!key.empty()) (*params)[ToKv(key)] = ToKv(value);
    }
  }
  size_t inAddress = 0;
  const View hostText = NextToken(address, u":", inAddress);
  const View portText = NextToken(address, u":", inAddress);
  if (host) *host = ToKv(hostText);
  if (port) *port = ToKv(portText);
  return true;
}

TransportURI::TransportURI(const char16_t* scheme, const char16_t* service,
                           const char16_t* address, const char16_t* params)
    : m_scheme(OrEmpty(scheme)),
      m_service(OrEmpty(service)),
      m_address(OrEmpty(address)),
      m_params(OrEmpty(params)) {}

void TransportURI::SetScheme(const char16_t* scheme) { m_scheme = kv::kvString(OrEmpty(scheme)); }
void TransportURI::SetService(const char16_t* service) {
  m_service = kv::kvString(OrEmpty(service));
}
void TransportURI::SetAddress(const char16_t* address) {
  m_address = kv::kvString(OrEmpty(address));
}
void TransportURI::SetParams(const char16_t* params) { m_params = kv::kvString(OrEmpty(params)); }

void TransportURI::AddParam(const char16_t* param) {
  if (param == nullptr || *param == 0) return;
  std::u16string params(ViewOf(m_params));
  // The "&" goes between parameters and not before the first: "a=1", then "b=2", makes "a=1&b=2".
  // The text is joined as it stands, without escaping.
  if (!params.empty()) params += u'&';
  params += param;
  m_params = ToKv(params);
}

void TransportURI::ComposeText() {
  std::u16string text(ViewOf(m_scheme));
  text += u"://";
  text += ViewOf(m_service);
  if (!ViewOf(m_address).empty()) {
    text += u'@';
    text += ViewOf(m_address);
  }
  if (!ViewOf(m_params).empty()) {
    text += u'?';
    text += ViewOf(m_params);
  }
  m_text = ToKv(text);
}

const kv::kvString& TransportURI::GetText() {
  // The returned reference is to m_text, so its content changes with the next compose.
  ComposeText();
  return m_text;
}

void TransportURI::CopyText(kv::kvString& out) {
  ComposeText();
  out = m_text;
}

bool TransportURI::Parse(const char16_t* uri) {
  // Parsing into locals keeps the old values when the URI is refused, and keeps uri readable if it
  // points into one of this record's own texts.
  kv::kvString scheme, service, host, port, query;
  if (!ParseTransportURI(uri, &scheme, &service, &host, &port, &query, nullptr)) return false;
  std::u16string address;
  if (!ViewOf(host).empty()) {
    address = ViewOf(host);
    if (!ViewOf(port).empty()) {
      address += u':';
      address += ViewOf(port);
    }
  }
  m_scheme = scheme;
  m_service = service;
  m_address = ToKv(address);
  // The query is kept unsplit, so composing writes the parameters back in their old order,
  // repeated keys included.
  m_params = query;
  return true;
}

void TransportURI::ToDataStorage(kv::kvDataStorage& storage) const {
  storage.Set(u"scheme", m_scheme.CStr());
  storage.Set(u"service", m_service.CStr());
  storage.Set(u"address", m_address.CStr());
  storage.Set(u"params", m_params.CStr());
}

void TransportURI::FromDataStorage(const kv::kvDataStorage& storage) {
  // The marker is ordinary text to ComposeText, which writes it out like any other value.
  constexpr const char16_t* kMissing = u">Empty<";
  m_scheme = storage.Get(u"scheme", kMissing);
  m_service = storage.Get(u"service", kMissing);
  m_address = storage.Get(u"address", kMissing);
  m_params = storage.Get(u"params", kMissing);
}
