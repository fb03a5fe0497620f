#include "pages/config/SchedTabDlg.h"

#include "catalogue/ProductInfo.h"
#include "channels/PcClockInfo.h"
#include "pages/config/ConfigFields.h"
#include "session/CommandTarget.h"
#include "session/Prompter.h"
#include "sheet/PageBuilder.h"
#include "sheet/PageFactories.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTimer>

namespace {

// Gives 27 entries, from 13 down to -13. OnInitPage makes its text with the same TimeZoneListText,
// so a PC zone of a whole hour within that range matches an entry exactly.
QStringList TimeZoneItems() {
    QStringList items;
    for (int h = 13; h >= -13; --h)
        items << SchedCommands::TimeZoneListText(h);
    return items;
}

// The PC's time format, with seconds, since the products' clocks take them.
QString TimePickerFormat(const QLocale& locale) {
    // For example, "h:mm AP" becomes "h:mm:ss AP", while a format that already has seconds is left
    // as it is.
    QString format = locale.timeFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1Char('s')))
        format.replace(QStringLiteral("mm"), QStringLiteral("mm:ss"));
    return format;
}

// The PC's short date format, with the full year the products expect.
QString DatePickerFormat(const QLocale& locale) {
    // For example, "M/d/yy" becomes "M/d/yyyy". The test is needed because replace would also find
    // "yy" twice in "yyyy" and turn it into eight letters.
    QString format = locale.dateFormat(QLocale::ShortFormat);
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}

// The fields a button sends in Set mode. With "Use PC Settings" ticked the clock settings come from
// the PC; the players that send one DST rule code take the type with DST Enable.
std::vector<const void*> ValueFields(const SchedCommands::Fields& f, const int& south, const int& west,
                                     bool usePc, bool ruleCodes, SchedCommands::Button button) {
    using Button = SchedCommands::Button;
    // The result holds addresses of the page's own members, which ReadBackOnly uses to pick the
    // controls. That is why south and west come in by reference: as copies, their addresses would
    // match no control and would be dead after the return.
    switch (button) {
    case Button::Time: return usePc ? std::vector<const void*>{} : std::vector<const void*>{&f.timeText};
    case Button::Date: return usePc ? std::vector<const void*>{} : std::vector<const void*>{&f.dateText};
    case Button::Timezone: return usePc ? std::vector<const void*>{} : std::vector<const void*>{&f.timeZone};
    case Button::Latitude: return {&f.latitude, &south};
    case Button::Longitude: return {&f.longitude, &west};
    // With the PC box clear, a player with rule codes needs both the enable and the type read, and
    // another product the enable alone. With the box ticked nothing is read.
    case Button::DstEnable:
        if (usePc)
            return {};
        return ruleCodes ? std::vector<const void*>{&f.dstEnable, &f.dstType}
                         : std::vector<const void*>{&f.dstEnable};
    case Button::DstType: return usePc ? std::vector<const void*>{} : std::vector<const void*>{&f.dstType};
    case Button::NtpEnable: return {&f.ntpEnable};
    case Button::NtpServer: return {&f.ntpServer};
    case Button::EthJack: return {&f.jack};
    }
    return {};
}

} // namespace

CSchedTabDlg::CSchedTabDlg(CommandTarget& target, QWidget* parent) : CProductPage(target, parent) {
    SetCaption(QStringLiteral("Date/Time"));
}

void CSchedTabDlg::Build(CPageBuilder& b) {
    const QString off = QStringLiteral("Off"), on = QStringLiteral("On");

    b.Group(QStringLiteral("Configuration"));
    b.RadioPair(QStringLiteral("Get"), QStringLiteral("Set"), m_mode, [this] { ReadAndApplyEnabling(); });
    b.Row();
    m_usePcBox = b.Check(QStringLiteral("Use PC Settings"), m_usePc);
    // Qt emits clicked for the user's clicks but not for setChecked, so setting the box from code
    // does not run this handler.
    connect(m_usePcBox, &QCheckBox::clicked, this, [this] { ReadAndApplyEnabling(); });
    b.EndGroup();

    AddButton(b, Button::Time, QStringLiteral("Time"));
    m_time = new QTimeEdit;
    m_time->setDisplayFormat(TimePickerFormat(locale()));
    b.Place(m_time, QStringLiteral("Time"));
    // The pickers are read when used and show the current time and date at window creation.
    Bind({m_time, nullptr,
          [this]() -> QString {
              m_fields.timeText = m_time->text();
              return {};
          },
          &m_fields.timeText});
    b.Row();

    AddButton(b, Button::Date, QStringLiteral("Date"));
    m_date = new QDateEdit;
    m_date->setDisplayFormat(DatePickerFormat(locale()));
    b.Place(m_date, QStringLiteral("Date"));
    // The reader is keyed by the address of dateText, the one ValueFields gives for the Date
    // button when the PC box is clear.
    Bind({m_date, nullptr,
          [this]() -> QString {
              m_fields.dateText = m_date->text();
              return {};
          },
          &m_fields.dateText});
    b.Row();

    AddButton(b, Button::Timezone, QStringLiteral("Timezone"));
    m_timeZone = ConfigFields::TextList(*this, b, QStringLiteral("Timezone"), TimeZoneItems(),
                                        m_fields.timeZone, true);
    b.Row();

    AddButton(b, Button::Latitude, QStringLiteral("Latitude"));
    m_latitude = ConfigFields::Integer(*this, b, QStringLiteral("Latitude"), m_fields.latitude);
    // The order matters: OnInitPage checks entries 0 and 2 as N and E, and the pair for longitude
    // fills entries 2 and 3.
    std::tie(m_hemispheres[0], m_hemispheres[1]) =
        b.RadioPair(QStringLiteral("N"), QStringLiteral("S"), m_south);
    b.Row();

    AddButton(b, Button::Longitude, QStringLiteral("Longitude"));
    m_longitude = ConfigFields::Integer(*this, b, QStringLiteral("Longitude"), m_fields.longitude);
    std::tie(m_hemispheres[2], m_hemispheres[3]) =
        b.RadioPair(QStringLiteral("E"), QStringLiteral("W"), m_west);
    b.Row();

    AddButton(b, Button::DstEnable, QStringLiteral("DST Enable"));
    m_dstEnable =
        ConfigFields::TextList(*this, b, QStringLiteral("DST Enable"), {off, on}, m_fields.dstEnable, true);
    b.Row();

    AddButton(b, Button::DstType, QStringLiteral("DST Type"));
    m_dstType = ConfigFields::TextList(*this, b, QStringLiteral("DST Type"),
                                       {QStringLiteral("AUS"), QStringLiteral("USA"), QStringLiteral("UTC")},
                                       m_fields.dstType, true);
    b.Row();

    AddButton(b, Button::NtpEnable, QStringLiteral("NTP Enable"));
    m_ntpEnable =
        ConfigFields::TextList(*this, b, QStringLiteral("NTP Enable"), {off, on}, m_fields.ntpEnable, true);
    b.Row();

    AddButton(b, Button::NtpServer, QStringLiteral("NTP Server"));
    m_ntpServer = ConfigFields::Address(*this, b, QStringLiteral("NTP Server"), m_fields.ntpServer);
    b.Row();

    AddButton(b, Button::EthJack, QStringLiteral("Eth Jack"));
    m_jack = ConfigFields::TextList(*this, b, QStringLiteral("Eth Jack"),
                                    {QStringLiteral("A"), QStringLiteral("B")}, m_fields.jack, true);
}

void CSchedTabDlg::AddButton(CPageBuilder& b, Button button, const QString& label) {
    // An action is used here because one click may send several messages, while a handler given to
    // Button returns just one. The enum value is the array index, so the values must stay below
    // kButtonCount.
    m_buttons[std::size_t(button)] = b.Action(label, [this, button] { Clicked(button); });
}

void CSchedTabDlg::OnInitPage() {
    const PcClockInfo& clock = Target().PcClock();
    const SchedCommands::PcFacts pc = SchedCommands::PcFacts::From(clock);
    // One reading serves both pickers, so the time and the date cannot fall on different sides of
    // midnight.
    const QDateTime now = clock.LocalNow();
    m_time->setTime(now.time());
    m_date->setDate(now.date());

    ConfigFields::ShowText(m_timeZone, SchedCommands::TimeZoneListText(pc.hoursEast));
    m_latitude->setText(QStringLiteral("28"));
    m_longitude->setText(QStringLiteral("81"));
    // The hemispheres are not kept: every new window starts on N and E, also after a product change.
    m_south = 0;
    m_west = 0;
    m_hemispheres[0]->setChecked(true);
    m_hemispheres[2]->setChecked(true);
    ConfigFields::ShowText(m_dstEnable, SchedCommands::DstEnableListText(pc));
    ConfigFields::ShowText(m_dstType, SchedCommands::DstTypeListText(pc));
    m_ntpEnable->setCurrentIndex(0);
    m_ntpServer->setText(QStringLiteral("192.168.0.1"));
    m_jack->setCurrentIndex(0);
    // This method does not reset m_mode or m_usePc, so the enabling follows the values they hold
    // now.
    ApplyEnabling();
}

// The mode and the PC box must be read first, because they decide which further fields are needed.
// In Set mode with the box clear, Time then reads timeText; with it ticked, no field is read for
// Time. If a read fails, the click ends with nothing sent.
void CSchedTabDlg::Clicked(Button button) {
    // Get sends no value, so only Set reads the button's own fields.
    if (!ReadBackOnly({&m_mode, &m_usePc}) ||
        (m_mode == 1 && !ReadBackOnly(ValueFields(m_fields, m_south, m_west, m_usePc != 0,
                                                  SchedCommands::FactsOf(*Product()).ruleCodes, button))))
        return;
    m_fields.set = m_mode == 1;
    m_fields.usePc = m_usePc != 0;
    // The radio variables are 0 for N and E, so the flags for the commands are their inverse:
    // m_south 1 gives north false.
    m_fields.north = m_south == 0;
    m_fields.east = m_west == 0;
    // Only Set carries values that can be out of range. An error is shown to the user and nothing
    // is sent.
    if (m_fields.set) {
        if (const std::optional<QString> error = SchedCommands::RangeError(button, m_fields)) {
            GetPrompter().Inform(*error);
            return;
        }
    }
    // The PC's facts are taken again at the click, not kept from OnInitPage, so a window left open
    // does not send values from the time it was created.
    SendInTurn(SchedCommands::Build(button, m_fields, SchedCommands::PcFacts::From(Target().PcClock()),
                                    SchedCommands::FactsOf(*Product())));
}

void CSchedTabDlg::SendInTurn(const std::vector<PageCommand>& commands) {
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (i == 0)
            Send(commands[i]);
        else
            // The product needs the whole pause between keyword and value: a coarse timer may be 5 % early.
            QTimer::singleShot(int(i) * SchedCommands::kPorticoPauseMs, Qt::PreciseTimer, this,
                               [this, command = commands[i]] { Send(command); });
    }
}

void CSchedTabDlg::ReadAndApplyEnabling() {
    // Both m_mode and m_usePc must be current before the enabling is worked out from them.
    ReadBack(ReadBackMode::Quiet);
    ApplyEnabling();
}

void CSchedTabDlg::ApplyEnabling() {
    const SchedCommands::Enabled e =
        SchedCommands::EnabledFor(SchedCommands::FactsOf(*Product()), m_mode == 1, m_usePc != 0);
    for (Button button : {Button::Time, Button::Date, Button::DstEnable, Button::DstType})
        m_buttons[std::size_t(button)]->setEnabled(e.clockButtons);
    // The time zone button shares a flag with the location buttons, but its list has a flag of its
    // own further down.
    for (Button button : {Button::Timezone, Button::Latitude, Button::Longitude})
        m_buttons[std::size_t(button)]->setEnabled(e.locationButtons);
    for (Button button : {Button::NtpEnable, Button::NtpServer})
        m_buttons[std::size_t(button)]->setEnabled(e.ntpButtons);
    m_buttons[std::size_t(Button::EthJack)]->setEnabled(e.jackButton);

    m_usePcBox->setEnabled(e.usePcBox);
    // The casts give the braced list a single element type; the loop could not deduce one from the
    // different widget classes.
    for (QWidget* w : {static_cast<QWidget*>(m_time), static_cast<QWidget*>(m_date),
                       static_cast<QWidget*>(m_dstEnable), static_cast<QWidget*>(m_dstType)})
        w->setEnabled(e.clockFields);
    m_latitude->setEnabled(e.locationFields);
    m_longitude->setEnabled(e.locationFields);
    for (QRadioButton* radio : m_hemispheres)
        radio->setEnabled(e.locationFields);
    m_timeZone->setEnabled(e.timeZoneList);
    m_ntpEnable->setEnabled(e.ntpFields);
    m_ntpServer->setEnabled(e.ntpFields);
    m_jack->setEnabled(e.jackList);
}

namespace {
// Initialising this constant does the registration that ties the class to its page kind; its value
// is not read in this file.
const PageRegistration kRegistered = RegisterPage<CSchedTabDlg>(PageKind::DateTime);
}
