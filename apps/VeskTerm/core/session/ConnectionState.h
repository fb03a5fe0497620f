#pragma once

#include <QString>

/// Whether the connection in use can be used now, and why not when it failed: what the window shows
/// at a glance beside the status lines.
struct ConnectionState {
    enum class Kind { Open, Closed, Failed };

    Kind kind = Kind::Closed;
    QString reason; ///< for Failed: what went wrong, in words, as the log said it; else empty

    static ConnectionState Open() { return {Kind::Open, {}}; }
    static ConnectionState Closed() { return {Kind::Closed, {}}; }
    static ConnectionState Failed(const QString& why) { return {Kind::Failed, why}; }

    /// "Open", "Closed", or "Failed: " and the reason.
    QString Text() const {
        switch (kind) {
        case Kind::Open: return QStringLiteral("Open");
        case Kind::Closed: return QStringLiteral("Closed");
        case Kind::Failed: break;
        }
        return reason.isEmpty() ? QStringLiteral("Failed") : QStringLiteral("Failed: ") + reason;
    }

    friend bool operator==(const ConnectionState&, const ConnectionState&) = default;
};
