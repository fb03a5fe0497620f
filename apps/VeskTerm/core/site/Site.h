#pragma once

#include "session/CommandTarget.h"
#include "session/LogDocument.h"
#include "settings/TerminalSettings.h"
#include "site/SiteDevice.h"
#include "site/SiteFile.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class CVeskSocket;
class PcClockInfo;
class ProductInfo;
class Prompter;
class SerialChannel;
class SiteWatch;
struct UdpReceiveRecord;

/// What one group command came to: how many of the devices it went to took it, and the failures.
struct GroupOutcome {
    int reached = 0;
    int total = 0;
    /// "Foyer sign: Message not sent! Unable to send to 10.0.0.9:2638!", one per device that failed.
    QStringList failures;
    /// The line that ends the group in the All devices log: "Set clock: 11 of 12 devices; Foyer sign:
    /// Message not sent! …" (without its line end).
    QString summary;
};

/// A site: its devices (each with its connection, state and log), the All devices log, the channels
/// they share (one UDP socket for every Ethernet device, one serial channel per line), the selection
/// and the group commands on it, the watch, and one memory bound for all the logs.
///
/// Reading a site file only makes the devices: nothing is opened and nothing is sent until
/// OpenConnections (which opens, and still sends nothing). Everything runs on the thread that owns the
/// site, from its event loop; nothing waits.
class Site : public QObject {
    Q_OBJECT
public:
    /// prompter: for what the devices' pages ask; clock: the PC clock every device's log and Set Clock
    /// read (the system's when null).
    explicit Site(Prompter& prompter, std::unique_ptr<PcClockInfo> clock = {}, QObject* parent = nullptr);
    /// Closes every connection (a serial queue is dropped, not waited for: FinishSending first).
    ~Site() override;

    // --- the file ----------------------------------------------------------------------------------
    /// Reads a site file and makes its devices in place of the ones held (closing those); opens
    /// nothing and sends nothing. The problems (each with its line) are in the result and in the All
    /// devices log; a file that cannot be read at all leaves the site as it was (result.error).
    SiteFileRead Load(const QString& path);
    /// Makes the devices of a description in place of the ones held (File › New Site: an empty one).
    /// Entries that cannot be used are left out and returned as problems (line 0).
    std::vector<SiteFileProblem> SetDescription(const SiteDescription& site, const QString& path = {});
    /// The site as its file would hold it: the devices in the list's order and the options.
    SiteDescription Description() const;
    /// Saves atomically to path (and makes it the site's path); the reason on failure.
    std::optional<QString> Save(const QString& path);
    /// The file the site was read from or last saved to; empty for a new site.
    const QString& FilePath() const { return m_path; }
    /// A device was added, edited, duplicated or removed, or the watch period changed, since the site
    /// was read or saved.
    bool IsModified() const { return m_modified; }

    // --- connections -------------------------------------------------------------------------------
    /// Opens every device's connection: each serial line once (at its first device's rate) and the
    /// one UDP socket on localUdpPort (0: a port of the system's choice) for every Ethernet device.
    /// Sends nothing. Devices whose connection cannot be opened are Failed, with the reason.
    void OpenConnections(int localUdpPort);
    /// Closes every connection; the devices become Closed.
    void CloseConnections();
    /// The local UDP port bound (0 when the socket is closed).
    quint16 LocalUdpPort() const;
    /// Waits (blocking) until the serial lines have written what is queued, or report that they
    /// could not; for the end of a run.
    void FinishSending();
    /// Whether every serial line has written what was queued on it (see LineAdvanced).
    bool AllOnTheLine() const;

    // --- devices -----------------------------------------------------------------------------------
    int DeviceCount() const { return int(m_devices.size()); }
    /// The device at a position of the list (0 <= index < DeviceCount()).
    SiteDevice& Device(int index) const { return *m_devices[size_t(index)]; }
    /// The device of that exact name, or null.
    SiteDevice* FindDevice(const QString& name) const;
    /// Its position in the list, -1 when it is not one of the site's.
    int IndexOf(const SiteDevice* device) const;
    /// Adds a device at the end (opened at once when the site's connections are open); the reason
    /// it cannot be added (its entry's problem, a name in use) otherwise.
    QString AddDevice(const SiteDeviceEntry& entry);
    /// Replaces a device's entry (the connection dialog's OK): its connection is made again, its log
    /// kept. The reason when the new entry cannot be used; then nothing changes.
    QString EditDevice(int index, const SiteDeviceEntry& entry);
    /// Adds a copy right after the device, named "<name> (2)" (or the next free number); returns the
    /// new device's index.
    int DuplicateDevice(int index);
    /// Removes a device, its log with it (a view showing it must let go on DeviceAboutToBeRemoved).
    void RemoveDevice(int index);
    /// A name not used by any device yet: base, else "base (2)", "base (3)", …
    QString FreeName(const QString& base) const;

    /// The site's one catalogue, in catalogue order: the pages of a device's product are built from
    /// these records, and Device(i).Product() is one of them.
    static const std::vector<std::unique_ptr<ProductInfo>>& Products();
    static const ProductInfo* ProductNamed(const QString& name);

    // --- selection and group commands -----------------------------------------------------------
    /// The devices the group commands go to, in the list's order (duplicates and strangers ignored).
    void SetSelection(const std::vector<SiteDevice*>& devices);
    const std::vector<SiteDevice*>& Selection() const { return m_selection; }
    /// Sends one message to each selected device; each entry goes to its own log and the All devices
    /// log, and a summary line ends the group. what names it in the summary ("Send").
    GroupOutcome SendToSelected(const QByteArray& message, bool appendCr, SecretRange secret = {},
                                const QString& what = QStringLiteral("Send"));
    /// The same to the devices given (of this site), whatever is selected.
    GroupOutcome SendToDevices(const std::vector<SiteDevice*>& devices, const QByteArray& message,
                               bool appendCr, SecretRange secret = {},
                               const QString& what = QStringLiteral("Send"));
    /// The custom-string box's Send: the string is encoded once (an error goes to the All devices
    /// log and nothing is sent), then sent to each selected device without a CR.
    GroupOutcome SendCustomStringToSelected(const QString& customString);
    /// "Set Clock…": the PC's time, then its date, to each selected device, in the same commands as
    /// -SendPCTime and -SendPCDate. Summary: "Set clock: 11 of 12 devices; Foyer sign: …".
    GroupOutcome SetClockOnSelected();
    /// What the pages of a product send through while a site is open: a button goes to every selected
    /// device of that product (with its summary line when there are several); its CurrentProtocol is
    /// the first such device's. product must be one of Products(). Lives as long as the site.
    CommandTarget& PageTarget(const ProductInfo& product);

    // --- logs --------------------------------------------------------------------------------------
    /// Every device's entries in arrival order, each labelled with the device's name ("Lobby video: "),
    /// the site's own lines (file problems, summaries, state changes) and datagrams from unknown senders.
    LogDocument& AllDevicesLog() { return m_allLog; }
    /// Log mode, time stamps, details and the bound: LogLimitMiB holds for all the site's logs
    /// together (the oldest blocks of the largest logs go first, each log then begins with its notice
    /// line; a log's newest block always stays).
    void ApplyLogSettings(const LogSettings& settings);
    const LogSettings& LogSettingsInUse() const { return m_logSettings; }
    /// What the site's logs occupy together, as their bound counts it (CLogText::BytesInUse).
    qsizetype LogMemoryBytes() const { return m_logBytes; }
    /// Appends a plain line of the site's own (it must end in CR LF) to the All devices log.
    void AppendSiteLine(const QByteArray& line);

    // --- the watch ---------------------------------------------------------------------------------
    /// Off by default. Every period each open device is asked its version (the General page's Version
    /// command for its protocol); two unanswered queries in a row make it NotAnswering, an answer makes
    /// it Open again. Each change is one time-stamped line in its log and the All devices log (and
    /// StateLine). The queries and their answers are counted, never logged.
    void SetWatching(bool on);
    bool Watching() const;
    /// The period in seconds (SiteOptions limits); kept in the site file. Takes effect at once.
    void SetWatchPeriod(int seconds);
    int WatchPeriod() const { return m_options.watchSeconds; }
    /// Queries sent and answers counted by the watch over all devices.
    quint64 WatchQueries() const;
    quint64 WatchAnswers() const;

    PcClockInfo& Clock() { return *m_clock; }
    Prompter& GetPrompter() { return m_prompter; }

signals:
    /// The list was made anew (Load, SetDescription): views rebuild.
    void Reset();
    void DeviceAdded(int index);
    /// The device at index is about to go: views showing its log let go of it now.
    void DeviceAboutToBeRemoved(int index);
    void DeviceRemoved(int index);
    /// A device's entry (Edit) or state changed.
    void DeviceChanged(int index);
    /// A device's state changed, with the time-stamped line it was logged with, without its line end:
    /// "2027-01-04 09:13:02 Foyer sign: not answering". -Watch prints these.
    void StateLine(SiteDevice* device, const QString& line);
    /// A failure shown in a device's log, for an unattended run's stderr: "Foyer sign: Message not sent! …".
    void DeviceFailed(SiteDevice* device, const QString& line);
    /// Bytes a device sent back (not the watch's answers).
    void Received(SiteDevice* device, const QByteArray& bytes);
    void SelectionChanged();
    void WatchingChanged(bool on);
    /// The path or the modified flag changed (the window title).
    void FileStateChanged();
    /// More of what was sent has reached a serial line (see AllOnTheLine).
    void LineAdvanced();

private:
    friend class SiteDevice;
    friend class SiteWatch;
    class LabelSink;
    struct Line;

    void ClearDevices();
    std::unique_ptr<SiteDevice> MakeDevice(const SiteDeviceEntry& entry);
    /// Opens one device's connection (its line, or the shared socket), setting its state.
    void OpenDevice(SiteDevice& device);
    /// The three status lines of the channel the device goes through.
    QStringList ChannelStatusLines(const SiteDevice& device) const;
    /// Binds the one UDP socket on the local port, unless it is bound already or the port is not one.
    void OpenSocket();
    /// Lets go of one device's part of the connections (a line no one uses any more is closed).
    void CloseDevice(SiteDevice& device);
    Line* LineOf(const SiteDevice& device) const;
    /// The channel the device sends through (its line, or the shared socket), aimed at it; on a serial
    /// line the device becomes the one replies go to.
    Channel& ChannelFor(SiteDevice& device);
    /// A serial line found closed is opened again first (as the session reopens its port); false
    /// when it does not open.
    bool ReadyToSend(SiteDevice& device, Channel& channel);
    /// The watch asks a failed serial device's line to open again (once its port is there).
    void TryReopen(SiteDevice& device);
    /// Bytes came from the device (watchAnswer: they answered the watch): the watch hears it, and the
    /// next unit on its serial line is asked.
    void OnAnswer(SiteDevice& device, bool watchAnswer);
    /// The watch's query to a device on a serial line: the units of one line are asked in turn.
    void QueueWatchQuery(SiteDevice& device);
    /// Asks the line's next waiting unit, unless one is being asked.
    void AskNextOnLine(Line& line);
    /// The watch stopped: no unit waits to be asked.
    void ClearWatchQueues();
    /// A failure line was shown in the device's log: told on, and kept for the group under way.
    void OnDeviceFailure(SiteDevice& device, const QString& line);
    /// A state change the log tells (the watch's, a lost line): one time-stamped line in the device's
    /// log and the All devices log, and StateLine.
    void NoteState(SiteDevice& device, SiteDevice::State state, const QString& reason, const QString& why);
    void OnDatagram(const UdpReceiveRecord& record);
    void MapAddress(SiteDevice& device, bool add);
    enum class Piece { Plain, Data, Received };
    /// Writes one piece of an entry to the All devices log; a line of another owner left open is
    /// ended first, and each new line begins with the label ("Lobby video: ").
    void AppendToAll(const void* owner, const QString& label, Piece kind, QByteArrayView bytes, int mode,
                     LogDirection direction = LogDirection::Other);
    void OnLogGrew();
    void EnforceLogBound();
    void WatchLog(LogDocument& document);
    GroupOutcome RunGroup(const QString& what, const std::vector<SiteDevice*>& devices,
                          const std::function<void(SiteDevice&)>& send);
    void SetModified();

    Prompter& m_prompter;
    std::unique_ptr<PcClockInfo> m_clock;
    QString m_path;
    bool m_modified = false;
    SiteOptions m_options;
    std::vector<std::unique_ptr<SiteDevice>> m_devices;
    std::vector<SiteDevice*> m_selection;
    std::unique_ptr<CVeskSocket> m_udp;
    bool m_connectionsOpen = false;
    int m_localUdpPort = 0;
    std::vector<std::unique_ptr<Line>> m_lines;
    QHash<QString, SiteDevice*> m_byAddress; ///< "address:port" of every Ethernet device
    LogSettings m_logSettings;
    LogDocument m_allLog;
    LogEntries m_unknownEntries; ///< the rules unknown senders' datagrams are logged by
    /// Whose entry the All devices log's open last line is (the site itself for one whose device went).
    const void* m_allOpenLineOwner = nullptr;
    qsizetype m_logBytes = 0;
    bool m_enforcingBound = false;
    qsizetype m_boundStuckAt = 0; ///< what the logs held when the bound last found nothing to drop
    /// What each log occupied when last counted.
    std::unordered_map<const LogDocument*, qsizetype> m_logSizes;
    std::unique_ptr<SiteWatch> m_watch;
    std::map<const ProductInfo*, std::unique_ptr<CommandTarget>> m_pageTargets;
    GroupOutcome* m_group = nullptr;     ///< the group command under way: failures are collected here
    SiteDevice* m_groupDevice = nullptr; ///< the device it is sending to now
    bool m_groupDeviceFailed = false;
};

/// Writes an entry's pieces to a device's own log (when it has one) and, labelled, to the All devices
/// log.
class Site::LabelSink : public EntrySink {
public:
    LabelSink(Site& site, SiteDevice& device) : LabelSink(site, &device, &device.LogDoc(), device.Name()) {}
    LabelSink(Site& site, const void* owner, LogDocument* own, QString label)
        : m_site(site), m_owner(owner), m_own(own), m_label(std::move(label)) {}
    void AppendPlain(const QByteArray& text, LogDirection direction = LogDirection::Other) override {
        if (m_own)
            DocumentSink(*m_own).AppendPlain(text, direction);
        m_site.AppendToAll(m_owner, m_label, Piece::Plain, text, 0, direction);
    }
    void AppendData(const QByteArray& data, int mode, LogDirection direction = LogDirection::Other) override {
        if (m_own)
            m_own->AppendData(data, mode, direction);
        m_site.AppendToAll(m_owner, m_label, Piece::Data, data, mode, direction);
    }
    void AppendReceived(QByteArrayView bytes, int mode) override {
        if (m_own)
            m_own->AppendReceived(bytes, mode);
        m_site.AppendToAll(m_owner, m_label, Piece::Received, bytes, mode);
    }

private:
    Site& m_site;
    const void* m_owner;
    LogDocument* m_own;
    QString m_label;
};
