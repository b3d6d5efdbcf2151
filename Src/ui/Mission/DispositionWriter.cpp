/*
 * Turns the companies of a running battle into creation commands and writes them to a disposition
 * file. The command's Run finds the current battle and hands its state to Execute, which resolves
 * the path, gets the bytes from DispositionBytes and writes them. DispositionBytes in turn fills
 * its container through BuildDisposition. The path is checked first, so a bad name fails before
 * any company is read.
 */
#include "ui/Mission/DispositionWriter.h"

#include <memory>
#include <string>
#include <utility>

#include "logic/Combat/Combat.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/Company.h"
#include "logic/Combat/Disposition.h"
#include "logic/Lockstep/GameClient.h"
#include "logic/Orders/CompanyCreation.h"
#include "logic/Orders/Group.h"
#include "logic/Orders/Layout.h"
#include "logic/Units/CompanyPrototype.h"
#include "platform/System/Files.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Resource/kvResourceManager.h"
#include "zorez/Stream/kvMemStream.h"

namespace mission {

namespace {

// The reinforcement kind of technical companies, never saved.
constexpr int32_t kTechnicalReinforcement = 5;

// True only when all the given bits are set; one of two is not enough.
bool HasAll(uint32_t word, uint32_t bits) { return (word & bits) == bits; }

// A company whose owner is not found is not left out on the owner's account; the other two tests
// still decide.
bool IsKept(const logic::CombatState& state, const logic::Company& company) {
  const logic::Combatant* owner = state.GetCombatant(company.m_combatantID);
  if (owner != nullptr && (owner->m_combatantState & 1) != 0) return false;
  if ((company.m_companyState & kDispositionOmitted) != 0) return false;
  return company.GetPrototype()->reinf_type != kTechnicalReinforcement;
}

}  // namespace

void BuildDisposition(logic::CombatState& state, logic::cmd::CommandContainer<logic::CombatState>& out) {
  using logic::cmd::control::CreateCompany;
  for (const auto entry : state.m_companies) {
    const logic::Company* company = entry.second;
    if (company == nullptr || !IsKept(state, *company)) continue;
    auto command = std::make_unique<CreateCompany>();
    command->m_combatantID = company->m_combatantID;
    command->m_companyID = company->m_companyID;
    command->m_nUnitCount = static_cast<int32_t>(company->m_units.size());
    command->m_sPrototypeName = company->GetPrototype()->name;
    command->m_nTag = -1;
    logic::Layout layout;
    // Without a group the layout stays empty, both shape lookups find nothing and the company is
    // skipped below.
    if (const logic::Group* group = state.GetGroup(company->m_groupID)) group->buildLayout(layout);
    const uint32_t bits = company->m_companyState;
    const logic::Shape* transport = HasAll(bits, kDispositionPlaced | kDispositionInTransport)
                                        ? layout.getShape(company->m_transportCompany)
                                        : nullptr;
    const logic::Shape* own = layout.getShape(company->m_companyID);
    // The transport comes before the fortification. If its shape is not in the group's layout, the
    // company falls back to its own shape and gets no transport flag.
    if (transport != nullptr) {
      command->m_pShape = transport->clone();
      command->m_nFlags = CreateCompany::kInTransport;
    } else if (own != nullptr) {
      command->m_pShape = own->clone();
      if (HasAll(bits, kDispositionPlaced | kDispositionInFortification))
        command->m_nFlags = CreateCompany::kOccupyFort | CreateCompany::kPlaceExactly;
    }
    // A company standing nowhere (no group, no units) has no shape to come back in.
    if (command->m_pShape == nullptr) continue;
    out.Add(std::move(command));
  }
}

std::vector<uint8_t> DispositionBytes(logic::CombatState* state) {
  logic::cmd::CommandContainer<logic::CombatState> container;
  if (state != nullptr) BuildDisposition(*state, container);
  kv::kvMemStream stream;
  // No bytes is the sign of failure that Execute tests for.
  if (!logic::WriteDisposition(stream, container)) return {};
  return stream.ToBytes();
}

}  // namespace mission

void InterprocessCmd_SaveDisposition::Run(hrxProcess& /*target*/) {
  logic::GameClient* client = logic::GetCurrentGameClient();
  logic::Combat* battle = client != nullptr ? client->GetCombat() : nullptr;
  Execute(battle != nullptr ? battle->GetCombatState() : nullptr);
}

bool InterprocessCmd_SaveDisposition::Execute(logic::CombatState* state) const {
  const std::u16string& path = m_path;
  // The split is at the first slash: "Replay/a.dsf" gives folder "Replay" and name "a.dsf", while
  // "Replay/b/a.dsf" leaves "b/a.dsf", which is refused for its second slash.
  const size_t slash = path.find_first_of(u"/\\");
  kv::kvString folder;
  kv::kvResourceManager* resources = kv::kvResourceManager::Instance();
  const std::u16string name = slash != std::u16string::npos ? path.substr(slash + 1) : std::u16string();
  // The name stays inside the mount's folder.
  const bool plain = !name.empty() && name != u"." && name != u".." && name.find_first_of(u"/\\:") == std::u16string::npos;
  // The test of plain must come first: without a slash the name is empty, so the substr here is
  // not reached with npos.
  const bool resolved = plain && resources != nullptr &&
                        resources->GetMountedFolder(kv::kvString(path.substr(0, slash)), folder, true);
  if (!resolved) {
    kv::kvLog::Error(u"InterprocessCmd_SaveDisposition::Execute - no file name or folder for '%s'", m_path.c_str());
    return false;
  }
  const std::vector<uint8_t> bytes = mission::DispositionBytes(state);
  const std::string file = platform::JoinPath(folder.ToUtf8(), kv::kvString(name).ToUtf8());
  // Empty bytes stop here, before the file is touched, so a failed serialisation does not replace
  // an existing file.
  if (bytes.empty() ||
      !platform::WriteFileAtomically(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
    kv::kvLog::Error(u"InterprocessCmd_SaveDisposition::Execute - can't write '%s'", m_path.c_str());
    return false;
  }
  return true;
}
