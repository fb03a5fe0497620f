#pragma once

#include "channels/UsbBackend.h"
#include "channels/UsbDeviceFilter.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <memory>

/// A UsbBackend standing in for a device: what the device looks like, what it has queued, how it
/// answers, and a record of every call. The state is shared so a test keeps it after handing the
/// backend to the channel.
struct ScriptedUsbDevice {
    bool present = true;
    UsbDeviceInfo info{UsbDeviceFilter::ProductsVendorId(),
                       0x5678,
                       {{0, 0xFF, {{0x81, UsbEndpointType::Bulk, 64}, {0x02, UsbEndpointType::Bulk, 64}}}}};
    bool claimFails = false;
    QList<QByteArray> inQueue;         ///< IN transfers waiting; empty means the next read times out
    QList<UsbTransferStatus> inStatus; ///< status for the next reads (Ok when run out)
    std::function<QByteArray(const QByteArray&)> answer; ///< IN transfer queued after each non-empty write
    bool endlessInput = false;                           ///< every read returns a data transfer
    QList<bool> writeFails; ///< outcome of the next writes, true failing (pass when run out)

    // Record
    bool open = false;
    bool claimed = false;
    int openCalls = 0;
    int closeCalls = 0;
    int readCalls = 0;
    struct Write {
        quint8 endpoint;
        QByteArray data;
    };
    QList<Write> writes;
    QList<quint8> readEndpoints;
    QList<int> timeouts;
    QList<int> readSizes;
};

class ScriptedUsbBackend : public UsbBackend {
public:
    explicit ScriptedUsbBackend(std::shared_ptr<ScriptedUsbDevice> device) : m_device(std::move(device)) {}

    bool OpenDevice(const UsbDeviceFilter& filter) override {
        CloseDevice();
        ++m_device->openCalls;
        m_device->open = m_device->present && filter.SelectInterface(m_device->info).has_value();
        return m_device->open;
    }
    QList<UsbEndpointInfo> InterfaceEndpoints() const override {
        return m_device->open ? m_device->info.interfaces.front().endpoints : QList<UsbEndpointInfo>{};
    }
    bool ClaimInterface() override {
        m_device->claimed = m_device->open && !m_device->claimFails;
        return m_device->claimed;
    }
    UsbTransferResult BulkWrite(quint8 endpoint, const QByteArray& data, int timeoutMs) override {
        m_device->timeouts.append(timeoutMs);
        if (!m_device->open)
            return {};
        if (!m_device->writeFails.isEmpty() && m_device->writeFails.takeFirst())
            return {UsbTransferStatus::Failed, 0};
        m_device->writes.append({endpoint, data});
        if (m_device->answer && !data.isEmpty())
            m_device->inQueue.append(m_device->answer(data));
        return {UsbTransferStatus::Ok, int(data.size())};
    }
    UsbTransferResult BulkRead(quint8 endpoint, QByteArray& data, int maxLength, int timeoutMs) override {
        ++m_device->readCalls;
        m_device->readEndpoints.append(endpoint);
        m_device->timeouts.append(timeoutMs);
        m_device->readSizes.append(maxLength);
        data.clear();
        if (!m_device->open)
            return {};
        const UsbTransferStatus status =
            m_device->inStatus.isEmpty() ? UsbTransferStatus::Ok : m_device->inStatus.takeFirst();
        if (m_device->endlessInput)
            data = QByteArray::fromHex("03787878");
        else if (!m_device->inQueue.isEmpty())
            data = m_device->inQueue.takeFirst().left(maxLength);
        else
            return {UsbTransferStatus::Timeout, 0};
        if (status == UsbTransferStatus::Failed)
            data.clear();
        return {status, int(data.size())};
    }
    void CloseDevice() override {
        if (m_device->open)
            ++m_device->closeCalls;
        m_device->open = false;
        m_device->claimed = false;
    }

private:
    std::shared_ptr<ScriptedUsbDevice> m_device;
};
