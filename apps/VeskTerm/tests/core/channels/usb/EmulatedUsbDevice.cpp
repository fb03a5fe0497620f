// glib's headers come before Qt's: Qt defines "signals" as a keyword, which gio uses as a name.
#include <umockdev.h>

#include "EmulatedUsbDevice.h"

#include <QString>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <sys/ioctl.h>

#include <linux/usbdevice_fs.h>

// Emulates USB devices behind usbfs, so that a host using libusb can find them and exchange bulk
// transfers with them without hardware. UsbTestbed::AddDevice connects a handler to an Impl,
// attaches it to a device node and then publishes the descriptors. From then on each ioctl enters
// through OnIoctl and Handle, which sends it on to Submit, Reap, Discard or GetDriver. A submitted
// URB moves from waitingIn to finished or cancelled and leaves when the host reaps it. The ioctl
// side and the public methods share this state, so both take the mutex before touching it.
struct EmulatedUsbDevice::Impl {
    EmulatedUsbDescription description;
    UMockdevIoctlBase* handler = nullptr;

    std::mutex mutex;
    // Called with the mutex held, which is not recursive: an answer that calls back into this
    // device's methods would deadlock.
    Answer answer;
    QList<QByteArray> inQueue; // IN transfers ready to go
    QList<QByteArray> received;
    int claims = 0;
    int releases = 0;
    bool writesStall = false;
    int stalledWrites = 0;
    // URBs are kept as umockdev's views of the host's usbdevfs_urb, one reference each.
    QList<UMockdevIoctlData*> waitingIn; // IN URBs with nothing to fill them yet
    QList<UMockdevIoctlData*> finished;  // to be reaped
    QList<UMockdevIoctlData*> cancelled; // to be reaped with -ENOENT

    // Releases the URBs the host never reaped. Each one sits in exactly one of the three lists, so
    // its single reference is dropped once.
    ~Impl() {
        for (const QList<UMockdevIoctlData*>& list : {waitingIn, finished, cancelled})
            for (UMockdevIoctlData* urb : list)
                umockdev_ioctl_data_unref(urb);
    }

    static usbdevfs_urb* UrbOf(UMockdevIoctlData* data) {
        return reinterpret_cast<usbdevfs_urb*>(data->data);
    }

    // Hands queued IN transfers to waiting IN URBs. The host shares this address space, so the
    // URB's buffer pointer is written directly.
    void Feed() {
        while (!waitingIn.isEmpty() && !inQueue.isEmpty()) {
            UMockdevIoctlData* data = waitingIn.takeFirst();
            usbdevfs_urb* urb = UrbOf(data);
            QByteArray transfer = inQueue.takeFirst();
            // A transfer longer than the URB's buffer is split, and the rest goes back to the
            // front so that the byte order holds. With 100 bytes queued and a 64-byte buffer, this
            // URB gets 64 and the next one the remaining 36. An empty transfer still uses up one
            // URB, which finishes with length 0.
            const int length = qMin<int>(int(transfer.size()), urb->buffer_length);
            if (length < transfer.size())
                inQueue.prepend(transfer.mid(length));
            std::memcpy(urb->buffer, transfer.constData(), size_t(length));
            urb->actual_length = length;
            urb->status = 0;
            finished.append(data);
        }
    }

    // Takes one URB from the host. The reference from the resolve below passes to whichever list
    // the URB joins; only the refused type drops it here. Completing the ioctl with 0 means the
    // URB was accepted, while the result of the transfer travels in its status and is seen at
    // reaping.
    bool Submit(UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
        UMockdevIoctlData* data = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_urb), nullptr);
        usbdevfs_urb* urb = UrbOf(data);
        if (urb->type != USBDEVFS_URB_TYPE_BULK) {
            umockdev_ioctl_data_unref(data);
            umockdev_ioctl_client_complete(client, -1, EINVAL);
            return true;
        }
        // Bit 7 of the endpoint address gives the direction: 0x81 is IN and waits for data, 0x02
        // is OUT and finishes at once.
        if (urb->endpoint & 0x80) {
            waitingIn.append(data);
        } else if (writesStall) {
            // The submit itself still succeeds; the host learns of the stall from -EPIPE when it
            // reaps the URB. The message is neither recorded nor answered.
            ++stalledWrites;
            urb->actual_length = 0;
            urb->status = -EPIPE;
            finished.append(data);
        } else {
            QByteArray message;
            if (urb->buffer_length > 0) { // a zero-length packet has no buffer to look at
                // Follows the buffer pointer inside the URB to the bytes the host wrote.
                // QByteArray copies them, so this view can be released right away.
                UMockdevIoctlData* buffer = umockdev_ioctl_data_resolve(data, offsetof(usbdevfs_urb, buffer),
                                                                        size_t(urb->buffer_length), nullptr);
                message = QByteArray(reinterpret_cast<const char*>(buffer->data), urb->buffer_length);
                umockdev_ioctl_data_unref(buffer);
            }
            received.append(message);
            urb->actual_length = urb->buffer_length;
            urb->status = 0;
            // Goes into the list before Feed runs, so the host reaps its write ahead of the reply
            // to it.
            finished.append(data);
            if (!message.isEmpty() && answer)
                inQueue.append(answer(message));
        }
        // Needed for both directions: a new IN URB may find input already queued, and an OUT
        // message may have produced the answer an earlier IN URB is waiting for.
        Feed();
        umockdev_ioctl_client_complete(client, 0, 0);
        return true;
    }

    // Hands back one URB per call, cancelled ones first. With nothing to reap it fails with EAGAIN
    // at once, for the blocking request as well as the non-blocking one.
    bool Reap(UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
        UMockdevIoctlData* data = nullptr;
        if (!cancelled.isEmpty()) {
            data = cancelled.takeFirst();
            UrbOf(data)->status = -ENOENT;
        } else if (!finished.isEmpty()) {
            data = finished.takeFirst();
        } else {
            umockdev_ioctl_client_complete(client, -1, EAGAIN);
            return true;
        }
        // The argument is the address of a pointer in the host, which must receive the address of
        // the host's own URB, not of this view. The reference the list held ends here.
        UMockdevIoctlData* pointer = umockdev_ioctl_data_resolve(arg, 0, sizeof(gpointer), nullptr);
        umockdev_ioctl_data_set_ptr(pointer, 0, data);
        umockdev_ioctl_data_unref(pointer);
        umockdev_ioctl_data_unref(data);
        umockdev_ioctl_client_complete(client, 0, 0);
        return true;
    }

    bool Discard(UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
        // The argument is the URB's address in the host itself, so it is compared with client_addr
        // and not resolved.
        const gulong address = gulong(*reinterpret_cast<void**>(arg->data));
        // Only IN URBs still waiting can be cancelled. One that has already finished is refused
        // with EINVAL and is reaped with its normal result.
        for (qsizetype i = 0; i < waitingIn.size(); ++i) {
            if (waitingIn[i]->client_addr == address) {
                cancelled.append(waitingIn.takeAt(i));
                umockdev_ioctl_client_complete(client, 0, 0);
                return true;
            }
        }
        umockdev_ioctl_client_complete(client, -1, EINVAL);
        return true;
    }

    bool GetDriver(UMockdevIoctlClient* client, UMockdevIoctlData* arg) {
        if (description.kernelDriver.isEmpty()) {
            // ENODATA is how usbfs says that no driver is bound to the interface; libusb takes it
            // as "no kernel driver active", not as an error.
            umockdev_ioctl_client_complete(client, -1, ENODATA);
            return true;
        }
        UMockdevIoctlData* data = umockdev_ioctl_data_resolve(arg, 0, sizeof(usbdevfs_getdriver), nullptr);
        auto* request = reinterpret_cast<usbdevfs_getdriver*>(data->data);
        qstrncpy(request->driver, description.kernelDriver.constData(), sizeof(request->driver));
        umockdev_ioctl_data_unref(data);
        umockdev_ioctl_client_complete(client, 0, 0);
        return true;
    }

    // Runs one ioctl under the mutex. Every handled request completes the client exactly once and
    // returns true; an unknown one returns false with the client left uncompleted.
    bool Handle(UMockdevIoctlClient* client) {
        const std::lock_guard lock(mutex);
        UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
        switch (umockdev_ioctl_client_get_request(client)) {
        case USBDEVFS_GET_CAPABILITIES: {
            // libusb reads these flags to decide how it may split a bulk transfer into URBs.
            UMockdevIoctlData* data = umockdev_ioctl_data_resolve(arg, 0, sizeof(guint32), nullptr);
            *reinterpret_cast<guint32*>(data->data) =
                USBDEVFS_CAP_BULK_CONTINUATION | USBDEVFS_CAP_NO_PACKET_SIZE_LIM |
                USBDEVFS_CAP_REAP_AFTER_DISCONNECT | USBDEVFS_CAP_ZERO_PACKET;
            umockdev_ioctl_data_unref(data);
            umockdev_ioctl_client_complete(client, 0, 0);
            return true;
        }
        case USBDEVFS_CLAIMINTERFACE:
            ++claims;
            umockdev_ioctl_client_complete(client, 0, 0);
            return true;
        case USBDEVFS_RELEASEINTERFACE:
            ++releases;
            umockdev_ioctl_client_complete(client, 0, 0);
            return true;
        case USBDEVFS_GETDRIVER: return GetDriver(client, arg);
        case USBDEVFS_SUBMITURB: return Submit(client, arg);
        case USBDEVFS_REAPURB:
        case USBDEVFS_REAPURBNDELAY: return Reap(client, arg);
        case USBDEVFS_DISCARDURB: return Discard(client, arg);
        default:
            qWarning("emulated USB device: unhandled ioctl 0x%lx", umockdev_ioctl_client_get_request(client));
            return false;
        }
    }

    static gboolean OnIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
        return static_cast<Impl*>(self)->Handle(client);
    }
};

namespace {

// Low byte first, as USB descriptors store 16-bit fields: 64 becomes 40 00 and 512 becomes 00 02.
void AppendLittleEndian16(QByteArray& bytes, int value) {
    bytes.append(char(value & 0xFF));
    bytes.append(char((value >> 8) & 0xFF));
}

// Device descriptor, then the one configuration with its one interface and its endpoints.
QByteArray Descriptors(const EmulatedUsbDescription& description) {
    // USB 2.0, class per interface, 64-byte control packets, ids, one configuration.
    QByteArray device = QByteArray::fromHex("120100020000004000000000000100000001");
    // The ids go in low byte first: product 0x5678 puts 0x78 in byte 10 and 0x56 in byte 11.
    device[8] = char(description.vendorId & 0xFF);
    device[9] = char(description.vendorId >> 8);
    device[10] = char(description.productId & 0xFF);
    device[11] = char(description.productId >> 8);

    QByteArray interface = QByteArray::fromHex("090400000000000000");
    interface[4] = char(description.endpoints.size());
    interface[5] = char(description.interfaceClass);
    QByteArray endpoints;
    for (const EmulatedEndpoint& endpoint : description.endpoints) {
        endpoints.append(QByteArray::fromHex("0705"));
        endpoints.append(char(endpoint.address));
        endpoints.append(char(endpoint.attributes));
        AppendLittleEndian16(endpoints, endpoint.maxPacketSize);
        endpoints.append(char((endpoint.attributes & 3) == 1 ? 1 : 0)); // bInterval
    }
    QByteArray config = QByteArray::fromHex("0902");
    // The total length covers this 9-byte descriptor and all that follows it, so the interface and
    // endpoints must be built first. With two endpoints of 7 bytes each it is 9 + 9 + 14 = 32.
    AppendLittleEndian16(config, 9 + int(interface.size() + endpoints.size()));
    config.append(QByteArray::fromHex("01010080fa"));
    return device + config + interface + endpoints;
}

} // namespace

// Moving the pointer leaves the Impl at the same address, so the one already given to the signal
// handler stays valid.
EmulatedUsbDevice::EmulatedUsbDevice(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}

EmulatedUsbDevice::~EmulatedUsbDevice() {
    // Must come before the Impl is freed, because the handler holds a raw pointer to it. The match
    // is by the same pointer that AddDevice passed when connecting.
    g_signal_handlers_disconnect_by_data(d->handler, d.get());
    g_object_unref(d->handler);
}

void EmulatedUsbDevice::SetAnswer(Answer answer) {
    const std::lock_guard lock(d->mutex);
    d->answer = std::move(answer);
}

void EmulatedUsbDevice::QueueInput(const QByteArray& transfer) {
    const std::lock_guard lock(d->mutex);
    d->inQueue.append(transfer);
    // An IN URB may already be waiting, and without this it would get the transfer only at the
    // host's next submit.
    d->Feed();
}

void EmulatedUsbDevice::SetWritesStall(bool stall) {
    const std::lock_guard lock(d->mutex);
    d->writesStall = stall;
}

int EmulatedUsbDevice::StalledWrites() const {
    const std::lock_guard lock(d->mutex);
    return d->stalledWrites;
}

QList<QByteArray> EmulatedUsbDevice::Received() const {
    const std::lock_guard lock(d->mutex);
    return d->received;
}

// Counts transfers, not bytes: one that was delivered in part still counts as one until its rest
// is gone.
int EmulatedUsbDevice::QueuedInput() const {
    const std::lock_guard lock(d->mutex);
    return int(d->inQueue.size());
}

int EmulatedUsbDevice::Claims() const {
    const std::lock_guard lock(d->mutex);
    return d->claims;
}

int EmulatedUsbDevice::Releases() const {
    const std::lock_guard lock(d->mutex);
    return d->releases;
}

struct UsbTestbed::Private {
    UMockdevTestbed* testbed = nullptr;
    // Held by pointer so that the references AddDevice returned stay valid when the vector grows.
    std::vector<std::unique_ptr<EmulatedUsbDevice>> devices;
};

UsbTestbed::UsbTestbed() : d(std::make_unique<Private>()) {
    d->testbed = umockdev_testbed_new();
}

UsbTestbed::~UsbTestbed() {
    // The devices let go of their handlers while the testbed still exists; left to the member's
    // own destruction, they would outlive it.
    d->devices.clear();
    g_object_unref(d->testbed);
}

bool UsbTestbed::InMockEnvironment() {
    // Looks only at the environment variable; when it is unset the array is empty and the result
    // is false.
    return qgetenv("LD_PRELOAD").contains("libumockdev-preload");
}

EmulatedUsbDevice& UsbTestbed::AddDevice(const EmulatedUsbDescription& description) {
    auto impl = std::make_unique<EmulatedUsbDevice::Impl>();
    impl->description = description;
    impl->handler = umockdev_ioctl_base_new();
    g_signal_connect_after(impl->handler, "handle-ioctl", G_CALLBACK(EmulatedUsbDevice::Impl::OnIoctl),
                           impl.get());

    // Numbers start at 1 and follow the count of devices, which only grows. The first device gets
    // node bus/usb/001/001 and sysfs name 1-1.
    const int number = int(d->devices.size()) + 1;
    const QByteArray node = QStringLiteral("bus/usb/001/%1").arg(number, 3, 10, QLatin1Char('0')).toLatin1();
    // The handler goes in before the device appears, so the device is never seen without it.
    umockdev_testbed_attach_ioctl(d->testbed, ("/dev/" + node).constData(), impl->handler, nullptr);
    // In the attribute lines the escaped \\n belongs to the value, as sysfs values end in a
    // newline, and the real newline ends the record line. DEVNUM keeps the three padded digits of
    // the node, while devnum is the plain number.
    const QByteArray record = "P: /devices/usb1/1-" + QByteArray::number(number) + "\n" + //
                              "N: " + node + "\n" +                                       //
                              "E: SUBSYSTEM=usb\n"
                              "E: DRIVER=usb\n"
                              "E: DEVTYPE=usb_device\n"
                              "E: BUSNUM=001\n"
                              "E: DEVNUM=" +
                              node.right(3) + "\n" +             //
                              "E: DEVNAME=/dev/" + node + "\n" + //
                              "A: bConfigurationValue=1\\n\n"
                              "A: busnum=1\\n\n"
                              "A: devnum=" +
                              QByteArray::number(number) + "\\n\n" + //
                              "A: speed=480\\n\n"
                              "H: descriptors=" +
                              Descriptors(description).toHex() + "\n";
    umockdev_testbed_add_from_string(d->testbed, record.constData(), nullptr);

    // The constructor is private and open to this class as a friend, which std::make_unique is
    // not, hence the plain new.
    d->devices.push_back(std::unique_ptr<EmulatedUsbDevice>(new EmulatedUsbDevice(std::move(impl))));
    return *d->devices.back();
}
