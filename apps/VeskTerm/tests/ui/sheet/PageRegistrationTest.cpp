// Every page kind is bound to its page class by a registration line in the page's own file; these
// tests fail when a kind has no registration, or two files claim one kind.
#include "support/PageTestSupport.h"

#include "catalogue/PageKind.h"
#include "sheet/PageFactories.h"
#include "sheet/ProductPage.h"

#include <map>
#include <string>

namespace {

TEST(PageRegistration, EveryKindHasARegisteredPageOfItsOwn) {
    RecordingCommandTarget target;
    std::map<std::string, int> kindOfClass;
    for (PageKind kind : AllPageKinds()) {
        SCOPED_TRACE(std::string("kind ") + std::to_string(static_cast<int>(kind)) + " (" + CaptionOf(kind) +
                     ")");
        const std::unique_ptr<CProductPage> page = MakePage(kind, target);
        // Stops here on null, since the class name below is read through the page.
        ASSERT_NE(page, nullptr) << "no page file registers this kind (RegisterPage)";
        const std::string pageClass = page->metaObject()->className();
        // emplace leaves an existing entry alone, so when a class turns up again, the iterator
        // still points at the kind that had it first and the failure names both kinds.
        const auto [it, fresh] = kindOfClass.emplace(pageClass, static_cast<int>(kind));
        EXPECT_TRUE(fresh) << pageClass << " is registered for kinds " << it->second << " and "
                           << static_cast<int>(kind);
    }
    // One entry per class name: as many entries as kinds means that no class serves two of them.
    EXPECT_EQ(kindOfClass.size(), static_cast<std::size_t>(kPageKindCount));
}

TEST(PageRegistration, NoKindIsRegisteredTwice) {
    for (PageKind kind : KindsRegisteredTwice())
        ADD_FAILURE() << "two page files register kind " << static_cast<int>(kind) << " (" << CaptionOf(kind)
                      << ")";
}

// Compares class names rather than pointers, because each call makes a page object of its own.
TEST(PageRegistration, TheDefaultFactoriesAreTheRegisteredOnes) {
    RecordingCommandTarget target;
    const PageFactoryList factories = DefaultPageFactories();
    for (PageKind kind : AllPageKinds()) {
        const PageFactoryList::Factory* factory = factories.Find(kind);
        ASSERT_NE(factory, nullptr) << static_cast<int>(kind);
        EXPECT_STREQ((*factory)(target)->metaObject()->className(),
                     MakePage(kind, target)->metaObject()->className());
    }
}

TEST(PageRegistration, AKindOutsideTheListHasNoPage) {
    RecordingCommandTarget target;
    // The count itself, cast to the enum, serves as a value that no listed kind has.
    const auto unlisted = static_cast<PageKind>(kPageKindCount);
    EXPECT_FALSE(IsListed(unlisted));
    EXPECT_EQ(MakePage(unlisted, target), nullptr);
    // EXPECT_STREQ tells null from an empty string, so the caption must be a real but empty text.
    EXPECT_STREQ(CaptionOf(unlisted), "");
}

} // namespace
