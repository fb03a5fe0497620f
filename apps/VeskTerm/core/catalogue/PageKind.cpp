/*
 * Builds the array of page kinds once, on first use, by casting each index, and looks up captions,
 * with an empty text for unlisted kinds.
 */
#include "catalogue/PageKind.h"

const std::array<PageKind, kPageKindCount>& AllPageKinds() {
    static const std::array<PageKind, kPageKindCount> kinds = [] {
        std::array<PageKind, kPageKindCount> all{};
        for (int i = 0; i < kPageKindCount; ++i)
            all[static_cast<std::size_t>(i)] = static_cast<PageKind>(i);
        return all;
    }();
    return kinds;
}

const char* CaptionOf(PageKind kind) {
    return IsListed(kind) ? kPageKinds[static_cast<std::size_t>(kind)].caption : "";
}
