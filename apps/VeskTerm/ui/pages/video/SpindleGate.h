#pragma once

#include "catalogue/ProductInfo.h"
#include "pagelogic/video/SpindleCommands.h"
#include "session/CommandTarget.h"
#include "sheet/ProductPage.h"
#include "wire/PageCommand.h"

#include <functional>

/// What a button of the multi-channel player pages sends: build's command while the product speaks
/// one of the players' own protocols; otherwise nothing, and nothing is asked (no file prompt).
inline std::function<PageCommand()> SpindleGated(const CProductPage& page,
                                                 std::function<PageCommand()> build) {
    return [&page, build = std::move(build)] {
        if (!page.Product() || !Spindle::Speaks(page.Target().CurrentProtocol()))
            return PageCommand();
        return build();
    };
}

inline std::function<PageCommand()> SpindleGated(const CProductPage& page, const char* fixed) {
    return SpindleGated(page, [fixed] { return PageCommand(fixed); });
}
