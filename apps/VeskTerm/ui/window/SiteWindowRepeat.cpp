#include "window/SiteWindowRepeat.h"

#include "settings/TerminalSettings.h"
#include "site/Site.h"

/// A page's button goes to every selected device of the page's product (the site's target does the
/// sending); the same devices are noted for the repeat.
class SiteWindowRepeat::NotingTarget : public CommandTarget {
public:
    NotingTarget(SiteWindowRepeat& repeat, Site& site, const ProductInfo& product)
        : m_repeat(repeat), m_site(site), m_product(product), m_target(site.PageTarget(product)) {}

    void SendCommand(const QByteArray& message, bool appendCr, SecretRange secret) override {
        std::vector<SiteDevice*> devices;
        for (SiteDevice* device : m_site.Selection())
            if (&device->Product() == &m_product)
                devices.push_back(device);
        m_target.SendCommand(message, appendCr, secret);
        m_repeat.Note(message, appendCr, secret, devices);
    }
    const ProtocolInfo* CurrentProtocol() const override { return m_target.CurrentProtocol(); }
    PcClockInfo& PcClock() override { return m_target.PcClock(); }
    Prompter& GetPrompter() override { return m_target.GetPrompter(); }
    LogSink& Log() override { return m_target.Log(); }

private:
    SiteWindowRepeat& m_repeat;
    Site& m_site;
    const ProductInfo& m_product;
    CommandTarget& m_target;
};

SiteWindowRepeat::SiteWindowRepeat(QObject* parent) : QObject(parent) {
    // The period is the user's own number: a coarse timer may fire up to 5 % early.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SiteWindowRepeat::OnTick);
}

SiteWindowRepeat::~SiteWindowRepeat() = default;

void SiteWindowRepeat::SetSite(Site* site) {
    m_timer.stop();
    m_pageTargets.clear();
    m_message.clear();
    m_devices.clear();
    m_site = site;
}

void SiteWindowRepeat::Note(const QByteArray& message, bool appendCr, SecretRange secret,
                            const std::vector<SiteDevice*>& devices) {
    // A send that went nowhere (nothing selected) leaves the message repeated so far as it is.
    if (message.isEmpty() || devices.empty())
        return;
    m_message = message;
    m_appendCr = appendCr;
    m_secret = secret;
    m_devices.clear();
    for (SiteDevice* device : devices)
        m_devices.append(device);
}

CommandTarget& SiteWindowRepeat::PageTarget(const ProductInfo& product) {
    std::unique_ptr<NotingTarget>& target = m_pageTargets[&product];
    if (!target)
        target = std::make_unique<NotingTarget>(*this, *m_site, product);
    return *target;
}

void SiteWindowRepeat::Apply(const RepeatSettings& settings) {
    if (m_site && settings.repeatEnabled && settings.repeatPeriodMs >= RepeatSettings::kMinRepeatPeriodMs)
        m_timer.start(settings.repeatPeriodMs);
    else
        m_timer.stop();
}

void SiteWindowRepeat::OnTick() {
    std::vector<SiteDevice*> devices;
    for (const QPointer<SiteDevice>& device : m_devices)
        if (device)
            devices.push_back(device);
    if (!m_site || m_message.isEmpty() || devices.empty())
        return;
    // As the send went: one device alone without a group's summary line.
    if (devices.size() == 1)
        devices.front()->SendCommand(m_message, m_appendCr, m_secret);
    else
        m_site->SendToDevices(devices, m_message, m_appendCr, m_secret, QStringLiteral("Repeat"));
}
