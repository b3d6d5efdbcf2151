/*
 * Registers the node with the cluster of each colour it holds a range for. The factory is looked
 * up at each call, so a node that outlives the scene manager skips the cluster work. The colour
 * set tells the destructor which clusters to leave.
 */
#include "engine/Landscape/crvFireRangeNode2.h"

#include "engine/Landscape/crvFireRangeFactory.h"
#include "engine/Scene/SceneManager.h"

namespace crv {

crvFireRangeFactory* crvFireRangeNode2::Factory() {
  SceneManager* scene = SceneManager::instance();
  return scene != nullptr ? &scene->fireRangeFactory() : nullptr;
}

crvFireRangeNode2::~crvFireRangeNode2() {
  // The clusters keep plain pointers to their nodes; none is made here.
  if (crvFireRangeFactory* factory = Factory()) {
    for (const uint32_t colour : m_colours) {
      if (FireRangeCluster* cluster = factory->findCluster(colour)) cluster->removeNode(this);
    }
  }
}

void crvFireRangeNode2::setFireRange(float minRange, float maxRange, float angle, uint32_t colour) {
  if (crvFireRangeFactory* factory = Factory()) factory->getCluster(colour)->setParams(this, {minRange, maxRange, angle});
  // A set, so replacing a colour's range leaves one entry.
  m_colours.insert(colour);
}

void crvFireRangeNode2::removeFireRange(uint32_t colour) {
  if (crvFireRangeFactory* factory = Factory()) factory->getCluster(colour)->removeNode(this);
  m_colours.erase(colour);
}

}  // namespace crv
