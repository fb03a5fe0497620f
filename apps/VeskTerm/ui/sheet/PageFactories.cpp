#include "sheet/PageFactories.h"

#include "catalogue/PageTable.h"
#include "sheet/ProductPage.h"

bool PageFactoryList::Add(const char* className, Factory factory) {
    if (!CaptionOfPageClass(className)) {
        qWarning("Page class %s is not in the sheet's creation table", className);
        return false;
    }
    for (auto& [name, existing] : m_factories) {
        if (name == className) {
            existing = std::move(factory);
            return true;
        }
    }
    m_factories.emplace_back(QByteArray(className), std::move(factory));
    return true;
}

const PageFactoryList::Factory* PageFactoryList::Find(const char* className) const {
    for (const auto& [name, factory] : m_factories)
        if (name == className)
            return &factory;
    return nullptr;
}

QStringList PageFactoryList::ClassNames() const {
    QStringList names;
    for (const auto& entry : m_factories)
        names.append(QString::fromLatin1(entry.first));
    return names;
}

PageFactoryList DefaultPageFactories() {
    PageFactoryList list;
    RegisterCommonPages(list);
    RegisterConfigPages(list);
    RegisterVideoPages(list);
    RegisterAudioPages(list);
    RegisterShowPages(list);
    RegisterLightingPages(list);
    return list;
}
