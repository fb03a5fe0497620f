#pragma once

#include "catalogue/PageKind.h"

#include <array>
#include <functional>
#include <memory>

class CommandTarget;
class CProductPage;

/// What makes the page object of each kind. The sheet creates one object of each kind that has a
/// factory, in creation order; a kind without one is skipped.
class PageFactoryList {
public:
    using Factory = std::function<std::unique_ptr<CProductPage>(CommandTarget&)>;

    template <class Page> void Add(PageKind kind) {
        Add(kind, [](CommandTarget& target) { return std::make_unique<Page>(target); });
    }
    /// Registers (or replaces) the factory of a kind.
    void Add(PageKind kind, Factory factory);
    /// The factory of a kind, or null when it has none.
    const Factory* Find(PageKind kind) const;

private:
    std::array<Factory, kPageKindCount> m_factories;
};

/// The page class of each kind.
std::unique_ptr<CProductPage> MakePage(PageKind kind, CommandTarget& target);

/// Every kind, made by MakePage.
PageFactoryList DefaultPageFactories();
