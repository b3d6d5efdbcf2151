// Node1's operations over whole subtrees: queries by position, name and function, flags and
// colours of all geometry, the pose freeze and the bound volumes. Every walk is depth first,
// pre-order: the node, then each child's subtree in child order.
#include <string_view>

#include "engine/Core/EngineServices.h"
#include "engine/Core/LogOutput.h"
#include "engine/Physics/PhysicsManager.h"
#include "engine/Scene/Nodes.h"

namespace crv {

// One visitor object serves the whole walk, passed on as an lvalue, so state it holds adds up from
// node to node.
template <class Visit>
void Node1::forEachNode(Visit&& visit) {
  visit(*this);
  // The size is read again at each step and no iterator is held, so the loop stays valid if a
  // visit adds children to this node.
  for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->forEachNode(visit);
}

template <class Visit>
void Node1::forEachGeometry(Visit&& visit) {
  forEachNode([&visit](Node1& node) {
    for (const Pointer<GeometryNode>& geometry : node.m_geometries) visit(*geometry);
  });
}

// `n` is one counter shared by reference across the recursion: each match that is passed over
// lowers it, and a subtree without the answer leaves it lowered for the next sibling. With n = 1
// and a matching root, the root takes n to 0 and the next match below is returned. The public
// finders pass their own copy, so their caller's value is untouched.
template <class Match>
Node1* Node1::findNth(size_t& n, Match&& match) {
  if (match(*this)) {
    if (n == 0) return this;
    --n;
  }
  for (const Pointer<Node1>& child : m_children) {
    if (Node1* found = child->findNth(n, match)) return found;
  }
  return nullptr;
}

// Counts this node too, so a leaf gives 1.
size_t Node1::countNodes() const {
  size_t count = 1;
  for (const Pointer<Node1>& child : m_children) count += child->countNodes();
  return count;
}

// Every node matches, so n is the pre-order index: 0 is this node, countNodes() - 1 the last, and
// anything beyond gives null. Each call walks from the top again, so stepping n through a large
// tree costs quadratic time.
Node1* Node1::visitSubtree(size_t n) {
  return findNth(n, [](const Node1&) { return true; });
}

Node1* Node1::findNthWithFunction(uint32_t code, size_t n) {
  return findNth(n, [code](const Node1& node) { return node.hasFunction(code); });
}

// The whole name must match, case included. A null name finds nothing, and nodes without a name
// are passed over.
Node1* Node1::findNthByName(const char16_t* name, size_t n) {
  if (name == nullptr) return nullptr;
  const std::u16string_view wanted(name);
  return findNth(n, [wanted](const Node1& node) { return node.getName() != nullptr && wanted == node.getName(); });
}

Node1* Node1::findNthByNameFragment(const char16_t* fragment, size_t n) {
  if (fragment == nullptr) return nullptr;
  const std::u16string_view wanted(fragment);
  // The null test has to come first: building a string view from a null pointer is undefined. An
  // empty fragment is found in every name, so it matches each node that has one.
  return findNth(n, [wanted](const Node1& node) {
    return node.getName() != nullptr && std::u16string_view(node.getName()).find(wanted) != std::u16string_view::npos;
  });
}

void Node1::setInScene(bool inScene) {
  forEachNode([inScene](Node1& node) { node.m_inScene = inScene; });
}

// The limit applies to the value as a whole: 1023 reaches the geometries, while 1025 (1024 + 1)
// reaches none of them, not even its low bit. The message is logged once per node of the subtree.
void Node1::setNodeObjectFlag(uint32_t flags) {
  // Geometry flags are ten bits wide: larger values stay on the nodes.
  constexpr uint32_t kGeometryFlagLimit = 1023;
  forEachNode([flags](Node1& node) {
    node.setFlagsIfClear(flags);
    if (flags <= kGeometryFlagLimit) {
      for (const Pointer<GeometryNode>& geometry : node.m_geometries) geometry->setGeomNode_Flag(flags);
    } else {
      const char16_t* name = node.getName() != nullptr ? node.getName() : u"";
      crvLogOutputF(u"Node1::setNodeObjectFlag <%s> ignored flag for geometries:%i", name, static_cast<int32_t>(flags));
    }
  });
}

// Unlike setNodeObjectFlag, hands the value to the geometries whatever its size.
void Node1::setObjectFlagAll(uint32_t flags) {
  forEachNode([flags](Node1& node) {
    node.setFlagsIfClear(flags);
    for (const Pointer<GeometryNode>& geometry : node.m_geometries) geometry->setGeomNode_Flag(flags);
  });
}

void Node1::setGeometryHidden(bool hidden) {
  forEachGeometry([hidden](GeometryNode& geometry) { geometry.setHidden(hidden); });
}

void Node1::changeShaderParametersSet(ShaderParametersSet* old, ShaderParametersSet* replacement) {
  forEachGeometry([old, replacement](GeometryNode& geometry) { geometry.replaceShaderParametersSet(old, replacement); });
}

void Node1::changeShader(Shader* old, Shader* replacement) {
  forEachGeometry([old, replacement](GeometryNode& geometry) { geometry.replaceShader(old, replacement); });
}

void Node1::setDistanceAlphaBlend(float distance, bool enable) {
  forEachGeometry([distance, enable](GeometryNode& geometry) { geometry.setBlendDistance(distance, enable); });
}

void Node1::setTransparency(float alpha, int32_t blendMode) {
  forEachGeometry([alpha, blendMode](GeometryNode& geometry) {
    geometry.setBlendMode(blendMode);
    geometry.setAlpha(alpha);
  });
}

// A null colour leaves that colour of every geometry as it was.
void Node1::setGeometryColours(const GeometryNode::Colour* diffuse, const GeometryNode::Colour* ambient) {
  forEachGeometry([diffuse, ambient](GeometryNode& geometry) {
    if (diffuse != nullptr) geometry.setDiffuse(*diffuse);
    if (ambient != nullptr) geometry.setAmbient(*ambient);
  });
}

void Node1::setGeometryColoursAndModes(const GeometryNode::Colour* diffuse, const GeometryNode::Colour* ambient) {
  // The colours must be set before the second walk, which reads them back from each geometry;
  // where a null was passed, the geometry's present colour counts.
  setGeometryColours(diffuse, ambient);
  forEachGeometry([](GeometryNode& geometry) {
    geometry.setHighlightRenderState();
    // Alphas of 0.5 and 1.0 give 0.5 and set mode 0; 1.0 and 1.0 give 1.0 and keep the mode the
    // geometry had.
    if (geometry.diffuse().a * geometry.ambient().a < 1.0f) geometry.setBlendMode(0);
  });
}

// Answers with the first geometry met in pre-order, even if others differ. False means the subtree
// has no geometry, and the outputs are then unwritten.
bool Node1::getGeometryColours(GeometryNode::Colour* diffuse, GeometryNode::Colour* ambient) const {
  if (!m_geometries.empty()) {
    if (diffuse != nullptr) *diffuse = m_geometries.front()->diffuse();
    if (ambient != nullptr) *ambient = m_geometries.front()->ambient();
    return true;
  }
  for (const Pointer<Node1>& child : m_children) {
    if (child->getGeometryColours(diffuse, ambient)) return true;
  }
  return false;
}

// Covers this node's own geometries only; stopAnimation does the descent itself.
void Node1::setGeometryAnimationTime(float time) {
  for (const Pointer<GeometryNode>& geometry : m_geometries) geometry->setAnimationTime(time);
}

void Node1::enableSecondaryTransforms() {
  forEachNode([](Node1& node) {
    node.m_hasSecondaryTransforms = true;
    // Matrices already there are kept, so a repeated call does not reset them. Once the skin
    // matrix exists, pushTransforms hands the geometry two matrices per bone instead of one.
    if (!node.m_secondaryModelTransform) node.m_secondaryModelTransform = std::make_unique<crvMat34>();
    if (!node.m_secondarySpareTransform) node.m_secondarySpareTransform = std::make_unique<crvMat34>();
    if (!node.m_secondarySkinTransform) node.m_secondarySkinTransform = std::make_unique<crvMat34>();
    for (const Pointer<GeometryNode>& geometry : node.m_geometries) geometry->enablePreviousTransformations();
  });
}

void Node1::freezePose() {
  // Rewrites the local transform as the node's world transform relative to its parent's, or to the
  // placement for a root. Reading the world transform first carries out a queued recomputation, so
  // the pose kept is the current one.
  m_localTransform = compose(inverse(getWorldTransformCopy()), getWorldTransformation());
  // Without a running engine or a physics manager the binding is left in place.
  if (m_physicsBinding != nullptr && EngineServices::running != nullptr) {
    if (PhysicsManager* physics = EngineServices::running->getPhysicsManager()) physics->releaseNodeBinding(*this);
  }
  for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->freezePose();
  deleteProceduralAnimator();
  setActiveAnimator(nullptr);
}

// Drops the animators and rewinds the geometries to time 0, parents before children; unlike
// freezePose, it writes no local transform itself.
void Node1::stopAnimation() {
  deleteProceduralAnimator();
  setActiveAnimator(nullptr);
  setGeometryAnimationTime(0.0f);
  for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->stopAnimation();
}

void Node1::computeBoundVolume(BoundVolume& out) const {
  // Starts from an inverted box, minimum above maximum, which any real extent replaces under a
  // min/max merge. A node whose geometries are all empty returns this box as it is.
  out.setFromMinMax({1e10f, 1e10f, 1e10f}, {-1e10f, -1e10f, -1e10f});
  BoundVolume scratch;
  for (size_t i = 0; i < m_geometries.size(); ++i) {
    // Geometries and bindings are parallel arrays: entry i of one belongs to entry i of the other.
    m_geometries[i]->getBoundVolume(m_geometryBindings[i], scratch);
    if (!scratch.isEmpty()) out.merge(&scratch);
  }
}

void Node1::computeSubtreeBoundVolume(BoundVolume& out) const {
  computeBoundVolume(out);
  BoundVolume scratch;
  for (const Pointer<Node1>& child : m_children) {
    // The child's call resets `scratch` before merging into it, so nothing carries over between
    // siblings.
    child->computeSubtreeBoundVolume(scratch);
    out.merge(&scratch);
  }
}

}  // namespace crv
