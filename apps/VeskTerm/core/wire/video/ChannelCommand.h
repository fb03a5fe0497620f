#pragma once

#include "wire/video/SingleChannelCommand.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <span>

/// The single-channel command language as the four-channel player and the graphic video station
/// speak it: one selector character between the value and the mnemonic names the channel (or the
/// group) a command acts on. value + selector + mnemonic; SendCommand appends the carriage return.
/// An empty selector gives the plain single-channel form (the station's banner and image commands).
namespace ChannelCommand {

// Mnemonics beyond the single-channel vocabulary.
inline constexpr char kReset[] = "RV";
inline constexpr char kAssignGroup[] = "AG";
inline constexpr char kAspect[] = "VA";
inline constexpr char kImages[] = "IM"; ///< images/banners overlay switch
inline constexpr char kImagePosition[] = "IL";
// Group commands of the four-channel player. Its group still is "SG", which the single-channel
// players use for sync on green: the products are never mixed.
inline constexpr char kGroupPlay[] = "PG";
inline constexpr char kGroupLoop[] = "LG";
inline constexpr char kGroupStop[] = "RG";
inline constexpr char kGroupStill[] = "SG";
inline constexpr char kGroupPause[] = "UG";
inline constexpr char kGroupSearch[] = "EG";
// Banner.
inline constexpr char kBannerText[] = "BT";
inline constexpr char kBannerColor[] = "BC";
inline constexpr char kBannerFont[] = "BF";
inline constexpr char kBannerSpeed[] = "BV";
inline constexpr char kBannerPosition[] = "BL";
inline constexpr char kBannerBackground[] = "BB";
inline constexpr char kBanner[] = "BM";
inline constexpr char kBannerDirection[] = "BD";
inline constexpr char kBannerSize[] = "BS";

/// value + selector + mnemonic.
QByteArray Compose(const QByteArray& value, const QByteArray& selector, const char* mnemonic);
/// A file argument as FormatFileArgument made it; empty (send nothing) when the argument is.
QByteArray File(const QByteArray& fileArgument, const QByteArray& selector, const char* mnemonic);
/// "0" (off) or "1" (on).
QByteArray Switch(bool on, const QByteArray& selector, const char* mnemonic);
/// The text between double quotes: a colour or font name.
QByteArray Quoted(const QString& text, const QByteArray& selector, const char* mnemonic);
/// The text exactly as typed, nothing added or escaped (it may be empty).
QByteArray Text(const QString& text, const QByteArray& selector, const char* mnemonic);
/// A zero-based list position written as one digit (0..9); empty for any other position.
QByteArray Position(int index, const QByteArray& selector, const char* mnemonic);
/// The first character of a list entry ("3-Normal" gives "3"); empty for an empty entry.
QByteArray FirstCharacter(const QString& entry, const QByteArray& selector, const char* mnemonic);

/// A button of a position box and the code it sends.
struct PositionCode {
    const char* label;
    const char* code;
};

// Four-channel player -------------------------------------------------------------------------------

inline constexpr char kAllEntry[] = "All";
inline constexpr char kAllChannels[] = "*";
inline constexpr char kNoGroupEntry[] = "None";

/// "*" for the "All" entry of a channel list, else the entry itself ("1" to "4").
QByteArray ChannelSelector(const QString& channelEntry);
/// "All", then "1" to "4": the channel list of every four-channel page.
QStringList ChannelEntries();
/// "1" to channelCount: a group list.
QStringList GroupEntries(int channelCount);
/// "None", then "1" to channelCount: the list beside Assign Group.
QStringList AssignEntries(int channelCount);
/// The group to assign ("None" is group 0), the channel, "AG": AssignGroup("None", "4") is "04AG".
QByteArray AssignGroup(const QString& assignEntry, const QByteArray& channel);

QStringList QuartetOutputs();
QStringList QuartetColorspaces(); ///< sent as their position digit
QStringList QuartetAspects();     ///< sent as their position digit
QStringList QuartetColors();
QStringList QuartetFonts();
QStringList QuartetSpeeds();
inline constexpr int kQuartetInitialSpeed = 3; ///< "3-Normal"
// clang-format off
inline constexpr PositionCode kQuartetImagePositions[] = {
    {"TL", "TL"}, {"TR", "TR"}, {"R", "RO"}, {"BL", "BL"}, {"BR", "BR"},
};
// clang-format on

// Graphic video station -------------------------------------------------------------------------------

// Its parts are numbered channels.
inline constexpr char kVideoChannel[] = "1";
inline constexpr char kAudioChannel[] = "2";
inline constexpr char kImageChannel[] = "3";
inline constexpr char kBannerChannel[] = "4";
inline constexpr char kBrowserChannel[] = "5";
inline constexpr char kSchedulerChannel[] = "9";

/// The video page's selector: "*" while its broadcast box is ticked, else the video channel.
QByteArray VideoSelector(bool broadcast);
/// The station's image and banner overlay switches take "1" for off and "0" for on.
QByteArray ReversedSwitch(bool on, const char* mnemonic);
/// The output mode is sent as its text alone, without a mnemonic.
QByteArray OutputMode(const QString& mode);
/// The "Immediate Text" as typed and "BT"; empty (send nothing) for an empty text.
QByteArray ImmediateText(const QString& text);
/// A manual colour box as it goes out: one or two hexadecimal digits, a single digit filled to two
/// with a leading 0 ("F" -> "0F") so the other colours never shift; empty for anything else.
QByteArray ColorPair(const QString& box);
/// The three colour pairs run together and "BC"; empty (send nothing) when a box is not one or two
/// hexadecimal digits.
QByteArray ManualColor(const QString& red, const QString& green, const QString& blue);
/// What the page says when a colour box holds no pair: "Red must be one or two hexadecimal digits
/// (0 to FF)."
QString ColorPairRefusal(const QString& boxLabel);
/// A font size 0..150 ("%d") and "BS"; empty (send nothing) outside that range.
QByteArray BannerSize(int size);
inline constexpr int kMaxBannerSize = 150;
/// The colour list entry that sends the three boxes instead of a name.
inline constexpr char kManualColor[] = "Manual";

QStringList LanternOutputModes();
QStringList LanternColors();
QStringList LanternFonts();
QStringList LanternSpeeds();
// clang-format off
inline constexpr PositionCode kLanternImagePositions[] = {
    {"TL", "TL"}, {"TR", "TR"}, {"BL", "BL"}, {"BR", "BR"}, {"ROTATE", "RO"}, {"CE", "CE"},
};
// clang-format on

/// The output-mode notice: the station's window may shrink when its output mode changes.
inline constexpr char kOutputModeNotice[] =
    "The video may minimize on screen after changing the output mode.  \nPlease send a command to play a "
    "video like 11PL in order to \nmaximize the window again.  If this doesn't work, reboot your device.";

} // namespace ChannelCommand
