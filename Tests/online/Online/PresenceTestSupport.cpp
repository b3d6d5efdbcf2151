/*
 * Sets up the engine, event queue and service hub for the presence tests and steps them by hand. A
 * presence wrapper is not ticked directly: Pump runs Think on its engine and then delivers queue
 * 0, so a second engine has to be added before its wrapper can make progress. LoginAs builds on
 * this by starting a login, pumping and reading the state.
 */
#include "tests/online/Online/PresenceTestSupport.h"

#include "app/Localization/Localization.h"
#include "zorez/Subsystem/SubsystemRegistry.h"

namespace test {

namespace gsk = platform::gamespy;

namespace {
constexpr const char16_t* kPresenceEventNames[gs::PresenceWrapper::kEventCount] = {
    u"BuddyChanged", u"BuddyRevoke", u"BuddyRequest", u"BuddyAuth", u"BuddyMessage",
};
}  // namespace

GPEvents::GPEvents(const gs::PresenceWrapper& presence) : WrapperEvents(presence, kPresenceEventNames) {}

void PresenceTest::SetUp() {
  DataManagerTest::SetUp();
  app::ResetLocalization();
  app::ParseLocalizationText(
      u"MSG_GAMESPY_GSIACUnavailable\tNot available\n"
      u"MSG_GAMESPY_GP_WRAP_PSWD_DO_NOT_MATCH_NICK\tNo nick of this account\n"
      u"MSG_WSLOGIN_PROFILE_FAILED\tProfile login failed\n");
  m_events = new kv::kvEventManager();
  kv::SubsystemRegistry::RegisterSubsystem(m_events);
  ASSERT_TRUE(kv::SubsystemRegistry::BootSubsystem(m_events));
  ASSERT_EQ(m_events->CreateQueue(), 0);
  engine.SetInstance(&engine);
  gsk::InstallServiceHub(&m_hub);
  // TearDown runs even if an ASSERT above ends SetUp early, so this flag records that the hub
  // really was installed.
  m_hubInstalled = true;
  // Ann's ticket has 28 characters and the other two have 9, so hers is the one that can show a
  // cut.
  Hub().AddAccount({u"ann@example.test", kPassword, u"Ann", u"AnnU", kAnn, kAnnTicket, {}});
  Hub().AddAccount({u"bob@example.test", kPassword, u"Bob", u"BobU", kBob, "BOBTICKET", {}});
  Hub().AddAccount({u"cid@example.test", kPassword, u"Cid", u"CidU", kCid, "CIDTICKET", {}});
}

void PresenceTest::TearDown() {
  // The engine gives up its services while the hub is still installed and the engine is still the
  // published instance.
  engine.DropServices();
  m_engines.clear();
  m_recorders.clear();
  if (m_hubInstalled) gsk::InstallServiceHub(nullptr);
  engine.SetInstance(nullptr);
  kv::SubsystemRegistry::DeactivateAll();
  app::ResetLocalization();
  DataManagerTest::TearDown();
}

void PresenceTest::RemoveHub() {
  gsk::InstallServiceHub(nullptr);
  // Keeps TearDown from uninstalling the hub a second time.
  m_hubInstalled = false;
}

gs::LoginInfo PresenceTest::Account(const char16_t* email, const char16_t* nick, const char16_t* password) {
  return gs::LoginInfo{kv::kvString(email), kv::kvString(password), kv::kvString(nick), {}};
}

GPEvents& PresenceTest::EventsOf(gs::PresenceWrapper& presence) {
  // Each call makes a further recorder, so a test calls this once per wrapper and keeps the
  // reference. It stays valid when the vector grows, because the recorder itself lives on the
  // heap.
  m_recorders.push_back(std::make_unique<GPEvents>(presence));
  return *m_recorders.back();
}

void PresenceTest::Pump(int32_t ticks) {
  for (int32_t i = 0; i < ticks; ++i) {
    engine.Think();
    for (gs::Engine* other : m_engines) other->Think();
  }
  m_events->ProcessQueue(0);
}

bool PresenceTest::LoginAs(gs::PresenceWrapper& presence, const gs::LoginInfo& account) {
  // The false selects a login by e-mail and nick; with true the unique nick alone is enough.
  if (presence.Login(account, false) != 1) return false;
  Pump(2);
  return presence.IsConnected();
}

}  // namespace test
