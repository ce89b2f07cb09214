/*
 * Keeps an ad's networks in priority order and decides which one serves next. add and clone filter
 * the entries, getCurrentAdapter reads the one at index_, and nextAdapter charges a use to that
 * entry before moving index_ on. index_ is a position, not a tie to an entry, so an add that sorts
 * a new entry in front of it changes the current adapter.
 */
#include "game/googleapi/ads/data/AdSettings.h"

#include <algorithm>
#include <stdexcept>

#include "game/googleapi/ads/core/Advertising.h"
#include "game/googleapi/ads/data/AdNetworkType.h"

namespace quorrin {

void AdSettings::add(std::shared_ptr<AbstractAdapter> adapter, int priority, int weight) {
  if (!adapter) return;
  if (adapter->network == AdNetworkType::IAD && Advertising::isAndroid) return;
  entries_.push_back(AdSetting{priority, weight, 0, std::move(adapter)});
  // Equal priorities keep the order in which they were added.
  std::stable_sort(entries_.begin(), entries_.end(),
                   [](const AdSetting& a, const AdSetting& b) { return a.priority < b.priority; });
}

AdSettings AdSettings::clone() const {
  AdSettings copy;
  for (const AdSetting& e : entries_) {
    if (e.adapter->network == AdNetworkType::IAD && Advertising::isAndroid) continue;
    copy.entries_.push_back(AdSetting{e.priority, e.weight, 0, e.adapter});
  }
  return copy;
}

// The reference points into entries_, so it holds only until the next add; copy the pointer to
// keep the adapter longer.
const std::shared_ptr<AbstractAdapter>& AdSettings::getCurrentAdapter() const {
  if (entries_.empty()) throw std::runtime_error("Please add any adapter");
  return index_ < entries_.size() ? entries_[index_].adapter : entries_[0].adapter;
}

void AdSettings::nextAdapter() { nextAdapter(Advertising::internetAvailabile()); }

void AdSettings::nextAdapter(bool internetAvailable) {
  const std::size_t n = entries_.size();
  if (n == 0) return;
  std::size_t i = index_ < n ? index_ : 0;
  entries_[i].currentWeight += 1;
  const std::size_t last = i == 0 ? n - 1 : i - 1;
  std::size_t remaining = n;
  std::size_t j = i;
  bool exhausted = false;
  // Visits the other entries in ring order and the current one last. With three entries and index
  // 1, j runs 2, 0, 1: entry 0 is `last` and, if usable, is taken even with its weight used up.
  // When neither is taken, remaining reaches 0 at j = 1, so index_ stays 1 and the counts restart.
  for (;;) {
    j = (j + 1) % n;
    const AdSetting& e = entries_[j];
    bool usable = internetAvailable || AdNetworkType::isOffline(e.adapter->network);
    bool take = (j == last || e.currentWeight < e.weight) && usable;
    --remaining;
    if (take || remaining == 0) {
      i = j;
      // The turn that uses up the last candidate resets the weights, taken or not.
      exhausted = remaining == 0;
      break;
    }
  }
  index_ = i;
  if (exhausted)
    for (AdSetting& e : entries_) e.currentWeight = 0;
}

std::string AdSettings::toString() const {
  std::string out = "[";
  for (std::size_t k = 0; k < entries_.size(); ++k) {
    if (k) out += ", ";
    const AdSetting& e = entries_[k];
    out += e.adapter->network + "(priority " + std::to_string(e.priority) + ", weight " +
           std::to_string(e.weight) + ", used " + std::to_string(e.currentWeight) + ")";
  }
  out += "] current " + std::to_string(index_);
  return out;
}

}  // namespace quorrin
