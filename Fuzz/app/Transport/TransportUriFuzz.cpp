// Session URIs as a connect request carries them (UTF-16LE text from a peer).
#include "fuzz/Support/FuzzTarget.h"
#include "app/Transport/TransportURI.h"
#include "zorez/Text/kvDataStorage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string text = fuzz::Utf16Of(data, size);
  kv::kvString scheme, service, host, port, query;
  TransportURIParams params;
  ParseTransportURI(text.c_str(), &scheme, &service, &host, &port, &query, &params);
  TransportURI uri;
  if (uri.Parse(text.c_str())) {
    uri.ComposeText();
    kv::kvDataStorage storage;
    uri.ToDataStorage(storage);
    TransportURI back;
    back.FromDataStorage(storage);
    back.GetText();
  }
  return 0;
}
