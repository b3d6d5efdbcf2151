#include "zorez/XWin/XWin.h"

#include <map>
#include <mutex>

#include "zorez/Events/kvEventManager.h"

namespace kv {

namespace {

std::mutex g_windowsLock;
std::map<int32_t, XWin*> g_windows;
int32_t g_nextId = 1;

}  // namespace

XWin::XWin() {
  {
    std::lock_guard<std::mutex> lock(g_windowsLock);
    m_id = g_nextId++;
    g_windows[m_id] = this;
  }
  if (kvEventManager::Instance()) SetName(this, kvString::Format(u"XWin%d", m_id));
}

XWin::~XWin() {
  m_children.clear();
  std::lock_guard<std::mutex> lock(g_windowsLock);
  g_windows.erase(m_id);
}

kvString XWin::GetEventerName() const {
  kvEventManager* events = kvEventManager::Instance();
  return events ? events->GetEventerName(GetEventerId()) : kvString();
}

XWin* XWin::AddChild(std::unique_ptr<XWin> child) {
  if (!child) return nullptr;
  child->m_parent = this;
  m_children.push_back(std::move(child));
  m_childrenChanged = true;
  return m_children.back().get();
}

XWin* XWin::FindChildByName(const kvString& name, bool directOnly) {
  for (const auto& child : m_children)
    if (child->m_windowName == name) return child.get();
  if (directOnly) return nullptr;
  for (const auto& child : m_children)
    if (XWin* found = child->FindChildByName(name, false)) return found;
  return nullptr;
}

XWin* XWin::FindChildById(int32_t id) {
  for (const auto& child : m_children) {
    if (child->m_id == id) return child.get();
    if (XWin* found = child->FindChildById(id)) return found;
  }
  return nullptr;
}

void XWin::Destroy() {
  if (m_parent) {
    XWin* parent = m_parent;
    m_parent = nullptr;
    for (auto it = parent->m_children.begin(); it != parent->m_children.end(); ++it) {
      if (it->get() == this) {
        std::unique_ptr<XWin> self = std::move(*it);
        parent->m_children.erase(it);
        parent->m_childrenChanged = true;
        return;  // self deletes the window
      }
    }
  }
  delete this;
}

bool XWin::Run() {
  m_childrenChanged = false;
  for (size_t i = 0; i < m_children.size(); ++i) {
    m_children[i]->Run();
    if (m_childrenChanged) break;
  }
  return true;
}

XWin* XWin::FindById(int32_t id) {
  std::lock_guard<std::mutex> lock(g_windowsLock);
  auto it = g_windows.find(id);
  return it == g_windows.end() ? nullptr : it->second;
}

}  // namespace kv
