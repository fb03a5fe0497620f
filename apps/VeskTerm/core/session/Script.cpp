#include "session/Script.h"

#include "catalogue/ProductInfo.h"
#include "channels/VeskSocket.h"
#include "session/TerminalSession.h"
#include "wire/CustomString.h"
#include "wire/WireText.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

const QRegularExpression kBlank(QStringLiteral("\\s"));

// Falls back to a general sentence when the error has no text of its own, so a reason is never
// blank.
QString ErrorReason(const CustomString::Result& result) {
    QString line = QString::fromUtf8(CustomString::ErrorLine(result.error, result.unsendable)).trimmed();
    return line.isEmpty() ? QStringLiteral("not a valid custom string") : line;
}

/// Parses one line; column numbers count characters from 1.
class LineParser {
public:
    LineParser(const QString& where, int lineNumber, const QString& line)
        : m_where(where), m_lineNumber(lineNumber), m_line(line) {}

    std::optional<ScriptError> Parse(std::vector<ScriptStep>& steps) {
        int at = SkipBlanks(0);
        if (at >= m_line.size() || m_line[at] == u'#')
            return std::nullopt;
        int wordEnd = at;
        while (wordEnd < m_line.size() && !m_line[wordEnd].isSpace())
            ++wordEnd;
        const QString word = m_line.mid(at, wordEnd - at);
        const int argAt = SkipBlanks(wordEnd);
        QString argument = m_line.mid(argAt);
        while (!argument.isEmpty() && argument.back().isSpace())
            argument.chop(1);

        static const QStringList known = {"send",   "expect",   "wait",  "product",
                                          "serial", "ethernet", "device"};
        if (!known.contains(word))
            return Error(at, QStringLiteral("unknown step \"%1\" (send, expect, wait, product, serial, "
                                            "ethernet, device or # comment)")
                                 .arg(word));
        if (argument.isEmpty())
            return Error(argAt, QStringLiteral("\"%1\" needs an argument").arg(word));

        ScriptStep step;
        if (word == "send") {
            step.kind = ScriptStep::Kind::Send;
            if (auto error = Encode(argument, argAt, step.message))
                return error;
            step.text = argument;
            step.secret = Script::SecretIn(step.message);
        } else if (word == "expect") {
            step.kind = ScriptStep::Kind::Expect;
            step.ms = Script::kDefaultTimeoutMs;
            static const QRegularExpression timeout(QStringLiteral("\\s+timeout\\s+(\\S+)$"));
            if (const QRegularExpressionMatch match = timeout.match(argument); match.hasMatch()) {
                const std::optional<int> ms = Script::ParseMs(match.captured(1));
                if (!ms)
                    return Error(argAt + int(match.capturedStart(1)),
                                 QStringLiteral("timeout \"%1\" is not a number of milliseconds (0 to %2)")
                                     .arg(match.captured(1))
                                     .arg(Script::kMaxMs));
                step.ms = *ms;
                argument.truncate(match.capturedStart(0));
            }
            if (auto error = Expected(argument, argAt, step.message))
                return error;
            step.text = argument;
        } else if (word == "wait") {
            step.kind = ScriptStep::Kind::Wait;
            const std::optional<int> ms = Script::ParseMs(argument);
            if (!ms)
                return Error(argAt, QStringLiteral("\"%1\" is not a number of milliseconds (0 to %2)")
                                        .arg(argument)
                                        .arg(Script::kMaxMs));
            step.ms = *ms;
            step.text = argument;
        } else if (word == "product") {
            step.kind = ScriptStep::Kind::Product;
            if (!Script::IsProductName(argument))
                return Error(argAt, QStringLiteral("no product is called \"%1\" (VeskTerm --list-products "
                                                   "lists them)")
                                        .arg(argument));
            step.text = argument;
        } else if (word == "serial") {
            step.kind = ScriptStep::Kind::Serial;
            const QStringList parts = argument.split(kBlank, Qt::SkipEmptyParts);
            if (parts.size() > 2)
                return Error(argAt + int(argument.indexOf(parts[2], parts[0].size() + parts[1].size())),
                             QStringLiteral("\"serial\" takes a port and at most a baud rate"));
            step.text = parts[0];
            if (parts.size() == 2) {
                bool ok = false;
                const int rate = parts[1].toInt(&ok);
                static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
                if (!ok || rate <= 0 || !digits.match(parts[1]).hasMatch())
                    return Error(argAt + int(argument.lastIndexOf(parts[1])),
                                 QStringLiteral("baud rate \"%1\" is not a positive number").arg(parts[1]));
                step.rate = parts[1];
            }
        } else if (word == "device") {
            // The site's devices are known when the run opens the site; the name is checked then.
            step.kind = ScriptStep::Kind::Device;
            step.text = argument;
        } else {
            step.kind = ScriptStep::Kind::Ethernet;
            if (argument.contains(kBlank) || !CVeskSocket::ParseDottedIPv4(argument))
                return Error(
                    argAt,
                    QStringLiteral("\"%1\" is not a dotted IPv4 address (such as 10.0.0.5)").arg(argument));
            step.text = argument;
        }
        steps.push_back(std::move(step));
        return std::nullopt;
    }

private:
    int SkipBlanks(int at) const {
        while (at < m_line.size() && m_line[at].isSpace())
            ++at;
        return at;
    }
    // Takes an index from 0 and reports a column from 1.
    ScriptError Error(int index, const QString& reason) const {
        return ScriptError{m_where, m_lineNumber, index + 1, reason};
    }
    std::optional<ScriptError> Encode(const QString& text, int at, QByteArray& message) const {
        QString reason;
        const std::optional<QByteArray> encoded = Script::SentMessage(text, &reason);
        if (!encoded)
            return Error(at, reason);
        message = *encoded;
        return std::nullopt;
    }
    std::optional<ScriptError> Expected(const QString& text, int at, QByteArray& bytes) const {
        QString reason;
        const std::optional<QByteArray> expected = Script::ExpectedBytes(text, &reason);
        if (!expected)
            return Error(at, reason);
        bytes = *expected;
        return std::nullopt;
    }

    // References to the caller's strings, not copies: a parser must not outlive them. Parse uses
    // it as a temporary within one expression.
    const QString& m_where;
    int m_lineNumber;
    const QString& m_line;
};

} // namespace

QString ScriptError::Text() const {
    if (line <= 0)
        return QStringLiteral("%1: %2").arg(where, reason);
    return QStringLiteral("%1:%2:%3: %4").arg(where).arg(line).arg(column).arg(reason);
}

namespace Script {

ParsedScript Parse(const QByteArray& utf8, const QString& where) {
    ParsedScript parsed;
    QByteArray text = utf8;
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    // Splitting before decoding is sound because a newline byte never occurs inside a longer UTF-8
    // character, and it ties a decoding error to its line. A final line break only yields an empty
    // last line, which adds no step.
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray bytes = lines[i];
        if (bytes.endsWith('\r'))
            bytes.chop(1);
        // A new decoder for each line keeps one line's state and error flag out of the next.
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString line = decoder(bytes);
        const int lineNumber = int(i) + 1;
        if (decoder.hasError()) {
            parsed.error = ScriptError{where, lineNumber, 1, QStringLiteral("the line is not UTF-8 text")};
            break;
        }
        if (auto error = LineParser(where, lineNumber, line).Parse(parsed.steps)) {
            parsed.error = error;
            break;
        }
    }
    if (parsed.error)
        parsed.steps.clear();
    return parsed;
}

ParsedScript ReadFile(const QString& path) {
    // A pipe or device could block the run or never end (/dev/zero): scripts are regular files.
    constexpr qint64 kMaxScriptBytes = 4 * 1024 * 1024;
    const QFileInfo info(path);
    // A missing file passes this check and the size check, then fails in open, which supplies the
    // system's reason.
    if (info.exists() && !info.isFile()) {
        ParsedScript parsed;
        parsed.error = ScriptError{path, 0, 0, QStringLiteral("not a regular file; a script must be one")};
        return parsed;
    }
    if (info.size() > kMaxScriptBytes) {
        ParsedScript parsed;
        parsed.error = ScriptError{path, 0, 0, QStringLiteral("larger than 4 MiB; not a script")};
        return parsed;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ParsedScript parsed;
        parsed.error =
            ScriptError{path, 0, 0, QStringLiteral("cannot read the script (%1)").arg(file.errorString())};
        return parsed;
    }
    return Parse(file.readAll(), path);
}

// The result is a start and a length in message. "1234PW" gives {0, 4} and "S1234KL" gives {1, 4};
// a command with nothing before or inside it, such as "PW" or "SKL", gives the empty range.
SecretRange SecretIn(const QByteArray& message) {
    QByteArray body = message;
    if (body.endsWith('\r'))
        body.chop(1);
    for (const QByteArray& mnemonic : {QByteArray("SETPASS"), QByteArray("PW"), QByteArray("SW")}) {
        if (body.endsWith(mnemonic) && body.size() > mnemonic.size())
            return SecretRange{0, int(body.size() - mnemonic.size())};
    }
    if (body.size() > 3 && body.startsWith('S') && body.endsWith("KL"))
        return SecretRange{1, int(body.size() - 3)};
    return {};
}

// Writes reason only on failure, and the pointer must not be null.
std::optional<QByteArray> SentMessage(const QString& text, QString* reason) {
    const CustomString::Result result = CustomString::EncodeText(text);
    if (!result.Ok()) {
        *reason = ErrorReason(result);
        return std::nullopt;
    }
    if (result.message.isEmpty()) {
        *reason = QStringLiteral("the custom string holds no bytes");
        return std::nullopt;
    }
    return result.message;
}

std::optional<QByteArray> ExpectedBytes(const QString& text, QString* reason) {
    const CustomString::Result result = CustomString::EncodeText(text);
    // Unlike SentMessage, this returns wire bytes, because ScriptRunner searches for them in the
    // bytes received.
    if (result.Ok() && !result.message.isEmpty())
        return Message::ToWireBytes(result.message);
    // Plain words (VeskSim, OK) are not custom-string syntax; a technician means the text itself.
    if (result.error == CustomString::Error::NotFormatted) {
        // Only text that is not in the syntax at all gets this second try; other errors are
        // reported. If it fails too, the reason given is still that of the first try.
        if (std::optional<QByteArray> plain = WireText::Encode(text))
            return plain;
    }
    if (result.Ok()) {
        *reason = QStringLiteral("the text to wait for holds no bytes");
        return std::nullopt;
    }
    *reason = ErrorReason(result);
    return std::nullopt;
}

std::optional<int> ParseMs(const QString& text) {
    // Nine digits at most stay below 1,000,000,000, so toInt cannot overflow. The limit then
    // accepts 86400000 and refuses 86400001; 0 is allowed.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    const int ms = text.toInt();
    if (ms > kMaxMs)
        return std::nullopt;
    return ms;
}

bool IsProductName(const QString& name) {
    // The catalogue is built on the first call only, and the names are kept for later ones.
    static const QStringList names = [] {
        QStringList all;
        for (const auto& product : BuildCatalogue())
            all.append(product->displayName);
        return all;
    }();
    return names.contains(name);
}

std::optional<ScriptError> UnlistedRate(const std::vector<ScriptStep>& steps, const ProductInfo* start,
                                        const TerminalSession& session) {
    const ProductInfo* product = start;
    for (const ScriptStep& step : steps) {
        if (step.kind == ScriptStep::Kind::Product) {
            for (const auto& candidate : session.Products())
                if (candidate->displayName == step.text)
                    product = candidate.get();
        } else if (step.kind == ScriptStep::Kind::Serial && !step.rate.isEmpty() && product) {
            const ProtocolInfo* serial = session.PicksOf(*product).For(Serial);
            if (const QString reason = product->UnlistedRateReason(step.rate, serial); !reason.isEmpty())
                return ScriptError{QStringLiteral("serial %1 %2").arg(step.text, step.rate), 0, 0, reason};
        }
    }
    return std::nullopt;
}

} // namespace Script
