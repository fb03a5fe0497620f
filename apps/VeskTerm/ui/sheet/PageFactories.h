#pragma once

#include "catalogue/PageKind.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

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

/// The mark a page file leaves by registering its class for its kind, at the end of its .cpp:
///
///     namespace {
///     const PageRegistration kRegistered = RegisterPage<CPavaneTabDlg>(PageKind::PavaneControl);
///     }
///
/// The registration runs when the program starts; the widget library is linked whole
/// (veskterm_ui_whole), so no page file's registration is left out of a program.
struct PageRegistration {
    PageKind kind;
};

/// Binds a kind to the factory that makes its page; see PageRegistration.
PageRegistration RegisterPageFactory(PageKind kind, PageFactoryList::Factory factory);

template <class Page> PageRegistration RegisterPage(PageKind kind) {
    return RegisterPageFactory(kind, [](CommandTarget& target) { return std::make_unique<Page>(target); });
}

/// The page of a kind, made by its registered factory; null for a kind no page file registered.
std::unique_ptr<CProductPage> MakePage(PageKind kind, CommandTarget& target);

/// Every registered kind.
PageFactoryList DefaultPageFactories();

/// Kinds that more than one page file registered (the first registration stays), for the tests.
std::vector<PageKind> KindsRegisteredTwice();
