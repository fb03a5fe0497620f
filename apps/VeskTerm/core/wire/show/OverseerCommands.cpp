/*
 * Composes show controller commands from converted arguments, a '|' between them where there are
 * several, and the code last. The functions keep no state and leave most checking to the caller;
 * ExecuteRefusal is the test to make before ExecuteCommand, which does not repeat it.
 * RedundantJackCommand and MasterSlaveCommand take positions in the lists from JackEntries and
 * MasterSlaveEntries, so a change to an entry list needs the matching change in the code table
 * beside it.
 */
#include "wire/show/OverseerCommands.h"

#include "wire/WireText.h"
#include "wire/config/NetworkCommands.h"

#include <algorithm>

namespace OverseerCommands {

namespace {

constexpr char kSeparator = '|';
constexpr char kQuote = '"';

QByteArray Joined(const QString& first, const QString& second) {
    return WireText::Bytes(first) + kSeparator + WireText::Bytes(second);
}

} // namespace

QByteArray ArgumentCommand(const QString& argument, const char* code) {
    return WireText::Bytes(argument) + code;
}

QByteArray SetVariableCommand(const QString& variable, const QString& value) {
    return Joined(variable, value) + kSetVariable;
}

QByteArray OutputCommand(const QString& output, OutputState state) {
    // The enumerator's number is the digit sent, so the values of OutputState are part of the wire
    // format and must not be renumbered.
    return WireText::Bytes(output) + QByteArray::number(int(state)) + kOutput;
}

QByteArray MessageOutCommand(const QString& device, const QString& message) {
    return Joined(device, message) + kMessageOut;
}

QByteArray DisplayCommand(const QString& text, int row, int column) {
    // Row and column go out as given, so keeping them within the header's limits is up to the
    // caller. Text Hello at row 2, column 10 gives "Hello"|2|10DI.
    return kQuote + WireText::Bytes(text) + kQuote + kSeparator + QByteArray::number(row) + kSeparator +
           QByteArray::number(column) + kDisplay;
}

QStringList ScriptCommandNames() {
    QStringList names = {
        QStringLiteral("Add"),
        QStringLiteral("Arm"),
        QStringLiteral("BitAnd"),
        QStringLiteral("BitOr"),
        QStringLiteral("Blink"),
        QStringLiteral("Concatinate"),
        QStringLiteral("Disarm"),
        QStringLiteral("Display"),
        QStringLiteral("Divide"),
        QStringLiteral("Format"),
        QStringLiteral("Get Seq Time"),
        QStringLiteral("Message Out"),
        QStringLiteral("Mod"),
        QStringLiteral("Multiply"),
        QStringLiteral("Off"),
        QStringLiteral("On"),
        QStringLiteral("Out Port"),
        QStringLiteral("Pause"),
        QStringLiteral("Pulse"),
        QStringLiteral("Recover Display"),
        QStringLiteral("Reset"),
        QStringLiteral("Restore Variable"),
        QStringLiteral("Set Variable ="),
        QStringLiteral("Start"),
        QStringLiteral("Stop Loop"),
        QStringLiteral("Store Display"),
        QStringLiteral("Store Variable"),
        QStringLiteral("Subtract"),
        QStringLiteral("Timecode Pause"),
        QStringLiteral("Timecode Start"),
        QStringLiteral("Timecode Stop"),
        QStringLiteral("Timecode Stop Loop"),
        QStringLiteral("Toggle"),
    };
    // The sort fixes the final order, so a new name may be added anywhere in the list above. Being
    // stable, it would keep names that differ only in case in their listed order.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

QString ExecuteRefusal(const QString& device, const QString& command) {
    if (device.isEmpty())
        return QString::fromLatin1(kNoDevice);
    if (command.isEmpty())
        return QString::fromLatin1(kNoCommand);
    return {};
}

// Data items close up over gaps: x, empty, y, empty gives device|command|x|yEX, so an item's field
// position is not kept. Device and command are written even when empty.
QByteArray ExecuteCommand(const QString& device, const QString& command, const std::array<QString, 4>& data) {
    QByteArray message = Joined(device, command);
    // An empty data field leaves no empty slot: the controller counts the arguments it gets.
    for (const QString& item : data)
        if (!item.isEmpty())
            message += kSeparator + WireText::Bytes(item);
    return message + kExecute;
}

QStringList JackEntries(bool dualEthernet) {
    QStringList entries = {QStringLiteral("A")};
    if (dualEthernet)
        entries.append(QStringLiteral("B"));
    return entries;
}

QByteArray RedundantJackCommand(int position) {
    static const QByteArray jacks[] = {"A", "B"};
    // A position past the table is treated like no selection and sends "RX" alone. Position 1
    // gives "B" whatever JackEntries offered, because the number of jacks is not known here.
    const QByteArray jack =
        position >= 0 && position < int(std::size(jacks)) ? jacks[position] : QByteArray();
    return jack + kRedundantJack;
}

QStringList MasterSlaveEntries() {
    return {QStringLiteral("Force to be Stand Alone"), QStringLiteral("Force to Master"),
            QStringLiteral("Force to Slave")};
}

QByteArray MasterSlaveCommand(int position) {
    // The controller's codes: master is 2 and slave is 1, not the list order.
    static const QByteArray modes[] = {"0", "2", "1"};
    // Position 1 sends "2MS" and position 2 sends "1MS"; a position outside 0 to 2 sends a bare
    // "MS".
    const QByteArray mode =
        position >= 0 && position < int(std::size(modes)) ? modes[position] : QByteArray();
    return mode + kMasterSlave;
}

QByteArray RedundantAddressCommand(quint32 address) {
    return NetworkCommands::DottedAddress(address) + kRedundantAddress;
}

QByteArray QuotedCommand(const QString& text, const char* code) {
    return kQuote + WireText::Bytes(text) + kQuote + code;
}

} // namespace OverseerCommands
