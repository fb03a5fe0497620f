/*
 * Builds the site commands of a file menu and keeps the list of recent files behind its submenu.
 * Triggered actions only emit signals, so opening and saving are left to whoever connects to them.
 * Every change to the list goes through SetRecent, which cleans it, rebuilds the submenu and
 * announces the result.
 */
#include "window/SiteMenu.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

SiteMenu::SiteMenu(QObject* parent) : QObject(parent) {
    const auto make = [this](const QString& text, const QString& name, void (SiteMenu::*signal)()) {
        auto* action = new QAction(text, this);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, signal);
        return action;
    };
    m_new = make(QStringLiteral("&New Site"), QStringLiteral("actionNewSite"), &SiteMenu::NewSite);
    m_open = make(QStringLiteral("&Open Site…"), QStringLiteral("actionOpenSite"), &SiteMenu::OpenSite);
    m_open->setShortcut(QKeySequence::Open);
    m_save = make(QStringLiteral("&Save Site"), QStringLiteral("actionSaveSite"), &SiteMenu::SaveSite);
    m_saveAs =
        make(QStringLiteral("Save Site &As…"), QStringLiteral("actionSaveSiteAs"), &SiteMenu::SaveSiteAs);
    m_close = make(QStringLiteral("&Close Site"), QStringLiteral("actionCloseSite"), &SiteMenu::CloseSite);
    m_recentMenu = new QMenu(QStringLiteral("Rec&ent Sites"));
    m_recentMenu->setObjectName(QStringLiteral("menuRecentSites"));
    SetSiteOpen(false);
    FillRecentMenu();
}

void SiteMenu::AddTo(QMenu& file) {
    // Null when the menu is empty, in which case both inserts append instead. The flags passed to
    // setParent keep the submenu a popup window; without them it would become a plain child
    // widget.
    QAction* first = file.actions().value(0);
    file.insertActions(first, {m_new, m_open, m_recentMenu->menuAction(), m_save, m_saveAs, m_close});
    file.insertSeparator(first);
    // The menu owns its submenu from now on.
    m_recentMenu->setParent(&file, m_recentMenu->windowFlags());
}

// Drops empty names and later duplicates and keeps at most kMaxRecent, so the front of the list
// survives. An unchanged list emits nothing.
void SiteMenu::SetRecent(const QStringList& files) {
    QStringList kept;
    for (const QString& file : files)
        if (!file.isEmpty() && !kept.contains(file) && kept.size() < kMaxRecent)
            kept << file;
    if (kept == m_recent)
        return;
    m_recent = kept;
    FillRecentMenu();
    emit RecentChanged(m_recent);
}

void SiteMenu::MakeRecent(const QString& file) {
    QStringList files = m_recent;
    // Removing before prepending moves a known file to the front: A, B, C with B made recent
    // becomes B, A, C.
    files.removeAll(file);
    files.prepend(file);
    SetRecent(files);
}

void SiteMenu::ForgetRecent(const QString& file) {
    QStringList files = m_recent;
    files.removeAll(file);
    SetRecent(files);
}

void SiteMenu::SetSiteOpen(bool open) {
    m_save->setEnabled(open);
    m_saveAs->setEnabled(open);
    m_close->setEnabled(open);
}

void SiteMenu::FillRecentMenu() {
    m_recentMenu->clear();
    for (int i = 0; i < m_recent.size(); ++i) {
        const QString& file = m_recent[i];
        // "&1 Foyer.vesksite", the folder in the tip: the name is what one looks for.
        QAction* action = m_recentMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(
            QFileInfo(file).fileName().replace('&', QStringLiteral("&&"))));
        action->setObjectName(QStringLiteral("actionRecentSite%1").arg(i + 1));
        action->setToolTip(QDir::toNativeSeparators(file));
        action->setStatusTip(QDir::toNativeSeparators(file));
        connect(action, &QAction::triggered, this, [this, file] { emit OpenRecent(file); });
    }
    m_recentMenu->setEnabled(!m_recent.isEmpty());
}
