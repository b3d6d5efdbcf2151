/*
 * Translates between row index, key id and key name over one constant table, and registers the
 * rows with ids from 50 up with the query-and-report kit. Lookups by index never fail: the index
 * 11 that FindQRKeyIndex returns for a miss gives kind 0, id 50 and the name of row 0.
 */
#include "online/Online/gsHostingKeys.h"

#include <mutex>
#include <string_view>

#include "online/Services/gsTexts.h"
#include "platform/GameSpy/LanQuery.h"

namespace gs {

namespace {

struct KeyRow {
  int32_t kind;
  int32_t id;
  const char* name;
};

constexpr int32_t kFirstOwnKey = 50;

constexpr KeyRow kKeys[kQRKeyCount] = {
    {0, 50, "DUZ_KEY_NICK"},     {0, 4, "hostport"},         {0, 11, "gamemode"},
    {0, 5, "mapname"},           {0, 51, "DUZ_KEY_HOSTID"},  {0, 52, "DUZ_KEY_UNIQUEID"},
    {0, 53, "DUZ_KEY_STAGEID"},  {0, 2, "gamename"},         {0, 8, "numplayers"},
    {0, 10, "maxplayers"},       {0, 3, "gamever"},
};

constexpr int32_t kHostStatusCount = 5;

bool InTable(int32_t index) { return index >= 0 && index < kQRKeyCount; }

}  // namespace

int32_t GetQRKeyType(int32_t index) { return InTable(index) ? kKeys[index].kind : 0; }

int32_t GetQRKeyId(int32_t index) { return InTable(index) ? kKeys[index].id : kFirstOwnKey; }

int32_t FindQRKeyIndex(int32_t keyId) {
  for (int32_t i = 0; i < kQRKeyCount; ++i) {
    if (kKeys[i].id == keyId) return i;
  }
  return kQRKeyCount;
}

kv::kvString GetQRKeyName(int32_t index) {
  const int32_t row = InTable(index) ? index : 0;
  // Row 3 has id 5, so the kit supplies its name and the table's text is not read; row 0 has id 50
  // and uses the table's text.
  if (kKeys[row].id < kFirstOwnKey) {
    return kv::kvString::FromUtf8(platform::gamespy::QrKeyName(kKeys[row].id));
  }
  return kv::kvString::FromUtf8(kKeys[row].name);
}

bool RegisterCustomQRKeys() {
  static std::once_flag once;
  bool registered = false;
  // Threads that arrive during the registration wait here until it is done. The flag is a local of
  // each call, so just the call that ran the lambda returns true.
  std::call_once(once, [&registered] {
    for (const KeyRow& row : kKeys) {
      if (row.id >= kFirstOwnKey) platform::gamespy::QrRegisterKey(row.id, row.name);
    }
    registered = true;
  });
  return registered;
}

void GetQRKeyIds(int32_t kind, std::vector<uint8_t>& ids) {
  ids.reserve(ids.size() + kQRKeyCount);
  for (const KeyRow& row : kKeys) {
    if (kind == kQRKeyKindAll || row.kind == kind) ids.push_back(static_cast<uint8_t>(row.id));
  }
}

int32_t GetHostStatusIndex(const char16_t* name) {
  if (name == nullptr) return 0;
  const std::u16string_view text(name);
  for (int32_t i = 0; i < kHostStatusCount; ++i) {
    if (text == GetHostStatusName(i)) return i;
  }
  // The first name has index 0 too, so a caller cannot tell unknown text from that status.
  return 0;
}

}  // namespace gs
