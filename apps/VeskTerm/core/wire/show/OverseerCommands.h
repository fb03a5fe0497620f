#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

/// The text commands of the Ethernet show controllers: arguments separated by '|', then a two- or
/// three-letter command code; SendCommand appends the carriage return. Typed texts go out exactly
/// as typed (one byte per character), never quoted, trimmed or checked, unless a function says so.
namespace OverseerCommands {

// Control: sequences, variables, outputs, messages to devices.
inline constexpr char kStart[] = "PL";
inline constexpr char kPause[] = "PA";
inline constexpr char kStopLoop[] = "SL";
inline constexpr char kReset[] = "RJ";
inline constexpr char kStatus[] = "SQ";
inline constexpr char kSetVariable[] = "VA";
inline constexpr char kOutput[] = "OU";
inline constexpr char kMessageOut[] = "SS";

// Control2: display, script commands, time code.
inline constexpr char kDisplay[] = "DI";
inline constexpr char kExecute[] = "EX";
inline constexpr char kTime[] = "CT";
inline constexpr char kTimecodeStart[] = "ES";
inline constexpr char kTimecodeStop[] = "DS";
inline constexpr char kTimecodePause[] = "IS";
inline constexpr char kTimecodeStopLoop[] = "PA";
inline constexpr char kVersion[] = "?S";

// Redundant: the partner controller.
inline constexpr char kRedundantAddress[] = "RI";
inline constexpr char kRedundantJack[] = "RX";
inline constexpr char kMasterSlave[] = "MS";
inline constexpr char kMasterSlaveTimeout[] = "TMS";

// Name/Script.
inline constexpr char kDeviceName[] = "NM";
inline constexpr char kActiveScript[] = "SF";
inline constexpr char kScriptEditDate[] = "FT";

/// Warden has neither a display nor a time-code generator.
inline constexpr int kWardenProductId = 23;

inline constexpr int kRowMin = 1;
inline constexpr int kRowMax = 8;
inline constexpr int kColumnMin = 1;
inline constexpr int kColumnMax = 42;

inline constexpr char kNoDevice[] = "You must enter a device index or name";
inline constexpr char kNoCommand[] = "You must select a command first";

enum class OutputState { Off = 0, On = 1, Toggle = 2 };

/// The typed argument followed by the code ("defaultPL"; an empty argument sends the code alone).
QByteArray ArgumentCommand(const QString& argument, const char* code);
/// variable|value VA.
QByteArray SetVariableCommand(const QString& variable, const QString& value);
/// The output, its state digit right after it, OU ("output11OU").
QByteArray OutputCommand(const QString& output, OutputState state);
/// device|message SS; the message is the controller's own quoted-text-and-hex notation, not read here.
QByteArray MessageOutCommand(const QString& device, const QString& message);

/// "text"|row|column DI.
QByteArray DisplayCommand(const QString& text, int row, int column);
/// The script command names of the Command list, sorted alphabetically without regard to case.
QStringList ScriptCommandNames();
/// What stops Execute, device first: kNoDevice, kNoCommand, or empty when it may be sent.
QString ExecuteRefusal(const QString& device, const QString& command);
/// device|command, then |data for each data field that is not empty, then EX.
QByteArray ExecuteCommand(const QString& device, const QString& command, const std::array<QString, 4>& data);

/// The Redundant Ethernet Jack entries: "A", and "B" only with two jacks.
QStringList JackEntries(bool dualEthernet);
/// "A" / "B" by position, nothing for no selection (-1), then RX.
QByteArray RedundantJackCommand(int position);
/// The Master Slave entries in list order.
QStringList MasterSlaveEntries();
/// The mode of the selected position (stand alone 0, master 2, slave 1; nothing for none), then MS.
QByteArray MasterSlaveCommand(int position);
/// The partner's address in dotted decimal, then RI.
QByteArray RedundantAddressCommand(quint32 address);

/// The text between double quotes, then the code ("\"Device1\"NM").
QByteArray QuotedCommand(const QString& text, const char* code);

} // namespace OverseerCommands
