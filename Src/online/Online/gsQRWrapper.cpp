/*
 * Answers LAN queries from a table of rows, through the kit's query reporter. Start ties the
 * reporter to the engine's socket and hands it static callbacks with the wrapper as context.
 * Datagrams go in through ParseQueryPacket, and the kit comes back through those callbacks, where
 * AnswerKey turns a key id into a row's value. SetKey and GetKey call Start themselves, so no
 * value is stored before a socket exists. SetKey only raises a flag; the next Think turns it into
 * a report.
 */
#include "online/Online/gsQRWrapper.h"

#include <string>
#include <vector>

#include "app/Hooks/AppHooks.h"
#include "app/Version/AppVersion.h"
#include "online/Online/gsEngine.h"
#include "online/Online/gsHostingKeys.h"
#include "online/Services/gsPosts.h"
#include "platform/GameSpy/GameSpy.h"
#include "zorez/Log/kvLog.h"

namespace gs {

namespace kit = platform::gamespy;

// SetKey exempts this row from the change report. If the key table were reordered without this
// check, another row would silently lose its reports.
static_assert(QRWrapper::kUniqueIdKey == kQRRowUniqueId, "the unique id's row of the key table");

namespace {

bool InTable(int32_t row) { return row >= 0 && row < kQRKeyCount; }

// The context is the `this` passed to QrStart, a QRWrapper pointer. It must be cast back to that
// same type, since the class has two bases.
QRWrapper& Of(void* context) { return *static_cast<QRWrapper*>(context); }

void Answer(kit::QrBuffer* reply, const kv::kvString& value) { kit::QrBufferAdd(reply, value.ToUtf8()); }

}  // namespace

QRWrapper::QRWrapper(Engine* engine) : m_engine(engine) {
  RegisterCustomQRKeys();
  SetName(this, kv::kvString(u"QRWrapper"));
}

QRWrapper::~QRWrapper() {
  LocableGuard hold(*this);
  // The reporter holds this object as its callback context, so it has to end before the members
  // do.
  if (m_reporter != nullptr) kit::QrShutdown(m_reporter);
  m_reporter = nullptr;
  m_keys.clear();
}

bool QRWrapper::Start() {
  // The engine's lock first: the socket is the engine's, and the engine's tick holds its lock
  // while it calls into this wrapper.
  LocableGuard engine(m_engine, m_engine != nullptr);
  LocableGuard hold(*this);
  if (m_reporter != nullptr) return true;
  kit::KitSocket* socket = m_engine != nullptr ? m_engine->GetGT2Socket() : nullptr;
  if (socket == nullptr) return false;
  const TitleConfiguration& title = GetTitleConfiguration();
  kit::QrCallbacks callbacks;
  callbacks.serverKey = &QRWrapper::OnServerKey;
  callbacks.playerKey = &QRWrapper::OnPlayerKey;
  // Teams share the player handler, which ignores the index; CountOf reports no teams.
  callbacks.teamKey = &QRWrapper::OnPlayerKey;
  callbacks.keyList = &QRWrapper::OnKeyList;
  callbacks.count = &QRWrapper::OnCount;
  callbacks.addError = &QRWrapper::OnAddError;
  const uint16_t port = kit::GetLocalPort(socket);
  kit::QueryReporter* reporter = nullptr;
  // The reporter shares the engine's socket instead of opening its own, which is why incoming
  // queries must be handed over by ParseQueryPacket.
  const kit::QrResult result = kit::QrStart(&reporter, kit::GetSystemSocket(socket), port, title.gameName.ToUtf8(),
                                            title.secretKey.ToUtf8(), false, false, callbacks, this);
  // The members are set only after this test, so a failed start leaves m_reporter null and the
  // next call tries again.
  if (result != kit::QrResult::kSuccess || reporter == nullptr) {
    kv::kvLog::Error(u"gs::QRWrapper::Start: reporting did not start (kit result %d)", static_cast<int32_t>(result));
    return false;
  }
  m_reporter = reporter;
  m_port = port;
  return true;
}

void QRWrapper::Think() {
  LocableGuard hold(*this);
  if (m_reporter == nullptr) return;
  kit::QrThink(m_reporter);
  // Changes between two ticks merge: rows 0 and 2 set before one Think give a single report. The
  // lock covers both the report and the reset, so no change slips in between and gets lost.
  if (m_changed) {
    kit::QrStateChanged(m_reporter);
    m_changed = false;
  }
}

void QRWrapper::SetKey(int32_t row, const kv::kvString& value) {
  LocableGuard engine(m_engine, m_engine != nullptr);
  LocableGuard hold(*this);
  // The row is tested first, so a bad row neither starts reporting nor creates an entry through
  // operator[] below.
  if (!InTable(row) || !Start()) return;
  kv::kvString& stored = m_keys[row];
  // A row never written starts as an empty string here, so storing "" in it first counts as no
  // change.
  if (stored == value) return;
  stored = value;
  if (row != kUniqueIdKey) m_changed = true;
}

kv::kvString QRWrapper::GetKey(int32_t row) {
  LocableGuard engine(m_engine, m_engine != nullptr);
  LocableGuard hold(*this);
  if (!Start()) return kv::kvString();
  // Reads the stored value only: for a computed row such as the port this is not what a query is
  // answered.
  const auto found = m_keys.find(row);
  return found != m_keys.end() ? found->second : kv::kvString();
}

bool QRWrapper::IsChanged() {
  LocableGuard hold(*this);
  return m_changed;
}

bool QRWrapper::ParseQueryPacket(const uint8_t* bytes, int32_t length, uint32_t ip, uint16_t port) {
  LocableGuard hold(*this);
  if (m_reporter == nullptr) return false;
  kit::QrParseQuery(m_reporter, bytes, length, ip, port);
  return true;
}

kv::kvString QRWrapper::AnswerKey(int32_t keyId) {
  LocableGuard hold(*this);
  const int32_t row = FindQRKeyIndex(keyId);
  // Computed rows are decided before the table is read, so a value stored in one of them by SetKey
  // never reaches a query.
  switch (row) {
    case kQRRowHostPort:
      return kv::kvString::FromUtf8(std::to_string(m_port));
    case kQRRowGameName:
      return GetTitleConfiguration().gameName;
    case kQRRowVersion:
      return GetAppVersionString();
    default:
      break;
  }
  if (!InTable(row)) return kv::kvString();
  const auto found = m_keys.find(row);
  return found != m_keys.end() ? found->second : kv::kvString();
}

int32_t QRWrapper::CountOf(kit::QrKeyType type) { return type == kit::QrKeyType::kPlayer ? 1 : 0; }

void QRWrapper::OnServerKey(int32_t keyId, kit::QrBuffer* reply, void* context) {
  Answer(reply, Of(context).AnswerKey(keyId));
}

void QRWrapper::OnPlayerKey(int32_t keyId, int32_t /*index*/, kit::QrBuffer* reply, void* context) {
  Answer(reply, Of(context).AnswerKey(keyId));
}

void QRWrapper::OnKeyList(kit::QrKeyType type, kit::QrKeyBuffer* keys, void* /*context*/) {
  // Every key is a server key; the player and team lists stay empty.
  if (type != kit::QrKeyType::kServer) return;
  std::vector<uint8_t> ids;
  GetQRKeyIds(static_cast<int32_t>(kit::QrKeyType::kServer), ids);
  for (uint8_t id : ids) kit::QrKeyBufferAdd(keys, id);
}

int32_t QRWrapper::OnCount(kit::QrKeyType type, void* /*context*/) { return CountOf(type); }

void QRWrapper::OnAddError(int32_t /*error*/, const char* message, void* /*context*/) {
  // A kit message "X" gives the key "MSG_GAMESPY_TXT_X"; a null message gives the bare prefix, as
  // std::string must not be built from null.
  const std::string key = std::string("MSG_GAMESPY_TXT_") + (message != nullptr ? message : "");
  const kv::kvString text = AppTranslateText(key.c_str());
  PostInterprocessMessage(text.c_str(), u"$MSG_ERROR_CAPTION", kOnlineBoxError);
}

}  // namespace gs
