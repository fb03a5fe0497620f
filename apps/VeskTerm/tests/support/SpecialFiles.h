#pragma once

#include <QFile>
#include <QString>

#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

/// Things a path may lead to besides a regular file, made in a folder of the test's own: a device
/// node is made there with mknod (a null device, 1:3), never taken from the machine's /dev.
namespace SpecialFiles {

enum class Kind { CharDevice, LinkToDevice, Fifo, Folder, Socket, HugeFile };

struct Case {
    Kind kind;
    const char* name;
    const char* reason; ///< what the program says it is
};

inline constexpr Case kCases[] = {
    {Kind::CharDevice, "character device", "it is a character device, not a regular file"},
    {Kind::LinkToDevice, "link to a character device", "it is a character device, not a regular file"},
    {Kind::Fifo, "named pipe", "it is a named pipe (FIFO), not a regular file"},
    {Kind::Folder, "folder", "it is a folder, not a regular file"},
    {Kind::Socket, "socket", "it is a socket, not a regular file"},
    {Kind::HugeFile, "17 MiB file", "more than a settings file of at most 16 MiB"},
};

/// Makes the thing at path (and, for the link, the device it leads to beside it). Returns why not.
inline QString Make(Kind kind, const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case Kind::CharDevice:
        return ::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) == 0
                   ? QString()
                   : QString::fromLocal8Bit(std::strerror(errno));
    case Kind::LinkToDevice: {
        if (QString error = Make(Kind::CharDevice, path + QStringLiteral(".node")); !error.isEmpty())
            return error;
        return ::symlink((name + ".node").constData(), name.constData()) == 0
                   ? QString()
                   : QString::fromLocal8Bit(std::strerror(errno));
    }
    case Kind::Fifo:
        return ::mkfifo(name.constData(), 0666) == 0 ? QString()
                                                     : QString::fromLocal8Bit(std::strerror(errno));
    case Kind::Folder:
        return ::mkdir(name.constData(), 0777) == 0 ? QString()
                                                    : QString::fromLocal8Bit(std::strerror(errno));
    case Kind::Socket: {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (size_t(name.size()) >= sizeof address.sun_path)
            return QStringLiteral("the path is too long for a socket");
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        if (fd >= 0)
            ::close(fd); // the socket file stays
        return bound ? QString() : QString::fromLocal8Bit(std::strerror(errno));
    }
    case Kind::HugeFile: {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(17) << 20))
            return file.errorString();
        return {};
    }
    }
    return QStringLiteral("unknown kind");
}

/// The type and device number of what path leads to (links followed), to show it is unchanged.
inline QString Identity(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QStringLiteral("missing");
    return QStringLiteral("mode %1 device %2:%3 size %4")
        .arg(info.st_mode, 0, 8)
        .arg(major(info.st_rdev))
        .arg(minor(info.st_rdev))
        .arg(qint64(S_ISDIR(info.st_mode) ? 0 : info.st_size));
}

} // namespace SpecialFiles
