#pragma once

#include <QByteArray>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CommandTarget;
class CProductPage;

/// The page classes that exist, by class name. The sheet creates one object of each, in the order
/// of the creation table (PageTable.h); a class of that table without a factory is skipped.
class PageFactoryList {
public:
    using Factory = std::function<std::unique_ptr<CProductPage>(CommandTarget&)>;

    template <class Page> void Add(const char* className) {
        Add(className, [](CommandTarget& target) { return std::make_unique<Page>(target); });
    }
    /// Registers (or replaces) the factory of a class. Returns false, and registers nothing, for a
    /// name that is not in the creation table.
    bool Add(const char* className, Factory factory);
    const Factory* Find(const char* className) const;
    QStringList ClassNames() const;

private:
    std::vector<std::pair<QByteArray, Factory>> m_factories;
};

/// Every page class written so far: the common pages and each family's pages.
PageFactoryList DefaultPageFactories();

/// Each family adds its pages here (one line per page class), in pages/<family>/<Family>Pages.cpp.
void RegisterCommonPages(PageFactoryList& list);
void RegisterConfigPages(PageFactoryList& list);
void RegisterVideoPages(PageFactoryList& list);
void RegisterAudioPages(PageFactoryList& list);
void RegisterShowPages(PageFactoryList& list);
void RegisterLightingPages(PageFactoryList& list);
