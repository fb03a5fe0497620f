#pragma once

#include "sheet/PageFactories.h"

#include <QTabWidget>

#include <memory>
#include <vector>

class CommandTarget;
class CProductPage;
class ProductInfo;
class SettingsStore;

/// The tabbed sheet that shows the selected product's pages. It creates every page object once and
/// keeps them for the whole run; a change of product removes all tabs and adds the product's pages.
/// Leaving a tab reads the page back first; a refused field keeps the page in front. Each tab holds its
/// page in a scroll area, so a page taller or wider than the room the window has is scrolled, never cut.
class CProductPropertySheet : public QTabWidget {
    Q_OBJECT
public:
    /// Creates one object of every page kind, in creation order, with its caption.
    explicit CProductPropertySheet(CommandTarget& target, QWidget* parent = nullptr);
    /// The same with a chosen set of page factories (tests, or a build with fewer pages).
    CProductPropertySheet(CommandTarget& target, const PageFactoryList& factories, QWidget* parent = nullptr);
    ~CProductPropertySheet() override;

    /// Removes every page (last first), hands the product to all pages, adds the product's pages in
    /// its tab order and makes "General" active. Does nothing for a null product.
    void SetProduct(const ProductInfo* product);
    /// Reads the active page back with validation; false (after the page's message) when refused.
    bool ReadBackCurrentPage();

    /// The pages' saved values (the Custom page's strings).
    void LoadSettings(const SettingsStore& store);
    void SaveSettings(SettingsStore& store);

    /// The page object of a kind, or null when the sheet has no factory for it.
    CProductPage* Page(PageKind kind) const;
    CProductPage* CurrentPage() const;
    /// The page of a tab (each tab holds its page in a scroll area), or null.
    CProductPage* PageAt(int index) const;
    /// The page of a tab, as for a tab widget without scroll areas.
    QWidget* widget(int index) const;
    QWidget* currentWidget() const;
    /// The tab of a page (or of its scroll area); -1 when the page is not shown.
    int indexOf(const QWidget* page) const;
    /// Brings the tab of a page (or of its scroll area) to the front.
    void setCurrentWidget(QWidget* page);

signals:
    /// A page's kept values changed (CProductPage::KeptValuesChanged).
    void KeptValuesChanged(CProductPage* page);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnCurrentChanged(int index);
    void AddPage(CProductPage& page);
    void RemoveAllPages();

    struct Entry {
        PageKind kind;
        std::unique_ptr<CProductPage> page;
    };
    std::vector<Entry> m_pages;
    CProductPage* m_activePage = nullptr;
    bool m_rebuilding = false;
};
