#pragma once

#include <QObject>
#include <QStringList>

class QAction;
class QMenu;

/// The site entries of the File menu: "New Site", "Open Site…", "Save Site", "Save Site As…",
/// "Close Site" and "Recent Sites" (the files opened or saved last, newest first). It only holds the
/// actions and the recent list; what they do is the window's (the signals).
class SiteMenu : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxRecent = 4;

    explicit SiteMenu(QObject* parent = nullptr);

    /// Puts the entries into the menu, before its first entry, with a separator after them.
    void AddTo(QMenu& file);

    /// The recent files, newest first.
    const QStringList& Recent() const { return m_recent; }
    void SetRecent(const QStringList& files);
    /// Puts a file at the top of the recent list (once).
    void MakeRecent(const QString& file);
    void ForgetRecent(const QString& file);
    /// Whether a site is open: Save, Save As and Close need one.
    void SetSiteOpen(bool open);

    QAction* NewSiteAction() const { return m_new; }
    QAction* OpenSiteAction() const { return m_open; }
    QAction* SaveSiteAction() const { return m_save; }
    QAction* SaveSiteAsAction() const { return m_saveAs; }
    QAction* CloseSiteAction() const { return m_close; }
    QMenu* RecentMenu() const { return m_recentMenu; }

signals:
    void NewSite();
    void OpenSite();
    void OpenRecent(const QString& file);
    void SaveSite();
    void SaveSiteAs();
    void CloseSite();
    /// The recent list changed (to be kept in the settings).
    void RecentChanged(const QStringList& files);

private:
    void FillRecentMenu();

    QStringList m_recent;
    QAction* m_new = nullptr;
    QAction* m_open = nullptr;
    QAction* m_save = nullptr;
    QAction* m_saveAs = nullptr;
    QAction* m_close = nullptr;
    QMenu* m_recentMenu = nullptr;
};
