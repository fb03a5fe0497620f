#include "session/SiteArgument.h"

#include <gtest/gtest.h>

// Only a file alone is a site to open: anything else is the command line it was.
TEST(SiteArgument, AFileAloneReadsAsTheSiteSwitch) {
    struct Case {
        QStringList tokens;
        QStringList read;
    };
    const Case cases[] = {
        {{"/sites/Show.vesksite"}, {"-Site", "/sites/Show.vesksite"}},
        {{"Show with spaces.vesksite"}, {"-Site", "Show with spaces.vesksite"}},
        {{}, {}},
        {{""}, {""}},
        {{"-Exit"}, {"-Exit"}},
        {{"-Site", "a.vesksite"}, {"-Site", "a.vesksite"}},
        {{"a.vesksite", "-Exit"}, {"a.vesksite", "-Exit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tokens.join(' ').toStdString());
        EXPECT_EQ(SiteFileArgumentAsSwitch(c.tokens), c.read);
    }
}
