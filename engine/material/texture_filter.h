#pragma once
// Texture filters: every texture file loaded after a filter is added, whose
// name contains the filter's text, gets the filter's flags OR-ed into its own.

#include <string>

#include "platform/list.h"

namespace voxtrel {

class TTextureFilter {
public:
    std::string text;   // case-sensitive; empty matches every name
    int flags = 0;

    // The filters in the order added; the engine's GL set-up appends the
    // default one (kDefaultFilterFlags for every file) each time it runs.
    static List<TTextureFilter> filter_list;

    // Colour (1) and mip-mapped (8): what the default filter gives every file.
    static constexpr int kDefaultFilterFlags = 9;

    // Appends the default filter (empty text, colour + mip-maps).
    static void AddDefaultFilter();
    // Back to start-up: no filters.
    static void ResetState();
};

}  // namespace voxtrel
