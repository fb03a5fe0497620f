#pragma once

#include "catalogue/ProductInfo.h"
#include "channels/Channel.h"
#include "channels/PcClockInfo.h"
#include "session/CommandTarget.h"
#include "session/ConnectionChoice.h"
#include "session/ConnectionState.h"
#include "session/LogDocument.h"
#include "session/LogEntries.h"
#include "session/LogSink.h"
#include "session/ProtocolPicks.h"
#include "settings/TerminalSettings.h"
#include "wire/Frame.h"
#include "wire/Message.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CVeskSocket;
class CVeskUSB;
class Prompter;
class SerialChannel;
class SettingsStore;
struct UdpReceiveRecord;

/// The terminal without its window: settings, catalogue and selected product, the three channels,
/// the one send entry, the receive paths, the log and the repeat timer. The main window binds its
/// controls to this; tests drive it directly over real ptys and loopback UDP. The product pages send
/// through it as their CommandTarget.
class TerminalSession : public QObject, public LogSink, public CommandTarget {
    Q_OBJECT
public:
    /// What a failure shown in the log was about; an unattended run turns these into its exit status.
    enum class Failure {
        CommandLine, ///< a token the command line does not know
        NotSent,     ///< a connection could not be used or a message was not sent
        LogFile,     ///< automatic logging to a file stopped
        TimedOut,    ///< a script's expected reply did not come in time
    };
    Q_ENUM(Failure)

    struct Channels {
        std::unique_ptr<SerialChannel> serial;
        std::unique_ptr<CVeskSocket> udp;
        std::unique_ptr<CVeskUSB> usb;
    };

    TerminalSession(Prompter& prompter, Channels channels, std::unique_ptr<PcClockInfo> clock = {},
                    QObject* parent = nullptr);
    ~TerminalSession() override;

    // --- start-up and close -------------------------------------------------------------------
    /// Finds a serial port that opens (the given stored name first, then the system's ports, at
    /// most eight) and binds the local UDP port, keeping the socket for Ethernet.
    void Probe(const QString& storedPortName = {});
    /// Reads the kept settings; false (nothing changed) when the key does not exist. A saved custom
    /// string too long to load is reported in the log.
    bool LoadSettings(const SettingsStore& store);
    /// Writes the kept settings in one write of the file; false when it could not be written.
    bool SaveSettings(SettingsStore& store) const;
    /// Selects the stored product and protocol, or falls back to the first product on serial.
    void ChooseStartupProduct();
    /// Opens the connection of the loaded kind and writes the greeting line.
    void OpenStoredConnection();
    /// Writes the greeting line only: for a start whose command line names the connection to open.
    void Greet();

    // --- products and connections -----------------------------------------------------------
    /// Display names in the product list's order (sorted by name).
    QStringList SortedProductNames() const;
    /// The same order for any catalogue, for a listing without a session.
    static QStringList SortedProductNames(const std::vector<std::unique_ptr<ProductInfo>>& products);
    const std::vector<std::unique_ptr<ProductInfo>>& Products() const { return m_products; }
    const ProductInfo* SelectedProduct() const { return m_selected; }
    /// The protocol picks of the selected product, and of a product of Products() (only of those).
    const ProtocolPicks& Picks() const { return PicksOf(*m_selected); }
    const ProtocolPicks& PicksOf(const ProductInfo& product) const;
    /// The selected product's picked entry of the kind in use, or null when it has none for it.
    const ProtocolInfo* CurrentProtocol() const override { return Picks().Current(); }
    /// Picks, within the selected product's list of the kind in use, the first entry whose display
    /// name equals text; false (and no change) when there is none.
    bool SelectProtocolByName(const QString& text);
    /// Selects the product of that exact name and gives it its protocol's rate and product port; an
    /// unknown name, or the product already chosen, changes nothing.
    void SelectProductByName(const QString& name);
    /// Picks the kind to use for the request, opens its channel and closes the others. An unavailable
    /// kind falls back to another one, unless a command-line switch named the connection.
    void SwitchConnection(ConnectionKind requestedKind);
    /// A network address used as the serial port goes to the front of the dialog's recent ones.
    void RememberSerialUrl(const QString& port);
    /// The user chose this kind (radio button, connection dialog): it is what is saved, and a
    /// connection named on the command line no longer holds.
    void ChooseConnection(ConnectionKind kind);
    /// A command-line switch named this kind: it is used and saved, and never replaced by a fallback;
    /// when it cannot be used, nothing is sent.
    void PinConnection(ConnectionKind kind);
    /// Takes what the connection dialog handed back on OK: its values and each kind's protocol. A kind
    /// changed there is the user's choice; an untouched one reopens what was chosen before (which a
    /// start-up fallback may have replaced for now) and keeps a command-line switch.
    void ApplyConnectionChoice(const ConnectionChoice& choice);
    /// The kind the user or a switch chose last, saved as "Connection" when the product offers it;
    /// may differ from the kind in use after a fallback.
    ConnectionKind ChosenConnection() const { return m_chosenConnection; }
    /// Whether the radio button of a kind may be used.
    bool IsKindEnabled(ConnectionKind kind) const;
    /// The four status lines for the kind in use.
    QStringList StatusLines() const;
    /// Whether the connection in use is open, closed or failed, with the failure in words; it changes
    /// with ConnectionChanged.
    ConnectionState ConnectionStatus() const;
    /// Where the connection in use goes, as a person names it: the serial port, the product's
    /// address and port, or "USB".
    QString ConnectionTarget() const;
    bool SerialAvailable() const { return m_serialAvailable; }
    bool EthernetAvailable() const { return m_ethernetAvailable; }
    /// A port named on the command line that opened proves a serial port is there.
    void MarkSerialAvailable() { m_serialAvailable = true; }

    // --- sending -----------------------------------------------------------------------------
    void SendCommand(const QByteArray& message, bool appendCr, SecretRange secret = {}) override;
    /// Encodes the custom string and sends it, with a carriage return added when the "Append CR" box
    /// says so (customStringAppendCr).
    void SendCustomString();
    /// For the end of a run: waits until the serial port has written what sends queued, or reports
    /// that it could not within the write time-out. Blocks; the window is no longer answering then.
    void FinishSending();
    /// Where the sends so far end: the serial port queues, the other channels write before SendCommand
    /// returns. HasReachedTheLine(mark) once everything sent up to the mark is on the line (or was
    /// dropped, which is reported as a failure); LineAdvanced says when to look again.
    quint64 SentMark() const;
    bool HasReachedTheLine(quint64 mark) const;
    QByteArray LastMessage() const { return m_lastMessage; }
    /// Starts or stops the repeat timer from the settings; a period out of the dialog's range never
    /// starts it.
    void ApplyRepeat();
    bool RepeatActive() const { return m_repeatTimer.isActive(); }
    /// Whether a lost serial port is being watched for its return.
    bool AwaitingSerialReturn() const { return m_reconnectTimer.isActive(); }

    // --- log -----------------------------------------------------------------------------------
    void AppendLog(const QByteArray& text, bool isData) override;
    /// Appends a failure line (ending in CR LF) to the log and announces it with Failed.
    void ReportFailure(Failure kind, const QByteArray& line);
    void ClearLog();
    /// The whole log text (built on each call: it costs the size of the log).
    QString LogText() const { return m_log.Text(); }
    /// The log: its store, its size limit and its automatic file. Views and Save read it here.
    LogDocument& LogDoc() { return m_log; }
    const LogDocument& LogDoc() const { return m_log; }

    // --- parts ----------------------------------------------------------------------------------
    TerminalSettings& Settings() { return m_settings; }
    const TerminalSettings& Settings() const { return m_settings; }
    SerialChannel& SerialPort() { return *m_channels.serial; }
    CVeskSocket& UdpChannel() { return *m_channels.udp; }
    PcClockInfo& PcClock() override { return *m_clock; }
    Prompter& GetPrompter() override { return m_prompter; }
    LogSink& Log() override { return *this; }
    bool NewEntryPending() const { return m_entries.NewEntryPending(); }

signals:
    /// The kept settings were read from the store (controls that show one refresh).
    void SettingsLoaded();
    /// The product in use changed: the page sheet shows its pages.
    void ProductChanged(const ProductInfo* product);
    /// Kind, protocol or connection details changed: radio buttons and status need a refresh.
    void ConnectionChanged();
    /// A failure was shown: line is its text without the line end. told: the prompter has already
    /// shown it to the person (or, unattended, written it to stderr).
    void Failed(TerminalSession::Failure kind, const QString& line, bool told);
    /// Bytes received on any connection, as they arrived, after the log has shown them.
    void Received(const QByteArray& bytes);
    /// More of what was sent has reached the line (see SentMark).
    void LineAdvanced();

private:
    /// The channel of a kind; serial for a value outside the three.
    Channel& ChannelOf(ConnectionKind kind) const;
    /// The channel of the kind in use.
    Channel& CurrentChannel() const { return ChannelOf(ConnectionKind(m_settings.connection)); }
    /// Tells the channel where the send goes; false when it cannot be opened for it.
    bool ReadyToSend(Channel& channel);
    /// The one place that writes the log entries of sends, their replies and their failures.
    void LogSend(const Channel& channel, const SendResult& result, const QByteArray& shown);
    /// The one place that writes received bytes: from names the sender in the header (the port, the
    /// sender's address); vesknet marks a datagram that came in a VeskNet frame.
    void LogReceived(const Channel& channel, const QByteArray& bytes, const QByteArray& from,
                     bool vesknet = false);
    void OnSerialSendFailed();
    /// The connection in use failed: the status says why until it opens again.
    void NoteConnectionFailure(const QByteArray& line);
    void OnSerialData(const QByteArray& burst);
    void OnSerialLost(const QString& reason);
    /// While a lost port with a stable name is watched: reopens it once its link leads to a device. A
    /// network port is connected to again (OnSerialConnected says when it is up).
    void OnReconnectTick();
    /// A port awaited after its loss is back (a device reopened, a server reconnected).
    void OnSerialConnected();
    void OnSerialNotice(const QString& line);
    void OnDatagram(const UdpReceiveRecord& record);
    void OnRepeatTick();
    /// Makes the product the selected one with its default protocol settings; sayResets: a rate or
    /// port that changes is told in the log.
    void ApplyProduct(const ProductInfo& product, bool sayResets);
    ConnectionKind ChooseKind(ConnectionKind requested) const;
    /// Where a product's picks are in m_picks (the product is one of the session's own).
    size_t PicksIndex(const ProductInfo& product) const;
    ProtocolPicks& EditPicks() { return m_picks[PicksIndex(*m_selected)]; }

    Prompter& m_prompter;
    Channels m_channels;
    std::unique_ptr<PcClockInfo> m_clock;
    TerminalSettings m_settings;
    std::vector<std::unique_ptr<ProductInfo>> m_products;
    const ProductInfo* m_selected = nullptr;
    std::vector<ProtocolPicks> m_picks; ///< one per product, in the order of m_products
    bool m_productChosen = false; ///< by the start-up or a selection; until then m_selected is a placeholder
    bool m_serialAvailable = false;
    bool m_ethernetAvailable = false;
    ConnectionKind m_chosenConnection = Serial;
    std::optional<ConnectionKind> m_pinnedConnection;
    QByteArray m_lastMessage;
    SecretRange m_lastSecret;
    bool m_lastAppendCr = false;
    QTimer m_repeatTimer;
    QTimer m_reconnectTimer;     ///< runs while a lost port with a stable name, or a lost server, is awaited
    QString m_connectionFailure; ///< why the connection in use last failed; empty since it was (re)engaged
    LogDocument m_log;
    DocumentSink m_sink;  ///< m_log, as the entries' rules write to it
    LogEntries m_entries; ///< the rules sends and replies are logged by
};
