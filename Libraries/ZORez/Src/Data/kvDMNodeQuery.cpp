// The path-query engine of kv::kvDMNode: FindNodes and GetNode.
#include <string>
#include <string_view>
#include <vector>

#include "zorez/Data/kvDMNode.h"
#include "zorez/Data/kvDMNodeCollection.h"

namespace kv {
namespace {

// Beyond this recursion depth a query matches nothing more (a backstop for odd trees).
constexpr int kMaxQueryDepth = 1024;

// Skips delimiters at the position, returns the text up to the next delimiter (or the end) and
// moves the position past that delimiter; endedBy receives the delimiter (0 at the end).
std::u16string_view NextToken(std::u16string_view text, std::u16string_view delimiters, size_t& position,
                              char16_t* endedBy = nullptr) {
  while (position < text.size() && delimiters.find(text[position]) != std::u16string_view::npos) ++position;
  const size_t start = position;
  while (position < text.size() && delimiters.find(text[position]) == std::u16string_view::npos) ++position;
  const std::u16string_view token = text.substr(start, position - start);
  if (endedBy) *endedBy = position < text.size() ? text[position] : 0;
  if (position < text.size()) ++position;
  return token;
}

std::u16string_view Trim(std::u16string_view text, std::u16string_view set) {
  const size_t first = text.find_first_not_of(set);
  if (first == std::u16string_view::npos) return {};
  const size_t last = text.find_last_not_of(set);
  return text.substr(first, last - first + 1);
}

std::u16string Relative(std::u16string_view rest) {
  std::u16string query(u"*/");
  query += rest;
  return query;
}

class QueryRun {
 public:
  explicit QueryRun(kvDMNodeCollection* collection) : m_collection(collection) {}

  bool Match(kvDMNode* node, std::u16string_view query) {
    if (!node || query.empty() || m_depth >= kMaxQueryDepth) return false;
    ++m_depth;
    const bool matched = MatchStep(node, query);
    --m_depth;
    return matched;
  }

 private:
  bool Full() const { return m_collection && m_collection->IsFull(); }

  bool MatchStep(kvDMNode* node, std::u16string_view query) {
    size_t position = 0;
    char16_t endedBy = 0;
    std::u16string_view step = NextToken(query, u"/[", position, &endedBy);
    std::u16string_view predicate;
    if (endedBy == u'[') predicate = NextToken(query, u"]", position);
    std::u16string_view rest = query.substr(position);

    if (step == u"." || step == u"..") {
      kvDMNode* context = step == u"." ? node : node->GetParent();
      if (!context) return false;
      if (rest.empty() || rest.front() == u'.') return Match(context, rest);
      return Match(context, Relative(rest));
    }

    bool matched = false;
    if (query.size() > 2 && query.starts_with(u"//")) {
      matched = Match(node, Relative(query.substr(2)));
      step = u"*";
      rest = query;
      predicate = {};
    }

    if (Full()) return true;
    if (step.empty() || (step != u"*" && node->GetName() != step) || !PredicateHolds(node, predicate)) {
      return matched;
    }
    if (rest.empty()) {
      if (m_collection) m_collection->Add(node);
      return true;
    }
    return MatchChildren(node, rest) || matched;
  }

  bool MatchChildren(kvDMNode* node, std::u16string_view rest) {
    // A link shows its target's children; a link met again below itself would lead round a cycle.
    if (node->IsLink()) {
      for (const kvDMNode* active : m_activeLinks) {
        if (active == node) return false;
      }
      m_activeLinks.push_back(node);
    }
    bool matched = false;
    for (kvDMNode* child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
      if (Match(child, rest)) {
        matched = true;
        if (!m_collection) break;  // only the answer is wanted, not the nodes
      }
      if (Full()) break;
    }
    if (node->IsLink()) m_activeLinks.pop_back();
    return matched;
  }

  bool PredicateHolds(kvDMNode* node, std::u16string_view predicate) {
    if (predicate.empty()) return true;
    if (predicate.front() == u'@') {
      size_t position = 0;
      const std::u16string_view name = NextToken(predicate, u" @!=", position);
      // The comparison text is what follows the "@" and the name.
      const size_t nameEnd = name.empty() ? 1 : static_cast<size_t>(name.data() - predicate.data()) + name.size();
      const std::u16string_view tail = predicate.substr(nameEnd);
      const std::u16string_view wanted = Trim(tail, u" !=\"'\n\r\t");
      const bool notEqual = tail.find(u"!=") != std::u16string_view::npos;
      const kvString* text = node->GetAttribute(name);
      const std::u16string_view actual = text ? std::u16string_view(*text) : std::u16string_view();
      return notEqual ? actual != wanted : actual == wanted;
    }
    QueryRun test(nullptr);
    test.m_activeLinks = m_activeLinks;
    test.m_depth = m_depth;
    return test.Match(node, Relative(predicate));
  }

  kvDMNodeCollection* m_collection;
  std::vector<const kvDMNode*> m_activeLinks;
  int m_depth = 0;
};

}  // namespace

void kvDMNode::FindNodesHere(std::u16string_view path, kvDMNodeCollection& collection) {
  if (path.empty()) return;
  QueryRun run(&collection);
  if (path.size() >= 2 && path[0] == u'/') {
    kvDMNode* start = this;
    if (path[1] != u'/') {
      while (start->GetParent()) start = start->GetParent();
    }
    run.Match(start, path);
  } else if (path[0] == u'.') {
    run.Match(this, path);
  } else {
    run.Match(this, Relative(path));
  }
}

void kvDMNode::FindNodes(std::u16string_view path, kvDMNodeCollection& collection) {
  FindNodesHere(path, collection);
}

kvDMNode* kvDMNode::GetNode(std::u16string_view path) {
  kvDMNodeCollection collection(1);
  FindNodesHere(path, collection);
  return collection.getItem(0);
}

}  // namespace kv
