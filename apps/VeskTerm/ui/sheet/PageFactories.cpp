/*
 * Keeps one program-wide table from page kind to the factory that makes its page.
 * RegisterPageFactory fills it, and MakePage looks a kind up and calls what it finds.
 * DefaultPageFactories returns a copy, so changes a caller makes to that list do not reach the
 * table.
 */
#include "sheet/PageFactories.h"

#include "sheet/ProductPage.h"

namespace {

// Registrations run during static initialisation, in no set order across files, so the registry
// is created on first use.
struct Registry {
    PageFactoryList factories;
    std::vector<PageKind> twice;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

} // namespace

void PageFactoryList::Add(PageKind kind, Factory factory) {
    m_factories[static_cast<std::size_t>(kind)] = std::move(factory);
}

const PageFactoryList::Factory* PageFactoryList::Find(PageKind kind) const {
    if (!IsListed(kind))
        return nullptr;
    const Factory& factory = m_factories[static_cast<std::size_t>(kind)];
    // A slot that was never filled holds an empty std::function, which tests false. The pointer
    // refers into this list and must not outlive it.
    return factory ? &factory : nullptr;
}

PageRegistration RegisterPageFactory(PageKind kind, PageFactoryList::Factory factory) {
    Registry& registry = TheRegistry();
    // A third registration of a kind lists it in twice again.
    if (registry.factories.Find(kind))
        registry.twice.push_back(kind);
    else
        registry.factories.Add(kind, std::move(factory));
    return {kind};
}

std::unique_ptr<CProductPage> MakePage(PageKind kind, CommandTarget& target) {
    const PageFactoryList::Factory* factory = TheRegistry().factories.Find(kind);
    return factory ? (*factory)(target) : nullptr;
}

PageFactoryList DefaultPageFactories() {
    return TheRegistry().factories;
}

std::vector<PageKind> KindsRegisteredTwice() {
    return TheRegistry().twice;
}
