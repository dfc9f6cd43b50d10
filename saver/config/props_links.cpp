/*
 * Holds the one set of window hooks, created empty on first use.
 */
#include "config/props_links.h"

namespace nerx {

PropsLinks& CurrentPropsLinks() {
  static PropsLinks links;
  return links;
}

}  // namespace nerx
