/*
 * Decides which 3D sources may sound, in two passes over a tree of supervisors. The audibility
 * pass ranks a node's own sources and folds in the counts and mean audibilities its children have
 * just worked out. The allocation pass relies on those figures and on m_ranking, so it must follow
 * an audibility pass; it splits a budget among the children, then suspends or resumes the node's
 * own sources by rank. The root runs both passes for one child after the other.
 */
#include "sound/Sound/SoundSupervisor3D.h"

#include <cmath>

#include "sound/Sound/Events/snd_closeup_evt.h"
#include "sound/Sound/Events/snd_source_evt.h"
#include "sound/Sound/Events/snd_system_evt.h"

namespace {

// Half up: 2.5 becomes 3.
unsigned int RoundShare(double share) {
  // The negated test also sends NaN to 0; converting a NaN to an integer would be undefined.
  if (!(share > 0.0)) return 0;
  const double rounded = std::floor(share + 0.5);
  return rounded >= 4294967295.0 ? 4294967295u : static_cast<unsigned int>(rounded);
}

// A share of a budget by a weight; 0 when nothing is left to divide by.
unsigned int Share(unsigned int budget, float weight, float divisor) {
  if (divisor == 0.0f) return 0;
  return RoundShare(static_cast<double>(budget) * double{weight} / double{divisor});
}

}  // namespace

void SoundSupervisor3D::update_audibility() {
  for (snd_evt::_snd_supervisor* child : children()) child->update_audibility();

  m_minimumCount = m_extraCount = 0;
  m_minimumAudibility = m_extraAudibility = 0.0f;
  m_minimumAudibilitySum = m_extraAudibilitySum = 0.0f;
  m_ranking.clear();

  snd_evt::_snd_closeupper* closeupper = nullptr;
  if (system() != nullptr) {
    const auto found = system()->closeuppers().find(closeupper_name);
    if (found != system()->closeuppers().end()) closeupper = found->second;
  }
  for (const auto& [index, source] : sources()) {
    if (source == nullptr) continue;
    float audibility = 0.0f;
    // A failed query, and a value that cannot be ordered, rank at 0.
    if (!source->get_audibility(0, &audibility) || std::isnan(audibility)) audibility = 0.0f;
    m_ranking.emplace(audibility, source);
    if (closeupper != nullptr) closeupper->offer_source(source);
  }

  // The ranking falls, so the first source at or below min_audibility ends the count. With
  // min_playbacks 2 and max_playbacks 3, ranks 1 and 2 are minimum demand and rank 3 is extra. A
  // max_playbacks of -1 casts to 4294967295, in effect no limit.
  unsigned int rank = 1;
  for (const auto& [audibility, source] : m_ranking) {
    if (!(audibility > min_audibility)) break;
    if (rank <= static_cast<unsigned int>(min_playbacks)) {
      ++m_minimumCount;
      m_minimumAudibility += audibility;
    } else if (rank <= static_cast<unsigned int>(max_playbacks)) {
      ++m_extraCount;
      m_extraAudibility += audibility;
    } else {
      break;
    }
    ++rank;
  }
  if (m_minimumCount != 0) m_minimumAudibility /= static_cast<float>(m_minimumCount);
  if (m_extraCount != 0) m_extraAudibility /= static_cast<float>(m_extraCount);
  unsigned int minimumGroups = m_minimumCount != 0 ? 1 : 0;
  unsigned int extraGroups = m_extraCount != 0 ? 1 : 0;

  for (const snd_evt::_snd_supervisor* child : children()) {
    m_minimumCount += child->minimum_count();
    m_extraCount += child->extra_count();
    m_minimumAudibility += child->minimum_audibility();
    m_extraAudibility += child->extra_audibility();
    if (child->minimum_count() != 0) ++minimumGroups;
    if (child->extra_count() != 0) ++extraGroups;
  }
  // The undivided sums are kept as divisors for allocate_playbacks, while the means go up to the
  // parent. An own mean of 0.6 and one child at 0.2 give a sum of 0.8 and a mean of 0.4.
  m_minimumAudibilitySum = m_minimumAudibility;
  m_extraAudibilitySum = m_extraAudibility;
  if (minimumGroups != 0) m_minimumAudibility /= static_cast<float>(minimumGroups);
  if (extraGroups != 0) m_extraAudibility /= static_cast<float>(extraGroups);
}

void SoundSupervisor3D::allocate_playbacks(unsigned int playbacks) {
  const unsigned long long demand = static_cast<unsigned long long>(m_minimumCount) + m_extraCount;
  unsigned int remaining = playbacks;
  float used = 0.0f;
  bool extraSet = false;
  unsigned int extraBudget = 0;

  for (snd_evt::_snd_supervisor* child : children()) {
    const unsigned long long childDemand =
        static_cast<unsigned long long>(child->minimum_count()) + child->extra_count();
    if (childDemand == 0) {
      child->allocate_playbacks(0);
      continue;
    }
    unsigned int share = 0;
    // Enough for everyone: each child gets its demand. Too little even for the minimums: they are
    // scaled by audibility. Otherwise minimums are met and only the rest is split: 10 playbacks,
    // minimums of 3 and 3 and extra audibilities 0.75 and 0.25 (sum 1.0) leave 4 to split as 3 and
    // 1, so the shares are 6 and 4.
    if (demand <= playbacks) {
      share = static_cast<unsigned int>(childDemand);
    } else if (m_minimumCount > playbacks) {
      share = Share(remaining, child->minimum_audibility(), m_minimumAudibilitySum - used);
      used += child->minimum_audibility();
    } else {
      if (!extraSet) {
        extraBudget = playbacks - m_minimumCount;
        extraSet = true;
      }
      const unsigned int extra = Share(extraBudget, child->extra_audibility(), m_extraAudibilitySum - used);
      used += child->extra_audibility();
      extraBudget = extra < extraBudget ? extraBudget - extra : 0;
      share = child->minimum_count() + extra;
    }
    // Rounding up may not hand out more than there is.
    if (share > remaining) share = remaining;
    remaining -= share;
    child->allocate_playbacks(share);
  }

  // Losers are suspended before winners are resumed, so the two sets do not sound together. The
  // cut goes by rank alone.
  unsigned int rank = 0;
  for (const auto& [audibility, source] : m_ranking) {
    if (rank++ < remaining) continue;
    if (source->active) {
      source->active = false;
      source->suspend();
    }
  }
  rank = 0;
  for (const auto& [audibility, source] : m_ranking) {
    if (rank++ >= remaining) break;
    if (!source->active) {
      source->active = true;
      source->resume();
    }
  }
}

void _snd_master_supervisor::update_audibility() {
  for (snd_evt::_snd_supervisor* child : children()) {
    child->update_audibility();
    child->allocate_playbacks(static_cast<unsigned int>(child->max_playbacks));
  }
}
