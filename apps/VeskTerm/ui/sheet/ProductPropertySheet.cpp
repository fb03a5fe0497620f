#include "sheet/ProductPropertySheet.h"

#include "catalogue/ProductInfo.h"
#include "sheet/ProductPage.h"

#include <QMouseEvent>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabBar>

CProductPropertySheet::CProductPropertySheet(CommandTarget& target, QWidget* parent)
    : CProductPropertySheet(target, DefaultPageFactories(), parent) {}

CProductPropertySheet::CProductPropertySheet(CommandTarget& target, const PageFactoryList& factories,
                                             QWidget* parent)
    : QTabWidget(parent) {
    setObjectName(QStringLiteral("productPages"));
    setAccessibleName(QStringLiteral("Product Pages"));
    for (PageKind kind : AllPageKinds()) {
        const PageFactoryList::Factory* factory = factories.Find(kind);
        if (!factory)
            continue;
        std::unique_ptr<CProductPage> page = (*factory)(target);
        page->SetCaption(QString::fromLatin1(CaptionOf(kind)));
        connect(page.get(), &CProductPage::KeptValuesChanged, this,
                [this, changed = page.get()] { emit KeptValuesChanged(changed); });
        m_pages.push_back({kind, std::move(page)});
    }
    connect(this, &QTabWidget::currentChanged, this, &CProductPropertySheet::OnCurrentChanged);
    tabBar()->installEventFilter(this);
}

CProductPropertySheet::~CProductPropertySheet() {
    // The pages are owned here, not by the tab widget: take them out before it goes.
    QSignalBlocker blocker(this);
    RemoveAllPages();
}

CProductPage* CProductPropertySheet::Page(PageKind kind) const {
    for (const Entry& entry : m_pages)
        if (entry.kind == kind)
            return entry.page.get();
    return nullptr;
}

CProductPage* CProductPropertySheet::CurrentPage() const {
    return m_activePage;
}

CProductPage* CProductPropertySheet::PageAt(int index) const {
    const auto* scroll = qobject_cast<QScrollArea*>(QTabWidget::widget(index));
    return scroll ? static_cast<CProductPage*>(scroll->widget()) : nullptr;
}

QWidget* CProductPropertySheet::widget(int index) const {
    return PageAt(index);
}

QWidget* CProductPropertySheet::currentWidget() const {
    return PageAt(currentIndex());
}

int CProductPropertySheet::indexOf(const QWidget* page) const {
    for (int index = 0; index < count(); ++index)
        if (QTabWidget::widget(index) == page || PageAt(index) == page)
            return index;
    return -1;
}

void CProductPropertySheet::setCurrentWidget(QWidget* page) {
    if (const int index = indexOf(page); index >= 0)
        setCurrentIndex(index);
}

void CProductPropertySheet::AddPage(CProductPage& page) {
    // The page keeps its natural size and scrolls when the window has less room; it never shrinks
    // below what its rows need.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(page.objectName().isEmpty() ? QStringLiteral("pageScroll")
                                                      : page.objectName() + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(&page);
    // The scroll area passes the keyboard focus on to the page's controls.
    scroll->setFocusPolicy(Qt::NoFocus);
    addTab(scroll, page.Caption());
}

void CProductPropertySheet::RemoveAllPages() {
    while (count() > 0) {
        auto* scroll = static_cast<QScrollArea*>(QTabWidget::widget(count() - 1));
        removeTab(count() - 1);
        auto* page = static_cast<CProductPage*>(scroll->takeWidget());
        delete scroll;
        page->Removed();
        // Out of the window altogether, so only the shown product's controls are in it.
        page->setParent(nullptr);
    }
    m_activePage = nullptr;
}

void CProductPropertySheet::SetProduct(const ProductInfo* product) {
    if (!product)
        return;
    m_rebuilding = true;
    // What was typed on the page in front stays in its members, as far as it is acceptable.
    if (m_activePage)
        m_activePage->ReadBack(CProductPage::ReadBackMode::Quiet);
    RemoveAllPages();
    for (Entry& entry : m_pages)
        entry.page->SetProduct(product);
    for (PageKind kind : PagesOf(*product))
        if (CProductPage* page = Page(kind))
            AddPage(*page);
    m_rebuilding = false;
    if (count() > 0) {
        setCurrentIndex(0);
        m_activePage = PageAt(0);
        m_activePage->Activate();
    }
}

bool CProductPropertySheet::ReadBackCurrentPage() {
    return m_activePage ? m_activePage->ReadBack() : true;
}

void CProductPropertySheet::LoadSettings(const SettingsStore& store) {
    for (Entry& entry : m_pages)
        entry.page->LoadSettings(store);
}

void CProductPropertySheet::SaveSettings(SettingsStore& store) {
    for (Entry& entry : m_pages)
        entry.page->SaveSettings(store);
}

bool CProductPropertySheet::eventFilter(QObject* watched, QEvent* event) {
    // A click on another tab is refused before the tab bar moves when the page in front does not
    // read back; other ways of changing tabs are caught in OnCurrentChanged.
    if (watched == tabBar() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const int index = tabBar()->tabAt(mouse->position().toPoint());
        if (index >= 0 && index != currentIndex() && !ReadBackCurrentPage())
            return true;
    }
    return QTabWidget::eventFilter(watched, event);
}

void CProductPropertySheet::OnCurrentChanged(int index) {
    if (m_rebuilding || index < 0)
        return;
    CProductPage* next = PageAt(index);
    if (next == m_activePage)
        return;
    if (m_activePage && !m_activePage->ReadBack()) {
        const QSignalBlocker blocker(this);
        setCurrentIndex(indexOf(m_activePage));
        return;
    }
    m_activePage = next;
    m_activePage->Activate();
}
