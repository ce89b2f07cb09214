/*
 * Collects an ad network's properties through the virtual describe and packs them into one native
 * list of names, tags and values.
 */
#include "game/googleapi/ads/adapter/AbstractAdapter.h"

namespace quorrin {

using engine::NativeValue;

AbstractAdapter::AbstractAdapter(std::string network, std::string adUnitId)
    : network(std::move(network)), adUnitId(std::move(adUnitId)) {}

void AbstractAdapter::Properties::add(const std::string& name, const std::string& tag, NativeValue value) {
  // Names and tags grow together, so the same index in both lists refers to one property.
  names.push_back(name);
  tags.push_back(tag);
  values.set(name, std::move(value));
}

void AbstractAdapter::describe(Properties& out) const {
  out.add("network", "string", network);
  out.add("adUnitId", "string", adUnitId);
}

NativeValue AbstractAdapter::descriptor() const {
  Properties p;
  describe(p);
  return NativeValue::list(
      {NativeValue::textList(p.names), NativeValue::textList(p.tags), std::move(p.values)});
}

}  // namespace quorrin
