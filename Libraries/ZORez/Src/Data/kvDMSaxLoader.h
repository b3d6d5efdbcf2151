#pragma once
// kv::kvDMSaxLoader: turns the content of one XML document into data nodes below a receiving
// node. Used by kv::kvDMNodeXmlLoader for one parse; not for other callers.
//
// - An element "root" creates nothing: its content goes to the node it stands in (the document
//   element "root" stands for the receiving node, whose value its text sets).
// - An element with "link_path" becomes a kv::kvDMNodeLink; any other element a kv::kvDMNode with
//   the element's attributes. An element with a "loader" attribute is filled by that loader first;
//   when that load fails the element and everything inside it are dropped.
// - An element's text (all its pieces, trimmed of tab, CR, LF and space) becomes its value through
//   kvDataManager::ParseValue; then the node's binary object is built.
#include <string_view>
#include <vector>

#include "zorez/Text/kvString.h"
#include "platform/Xml/SaxReader.h"

namespace kv {

class kvDataManager;
class kvDMNode;

class kvDMSaxLoader : public platform::xml::ContentHandler {
 public:
  kvDMSaxLoader(kvDataManager& manager, kvDMNode& receiver);

  void StartElement(std::u16string_view localName, const std::vector<platform::xml::Attribute>& attributes) override;
  void EndElement(std::u16string_view localName) override;
  void Characters(std::u16string_view text) override;

 private:
  struct Entry {
    kvDMNode* node;
    kvString text;
  };
  // What an open element did, so that its end tag undoes exactly that.
  enum class Role { Pushed, DocumentRoot, Transparent };

  void Finish(Entry& entry);

  kvDataManager& m_manager;
  std::vector<Entry> m_entries;
  std::vector<Role> m_open;
  int m_skipDepth = 0;  // > 0 while inside a dropped element
};

}  // namespace kv
