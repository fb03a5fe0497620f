#include "channels/VeskUSB.h"

#include "channels/LibUsbBackend.h"
#include "settings/TerminalSettings.h"

#include <optional>

namespace {

constexpr int kGroupSize = 4;
constexpr int kGroupSlots = 3;

// The data bytes of one IN transfer. Nothing when the transfer carries none (its first count is 0)
// or when they do not fit capacity.
std::optional<QByteArray> DecodeGroups(const QByteArray& transfer, int capacity) {
    if (transfer.isEmpty() || quint8(transfer.at(0)) == 0)
        return std::nullopt;
    QByteArray data;
    // The bytes 02 41 42 00 01 43 give 41 42 43: the group at 0 yields two bytes, the group at 4
    // yields min(1, 6 - 4 - 1) = 1.
    for (qsizetype group = 0; group < transfer.size(); group += kGroupSize) {
        // A count above 3 cannot be right; reading past the group would take the next one's count.
        qsizetype count = qMin<qsizetype>(quint8(transfer.at(group)), kGroupSlots);
        count = qMin(count, transfer.size() - group - 1); // a group cut short by the transfer's end
        if (data.size() + count > capacity)
            return std::nullopt;
        data.append(transfer.constData() + group + 1, count);
    }
    // Reached when a transfer is a lone nonzero count with no data after it.
    if (data.isEmpty())
        return std::nullopt;
    return data;
}

} // namespace

CVeskUSB::CVeskUSB(std::unique_ptr<UsbBackend> backend, UsbDeviceFilter filter, QObject* parent)
    : Channel(parent), m_backend(std::move(backend)), m_filter(filter) {}

CVeskUSB::~CVeskUSB() {
    Close();
}

bool CVeskUSB::IsOpen() const {
    return m_open;
}

bool CVeskUSB::Open() {
    Close();
    if (!m_backend->OpenDevice(m_filter))
        return false;
    if (!m_backend->ClaimInterface()) {
        Close();
        return false;
    }
    bool haveIn = false;
    int outCount = 0;
    for (const UsbEndpointInfo& endpoint : m_backend->InterfaceEndpoints()) {
        switch (endpoint.type) {
        case UsbEndpointType::Bulk:
            if (endpoint.IsIn()) {
                if (!haveIn)
                    m_inEndpoint = endpoint.address;
                haveIn = true;
            } else if (outCount == 0) {
                m_outEndpoint1 = endpoint.address;
                m_outMaxPacketSize = endpoint.maxPacketSize;
                ++outCount;
            } else if (outCount == 1) {
                m_outEndpoint2 = endpoint.address;
                ++outCount;
            }
            break;
        case UsbEndpointType::Interrupt: m_interruptEndpoint = endpoint.address; break;
        case UsbEndpointType::Control:
        case UsbEndpointType::Isochronous: Close(); return false;
        }
    }
    if (!haveIn || outCount == 0) {
        Close();
        return false;
    }
    // Read refuses to work until m_open is set, so this must come before Drain or nothing would be
    // discarded.
    m_open = true;
    Drain();
    return true;
}

void CVeskUSB::Drain() {
    QByteArray discarded;
    int quietReads = 0;
    // A read that yields data restarts the quiet count. A silent device costs 12 reads of 5
    // attempts, 60 transfers, or about 300 ms if each times out at 5 ms.
    for (int reads = 0; quietReads < kDrainQuietReads && reads < kDrainMaxReads; ++reads)
        quietReads = Read(discarded, kDrainCapacity, kDrainAttempts) ? 0 : quietReads + 1;
}

bool CVeskUSB::IsAvailable() {
    if (m_open)
        return true;
    const bool opens = Open();
    Close();
    return opens;
}

SendResult CVeskUSB::Send(const QByteArray& wireBytes) {
    if (!m_open && !Open()) {
        Close();
        return {SendStatus::NotOpen, {}};
    }
    // A failed write leaves the device closed, so the retry goes through a full Open, drain
    // included, and sends the whole message again.
    if (!Write(wireBytes)) {
        Close();
        if (!Open() || !Write(wireBytes)) {
            Close();
            return {SendStatus::NotWritten, {}};
        }
    }
    SendResult result{SendStatus::Sent, {}};
    // The result is not checked: when no attempt brings data, the status stays Sent and the reply
    // is empty.
    Read(result.reply, kReplyCapacity, kReplyReadAttempts);
    Close();
    return result;
}

bool CVeskUSB::Write(const QByteArray& wireBytes) {
    if (!m_open && !Open())
        return false;
    if (!WriteTransfer(wireBytes)) {
        Close();
        return false;
    }
    return true;
}

bool CVeskUSB::WriteTransfer(const QByteArray& bytes) {
    const UsbTransferResult written = m_backend->BulkWrite(m_outEndpoint1, bytes, kTransferTimeoutMs);
    if (written.status != UsbTransferStatus::Ok || written.transferred != bytes.size())
        return false;
    // With 64-byte packets, 128 bytes end on a boundary and need the empty packet, while 100 bytes
    // end in a short packet of 36 that marks the end by itself.
    const bool endsOnPacketBoundary =
        !bytes.isEmpty() && m_outMaxPacketSize > 0 && bytes.size() % m_outMaxPacketSize == 0;
    if (!endsOnPacketBoundary)
        return true;
    return m_backend->BulkWrite(m_outEndpoint1, QByteArray(), kTransferTimeoutMs).status ==
           UsbTransferStatus::Ok;
}

bool CVeskUSB::Read(QByteArray& out, int capacity, int attempts) {
    out.clear();
    if (!m_open)
        return false;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        QByteArray transfer;
        const UsbTransferResult result =
            m_backend->BulkRead(m_inEndpoint, transfer, kReadTransferSize, kTransferTimeoutMs);
        // Bytes that arrived before a time-out are a reply all the same; dropping them would lose it.
        if (result.status == UsbTransferStatus::Failed)
            continue;
        if (std::optional<QByteArray> data = DecodeGroups(transfer, capacity)) {
            out = *data;
            return true;
        }
    }
    return false;
}

void CVeskUSB::Close() {
    // Runs even when m_open is false, because Open can fail after the device was opened and must
    // still release it.
    m_backend->CloseDevice();
    m_open = false;
    m_inEndpoint = 0;
    m_outEndpoint1 = 0;
    m_outEndpoint2 = 0;
    m_interruptEndpoint = 0;
    m_outMaxPacketSize = 0;
}

std::unique_ptr<CVeskUSB> MakeSystemUsbChannel(const SettingsStore& settings) {
    return std::make_unique<CVeskUSB>(std::make_unique<LibUsbBackend>(), UsbDeviceFilter::Load(settings));
}

ChannelLogForm CVeskUSB::LogForm(const DeviceConnection&) const {
    // The device is opened for each exchange, so a send has no received line to close or open.
    return {.received = ReceivedForm(),
            .where = "USB",
            .endsEntry = false,
            .notOpen = "Error Init USB. Re-install drivers or re-connect device.\r\n",
            .notWritten = "Error Writting using USB. Re-install drivers or re-connect device.\r\n"};
}
