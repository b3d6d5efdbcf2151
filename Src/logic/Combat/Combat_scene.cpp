// The display's preparations at the battle's start: the unit models to precache and the
// battlefield's decorations.
#include <set>
#include <string>

#include "dsp/Commands/CmdQueue.h"
#include "dsp/Commands/SceneSetUp.h"
#include "logic/Combat/BattleSetupServices.h"
#include "logic/Combat/Combat.h"
#include "logic/Combat/CombatState.h"
#include "logic/Combat/Combatant.h"
#include "logic/Combat/CreateDecorations.h"
#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"
#include "zorez/Data/kvDMQuery.h"
#include "zorez/Data/kvDataManager.h"
#include "zorez/Log/kvLog.h"
#include "zorez/Resource/ResourceFiles.h"
#include "zorez/Text/CodePage.h"
#include "zorez/Text/Words.h"

namespace logic {

namespace {

constexpr int32_t kLogAndStatus = kv::kLogChannelFile | kv::kLogChannelStatus;
// The most bytes one precaching file may hold.
constexpr uint32_t kMaxPrecachingFileBytes = 16u << 20;
// Where company names in a precaching list end.
constexpr std::u16string_view kSeparators = u" \r\n\t;,:\\/";

}  // namespace

void Combat::PrecacheUnits(kv::kvDMNode& scenario) {
  std::set<kv::kvString> races;
  // Collects the races present in this battle; companies of other races are dropped further down,
  // whatever the lists name.
  for (const auto& [id, combatant] : m_combatState->m_combatants) races.insert(combatant->GetRace()->name);

  std::u16string buffer;
  kv::kvDMNodeCollection files(kMaxNodes);
  scenario.FindNodes(u"precachingunits/file", files);
  for (kv::kvDMNode* node : files) {
    const kv::kvString name = node->getValue().toWString();
    std::string bytes;
    // A file that cannot be read within the size limit is logged and skipped, and the remaining
    // files still count.
    if (!kv::ReadWholeResource(name, bytes, kMaxPrecachingFileBytes)) {
      kv::kvLog::Error(u"File not found: %s", name.c_str());
      continue;
    }
    // Keeps the last word of one file apart from the first word of the next. Without the space,
    // "abc" followed by "def" would become the single name "abcdef".
    bytes.push_back(' ');
    buffer += kv::NarrowToWide(bytes);
  }

  BattleSetupServices& services = GetBattleSetupServices();
  std::set<kv::kvString> companies;
  for (std::u16string_view word : kv::SplitWords(buffer, kSeparators)) {
    const kv::kvString token(word);
    companies.insert(token);
    const CompanyPrecacheInfo info = services.GetCompanyPrecacheInfo(token);
    // A company's transport is precached along with it, but only one step deep: the transport's
    // own transportCompany is not looked up. The set merges names that several files or companies
    // share.
    if (!info.transportCompany.empty()) companies.insert(info.transportCompany);
  }

  auto* command = new dsp::cmd::UnitPrecaching();
  command->m_bFirstRun = true;
  kv::kvDataManager* data = kv::kvDataManager::Instance();
  for (const kv::kvString& company : companies) {
    const CompanyPrecacheInfo info = services.GetCompanyPrecacheInfo(company);
    // The race is tested here and not while collecting, so a transport company is judged by its
    // own race and not by that of the company it carries.
    if (races.count(info.race) == 0) continue;
    // The primary unit goes in before the modifier query, so a company without a load modifier, or
    // with a name the builder refuses, still has this unit precached.
    command->m_units.insert(info.primaryUnit);
    kv::kvString query;
    // The modifier's name comes from data that a mod may change: it enters the query only
    // through the builder, which refuses quotes.
    if (!data || info.loadModifier.empty() ||
        !kv::kvDMQuery::Build(query, u"/root/preferences/modifiers/item[@name='%s']/items/unit",
                              {std::u16string_view(info.loadModifier)})) {
      continue;
    }
    kv::kvDMNodeCollection units(kMaxNodes);
    data->FindNodes(query, units);
    for (kv::kvDMNode* unit : units)
      if (const kv::kvString* prototype = unit->GetAttribute(u"prototype")) command->m_units.insert(*prototype);
  }
  // The pointer passes to the queue and must not be used afterwards. The command is sent even when
  // no unit was collected.
  dsp::CmdQueue::getInstance()->PushLocked(command);
}

void Combat::LoadDecorations(kv::kvDMNode& scenario) {
  kv::kvDMNodeCollection items(kMaxNodes);
  scenario.FindNodes(u"decorations/item", items);
  BattleSetupServices& services = GetBattleSetupServices();
  for (kv::kvDMNode* node : items) {
    // Held by a unique_ptr so that the failure path below frees the command; release() gives it up
    // only when it is queued.
    auto command = std::make_unique<dsp::cmd::CreateDecorations>();
    const kv::kvString file = node->getValue().toWString();
    // Fills the command's m_data and also receives the combat state. A failed file costs only its
    // own decorations, as the loop goes on to the next item.
    if (!services.LoadMapEntities(file, *m_combatState, command->m_data)) {
      kv::kvLog::ErrorOn(kLogAndStatus, u"Map entities failed \"%s\"", file.c_str());
      continue;
    }
    dsp::CmdQueue::getInstance()->PushLocked(command.release());
  }
}

}  // namespace logic
