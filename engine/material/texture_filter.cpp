/*
 * Keeps the static filter list, appends the default filter to it, and empties it on reset.
 */
#include "engine/material/texture_filter.h"

#include <memory>

namespace voxtrel {

List<TTextureFilter> TTextureFilter::filter_list;

void TTextureFilter::AddDefaultFilter() {
    auto filter = std::make_shared<TTextureFilter>();
    filter->flags = kDefaultFilterFlags;
    filter_list.AddLast(filter);
}

// This also removes the default filter, so AddDefaultFilter has to run again before files get its
// flags.
void TTextureFilter::ResetState() { filter_list.Clear(); }

}  // namespace voxtrel
