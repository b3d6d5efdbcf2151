/*
 * Builds nodes from the reader's events with two stacks: m_entries holds the open nodes with their
 * text so far, the receiver at the bottom, and m_open records what each kept start tag did.
 * StartElement fills and attaches a node, Characters adds text to the top entry, and EndElement
 * undoes the matching start and sets the value.
 */
#include "zorez/Data/kvDMSaxLoader.h"

#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeLink.h"
#include "zorez/Data/kvDataManager.h"

namespace kv {

kvDMSaxLoader::kvDMSaxLoader(kvDataManager& manager, kvDMNode& receiver) : m_manager(manager) {
  m_entries.push_back({&receiver, {}});
}

void kvDMSaxLoader::StartElement(std::u16string_view name, const std::vector<platform::xml::Attribute>& attributes) {
  if (m_skipDepth > 0) {
    ++m_skipDepth;
    return;
  }
  if (name == u"root") {
    m_open.push_back(m_open.empty() ? Role::DocumentRoot : Role::Transparent);
    return;
  }

  const platform::xml::Attribute* linkPath = nullptr;
  const platform::xml::Attribute* loaderName = nullptr;
  for (const auto& a : attributes) {
    if (a.name == u"link_path") linkPath = &a;
    if (a.name == u"loader") loaderName = &a;  // the last one counts
  }

  kvDMNode* node = nullptr;
  if (linkPath) {
    node = new kvDMNodeLink(name, linkPath->value);
    for (const auto& a : attributes) node->kvDMNode::SetAttribute(a.name.c_str(), a.value.c_str());
  } else {
    node = new kvDMNode(name);
    for (const auto& a : attributes) node->SetAttribute(a.name.c_str(), a.value.c_str());
    // The node is loaded before it has a parent, so a failed one can be deleted without detaching
    // it. An unregistered loader name leaves a plain node with its inline content.
    if (kvDMNodeLoader* loader = loaderName ? m_manager.GetLoader(loaderName->value) : nullptr) {
      if (!loader->Load(*node)) {
        delete node;
        // Counts the dropped element itself: with one child inside, the depth runs 1, 2, 1, 0 and
        // building resumes after its end tag.
        m_skipDepth = 1;
        return;
      }
    }
  }
  m_entries.back().node->AddChild(node);
  m_entries.push_back({node, {}});
  m_open.push_back(Role::Pushed);
}

void kvDMSaxLoader::Characters(std::u16string_view text) {
  if (m_skipDepth > 0) return;
  // Pieces are taken whole: where the reader splits an element's text is its own affair, so a
  // limit per piece would cut text at arbitrary places. The document size limit bounds it.
  m_entries.back().text += text;
}

void kvDMSaxLoader::EndElement(std::u16string_view) {
  if (m_skipDepth > 0) {
    --m_skipDepth;
    return;
  }
  if (m_open.empty()) return;
  const Role role = m_open.back();
  m_open.pop_back();
  // The size test keeps the receiver's entry on the stack, so back() stays valid for later events.
  if (role == Role::Pushed && m_entries.size() > 1) {
    Finish(m_entries.back());
    m_entries.pop_back();
  } else if (role == Role::DocumentRoot) {
    Finish(m_entries.front());
  }
}

void kvDMSaxLoader::Finish(Entry& entry) {
  entry.text.Trim(u"\t\r\n ");
  // Without text the node keeps the value it had.
  if (!entry.text.empty()) entry.node->setValue(kvDataManager::ParseValue(entry.text));
  entry.text.clear();
  kvDataManager::CreateBinaryObject(entry.node);
}

}  // namespace kv
