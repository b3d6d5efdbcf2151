#pragma once
// Session URIs: scheme "://" service ["@" host[":" port]] ["?" key=value("&" key=value)*],
// for example "local://game_v1" or "udp://LobbyServer@10.0.0.2:7000?uid=42".
//
// Rules: pure text handling, any thread; the texts may come from a peer (a connect request carries
// its URI), so parsing never fails on odd text beyond the missing "://".
#include <map>

#include "zorez/Text/kvString.h"

namespace kv {
class kvDataStorage;
}

// Query parameters by key; a repeated key keeps its last value.
using TransportURIParams = std::map<kv::kvString, kv::kvString>;

// Splits a URI into its parts. Every output is optional (null when not wanted); outputs are set
// only when the URI parses. False for a null URI or one without "://".
// A colon after the service with no "@" makes the text behind it the host.
bool ParseTransportURI(const char16_t* uri, kv::kvString* scheme, kv::kvString* service,
                       kv::kvString* host, kv::kvString* port, kv::kvString* query,
                       TransportURIParams* params);

// The address record from which the online code builds session URIs. Null texts count as empty.
class TransportURI {
 public:
  TransportURI() = default;
  TransportURI(const char16_t* scheme, const char16_t* service, const char16_t* address,
               const char16_t* params);

  void SetScheme(const char16_t* scheme);
  void SetService(const char16_t* service);
  void SetAddress(const char16_t* address);
  void SetParams(const char16_t* params);
  // Appends one "key=value" parameter, joined with "&"; null or empty does nothing.
  void AddParam(const char16_t* param);

  // Builds "%s://%s", then "@%s" with a non-empty address and "?%s" with non-empty params.
  void ComposeText();
  // Composes and returns the text.
  const kv::kvString& GetText();
  // Composes and copies the text into out.
  void CopyText(kv::kvString& out);

  // Fills scheme, service and params from the URI and the address as host[":" port]; false (and
  // nothing changed) when the URI does not parse.
  bool Parse(const char16_t* uri);

  // The keys "scheme", "service", "address" and "params"; a missing key reads as ">Empty<".
  void ToDataStorage(kv::kvDataStorage& storage) const;
  void FromDataStorage(const kv::kvDataStorage& storage);

  const kv::kvString& Scheme() const { return m_scheme; }
  const kv::kvString& Service() const { return m_service; }
  const kv::kvString& Address() const { return m_address; }
  const kv::kvString& Params() const { return m_params; }

 private:
  kv::kvString m_scheme;
  kv::kvString m_service;
  kv::kvString m_address;
  kv::kvString m_params;
  kv::kvString m_text;
};
