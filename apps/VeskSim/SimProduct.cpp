/*
 * Answers requests as the simulated product would, and remembers what they set so that later
 * queries agree. Text requests pass through the pending value, the vocabulary parser, the channel
 * selector and the media check before the switch acts on them. Framed packets are validated whole
 * before their first payload byte selects a command. The two paths share the object but keep
 * separate state: text drives transport, file, volume and settings, while packets drive outputs,
 * flags, variables and the last sequence.
 */
#include "SimProduct.h"

#include "SimVocabulary.h"
#include "catalogue/PageKind.h"
#include "catalogue/ProductInfo.h"
#include "wire/ArgumentHelpers.h"

using SimVocabulary::Action;

namespace {

constexpr char kAccepted[] = "R";
constexpr char kUnknownCommand[] = "E04";
constexpr char kMediaMissing[] = "E11";
constexpr char kSearchError[] = "E12";

// Packet commands of the show controllers.
constexpr char kTurnOn = 0x02;
constexpr char kTurnOff = 0x03;
constexpr char kStartSequence = 0x18;
constexpr char kSetVariable = 0x28;
constexpr char kVersionQuery = 0x42;
// An on/off operand from 0x40 to 0x5F names a flag, so 0x45 is flag 5; a smaller one is an output
// number.
constexpr int kFirstFlag = 0x40;
constexpr int kLastFlag = 0x5F;
constexpr char kAck = '\xAA';
constexpr char kNack = '\x55';
// Values of a request's address byte that change the form of the answer; other addresses get the
// single ack or nack byte.
constexpr int kNoResponse = 0;
constexpr int kFullMessageThenAck = 2;

QByteArray TransportText(SimProduct::Transport transport) {
    switch (transport) {
    case SimProduct::Transport::Playing: return "PLAYING";
    case SimProduct::Transport::Looping: return "LOOPING";
    case SimProduct::Transport::Stopped: return "STOPPED";
    case SimProduct::Transport::Paused: return "PAUSED";
    case SimProduct::Transport::Still: return "STILL";
    }
    return {};
}

// Stricter than toInt, which would also take a sign; empty text does not count as a number.
bool IsDigits(const QByteArray& text) {
    if (text.isEmpty())
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

SimProduct::SimProduct(const ProductInfo& product) : m_name(product.displayName) {
    for (PageKind page : PagesOf(product))
        if (page == PageKind::QuartetControl || page == PageKind::LanternVideo)
            m_hasChannelSelectors = true;
}

QStringList SimProduct::FileNames() {
    return {QStringLiteral("intro"), QStringLiteral("intro.mpg"), QStringLiteral("loop.mpg"),
            QStringLiteral("show.wav")};
}

QByteArray SimProduct::VersionText(const QString& productName) {
    return "VeskSim " + productName.toLatin1() + " 1.00";
}

std::optional<QByteArray> SimProduct::FindFile(const QByteArray& argument) const {
    // Five digits cannot overflow an int. The number is rewritten without leading zeros, so 007
    // becomes 7, while 0 and 21 are refused.
    if (IsDigits(argument) && argument.size() <= 5) {
        const int number = argument.toInt();
        if (number >= 1 && number <= kFileCount)
            return QByteArray::number(number);
        return std::nullopt;
    }
    // The size test keeps a lone quote, which both starts and ends with one, from counting as a
    // name. Case is ignored in the match, but the caller's spelling is what gets returned.
    if (argument.size() >= 2 && argument.startsWith('"') && argument.endsWith('"')) {
        const QString name = QString::fromLatin1(argument.mid(1, argument.size() - 2));
        if (FileNames().contains(name, Qt::CaseInsensitive))
            return name.toLatin1();
    }
    return std::nullopt;
}

QByteArray SimProduct::HandleText(const QByteArray& request) {
    // Must come before parsing: the value may be any text, even one that reads as a command, and
    // an empty line is stored too.
    if (!m_pendingSetting.isEmpty()) { // the value line after a bare set word
        m_settings[m_pendingSetting] = request;
        m_pendingSetting.clear();
        return Reply(kAccepted);
    }
    const auto command = SimVocabulary::Parse(request);
    if (!command)
        return Reply(kUnknownCommand);
    // With selectors in use one trailing character goes: "intro"2 leaves "intro", and a bare 12
    // leaves 1.
    QByteArray argument = command->argument;
    // One state for all channels here: the selector only says which channel a real one would use.
    if (m_hasChannelSelectors && SimVocabulary::TakesChannelSelector(command->action) &&
        !argument.isEmpty() && (argument.back() == '*' || (argument.back() >= '0' && argument.back() <= '9')))
        argument.chop(1);
    // Tested before any state changes, so a refused command leaves transport and file as they
    // were.
    if (!m_mediaPresent && SimVocabulary::NeedsMedia(command->action, argument))
        return Reply(kMediaMissing);

    // File and transport change together, and only when the file is found; a failed search leaves
    // the current one playing.
    auto cueFile = [&](Transport then) -> QByteArray {
        const auto file = FindFile(argument);
        if (!file)
            return Reply(kSearchError);
        m_file = *file;
        m_transport = then;
        return Reply(kAccepted);
    };

    switch (command->action) {
    case Action::Accept: return Reply(kAccepted);
    case Action::Play:
        if (!argument.isEmpty())
            return cueFile(Transport::Playing);
        m_transport = Transport::Playing;
        return Reply(kAccepted);
    case Action::Loop:
        if (!argument.isEmpty())
            return cueFile(Transport::Looping);
        m_transport = Transport::Looping;
        return Reply(kAccepted);
    case Action::Stop: m_transport = Transport::Stopped; return Reply(kAccepted);
    case Action::Pause: m_transport = Transport::Paused; return Reply(kAccepted);
    case Action::Still: m_transport = Transport::Still; return Reply(kAccepted);
    case Action::Search: return cueFile(Transport::Still);
    // Only checks that the file exists; the current file and transport stay the same.
    case Action::Next: return FindFile(argument) ? Reply(kAccepted) : Reply(kSearchError);
    case Action::Status: return Reply(TransportText(m_transport));
    case Action::FileName: return Reply(m_file);
    case Action::ListFiles: {
        QByteArrayList files;
        for (int n = 1; n <= kFileCount; ++n)
            files << QByteArray::number(n);
        for (const QString& name : FileNames())
            files << name.toLatin1();
        return Reply(files.join(','));
    }
    case Action::StorageSpace: return Reply("3891200/3904512");
    case Action::AudioOrVolume: {
        // With 80%L the token L gets volume 80, and 80% sets the empty token, which the bare query
        // below reads. Other text is kept as a setting.
        const qsizetype percent = argument.indexOf('%');
        if (percent > 0 && IsDigits(argument.left(percent))) {
            m_volume[argument.mid(percent + 1)] = argument.left(percent).toInt();
            return Reply(kAccepted);
        }
        if (argument.isEmpty())
            return Reply(QByteArray::number(Volume()) + '%');
        m_settings[command->mnemonic] = argument;
        return Reply(kAccepted);
    }
    case Action::Version: return Reply(VersionText(m_name));
    case Action::Format: return Reply(kAccepted);
    case Action::Setting:
        if (argument.isEmpty())
            return Reply(m_settings.value(command->key, "0"));
        m_settings[command->key] = argument;
        return Reply(kAccepted);
    case Action::Get: return Reply(m_settings.value(command->key, "0"));
    // A bare word is accepted at once and its key remembered, so the next call to HandleText
    // stores its whole request under that key.
    case Action::SetNext:
        if (argument.isEmpty())
            m_pendingSetting = command->key;
        else
            m_settings[command->key] = argument;
        return Reply(kAccepted);
    }
    return Reply(kUnknownCommand);
}

QByteArray SimProduct::HandlePacket(const QByteArray& packet) {
    // F5 00 address length payload checksum
    if (packet.size() < 5 || packet.at(0) != '\xF5' || packet.at(1) != '\0')
        return QByteArray(1, kNack);
    // Read as unsigned, since a plain char may be signed and a length of 0xF0 would turn negative.
    const int address = static_cast<unsigned char>(packet.at(2));
    const int length = static_cast<unsigned char>(packet.at(3));
    if (packet.size() != 5 + length)
        return QByteArray(1, kNack);
    const QByteArray payload = packet.mid(4, length);
    // Rebuilding the packet from its payload and address checks the checksum with the same code
    // that makes one.
    if (BuildFramedPacket(payload, address) != packet)
        return QByteArray(1, kNack); // checksum

    // Answered whatever the address, even the silent one; extra payload bytes make it an unknown
    // command.
    if (payload == QByteArray(1, kVersionQuery))
        return BuildFramedPacket(VersionText(m_name), 0);

    bool understood = true;
    // A missing byte reads as -1, distinct from the real values 0 to 255, which all fit the
    // 256-entry arrays.
    const auto operand = [&](int i) {
        return i < payload.size() ? static_cast<unsigned char>(payload.at(i)) : -1;
    };
    const int first = operand(1);
    switch (payload.isEmpty() ? 0 : payload.at(0)) {
    case kTurnOn:
    case kTurnOff: {
        const bool on = payload.at(0) == kTurnOn;
        if (first >= kFirstFlag && first <= kLastFlag)
            m_flags[first - kFirstFlag] = on;
        else if (first >= 0 && first < kFirstFlag)
            m_outputs[first] = on;
        else
            understood = false;
        break;
    }
    case kStartSequence:
        // Without an operand the answer is a nack and the last sequence returns to -1, its initial
        // value.
        understood = first >= 0;
        m_lastSequence = first;
        break;
    case kSetVariable:
        understood = first >= 0 && operand(2) >= 0;
        if (understood)
            m_variables[first] = operand(2);
        break;
    default: understood = false;
    }
    const char answer = understood ? kAck : kNack;
    // Only the answer is withheld; the command has already taken effect.
    if (address == kNoResponse)
        return {};
    if (address == kFullMessageThenAck)
        return packet + answer;
    return QByteArray(1, answer);
}
