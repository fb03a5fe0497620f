// The site's group commands: a send, Set Clock and a page's button to the devices selected.
#include "site/Site.h"

#include "channels/PcClockInfo.h"
#include "session/CommandLine.h"
#include "session/CustomString.h"

#include <algorithm>

namespace {

/// Plain lines of the site's own (the custom-string encoder's errors) into the All devices log.
class SiteLineSink : public LogSink {
public:
    explicit SiteLineSink(Site& site) : m_site(site) {}
    // The data flag is ignored, so whatever the encoder reports is rendered as a plain line.
    void AppendLog(const QByteArray& text, bool) override { m_site.AppendSiteLine(text); }

private:
    Site& m_site;
};

/// A product page's target while a site is open: a button goes to every selected device of the product.
class ProductGroupTarget : public CommandTarget, public LogSink {
public:
    // Both references are kept, so the site and the product must outlive this target.
    ProductGroupTarget(Site& site, const ProductInfo& product) : m_site(site), m_product(product) {}

    void SendCommand(const QByteArray& message, bool appendCr, SecretRange secret) override {
        const std::vector<SiteDevice*> devices = Devices();
        // One device gets the message directly, without a group summary in the site's log.
        // Several, or none, go through the group path; with none its summary says that no device
        // is selected.
        if (devices.size() == 1) {
            devices.front()->SendCommand(message, appendCr, secret);
            return;
        }
        m_site.SendToDevices(devices, message, appendCr, secret);
    }
    const ProtocolInfo* CurrentProtocol() const override {
        const std::vector<SiteDevice*> devices = Devices();
        // The first selected device of the product answers for them all; the result is null when
        // none is selected, so callers must check it.
        return devices.empty() ? nullptr : devices.front()->CurrentProtocol();
    }
    PcClockInfo& PcClock() override { return m_site.Clock(); }
    Prompter& GetPrompter() override { return m_site.GetPrompter(); }
    LogSink& Log() override { return *this; }
    void AppendLog(const QByteArray& text, bool isData) override {
        for (SiteDevice* device : Devices())
            device->AppendLog(text, isData);
    }

private:
    // Worked out anew at each call, so one long-lived target follows the selection. Products are
    // compared by address: a device matches only if it refers to the very ProductInfo object this
    // target was made for.
    std::vector<SiteDevice*> Devices() const {
        std::vector<SiteDevice*> devices;
        for (SiteDevice* device : m_site.Selection())
            if (&device->Product() == &m_product)
                devices.push_back(device);
        return devices;
    }
    Site& m_site;
    const ProductInfo& m_product;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Selection and group commands

void Site::SetSelection(const std::vector<SiteDevice*>& devices) {
    // Walking the site's own devices puts the result in site order and drops duplicates and
    // pointers the site does not own: for a site of A, B, C, the argument {C, A, A} gives {A, C}.
    std::vector<SiteDevice*> selection;
    for (const auto& device : m_devices)
        if (std::find(devices.begin(), devices.end(), device.get()) != devices.end())
            selection.push_back(device.get());
    // The order given by the caller no longer matters here, so choosing the same devices in
    // another order announces nothing.
    if (selection == m_selection)
        return;
    m_selection = std::move(selection);
    emit SelectionChanged();
}

GroupOutcome Site::RunGroup(const QString& what, const std::vector<SiteDevice*>& devices,
                            const std::function<void(SiteDevice&)>& send) {
    GroupOutcome outcome;
    outcome.total = int(devices.size());
    // The members expose this call's outcome to code that runs inside send, which has to note a
    // failure before send returns. They point at a local and are therefore cleared before the
    // return.
    m_group = &outcome;
    for (SiteDevice* device : devices) {
        m_groupDevice = device;
        // Reset for each device, or one failure would count against all those after it.
        m_groupDeviceFailed = false;
        send(*device);
        if (!m_groupDeviceFailed)
            ++outcome.reached;
    }
    m_group = nullptr;
    m_groupDevice = nullptr;
    // With three devices and one failure the summary reads "Send: 2 of 3 devices", followed by ";
    // " and the failure's text.
    outcome.summary = outcome.total == 0 ? QStringLiteral("%1: no device is selected").arg(what)
                                         : QStringLiteral("%1: %2 of %3 %4")
                                               .arg(what)
                                               .arg(outcome.reached)
                                               .arg(outcome.total)
                                               .arg(outcome.total == 1 ? QStringLiteral("device")
                                                                       : QStringLiteral("devices"));
    for (const QString& failure : outcome.failures)
        outcome.summary += QStringLiteral("; ") + failure;
    AppendSiteLine((outcome.summary + QStringLiteral("\r\n")).toUtf8());
    return outcome;
}

GroupOutcome Site::SendToDevices(const std::vector<SiteDevice*>& devices, const QByteArray& message,
                                 bool appendCr, SecretRange secret, const QString& what) {
    return RunGroup(what, devices,
                    [&](SiteDevice& device) { device.SendCommand(message, appendCr, secret); });
}

GroupOutcome Site::SendToSelected(const QByteArray& message, bool appendCr, SecretRange secret,
                                  const QString& what) {
    // The selection is iterated in place, not copied, so a send must not change it.
    return RunGroup(what, m_selection,
                    [&](SiteDevice& device) { device.SendCommand(message, appendCr, secret); });
}

GroupOutcome Site::SendCustomStringToSelected(const QString& customString) {
    // The string is encoded once: an error is the site's line, and then nothing goes to anyone.
    SiteLineSink errors(*this);
    const std::optional<QByteArray> message = EncodeCustomString(customString, errors);
    if (!message) {
        // RunGroup is bypassed, so no summary line is logged: the encoder's error is already
        // there. The total still tells the caller how many devices were meant.
        GroupOutcome outcome;
        outcome.total = int(m_selection.size());
        outcome.summary = QStringLiteral("Send: nothing sent");
        return outcome;
    }
    // No CR is appended: the devices get exactly the encoded bytes.
    return SendToSelected(*message, false);
}

GroupOutcome Site::SetClockOnSelected() {
    // One reading of the clock for the whole group: every device gets the same time.
    const QByteArray time = PcTimeMessage(*m_clock);
    const QByteArray date = PcDateMessage(*m_clock);
    // Time and date form one entry per device in the count. The date is sent even if the time
    // failed, and a failure of either keeps the device from counting as reached.
    return RunGroup(QStringLiteral("Set clock"), m_selection, [&](SiteDevice& device) {
        device.SendCommand(time, true);
        device.SendCommand(date, true);
    });
}

CommandTarget& Site::PageTarget(const ProductInfo& product) {
    // Made on first use and kept under the product's address, so later calls for the same product
    // return the same object.
    std::unique_ptr<CommandTarget>& target = m_pageTargets[&product];
    if (!target)
        target = std::make_unique<ProductGroupTarget>(*this, product);
    return *target;
}
