#pragma once

#include "wire/Message.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class ProductInfo;
class TerminalSession;

/// One step of a script, from a script file or from the command line's -Send, -Expect and -Wait.
struct ScriptStep {
    enum class Kind { Send, Expect, Wait, Product, Serial, Ethernet, Device };
    Kind kind = Kind::Send;
    /// As written: the custom string, product name, port or address; Device: the device's name, or
    /// Script::kEveryDevice for every device of the site.
    QString text;
    QByteArray message; ///< Send: the encoded message (NUL markers kept); Expect: the bytes to wait for
    SecretRange secret; ///< Send: the part of the message the log and stderr mask
    int ms = 0;         ///< Expect: its time limit; Wait: the pause
    QString rate;       ///< Serial: the baud rate, empty to keep the product's
};

/// Where a script is wrong: the file (or "command line"), line and column (both from 1) and why.
struct ScriptError {
    QString where;
    int line = 0;
    int column = 0;
    QString reason;
    /// "file:line:column: reason", as a compiler says it, so editors can jump there.
    QString Text() const;
};

struct ParsedScript {
    std::vector<ScriptStep> steps;
    std::optional<ScriptError> error; ///< the first error; then steps must not run
};

namespace Script {

inline constexpr int kDefaultTimeoutMs = 2000;
/// The device step's name for every device of the site ("device *", -AllDevices).
inline constexpr const char* kEveryDevice = "*";
/// A day: longer pauses or limits are surely typing mistakes.
inline constexpr int kMaxMs = 24 * 60 * 60 * 1000;

/// Parses UTF-8 script text: one step per line (send, expect, wait, product, serial, ethernet, device),
/// "# comment" and blank lines. where names the file in error messages.
ParsedScript Parse(const QByteArray& utf8, const QString& where);
/// Reads and parses a script file; a file that cannot be read is an error at line 0.
ParsedScript ReadFile(const QString& path);

/// The part of a message sent that is a password or PIN, by the commands that carry one (the
/// same commands the pages mask): "<password>PW", "<password>SETPASS", "<password>SW" and
/// "S<pin>KL". A trailing carriage return is allowed.
SecretRange SecretIn(const QByteArray& message);

/// Parses a time in milliseconds: digits only, at most kMaxMs.
std::optional<int> ParseMs(const QString& text);

/// The bytes an expect waits for: the text in the custom-string syntax ("R" h0D), or, when it is not
/// written in that syntax, the text as it stands (VeskSim). On failure, reason says why.
std::optional<QByteArray> ExpectedBytes(const QString& text, QString* reason);

/// The message a send sends (NUL markers kept), or nothing with the reason.
std::optional<QByteArray> SentMessage(const QString& text, QString* reason);

/// Whether the product name is one of the catalogue's display names.
bool IsProductName(const QString& name);

/// The first serial step whose rate is not one its product lists, as an error named after the step
/// ("serial P 230400: 230400 is not a rate of Lantern (its rates: 9600)"). The steps start on the
/// product start; their product steps change it, as they will when they run.
/// Each product's serial entry is the one the session picked for it.
std::optional<ScriptError> UnlistedRate(const std::vector<ScriptStep>& steps, const ProductInfo* start,
                                        const TerminalSession& session);

} // namespace Script
