// libFuzzer entry for the command line: any list of arguments must be processed without a fault,
// against a real session. Arguments are the input split at NUL bytes.
//
// Nothing here may reach a real device or the network: the process first moves into a network
// namespace of its own (only a loopback that is down), every -Serial argument is replaced by a pty of
// the fuzzer's or a missing path (which one depends on the argument), and the USB channel has no
// device.
#include "channels/SerialChannel.h"
#include "channels/UsbBackend.h"
#include "channels/VeskSocket.h"
#include "channels/VeskUSB.h"
#include "session/CommandLine.h"
#include "session/Prompter.h"
#include "session/TerminalSession.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <sched.h>
#include <unistd.h>

namespace {

class SilentPrompter : public Prompter {
public:
    Answer Show(const Prompt&) override { return Answer::No; }
};

class NoUsbDevice : public UsbBackend {
public:
    bool OpenDevice(const UsbDeviceFilter&) override { return false; }
    QList<UsbEndpointInfo> InterfaceEndpoints() const override { return {}; }
    bool ClaimInterface() override { return false; }
    UsbTransferResult BulkWrite(quint8, const QByteArray&, int) override { return {}; }
    UsbTransferResult BulkRead(quint8, QByteArray& data, int, int) override {
        data.clear();
        return {};
    }
    void CloseDevice() override {}
};

struct Sandbox {
    int ptyMaster = -1;
    QString ptyPath;
    QString missingPort;
};

Sandbox* sandbox = nullptr;

// Root (CI) may make a network namespace directly; anyone else through a user namespace.
bool EnterPrivateNetwork() {
    return ::unshare(CLONE_NEWNET) == 0 || ::unshare(CLONE_NEWUSER | CLONE_NEWNET) == 0;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    if (!EnterPrivateNetwork()) {
        std::fprintf(stderr, "command-line fuzzer: cannot make a private network namespace (%s)\n",
                     std::strerror(errno));
        std::exit(2);
    }
    qputenv("VESKTERM_SERIAL_PORTS", "");
    static QCoreApplication app(*argc, *argv);
    static QTemporaryDir folder;
    static Sandbox made;
    int slave = -1;
    char name[256] = {};
    if (::openpty(&made.ptyMaster, &slave, name, nullptr, nullptr) != 0) {
        std::perror("command-line fuzzer: openpty");
        std::exit(2);
    }
    ::fcntl(made.ptyMaster, F_SETFL, ::fcntl(made.ptyMaster, F_GETFL) | O_NONBLOCK);
    made.ptyPath = QString::fromLocal8Bit(name);
    made.missingPort = folder.filePath(QStringLiteral("ttyMissing"));
    sandbox = &made;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringList tokens;
    for (const QByteArray& part : input.split('\0'))
        tokens.append(QString::fromUtf8(part));
    for (qsizetype i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i] == QLatin1String("-Serial")) {
            tokens[i + 1] = tokens[i + 1].size() % 2 ? sandbox->missingPort : sandbox->ptyPath;
            ++i;
        }
    }

    SilentPrompter prompter;
    TerminalSession::Channels channels;
    channels.serial = std::make_unique<SerialChannel>();
    channels.udp = std::make_unique<CVeskSocket>();
    channels.usb = std::make_unique<CVeskUSB>(std::make_unique<NoUsbDevice>());
    TerminalSession session(prompter, std::move(channels));
    session.Settings().localUdpPort = 0;
    session.Settings().comPort = sandbox->missingPort;
    session.ChooseStartupProduct();
    ProcessCommandLine(tokens, session);
    QCoreApplication::processEvents();

    char drained[4096];
    while (::read(sandbox->ptyMaster, drained, sizeof drained) > 0) {
    }
    return 0;
}
