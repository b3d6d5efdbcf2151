#include "app/Process/hrxLogicEntry.h"

#include <algorithm>
#include <atomic>

#include "zorez/Events/kvEventManager.h"

namespace {

std::atomic<int32_t> g_lastEntryId{0};
std::atomic<hrxLogicEntryMain*> g_root{nullptr};

}  // namespace

hrxLogicEntry::hrxLogicEntry(hrxLogicEntry* parent, const kv::kvString& name)
    : m_entryId(++g_lastEntryId),
      m_name(name.empty() ? kv::kvString::Format(u"%s%03d", u"hrxLogicEntry", m_entryId) : name) {
  if (parent) {
    parent->m_children.push_back(this);
    m_parent = parent;
  }
}

hrxLogicEntry::~hrxLogicEntry() {
  DetachFromParent();
  while (!m_children.empty()) m_children.back()->Destroy();
}

void hrxLogicEntry::Destroy() {
  DetachFromParent();
  // Each Destroy takes its child off the list: children go last first, each subtree first.
  while (!m_children.empty()) m_children.back()->Destroy();
  // The eventer part gives the id back.
  delete this;
}

void hrxLogicEntry::DetachFromParent() {
  if (!m_parent) return;
  auto& siblings = m_parent->m_children;
  const auto it = std::find_if(siblings.begin(), siblings.end(),
                               [this](const hrxLogicEntry* e) { return e->m_entryId == m_entryId; });
  if (it != siblings.end()) siblings.erase(it);
  m_parent->m_flags |= kChildRemoved;
  m_parent = nullptr;
}

void hrxLogicEntry::Tick() {
  // A child added behind the current one during the pass is reached in the same pass. A child
  // removed during the pass ends it; the remaining children are ticked at the next tick.
  for (size_t i = 0; i < m_children.size(); ++i) {
    hrxLogicEntry* child = m_children[i];
    m_flags &= ~kChildRemoved;
    if (!child->IsRegistered()) {
      // Started late: registered and initialised right before its first tick. The result of
      // onInitInstance does not matter here.
      if (child->Register()) child->onInitInstance();
      // onInitInstance may have removed children (even this one): the list is not to be trusted.
      if (m_flags & kChildRemoved) return;
    }
    child->Tick();
    if (m_flags & kChildRemoved) return;
  }
}

int32_t hrxLogicEntry::GetEventQueue() const {
  const hrxLogicEntry* top = this;
  while (top->m_parent) top = top->m_parent;
  if (top != this) return top->GetEventQueue();
  const hrxLogicEntryMain* root = hrxLogicEntryMain::GetInstance();
  return root ? root->GetEventQueue() : -1;
}

bool hrxLogicEntry::Start() {
  if (!Register()) return false;
  return onInitInstance();
}

bool hrxLogicEntry::Register() { return SetName(this, GetFullName()); }

kv::kvString hrxLogicEntry::GetFullName() const {
  if (!m_parent) return m_name;
  return m_parent->GetFullName() + u"." + m_name;
}

hrxLogicEntryMain::hrxLogicEntryMain(int32_t queueId) : hrxLogicEntry(nullptr, {}), m_queueId(queueId) {
  g_root.store(this);
}

hrxLogicEntryMain::~hrxLogicEntryMain() {
  hrxLogicEntryMain* expected = this;
  g_root.compare_exchange_strong(expected, nullptr);
}

hrxLogicEntryMain* hrxLogicEntryMain::GetInstance() { return g_root.load(); }
