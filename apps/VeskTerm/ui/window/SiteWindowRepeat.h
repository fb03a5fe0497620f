#pragma once

#include "session/CommandTarget.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <map>
#include <memory>
#include <vector>

class ProductInfo;
class Site;
class SiteDevice;
struct RepeatSettings;

/// Config › Advanced's repeat while a site is open. The last message the window sent to the site's
/// devices (the custom-string box's Send, a page's button) goes again every period, as it went, to the
/// devices it went to then (a group send to the same group), whatever is selected now. A device
/// removed meanwhile is left out; another site, or none, ends the repeat and forgets the message.
class SiteWindowRepeat : public QObject {
public:
    explicit SiteWindowRepeat(QObject* parent = nullptr);
    ~SiteWindowRepeat() override;

    /// The site the window holds now (null: none): the repeat stops and the last message is forgotten.
    void SetSite(Site* site);
    /// A message the window sent to these devices.
    void Note(const QByteArray& message, bool appendCr, SecretRange secret,
              const std::vector<SiteDevice*>& devices);
    /// What the pages of product send through: the site's own target for it, each send noted.
    CommandTarget& PageTarget(const ProductInfo& product);
    /// Starts or stops the repeat as the settings say.
    void Apply(const RepeatSettings& settings);
    bool IsActive() const { return m_timer.isActive(); }

private:
    class NotingTarget;
    void OnTick();

    Site* m_site = nullptr;
    QByteArray m_message;
    bool m_appendCr = false;
    SecretRange m_secret;
    QList<QPointer<SiteDevice>> m_devices;
    std::map<const ProductInfo*, std::unique_ptr<NotingTarget>> m_pageTargets;
    QTimer m_timer;
};
