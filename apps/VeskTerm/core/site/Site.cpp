/*
 * Runs a site: a list of devices reached over shared channels, with the file that describes them
 * and the watch that polls them. Ethernet devices share one UDP socket, and incoming datagrams
 * find their device through a map keyed by sender address and port. Serial devices on the same
 * port share one Line, whose replies go to the unit last sent to. Lines, the address map and the
 * selection hold plain pointers into m_devices, so a device is closed and dropped from them before
 * it is destroyed. Opening connections sets a flag that makes devices added or edited later open
 * at once.
 */
#include "site/Site.h"

#include "catalogue/ProductInfo.h"
#include "channels/PcClockInfo.h"
#include "channels/SerialChannel.h"
#include "channels/VeskSocket.h"
#include "site/SiteWatch.h"

#include <QTimer>

#include <algorithm>
#include <deque>

namespace {

QString AddressKey(const QString& address, quint16 port) {
    return address + u':' + QString::number(port);
}

// The word NoteState puts in state lines. The switch has no default, so a value outside the four
// states falls through to an empty text.
QString StateWord(SiteDevice::State state) {
    switch (state) {
    case SiteDevice::State::Closed: return QStringLiteral("closed");
    case SiteDevice::State::Open: return QStringLiteral("open");
    case SiteDevice::State::NotAnswering: return QStringLiteral("not answering");
    case SiteDevice::State::Failed: return QStringLiteral("failed");
    }
    return {};
}

} // namespace

/// One serial line and the devices on it (units of one port): one channel for all of them.
struct Site::Line {
    // Compared as exact text when a device looks for a line to join.
    QString port;
    std::unique_ptr<SerialChannel> channel;
    // Not owned. The first one's settings open the line for the rest. Never left empty on a line
    // the site keeps: CloseDevice deletes the line along with its last device.
    std::vector<SiteDevice*> devices;
    SiteDevice* lastSent = nullptr; ///< where a reply on the line goes
    // Before anything was sent, or once the unit sent to last has left, the first device takes the
    // reply. Needs at least one device on the line.
    SiteDevice* Receiver() const { return lastSent ? lastSent : devices.front(); }
    // The watch asks the units in turn, so that a reply is known to be the unit's asked.
    std::deque<SiteDevice*> watchWaiting;
    // Null when no unit has the turn, which is what lets AskNextOnLine send the next query.
    SiteDevice* watchAsked = nullptr;
    QTimer watchTurn; ///< how long the unit asked has to answer
};

// Without a clock given, the site makes its own PcClockInfo. The site's log is registered with
// WatchLog here, as each device's log is when the device joins.
Site::Site(Prompter& prompter, std::unique_ptr<PcClockInfo> clock, QObject* parent)
    : QObject(parent), m_prompter(prompter),
      m_clock(clock ? std::move(clock) : std::make_unique<PcClockInfo>()),
      m_udp(std::make_unique<CVeskSocket>()), m_watch(std::make_unique<SiteWatch>(*this)) {
    m_watch->SetPeriod(m_options.watchSeconds);
    connect(m_udp.get(), &CVeskSocket::DatagramReceived, this, &Site::OnDatagram);
    connect(m_udp.get(), &CVeskSocket::DatagramsDropped, this, [this](qint64 count) {
        AppendSiteLine(
            QStringLiteral("%1 datagrams dropped: the window could not keep up\r\n").arg(count).toUtf8());
    });
    WatchLog(m_allLog);
    ApplyLogSettings(m_logSettings);
}

// Turns the watch off directly instead of through SetWatching, so no WatchingChanged goes out from
// a site being destroyed. Lines go before devices because they point to them.
Site::~Site() {
    m_watch->SetOn(false);
    // Devices first: their logs are counted by the site.
    m_selection.clear();
    m_lines.clear();
    m_devices.clear();
    m_udp->Close();
}

// Built at the first call and shared by all sites. The entries live until the program ends, so a
// pointer or reference to a product may be held.
const std::vector<std::unique_ptr<ProductInfo>>& Site::Products() {
    static const std::vector<std::unique_ptr<ProductInfo>> products = BuildCatalogue();
    return products;
}

// Exact, case-sensitive match on the display name; null when there is none.
const ProductInfo* Site::ProductNamed(const QString& name) {
    for (const auto& product : Products())
        if (product->displayName == name)
            return product.get();
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// The file

SiteFileRead Site::Load(const QString& path) {
    SiteFileRead read = SiteFile::Read(path);
    // A file that cannot be read leaves the open site untouched, since nothing has been cleared
    // yet.
    if (read.error) {
        AppendSiteLine(("Site not opened: " + *read.error + "\r\n").toUtf8());
        return read;
    }
    SetDescription(read.site, path);
    for (const SiteFileProblem& problem : read.problems)
        AppendSiteLine((path + u':' + problem.Text() + QStringLiteral("\r\n")).toUtf8());
    return read;
}

// Replaces the whole site. An entry with a problem is left out and reported while the others still
// load. Whether connections were open and the watch was on is noted first, because ClearDevices
// ends both.
std::vector<SiteFileProblem> Site::SetDescription(const SiteDescription& site, const QString& path) {
    const bool wasOpen = m_connectionsOpen;
    const bool watching = Watching();
    SetWatching(false);
    ClearDevices();
    m_options = site.options;
    m_watch->SetPeriod(m_options.watchSeconds);
    m_path = path;
    std::vector<SiteFileProblem> problems;
    for (const SiteDeviceEntry& entry : site.devices) {
        QString reason = SiteFile::NameProblem(entry.name);
        // Searches the devices accepted so far, so the first of two equal names wins: of "A", "B",
        // "A" the third is reported and two devices are made.
        if (reason.isEmpty() && FindDevice(entry.name))
            reason = QStringLiteral("a second device of this name");
        if (reason.isEmpty())
            reason = SiteFile::EntryProblem(entry);
        if (!reason.isEmpty()) {
            problems.push_back({0, entry.name, reason, true});
            continue;
        }
        m_devices.push_back(MakeDevice(entry));
        WatchLog(m_devices.back()->LogDoc());
    }
    // Cleared before the signals go out, so a listener that asks sees the new site as unmodified.
    m_modified = false;
    emit Reset();
    emit FileStateChanged();
    // Opened after Reset, so listeners know the new list before states begin to change. The local
    // port stays the one last used.
    if (wasOpen)
        OpenConnections(m_localUdpPort);
    if (watching && wasOpen)
        SetWatching(true);
    return problems;
}

// Entries follow the order of m_devices, so the saved file keeps the order of the list.
SiteDescription Site::Description() const {
    SiteDescription site;
    site.options = m_options;
    for (const auto& device : m_devices)
        site.devices.push_back(device->Entry());
    return site;
}

// Returns the error, or nothing on success. The path and the modified mark change only after the
// file was written, so a failed save still counts as unsaved.
std::optional<QString> Site::Save(const QString& path) {
    if (std::optional<QString> error = SiteFile::Save(path, Description()))
        return error;
    m_path = path;
    m_modified = false;
    emit FileStateChanged();
    return std::nullopt;
}

// Signals only the first change since the last load or save; later ones find the mark set.
void Site::SetModified() {
    if (m_modified)
        return;
    m_modified = true;
    emit FileStateChanged();
}

// ---------------------------------------------------------------------------------------------
// Devices

std::unique_ptr<SiteDevice> Site::MakeDevice(const SiteDeviceEntry& entry) {
    // The product name is looked up without a check, so the entry must already have passed
    // EntryProblem or come from an existing device. The caller puts the device in the list and
    // registers its log.
    auto device = std::make_unique<SiteDevice>(*this, entry, *ProductNamed(entry.product));
    SiteDevice* made = device.get();
    connect(made, &SiteDevice::Received, this,
            [this, made](const QByteArray& bytes) { emit Received(made, bytes); });
    // The index is looked up when the signal fires, as adding and removing devices shifts it. A
    // device not in the list gives -1 and no signal.
    connect(made, &SiteDevice::StateChanged, this, [this, made] {
        if (const int index = IndexOf(made); index >= 0)
            emit DeviceChanged(index);
    });
    return device;
}

// Connections close while the devices still exist, then each container of plain pointers is
// emptied before the devices go. Sends no DeviceRemoved; SetDescription announces the change with
// Reset.
void Site::ClearDevices() {
    CloseConnections();
    // The combined log may end in an unfinished line of a device about to go. The site takes it
    // over, so the owner never points to a destroyed device.
    if (m_allOpenLineOwner)
        m_allOpenLineOwner = this;
    m_selection.clear();
    m_lines.clear();
    m_byAddress.clear();
    for (const auto& device : m_devices) {
        // The sizes are keyed by the address of the log, so the total is corrected while the log
        // still exists.
        m_logBytes -= m_logSizes[&device->LogDoc()];
        m_logSizes.erase(&device->LogDoc());
    }
    m_devices.clear();
}

SiteDevice* Site::FindDevice(const QString& name) const {
    for (const auto& device : m_devices)
        if (device->Name() == name)
            return device.get();
    return nullptr;
}

int Site::IndexOf(const SiteDevice* device) const {
    for (size_t i = 0; i < m_devices.size(); ++i)
        if (m_devices[i].get() == device)
            return int(i);
    return -1;
}

// With "Pump" taken the result is "Pump (2)", then "Pump (3)". A base of "Pump (2)" that is taken
// gives "Pump (2) (2)", as the number is not parsed.
QString Site::FreeName(const QString& base) const {
    if (!FindDevice(base))
        return base;
    for (int n = 2;; ++n)
        if (const QString name = QStringLiteral("%1 (%2)").arg(base).arg(n); !FindDevice(name))
            return name;
}

// Returns an empty text on success, else the reason for refusing. The checks come before any
// change, so a refused entry leaves the site as it was.
QString Site::AddDevice(const SiteDeviceEntry& entry) {
    if (QString reason = SiteFile::NameProblem(entry.name); !reason.isEmpty())
        return reason;
    if (FindDevice(entry.name))
        return QStringLiteral("a device is called \"%1\" already").arg(entry.name);
    if (QString reason = SiteFile::EntryProblem(entry); !reason.isEmpty())
        return reason;
    m_devices.push_back(MakeDevice(entry));
    SiteDevice& device = *m_devices.back();
    WatchLog(device.LogDoc());
    if (m_connectionsOpen)
        OpenDevice(device);
    SetModified();
    emit DeviceAdded(int(m_devices.size()) - 1);
    return {};
}

QString Site::EditDevice(int index, const SiteDeviceEntry& entry) {
    SiteDevice& device = Device(index);
    if (QString reason = SiteFile::NameProblem(entry.name); !reason.isEmpty())
        return reason;
    // Finding the device itself is fine: it may keep its name while other values change.
    if (const SiteDevice* same = FindDevice(entry.name); same && same != &device)
        return QStringLiteral("a device is called \"%1\" already").arg(entry.name);
    if (QString reason = SiteFile::EntryProblem(entry); !reason.isEmpty())
        return reason;
    // Must come before Assign: closing finds the address key by the old settings, and with new
    // ones the old mapping would stay behind. The object itself lives on, so pointers to it remain
    // valid.
    CloseDevice(device);
    device.Assign(entry, *ProductNamed(entry.product));
    if (m_connectionsOpen)
        OpenDevice(device);
    SetModified();
    emit DeviceChanged(index);
    return {};
}

// Puts the copy right after the original and returns its index. The entry is not checked again,
// since it comes from a device already accepted; only the name has to change.
int Site::DuplicateDevice(int index) {
    SiteDeviceEntry entry = Device(index).Entry();
    entry.name = FreeName(entry.name);
    m_devices.insert(m_devices.begin() + index + 1, MakeDevice(entry));
    SiteDevice& device = *m_devices[size_t(index) + 1];
    WatchLog(device.LogDoc());
    if (m_connectionsOpen)
        OpenDevice(device);
    SetModified();
    emit DeviceAdded(index + 1);
    return index + 1;
}

// Listeners are told once before, while the device can still be used, and once after, when the
// indexes behind it have moved down by one.
void Site::RemoveDevice(int index) {
    emit DeviceAboutToBeRemoved(index);
    SiteDevice* device = m_devices[size_t(index)].get();
    const auto selected = std::find(m_selection.begin(), m_selection.end(), device);
    const bool wasSelected = selected != m_selection.end();
    if (wasSelected)
        m_selection.erase(selected);
    // Takes the device out of its line and the address map, which would otherwise keep a pointer
    // to a destroyed object.
    CloseDevice(*device);
    // A line of its left open stays the site's: the next entry still begins on a line of its own.
    if (m_allOpenLineOwner == device)
        m_allOpenLineOwner = this;
    m_logBytes -= m_logSizes[&device->LogDoc()];
    m_logSizes.erase(&device->LogDoc());
    m_devices.erase(m_devices.begin() + index);
    SetModified();
    emit DeviceRemoved(index);
    if (wasSelected)
        emit SelectionChanged();
}

// ---------------------------------------------------------------------------------------------
// Connections

Site::Line* Site::LineOf(const SiteDevice& device) const {
    // Null for an Ethernet device and for a serial one that has not been opened. A line outlives
    // CloseConnections, so it can be found while its channel is closed.
    for (const auto& line : m_lines)
        if (std::find(line->devices.begin(), line->devices.end(), &device) != line->devices.end())
            return line.get();
    return nullptr;
}

void Site::OpenConnections(int localUdpPort) {
    m_localUdpPort = localUdpPort;
    m_connectionsOpen = true;
    const bool anyEthernet = std::any_of(m_devices.begin(), m_devices.end(),
                                         [](const auto& device) { return device->Kind() == Ethernet; });
    if (anyEthernet)
        OpenSocket();
    for (const auto& device : m_devices)
        OpenDevice(*device);
}

// Opens one device on the shared socket or on its serial line, making the line if no device uses
// that port yet. A failure shows in the device's state, not as a return value.
void Site::OpenDevice(SiteDevice& device) {
    if (device.Kind() == Ethernet) {
        OpenSocket();
        MapAddress(device, true);
        // Open means here that the local port is bound; it says nothing about whether the product
        // answers.
        if (m_udp->IsOpen())
            device.SetState(SiteDevice::State::Open);
        else
            device.SetState(SiteDevice::State::Failed,
                            QStringLiteral("Failed to open UDP Port %1 (%2)")
                                .arg(m_localUdpPort)
                                .arg(m_udp->OpenError().isEmpty() ? QStringLiteral("not a usable port number")
                                                                  : m_udp->OpenError()));
        return;
    }
    // A line kept from before CloseConnections is used again, and the device is then not added to
    // it a second time.
    Line* line = LineOf(device);
    if (!line) {
        const auto same = std::find_if(m_lines.begin(), m_lines.end(), [&](const auto& candidate) {
            return candidate->port == device.Connection().comPort;
        });
        if (same != m_lines.end()) {
            line = same->get();
        } else {
            auto made = std::make_unique<Line>();
            made->port = device.Connection().comPort;
            made->channel = std::make_unique<SerialChannel>();
            // The handlers below capture this pointer. It stays good when the unique_ptr moves
            // into m_lines, because the Line itself does not move.
            line = made.get();
            SerialChannel* channel = made->channel.get();
            connect(channel, &Channel::BytesReceived, this, [this, line](const QByteArray& bytes) {
                if (!bytes.isEmpty())
                    line->Receiver()->Deliver(*line->channel, bytes, line->port.toUtf8(), false);
            });
            connect(channel, &Channel::Lost, this, [this, line](const QString& reason) {
                const QString notice =
                    QStringLiteral("Serial port %1 lost (%2); it will be reopened at the next send.\r\n")
                        .arg(line->port, reason);
                // Walks a copy: NoteState sends signals, and a handler that removes a device would
                // change the list during the loop.
                for (SiteDevice* each : std::vector<SiteDevice*>(line->devices)) {
                    each->OnLost(notice);
                    NoteState(*each, SiteDevice::State::Failed, reason, QStringLiteral("the line was lost"));
                }
            });
            connect(channel, &Channel::SendFailed, this,
                    [line] { line->Receiver()->OnQueueDropped(*line->channel); });
            connect(channel, &SerialChannel::LineAdvanced, this, &Site::LineAdvanced);
            made->watchTurn.setSingleShot(true);
            // The unit asked let its time run out, so the turn passes to the next one waiting.
            connect(&made->watchTurn, &QTimer::timeout, this, [this, line] {
                line->watchAsked = nullptr;
                AskNextOnLine(*line);
            });
            m_lines.push_back(std::move(made));
        }
        // A port runs at one rate, the first device's. If that is 9600 and a unit set to 19200
        // joins, the newcomer's log says who sets the rate.
        if (!line->devices.empty() &&
            line->devices.front()->Connection().baudRate != device.Connection().baudRate)
            device.AppendLog(QStringLiteral("%1 is shared with %2, which runs the line at %3.\r\n")
                                 .arg(line->port, line->devices.front()->Name(),
                                      line->devices.front()->Connection().baudRate)
                                 .toUtf8(),
                             false);
        line->devices.push_back(&device);
    }
    if (!line->channel->IsOpen())
        line->channel->OpenAt(line->devices.front()->Connection());
    if (line->channel->IsOpen()) {
        device.SetState(SiteDevice::State::Open);
    } else {
        QString reason = QString::fromUtf8(line->channel->NotOpenReason(device.Connection())).trimmed();
        device.SetState(SiteDevice::State::Failed,
                        reason.isEmpty() ? QStringLiteral("%1 could not be opened").arg(line->port) : reason);
    }
}

// For Ethernet a copy of the settings carries the port really bound, if the socket is open. A
// serial device without a line is described by a temporary channel that was never opened.
QStringList Site::ChannelStatusLines(const SiteDevice& device) const {
    if (device.Kind() == Ethernet) {
        DeviceConnection connection = device.Connection();
        connection.localUdpPort = m_udp->IsOpen() ? m_udp->LocalPort() : m_localUdpPort;
        return m_udp->StatusLines(connection);
    }
    if (const Line* line = LineOf(device))
        return line->channel->StatusLines(device.Connection());
    return SerialChannel().StatusLines(device.Connection());
}

// An open socket is left alone, so another local port takes effect only after the socket was
// closed. As for wrapping, 70000 cut to 16 bits would be 4464.
void Site::OpenSocket() {
    // A stored port out of range must not wrap around to some other port: then nothing is bound.
    if (const std::optional<quint16> port = CVeskSocket::PortFrom(m_localUdpPort); port && !m_udp->IsOpen())
        m_udp->Open(*port, true);
}

void Site::CloseDevice(SiteDevice& device) {
    if (device.Kind() == Ethernet)
        MapAddress(device, false);
    if (Line* line = LineOf(device)) {
        std::erase(line->devices, &device);
        std::erase(line->watchWaiting, &device);
        // The turn timer keeps running. Its timeout, or the next query queued, hands the turn on.
        if (line->watchAsked == &device)
            line->watchAsked = nullptr;
        if (line->lastSent == &device)
            line->lastSent = nullptr;
        // Deletes the line together with its channel, so line must not be used after this.
        if (line->devices.empty())
            std::erase_if(m_lines, [line](const auto& candidate) { return candidate.get() == line; });
    }
    device.SetState(SiteDevice::State::Closed);
}

// The watch stops first, so it sends nothing into closing channels. Lines keep their devices, and
// OpenDevice finds them again at the next opening.
void Site::CloseConnections() {
    SetWatching(false);
    m_connectionsOpen = false;
    for (const auto& line : m_lines)
        line->channel->Close();
    m_udp->Close();
    for (const auto& device : m_devices)
        device->SetState(SiteDevice::State::Closed);
}

quint16 Site::LocalUdpPort() const {
    return m_udp->LocalPort();
}

void Site::FinishSending() {
    for (const auto& line : m_lines)
        if (line->channel->IsOpen())
            line->channel->Flush();
}

// Compares what each serial channel accepted with what it has finished: 120 accepted and 100 done
// gives false. True when there are no lines; datagrams are not considered.
bool Site::AllOnTheLine() const {
    return std::all_of(m_lines.begin(), m_lines.end(), [](const auto& line) {
        return line->channel->DoneTotal() >= line->channel->AcceptedTotal();
    });
}

void Site::MapAddress(SiteDevice& device, bool add) {
    const QString key =
        AddressKey(device.Connection().productIpAddress, quint16(device.Connection().productUdpPort));
    if (add) {
        // Units behind one address and port: replies go to the one sent to last (the first, until then).
        if (!m_byAddress.contains(key))
            m_byAddress.insert(key, &device);
        return;
    }
    // Another device holds the address, so closing this one changes nothing for replies.
    if (m_byAddress.value(key) != &device)
        return;
    m_byAddress.remove(key);
    for (const auto& other : m_devices)
        if (other.get() != &device && other->Kind() == Ethernet &&
            other->GetState() != SiteDevice::State::Closed &&
            AddressKey(other->Connection().productIpAddress, quint16(other->Connection().productUdpPort)) ==
                key) {
            m_byAddress.insert(key, other.get());
            break;
        }
}

// Not a plain getter: it makes the device the receiver of coming replies and aims the socket at
// it. Call it for a device about to send, or another unit's reply is credited to this one.
Channel& Site::ChannelFor(SiteDevice& device) {
    if (Line* line = LineOf(device)) {
        line->lastSent = &device;
        return *line->channel;
    }
    m_udp->Aim(device.Connection(), device.CurrentProtocol());
    m_byAddress.insert(
        AddressKey(device.Connection().productIpAddress, quint16(device.Connection().productUdpPort)),
        &device);
    return *m_udp;
}

// An Ethernet device has no line and passes at once. False means the line could not be opened, and
// the device's state then holds the reason.
bool Site::ReadyToSend(SiteDevice& device, Channel& channel) {
    Line* line = LineOf(device);
    if (!line || channel.IsOpen())
        return true;
    // A lost or refused line is tried again at a send, as the one-device terminal does.
    if (!line->channel->OpenAt(line->devices.front()->Connection())) {
        const QString reason = QString::fromUtf8(line->channel->NotOpenReason(device.Connection())).trimmed();
        device.SetState(SiteDevice::State::Failed,
                        reason.isEmpty() ? QStringLiteral("%1 could not be opened").arg(line->port) : reason);
        return false;
    }
    // The units share the channel, so one successful opening puts them all in the open state.
    for (SiteDevice* each : line->devices)
        each->SetState(SiteDevice::State::Open);
    return true;
}

// Only the first device on a line tries, so a line with five units is opened once, not five times.
// Failed attempts change no state and log nothing.
void Site::TryReopen(SiteDevice& device) {
    Line* line = LineOf(device);
    if (!m_connectionsOpen || !line || line->channel->IsOpen() || line->devices.front() != &device)
        return;
    // Only a port that is there is opened: a missing one is not worth a failed open every period.
    if (!SerialChannel::CanOpen(line->port))
        return;
    if (!line->channel->OpenAt(device.Connection()))
        return;
    for (SiteDevice* each : line->devices)
        NoteState(*each, SiteDevice::State::Open, {}, QStringLiteral("%1 reopened").arg(line->port));
}

// The sender's port must match too: a product set to port 2638 that replies from 2700 is logged in
// the site's name as an unknown sender.
void Site::OnDatagram(const UdpReceiveRecord& record) {
    if (SiteDevice* device = m_byAddress.value(AddressKey(record.senderAddress, record.senderPort))) {
        device->Deliver(*m_udp, record.data, record.senderAddress.toUtf8(), record.vesknet);
        return;
    }
    LabelSink sink(
        *this, &m_unknownEntries, nullptr,
        QStringLiteral("Unknown sender %1").arg(AddressKey(record.senderAddress, record.senderPort)));
    m_unknownEntries.Received(sink, m_udp->ReceivedForm(), record.data, record.senderAddress.toUtf8(),
                              record.vesknet, m_logSettings, *m_clock);
}

// An answer from the unit whose turn it is ends the turn early, without waiting for the timer.
// While m_swallowReply is set the turn goes on.
void Site::OnAnswer(SiteDevice& device, bool watchAnswer) {
    m_watch->Answered(device, watchAnswer);
    Line* line = LineOf(device);
    if (line && line->watchAsked == &device && !device.m_swallowReply) {
        line->watchTurn.stop();
        line->watchAsked = nullptr;
        AskNextOnLine(*line);
    }
}

void Site::QueueWatchQuery(SiteDevice& device) {
    Line* line = LineOf(device);
    if (!line)
        return;
    // A unit still waiting from an earlier round keeps its place and is not queued twice, so a
    // slow line does not pile up queries.
    if (std::find(line->watchWaiting.begin(), line->watchWaiting.end(), &device) == line->watchWaiting.end())
        line->watchWaiting.push_back(&device);
    AskNextOnLine(*line);
}

// The timer stops as well, since its timeout would otherwise try to start another turn.
void Site::ClearWatchQueues() {
    for (const auto& line : m_lines) {
        line->watchWaiting.clear();
        line->watchAsked = nullptr;
        line->watchTurn.stop();
    }
}

// Sends at most one query, and none while a unit has the turn. With A, B and C waiting and A
// unable to send, B is asked and C stays queued.
void Site::AskNextOnLine(Line& line) {
    while (!line.watchAsked && !line.watchWaiting.empty()) {
        SiteDevice* device = line.watchWaiting.front();
        line.watchWaiting.pop_front();
        if (!device->SendWatchQuery())
            continue; // not asked: its round counts it missed
        m_watch->CountQuery();
        line.watchAsked = device;
        line.watchTurn.start(m_watch->TurnMs(int(line.devices.size())));
    }
}

void Site::OnDeviceFailure(SiteDevice& device, const QString& line) {
    // Within a group send, only the first failure of the current device is listed; later ones are
    // still signalled below.
    if (m_group && m_groupDevice == &device && !m_groupDeviceFailed) {
        m_groupDeviceFailed = true;
        m_group->failures << device.Name() + QStringLiteral(": ") + line;
    }
    emit DeviceFailed(&device, device.Name() + QStringLiteral(": ") + line);
}

// Sets the state and records it with the time and cause. The device's log gets "State: open (COM3
// reopened)" after the stamp, while the StateLine signal carries the device's name and leaves out
// the cause.
void Site::NoteState(SiteDevice& device, SiteDevice::State state, const QString& reason, const QString& why) {
    device.SetState(state, reason);
    const QString stamp = m_clock->LocalNow().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString said = StateWord(state) + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason);
    LabelSink sink(*this, device);
    // Ends a half-written entry first, or the state line would be appended to its text.
    device.m_entries.CloseOpenLine(sink);
    sink.AppendPlain(QStringLiteral("[%1] State: %2 (%3)\r\n").arg(stamp, said, why).toUtf8());
    emit StateLine(&device, QStringLiteral("%1 %2: %3").arg(stamp, device.Name(), said));
}

// ---------------------------------------------------------------------------------------------
// The watch

void Site::SetWatching(bool on) {
    // Callers may repeat a request: SetDescription and CloseConnections both turn the watch off,
    // yet WatchingChanged goes out just once.
    if (on == m_watch->IsOn())
        return;
    m_watch->SetOn(on);
    emit WatchingChanged(on);
}

bool Site::Watching() const {
    return m_watch->IsOn();
}

void Site::SetWatchPeriod(int seconds) {
    // Clamped before comparing, so asking for less than the minimum when already at it does not
    // mark the site as modified.
    seconds = std::clamp(seconds, SiteOptions::kMinWatchSeconds, SiteOptions::kMaxWatchSeconds);
    if (seconds == m_options.watchSeconds)
        return;
    m_options.watchSeconds = seconds;
    m_watch->SetPeriod(seconds);
    SetModified();
}

quint64 Site::WatchQueries() const {
    return m_watch->Queries();
}

quint64 Site::WatchAnswers() const {
    return m_watch->Answers();
}
