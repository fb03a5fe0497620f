/*
 * Works the Network, Date/Time, SMPTE and SMTP/HTTP configuration pages as a user would and
 * compares what reaches a RecordingCommandTarget. PageFixture owns the target, the page and the
 * current product; Show() changes the product on the same page object, while Renew() replaces the
 * page. The second half is table-driven: functions build PageCase rows of page factory, product,
 * preparing steps, clicked button and expected result, and two parameterized fixtures run them
 * against a fixed clock. Controls are found by accessible description, which a button and its
 * field often share, so the requested widget type decides which one is meant.
 */
#include "support/PageCase.h"
#include "support/PageTestSupport.h"

#include "pages/config/NetworkTabDlg.h"
#include "pages/config/SMPTEConfigTabDlg.h"
#include "pages/config/SMTPHTTPTabDlg.h"
#include "pages/config/SchedTabDlg.h"
#include "settings/SettingsStore.h"
#include "support/FixedClock.h"
#include "support/Guards.h"
#include "support/TestEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>

#include <functional>

namespace {

/// Clicks a button like a user. A radio button or check box is hit on its indicator: one stretched by
/// the layout reacts only to clicks on its indicator and text, not at its middle.
void ClickControl(QWidget* root, const QString& description) {
    // The type matters: asking for an abstract button skips an edit field or list that carries the
    // same description.
    auto* button = Described<QAbstractButton>(root, description);
    if (!button)
        return;
    if (qobject_cast<QRadioButton*>(button) || qobject_cast<QCheckBox*>(button))
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    else
        QTest::mouseClick(button, Qt::LeftButton);
}

/// One page object on a recording target, shown for one product at a time.
template <class Page> class PageFixture : public ::testing::Test {
public:
    // Takes the page through a product change: Removed() comes before the new product is set, and
    // the target's protocol is chosen before Activate(), so both are in place when the page starts
    // its display. Calling this again on the same page object keeps whatever the page carries from
    // one product to the next, which several tests below rely on; call Renew() first where a clean
    // start is needed.
    void Show(const char* productName) {
        m_product = std::make_unique<ProductInfo>(ProductNamed(productName)->productId);
        P().Removed();
        P().SetProduct(m_product.get());
        target.UseProtocolOf(m_product.get());
        P().Activate();
        P().show();
    }
    void Click(const QString& description) { ClickControl(&P(), description); }
    // The leading :: is needed: inside the class the plain name finds this two-argument member,
    // which hides the free helper that also takes the page.
    void Type(const QString& description, const QString& text) { ::Type(&P(), description, text); }
    /// Picks an entry that must be in the list, as a user does with the keyboard.
    void Choose(const QString& description, const QString& entry) { ::Choose(&P(), description, entry); }
    /// Types into a list that takes typed text.
    void TypeInto(const QString& description, const QString& text) { ::TypeInto(&P(), description, text); }
    // Takes the first widget with this description, whatever its type, so it suits controls whose
    // description is not shared, such as the PC check box. ButtonEnabled() and FieldEnabled() tell
    // a button from its field.
    bool Enabled(const QString& description) {
        auto* widget = Described<QWidget>(&P(), description);
        return widget && widget->isEnabled();
    }
    bool ButtonEnabled(const QString& description) {
        auto* button = Described<QPushButton>(&P(), description);
        return button && button->isEnabled();
    }
    // Skips push buttons, so for "Network/Password" it reports on the edit field and not on the
    // button beside it. A description without a field is recorded as a failure; returning false
    // alone would let an EXPECT_FALSE pass on a misspelt name.
    bool FieldEnabled(const QString& description) {
        for (QWidget* w : P().template findChildren<QWidget*>())
            if (w->accessibleDescription() == description && !qobject_cast<QPushButton*>(w))
                return w->isEnabled();
        ADD_FAILURE() << "no field " << description.toStdString();
        return false;
    }

    /// The page under test; Renew() starts again with a new page object, as at program start.
    Page& P() { return *m_page; }
    // Pointers to widgets of the old page are invalid after this. The new page has no product
    // until Show() runs.
    void Renew() { m_page = std::make_unique<Page>(target); }

    // Must stay ahead of m_page: members are initialized in declaration order and the page is
    // constructed on this target. Destruction runs the other way, so the target also outlives the
    // page.
    RecordingCommandTarget target;
    std::unique_ptr<Page> m_page = std::make_unique<Page>(target);
    // The page is handed just the raw pointer, so the fixture keeps the object alive while that
    // product is shown.
    std::unique_ptr<ProductInfo> m_product;
};

} // namespace

// ---- Network -------------------------------------------------------------------------------------

using NetworkPage = PageFixture<CNetworkTabDlg>;

// The accepted range is 0 to 126: 127 and -1 lie one step outside it and get the range message,
// while "abc" is no number and gets the general one.
TEST_F(NetworkPage, DeviceIdOutsideItsRangeIsRefusedAndNothingSent) {
    Show("Quartet");
    Click("Configuration/Set");
    for (const auto& [text, message] : {std::pair{"127", "Please enter an integer between 0 and 126."},
                                        {"-1", "Please enter an integer between 0 and 126."},
                                        {"abc", "Please enter an integer."}}) {
        // Each round starts from an empty record, so the sent list and the messages can be
        // compared as a whole.
        target.Clear();
        Type("Network/Device ID", text);
        Click("Network/Device ID"); // the button that sends it
        EXPECT_TRUE(target.sent.isEmpty()) << text;
        EXPECT_EQ(target.prompter.Texts(), QStringList{message}) << text;
        // One refusal is enough to make this false. The second call, in the default mode, runs
        // only if the quiet one succeeded.
        EXPECT_FALSE(P().ReadBack(CProductPage::ReadBackMode::Quiet) && P().ReadBack())
            << "leaving is refused";
    }
}

// Three patterns on one product: the password button works in Set mode only, the username button
// in Get mode already, and the device ID in neither, although Quartet offers it. The edit fields
// are open in Set mode and locked again on the way back to Get.
TEST_F(NetworkPage, EnabledStatesFollowModeAndFlags) {
    Show("Carousel");
    EXPECT_FALSE(ButtonEnabled("Network/Password"));
    EXPECT_TRUE(ButtonEnabled("Network/Username"));
    EXPECT_FALSE(ButtonEnabled("Network/Device ID"));
    EXPECT_FALSE(FieldEnabled("Network/IP Address"));
    Click("Configuration/Set");
    EXPECT_TRUE(ButtonEnabled("Network/Password"));
    EXPECT_TRUE(FieldEnabled("Network/IP Address"));
    EXPECT_TRUE(FieldEnabled("Network/Password"));
    EXPECT_FALSE(FieldEnabled("Network/Device ID"));
    Click("Configuration/Get");
    EXPECT_FALSE(ButtonEnabled("Network/Password"));
    EXPECT_FALSE(FieldEnabled("Network/IP Address"));
    EXPECT_FALSE(FieldEnabled("Network/Username"));
}

// Hidden for Warden, two entries for Overseer, nine for A/V Spindle HD with "Controller"
// preselected. The jack pointer is used across a Show(), so the page has to refill its list for a
// new product and not create another one.
TEST_F(NetworkPage, JackListOnlyForTwoJacksOrReproducers) {
    Show("Warden");
    EXPECT_FALSE(Described<QComboBox>(&P(), "Network/Ethernet Jack")->isVisible());
    Show("Overseer");
    auto* jack = Described<QComboBox>(&P(), "Network/Ethernet Jack");
    EXPECT_TRUE(jack->isVisible());
    EXPECT_EQ(jack->count(), 2);
    Show("A/V Spindle HD");
    EXPECT_EQ(jack->count(), 9);
    EXPECT_EQ(jack->currentText(), "Controller");
}

TEST_F(NetworkPage, FirstDisplayShowsDefaultsLaterOnesTheValuesLastRead) {
    Show("Quartet");
    // This pointer is read again after the second Show(), which works because a product change
    // keeps the page's widgets.
    auto* ip = Described<QLineEdit>(&P(), "Network/IP Address");
    EXPECT_EQ(ip->text(), "192.168.0.254");
    EXPECT_EQ(Described<QLineEdit>(&P(), "Network/Subnet Mask")->text(), "255.255.255.0");
    EXPECT_EQ(Described<QLineEdit>(&P(), "Network/Gateway")->text(), "192.168.0.1");
    auto* password = Described<QLineEdit>(&P(), "Network/Password");
    EXPECT_EQ(password->text(), "mulberry");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    Click("Configuration/Set");
    Type("Network/IP Address", "10.1.2.3");
    ASSERT_TRUE(P().ReadBack()); // leaving the tab
    Show("Pavane");
    EXPECT_EQ(ip->text(), "10.1.2.3");
}

TEST_F(NetworkPage, DefaultPasswordIsASetting) {
    SettingsStore store(FreshSettingsPath());
    // The setting has to be stored and loaded before Show(), because the defaults go into the
    // fields on the first display.
    store.WriteString(CNetworkTabDlg::kDefaultPasswordSetting, "plum tree");
    P().LoadSettings(store);
    Show("Quartet");
    Click("Configuration/Set");
    target.Clear();
    Click("Network/Password");
    // The hidden range starts at 0 and covers the nine characters of the password, space included;
    // the "PW" code after it stays readable.
    EXPECT_EQ(target.sent, QList<Sent>({{"plum treePW", true, {0, 9}}}));

    // A new page loading from a fresh settings path shows the other half: without the setting, the
    // built-in default appears.
    CNetworkTabDlg fresh(target);
    fresh.LoadSettings(SettingsStore(FreshSettingsPath()));
    ProductInfo quartet(0);
    fresh.SetProduct(&quartet);
    fresh.Activate();
    EXPECT_EQ(Described<QLineEdit>(&fresh, "Network/Password")->text(), "mulberry");
}

// ---- Date/Time -----------------------------------------------------------------------------------

namespace {
// Takes zone names such as "Europe/Berlin" and also rule strings in POSIX form. An unknown name
// gives an invalid zone and no error, so the zone table checks isValid() before use.
QTimeZone Zone(const char* id) {
    return QTimeZone(QByteArray(id));
}
} // namespace

// Puts a fixed clock on the target before each test, so that the values taken from the PC are the
// same on any machine and day.
class SchedPage : public PageFixture<CSchedTabDlg> {
protected:
    void SetUp() override {
        // 9:05:06 in the morning of 4 July 2026 on the US east coast.
        UseClock(Zone("America/New_York"), QDate(2026, 7, 4), QTime(9, 5, 6));
    }
    // Call this before the page's first display: the page takes its PC values then, and a clock
    // replaced later would not show in them. The default date lies in July, when New York is on
    // daylight time.
    void UseClock(const QTimeZone& zone, const QDate& date = QDate(2026, 7, 4),
                  const QTime& time = QTime(9, 5, 6)) {
        target.clock = FixedClock::At(zone, date, time);
    }
    // Set mode comes first because the PC box is disabled in Get mode. The box is clicked only
    // when its state differs, since a click toggles it and would otherwise undo the wanted state.
    void SetAndUsePc(bool usePc) {
        Click("Configuration/Set");
        auto* box = Described<QCheckBox>(&P(), "Configuration/Use PC Settings");
        if (box && box->isChecked() != usePc)
            Click("Configuration/Use PC Settings");
    }
    // Returns a copy of what was sent by the time the click returned. Anything sent later from the
    // event loop appears in target.sent but not in this list.
    QList<Sent> ClickAndTake(const QString& button) {
        target.Clear();
        Click(button);
        return target.sent;
    }
};

TEST_F(SchedPage, ZoneFactsOfThePcAtWindowCreation) {
    struct Case {
        // What one zone must produce: the list text and the command for the offset, then the DST
        // fields. The DST type has two expected commands because Gigue is sent a name such as
        // "USADT" and Carousel a digit such as "1DT".
        const char* zone;
        const char* listText;
        QByteArray timezoneCommand;
        const char* dstEnable;
        const char* dstType;
        QByteArray gigueDstType;
        QByteArray carouselDstType;
    };
    // Offsets are whole hours of standard time, cut toward zero: Kolkata's 330 minutes give 5,
    // Kathmandu's 345 also give 5, and St. John's at minus 210 gives -3, not -4. New York stays at
    // -5 although the clock is set in July. A zone whose rule is not recognized still shows "USA"
    // in the list, while the command sends "UnknownDT" or "0DT", so the list text alone does not
    // tell what is sent.
    const Case cases[] = {
        {"Asia/Kolkata", "+05", "5TZ", "Off", "USA", "UnknownDT", "0DT"}, // bias -330
        {"UTC", "0 (GMT)", "0TZ", "Off", "USA", "UnknownDT", "0DT"},
        {"America/New_York", "-05", "-5TZ", "On", "USA", "USADT", "1DT"},
        // Standard time from April, daylight from October: neither US rule nor standard from March.
        {"Australia/Sydney", "+10", "10TZ", "On", "USA", "UnknownDT", "0DT"},
        // Daylight from March, standard from October: the reverse of the March/October rule.
        {"Europe/Berlin", "+01", "1TZ", "On", "USA", "UnknownDT", "0DT"},
        // Daylight from the first Sunday of October, standard from the last Sunday of March.
        {"XST-10XDT,M10.1.0,M3.5.0/3", "+10", "10TZ", "On", "UTC", "UTCDT", "2DT"},
        {"America/St_Johns", "-03", "-3TZ", "On", "USA", "USADT", "1DT"},
        {"Asia/Kathmandu", "+05", "5TZ", "Off", "USA", "UnknownDT", "0DT"},
        {"America/Santiago", "-04", "-4TZ", "On", "USA", "UnknownDT", "0DT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        // Checked first, so that a zone missing on the machine fails here by name and not as a
        // puzzling mismatch below. In the POSIX row the sign runs the other way: "XST-10" lies ten
        // hours east of UTC and is expected as "+10".
        ASSERT_TRUE(Zone(c.zone).isValid());
        UseClock(Zone(c.zone));
        for (const char* product : {"Gigue", "Carousel"}) {
            Renew(); // values from the PC are seen on a page's first display in a run
            Show(product);
            EXPECT_EQ(Described<QComboBox>(&P(), "Date/Time/Timezone")->currentText(), c.listText);
            EXPECT_EQ(Described<QComboBox>(&P(), "Date/Time/DST Enable")->currentText(), c.dstEnable);
            EXPECT_EQ(Described<QComboBox>(&P(), "Date/Time/DST Type")->currentText(), c.dstType);
            SetAndUsePc(true);
            EXPECT_EQ(ClickAndTake("Date/Time/Timezone"), QList<Sent>({{c.timezoneCommand, true, {}}}));
            // Wrapping one side in std::string compares the characters; two const char pointers
            // would be compared by address.
            const QByteArray& dstType = product == std::string("Gigue") ? c.gigueDstType : c.carouselDstType;
            EXPECT_EQ(ClickAndTake("Date/Time/DST Type"), QList<Sent>({{dstType, true, {}}})) << product;
        }
    }
}

// The hemisphere radios are read when used but not kept: every new window of the page (the first
// display after a product change) starts on N and E; the same window keeps what was chosen.
TEST_F(SchedPage, HemispheresStartOnNorthAndEastInEveryNewWindow) {
    Show("Gigue");
    SetAndUsePc(true);
    Click("Date/Time/S");
    Click("Date/Time/W");
    // The command joins the hemisphere letter, the number and the code: "S", the default 28 and
    // "LA". Longitude works alike with "W", 81 and "LO".
    EXPECT_EQ(ClickAndTake("Date/Time/Latitude"), QList<Sent>({{"S28LA", true, {}}}));
    EXPECT_EQ(ClickAndTake("Date/Time/Longitude"), QList<Sent>({{"W81LO", true, {}}}));

    P().ReadBack(CProductPage::ReadBackMode::Quiet); // another tab and back: the same window
    P().Activate();
    EXPECT_EQ(ClickAndTake("Date/Time/Latitude"), QList<Sent>({{"S28LA", true, {}}}));

    // The first round leaves Gigue for Lantern and the second returns to Gigue, so the reset is
    // also seen on a product that was shown before. S and W are chosen again in each round, on the
    // product about to be left.
    for (const char* product : {"Lantern", "Gigue"}) {
        SCOPED_TRACE(product);
        Click("Date/Time/S");
        Click("Date/Time/W");
        P().ReadBack(CProductPage::ReadBackMode::Quiet); // as the sheet does before a product change
        Show(product);
        EXPECT_TRUE(Described<QRadioButton>(&P(), "Date/Time/N")->isChecked());
        EXPECT_TRUE(Described<QRadioButton>(&P(), "Date/Time/E")->isChecked());
        // Set mode was not clicked again after Show(), yet a value is sent: this page keeps its
        // mode across a product change and resets only the hemispheres.
        EXPECT_EQ(ClickAndTake("Date/Time/Latitude"), QList<Sent>({{"N28LA", true, {}}}));
        EXPECT_EQ(ClickAndTake("Date/Time/Longitude"), QList<Sent>({{"E81LO", true, {}}}));
    }
}

// 91 lies one above the latitude's upper limit and -1 one below the longitude's lower limit. Text
// that is no number gets the integer message in place of the range message.
TEST_F(SchedPage, OutOfRangeLocationShowsItsMessageAndSendsNothing) {
    Show("Gigue");
    SetAndUsePc(true);
    Type("Date/Time/Latitude", "91");
    EXPECT_TRUE(ClickAndTake("Date/Time/Latitude").isEmpty());
    EXPECT_EQ(target.prompter.Texts(), QStringList{"Latitude value must be between 0 and 90"});
    // The latitude still holds the refused 91, so the longitude's own message also shows that its
    // button does not read the latitude.
    Type("Date/Time/Longitude", "-1");
    EXPECT_TRUE(ClickAndTake("Date/Time/Longitude").isEmpty());
    EXPECT_EQ(target.prompter.Texts(), QStringList{"Longitude value must be between 0 and 180"});
    Type("Date/Time/Longitude", "x");
    EXPECT_TRUE(ClickAndTake("Date/Time/Longitude").isEmpty()); // the button that sends it
    EXPECT_EQ(target.prompter.Texts(), QStringList{"Please enter an integer."});
}

TEST_F(SchedPage, PorticoSendsTheValueHalfASecondAfterItsKeywordWithoutBlocking) {
    // Same clock for both rows: the time goes out as "09:05:06" and the date with a two-digit
    // year, "07/04/26".
    for (const auto& [button, keyword, value] :
         {std::tuple{"Date/Time/Time", "SETTIME", "09:05:06"}, {"Date/Time/Date", "SETDATE", "07/04/26"}}) {
        Show("Portico");
        SetAndUsePc(true);
        QElapsedTimer elapsed;
        // Started before the click, so the measured time covers the whole pause. The limit of 490
        // is half a second less 10 ms of tolerance, used as upper bound for the click and as lower
        // bound for the value.
        elapsed.start();
        EXPECT_EQ(ClickAndTake(button), QList<Sent>({{keyword, true, {}}}));
        // The bound is the pause itself: a click that waited it out would take all of it.
        EXPECT_LT(elapsed.elapsed(), 490) << "the click returns before the pause is over";
        // qWaitFor() runs the event loop, without which the delayed value could not be sent. It
        // ends as soon as the second message is there, and 3000 ms is just the limit for a failing
        // run.
        ASSERT_TRUE(QTest::qWaitFor([&] { return target.sent.size() == 2; }, 3000))
            << "the value after its keyword; sent " << target.sent.size();
        EXPECT_GE(elapsed.elapsed(), 490);
        EXPECT_EQ(target.sent.at(1), (Sent{value, true, {}}));
    }
}

TEST_F(SchedPage, PickerTextIsSentInTwentyFourHourForm) {
    // Must precede the page: a widget takes the default locale when it is created, and the guard
    // puts the former one back at the end of the test.
    const DefaultLocaleGuard usLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    {
        // A page of its own, because the fixture's page was already built before the US locale was
        // set.
        CSchedTabDlg usPage(target);
        ProductInfo gigue(33), portico(12);
        usPage.SetProduct(&gigue);
        usPage.Activate();
        usPage.show();
        ClickControl(&usPage, "Configuration/Set");
        // This click unticks the PC box. With it ticked, the pickers are locked and the clock's
        // values would be sent in place of those set below.
        ClickControl(&usPage, "Configuration/Use PC Settings");
        auto* time = Described<QTimeEdit>(&usPage, "Date/Time/Time");
        auto* date = Described<QDateEdit>(&usPage, "Date/Time/Date");
        ASSERT_TRUE(time && date);
        EXPECT_TRUE(time->isEnabled());
        // An afternoon hour tells the two forms apart: a twelve-hour picker shows 1 for it, while
        // the command must carry 13.
        time->setTime(QTime(13, 5, 6));
        date->setDate(QDate(2025, 12, 31));
        target.Clear();
        ClickControl(&usPage, "Date/Time/Time");
        ClickControl(&usPage, "Date/Time/Date");
        ASSERT_EQ(target.sent.size(), 2);
        EXPECT_EQ(target.sent.at(0).message, "13:05:06TI") << time->text().toStdString();
        // The date is sent in the form the picker shows, so the expected bytes are taken from its
        // text and just the full year is checked separately.
        EXPECT_EQ(target.sent.at(1).message, date->text().toLatin1() + "DA");
        EXPECT_TRUE(date->text().endsWith("2025")) << "the picker shows the full year";
    }
}

// The PC box can be used in Set mode only. When ticked, it locks what the clock supplies, time and
// zone, but leaves the location open, which has to be entered by hand. Which buttons work also
// depends on the product: Overseer has the jack, Portico lacks latitude and NTP server.
TEST_F(SchedPage, EnabledStatesFollowModePcBoxAndFlags) {
    Show("Gigue");
    EXPECT_TRUE(ButtonEnabled("Date/Time/Time"));
    EXPECT_FALSE(ButtonEnabled("Date/Time/Eth Jack"));
    EXPECT_FALSE(Enabled("Configuration/Use PC Settings"));
    EXPECT_FALSE(FieldEnabled("Date/Time/Latitude"));
    SetAndUsePc(true);
    EXPECT_TRUE(Enabled("Configuration/Use PC Settings"));
    EXPECT_TRUE(FieldEnabled("Date/Time/Latitude"));
    EXPECT_TRUE(Enabled("Date/Time/N"));
    EXPECT_FALSE(FieldEnabled("Date/Time/Time"));
    EXPECT_FALSE(FieldEnabled("Date/Time/Timezone"));
    SetAndUsePc(false);
    EXPECT_TRUE(FieldEnabled("Date/Time/Time"));
    EXPECT_TRUE(FieldEnabled("Date/Time/Timezone"));
    EXPECT_TRUE(FieldEnabled("Date/Time/DST Type"));
    Show("Overseer");
    EXPECT_TRUE(ButtonEnabled("Date/Time/Eth Jack"));
    Show("Portico");
    EXPECT_FALSE(ButtonEnabled("Date/Time/Latitude"));
    EXPECT_FALSE(ButtonEnabled("Date/Time/NTP Server"));
    EXPECT_TRUE(ButtonEnabled("Date/Time/Date"));
}

// ---- SMPTE ---------------------------------------------------------------------------------------

using SmptePage = PageFixture<CSMPTEConfigTabDlg>;

TEST_F(SmptePage, WindowCreationResetsFieldsAndMode) {
    Show("Video Spindle");
    Click("Configuration/Set");
    EXPECT_TRUE(FieldEnabled("SMPTE/Start Time"));
    Type("SMPTE/Start Time", "03:00:00.00");
    Choose("SMPTE/Framerate", "25");
    // Reads the changed values back first, so the defaults found after the product change are a
    // real reset and not merely unsaved input.
    ASSERT_TRUE(P().ReadBack());
    Click("Configuration/Get");
    EXPECT_FALSE(FieldEnabled("SMPTE/Start Time"));
    EXPECT_FALSE(Described<QRadioButton>(&P(), "Configuration/Set")->isChecked());
    // Back to Set mode before the product change; otherwise the page would be in Get already and
    // the check for Get below would prove nothing.
    Click("Configuration/Set");
    Show("Digital Spindle");
    EXPECT_EQ(Described<QLineEdit>(&P(), "SMPTE/Start Time")->text(), "01:00:00.00");
    EXPECT_EQ(Described<QComboBox>(&P(), "SMPTE/Framerate")->currentText(), "30");
    EXPECT_TRUE(Described<QRadioButton>(&P(), "Configuration/Get")->isChecked());
    EXPECT_FALSE(FieldEnabled("SMPTE/Framerate"));
}

// The same button is clicked twice in Get mode. It sends its bare code "FR" under Ethernet, so the
// silence under Usb comes from the protocol and not from a dead button.
TEST_F(SmptePage, OtherProtocolsSendNothing) {
    Show("A/V Spindle HD");
    target.UseProtocolOf(m_product.get(), Usb); // the players have no USB protocol
    target.Clear();
    Click("SMPTE/Framerate");
    EXPECT_TRUE(target.sent.isEmpty());
    target.UseProtocolOf(m_product.get(), Ethernet);
    Click("SMPTE/Framerate");
    EXPECT_EQ(target.sent, QList<Sent>({{"FR", true, {}}}));
}

// ---- SMTP/HTTP -----------------------------------------------------------------------------------

using SmtpPage = PageFixture<CSMTPHTTPTabDlg>;

// Warden's jack controls stay disabled in both modes, so they depend on the product. The mail
// fields and Send work in both modes, while the password button and the server field follow the
// mode.
TEST_F(SmtpPage, EnabledStates) {
    Show("Warden");
    for (bool set : {false, true}) {
        Click(set ? "Configuration/Set" : "Configuration/Get");
        EXPECT_FALSE(ButtonEnabled("HTTP/Eth Jack"));
        EXPECT_FALSE(ButtonEnabled("SMTP/Eth Jack"));
        EXPECT_FALSE(FieldEnabled("HTTP/Eth Jack"));
        EXPECT_FALSE(FieldEnabled("SMTP/Eth Jack"));
        EXPECT_EQ(ButtonEnabled("SMTP/Password"), set);
        EXPECT_EQ(FieldEnabled("SMTP/Server"), set);
        EXPECT_TRUE(ButtonEnabled("Mail Immediately/Send"));
        EXPECT_TRUE(FieldEnabled("Mail Immediately/To"));
    }
    // The product changes while Set mode is on, and the open jack field shows that this page keeps
    // the mode.
    Show("Flare");
    EXPECT_TRUE(ButtonEnabled("SMTP/Eth Jack"));
    EXPECT_TRUE(FieldEnabled("SMTP/Eth Jack")); // still in Set mode
    Click("Configuration/Get");
    EXPECT_FALSE(FieldEnabled("SMTP/Eth Jack"));
}

TEST_F(SmtpPage, SmtpJackIsKeptHttpJackIsNot) {
    Show("Overseer");
    Click("Configuration/Set");
    Choose("SMTP/Eth Jack", "B");
    Choose("HTTP/Eth Jack", "B");
    // Both jacks stand on "B" when the values are read back, so the difference on the next product
    // lies in what the page keeps: the SMTP jack returns as "B", the HTTP jack starts on "A"
    // again.
    ASSERT_TRUE(P().ReadBack());
    Show("Steward");
    EXPECT_EQ(Described<QComboBox>(&P(), "SMTP/Eth Jack")->currentText(), "B");
    EXPECT_EQ(Described<QComboBox>(&P(), "HTTP/Eth Jack")->currentText(), "A");
}

// ---- A refused field stops only the buttons that read it -----------------------------------------

namespace {

// The euro sign has no place in Latin-1, which makes it a handy value that any field sent as 8-bit
// text must refuse. The whole sentence is compared, so a change of wording on the page has to be
// repeated here.
constexpr char kEuroRefused[] = "The character '\u20ac' cannot be sent to the product. Please use only 8-bit "
                                "characters (letters, digits and the accented letters of Western European "
                                "languages).";
constexpr char kNotAnInteger[] = "Please enter an integer.";

using MakePage = std::function<std::unique_ptr<CProductPage>(CommandTarget&)>;
// Hides the page class behind the common CProductPage type, so one table can hold rows for all
// four pages. Each call builds a new page on the target it is given.
template <class Page> MakePage Maker() {
    return [](CommandTarget& target) { return std::make_unique<Page>(target); };
}

/// The editable list so described, or null (a text field): no failure when there is none.
QComboBox* ListDescribed(QWidget* root, const QString& description) {
    for (QComboBox* list : root->findChildren<QComboBox*>())
        if (list->accessibleDescription() == description)
            return list;
    return nullptr;
}

} // namespace

namespace {

std::vector<PageCase> RefusedFieldRows() {
    // One row of the table. An expected send goes with a null message, and an empty send list goes
    // with the message that must appear.
    struct Case {
        const char* name;
        MakePage make;
        const char* product;
        std::function<void(QWidget*)> arrange; ///< leaves a refused value in one field
        const char* button;
        QList<Sent> expected; ///< empty: refused with the message, nothing sent
        const char* message;
    };
    // Builds a step that selects a mode, puts the text into the list or edit field and, if asked,
    // selects another mode afterwards. The Get rows need that last part: the field is locked in
    // Get mode, so the refused text must go in during Set. The lambda keeps bare pointers, which
    // is fine for string literals because they last as long as the program.
    const auto typed = [](const char* mode, const char* field, const char* text,
                          const char* thenMode = nullptr) -> std::function<void(QWidget*)> {
        return [=](QWidget* p) {
            ClickControl(p, mode);
            if (QComboBox* list = ListDescribed(p, field))
                list->setEditText(text);
            else
                Type(p, field, text);
            if (thenMode)
                ClickControl(p, thenMode);
        };
    };
    // Static, since the lambdas built here run after this function has returned and still refer to
    // these names.
    static constexpr char kSet[] = "Configuration/Set", kGet[] = "Configuration/Get";
    static constexpr char kUsePc[] = "Configuration/Use PC Settings";
    // As typed(), but the PC box is unticked first, because the clock's fields cannot be edited
    // while it is ticked. With usePcAfter it is ticked again, so the refused text stays behind in
    // a field that is no longer read.
    const auto sched = [=](const char* field, const char* text, bool usePcAfter = false) {
        return [=](QWidget* p) {
            ClickControl(p, kSet);
            if (Described<QCheckBox>(p, kUsePc)->isChecked())
                ClickControl(p, kUsePc);
            typed(kSet, field, text)(p);
            if (usePcAfter)
                ClickControl(p, kUsePc);
        };
    };
    const Case cases[] = {
        // Network: each button reads the mode, the jack and (Set only) its own field.
        {"NetworkIdOtherButton",
         Maker<CNetworkTabDlg>(),
         "Quartet",
         typed(kSet, "Network/Device ID", "abc"),
         "Network/IP Address",
         {{"192.168.0.254IP", true, {}}},
         nullptr},
        {"NetworkIdOwnButton",
         Maker<CNetworkTabDlg>(),
         "Quartet",
         typed(kSet, "Network/Device ID", "abc"),
         "Network/Device ID",
         {},
         kNotAnInteger},
        {"NetworkUserOtherButton",
         Maker<CNetworkTabDlg>(),
         "Overseer",
         typed(kSet, "Network/Username", "op\u20ac"),
         "Network/Gateway",
         {{"192.168.0.1AGW", true, {}}},
         nullptr},
        {"NetworkUserOwnButton",
         Maker<CNetworkTabDlg>(),
         "Overseer",
         typed(kSet, "Network/Username", "op\u20ac"),
         "Network/Username",
         {},
         kEuroRefused},
        {"NetworkUserGetSendsNoValue",
         Maker<CNetworkTabDlg>(),
         "Overseer",
         typed(kSet, "Network/Username", "op\u20ac", kGet),
         "Network/Username",
         {{"AUS", true, {}}},
         nullptr},
        // Date/Time: Set reads the button's own fields, and none of the clock's with "Use PC Settings".
        {"SchedLatitudeOtherButton",
         Maker<CSchedTabDlg>(),
         "Gigue",
         sched("Date/Time/Latitude", "x"),
         "Date/Time/Longitude",
         {{"E81LO", true, {}}},
         nullptr},
        {"SchedLatitudeOwnButton",
         Maker<CSchedTabDlg>(),
         "Gigue",
         sched("Date/Time/Latitude", "x"),
         "Date/Time/Latitude",
         {},
         kNotAnInteger},
        {"SchedZoneOtherButton",
         Maker<CSchedTabDlg>(),
         "Gigue",
         sched("Date/Time/Timezone", "\u20ac"),
         "Date/Time/Latitude",
         {{"N28LA", true, {}}},
         nullptr},
        {"SchedZoneOwnButton",
         Maker<CSchedTabDlg>(),
         "Gigue",
         sched("Date/Time/Timezone", "\u20ac"),
         "Date/Time/Timezone",
         {},
         kEuroRefused},
        {"SchedZoneFromThePc",
         Maker<CSchedTabDlg>(),
         "Gigue",
         sched("Date/Time/Timezone", "\u20ac", true),
         "Date/Time/Timezone",
         {{"-5TZ", true, {}}},
         nullptr},
        {"SchedDstTypeNotReadByDstEnable",
         Maker<CSchedTabDlg>(),
         "Gigue",
         sched("Date/Time/DST Type", "\u20ac"),
         "Date/Time/DST Enable",
         {{"1SD", true, {}}},
         nullptr},
        {"SchedRuleCodeDstEnableReadsTheType",
         Maker<CSchedTabDlg>(),
         "Carousel",
         sched("Date/Time/DST Type", "\u20ac"),
         "Date/Time/DST Enable",
         {},
         kEuroRefused},
        {"SchedJackOtherButton",
         Maker<CSchedTabDlg>(),
         "Overseer",
         sched("Date/Time/Eth Jack", "\u20ac"),
         "Date/Time/NTP Enable",
         {{"0NE", true, {}}},
         nullptr},
        // SMPTE: Set reads the row's own field only.
        {"SmpteStartOtherButton",
         Maker<CSMPTEConfigTabDlg>(),
         "A/V Spindle HD",
         typed(kSet, "SMPTE/Start Time", "\u20ac"),
         "SMPTE/Preroll Time",
         {{"00:59:55.00PT", true, {}}},
         nullptr},
        {"SmpteStartOwnButton",
         Maker<CSMPTEConfigTabDlg>(),
         "A/V Spindle HD",
         typed(kSet, "SMPTE/Start Time", "\u20ac"),
         "SMPTE/Start Time",
         {},
         kEuroRefused},
        {"SmpteStartGetSendsNoValue",
         Maker<CSMPTEConfigTabDlg>(),
         "A/V Spindle HD",
         typed(kSet, "SMPTE/Start Time", "\u20ac", kGet),
         "SMPTE/Start Time",
         {{"RT", true, {}}},
         nullptr},
        // SMTP/HTTP: a setting reads its own field in Set mode; Send reads the three mail fields.
        {"SmtpServerOtherButton",
         Maker<CSMTPHTTPTabDlg>(),
         "Overseer",
         typed(kSet, "SMTP/Server", "\u20ac"),
         "Mail Immediately/Send",
         {{"||MA", true, {}}},
         nullptr},
        {"SmtpServerOwnButton",
         Maker<CSMTPHTTPTabDlg>(),
         "Overseer",
         typed(kSet, "SMTP/Server", "\u20ac"),
         "SMTP/Server",
         {},
         kEuroRefused},
        {"SmtpServerGetSendsNoValue",
         Maker<CSMTPHTTPTabDlg>(),
         "Overseer",
         typed(kSet, "SMTP/Server", "\u20ac", kGet),
         "SMTP/Server",
         {{"SA", true, {}}},
         nullptr},
        {"SmtpMailOtherButton",
         Maker<CSMTPHTTPTabDlg>(),
         "Overseer",
         typed(kSet, "Mail Immediately/Subject", "\u20ac"),
         "SMTP/Eth Jack",
         {{"ASJ", true, {}}},
         nullptr},
        {"SmtpMailOwnButton",
         Maker<CSMTPHTTPTabDlg>(),
         "Overseer",
         typed(kSet, "Mail Immediately/Subject", "\u20ac"),
         "Mail Immediately/Send",
         {},
         kEuroRefused},
    };
    std::vector<PageCase> rows;
    // Turns each case into the general row form: one preparing step, the click as the action, and
    // a null message as an empty list, which means that no prompt may appear at all.
    for (const Case& c : cases) {
        rows.push_back(
            {c.name,
             c.make,
             c.product,
             {Doing(c.arrange)},
             Doing([button = QString::fromLatin1(c.button)](QWidget* p) { ClickControl(p, button); }),
             c.expected,
             c.message ? QStringList{c.message} : QStringList{}});
    }
    return rows;
}

/// Clicks a control as ClickControl does (a radio button or check box on its indicator).
Step Clicking(const char* control) {
    // The name is copied into a QString now, because the step runs later, when the row is
    // executed.
    return Doing([control = QString::fromUtf8(control)](QWidget* p) { ClickControl(p, control); });
}

/// Set mode with the PC box ticked or not, as a user leaves it.
Step SetUsingPc(bool usePc) {
    // Does what SchedPage::SetAndUsePc() does, but as a step for a row that has no such fixture.
    // The state of the box is read when the step runs, not when the table is built.
    return Doing([usePc](QWidget* p) {
        ClickControl(p, QStringLiteral("Configuration/Set"));
        auto* box = Described<QCheckBox>(p, QStringLiteral("Configuration/Use PC Settings"));
        if (box && box->isChecked() != usePc)
            ClickControl(p, QStringLiteral("Configuration/Use PC Settings"));
    });
}

/// Each row: a new page object (as at program start) in Get or Set mode, some fields set, one button
/// clicked, the bytes it sends. The Date/Time rows read the fixed clock: 9:05:06 on 4 July 2026, New York.
std::vector<PageCase> ExampleClickRows() {
    // Shared steps. Rows without either of them run in the mode the new page starts in, which is
    // Get.
    const Step set = Clicking("Configuration/Set"), get = Clicking("Configuration/Get");
    // A single expected message. The hidden range is empty unless a row gives one, as the password
    // rows do.
    const auto one = [](const char* message, SecretRange hidden = {}) {
        return QList<Sent>{{message, true, hidden}};
    };
    const auto network = [](const char* name, const char* product, std::vector<Step> first,
                            const char* button, QList<Sent> sent) {
        return PageCase{name, Maker<CNetworkTabDlg>(), product, std::move(first), Clicking(button), sent};
    };
    // Plain bytes are enough here, and WithCr() turns them into Sent values. The rows show what is
    // translated and what is not: a chosen "0 (GMT)" goes out as its own text, while "oN" becomes
    // 1 whatever the case of its letters and "AUS" becomes 3. Octavo-Net has its switch under
    // "DT", and Cantata's two DST buttons both ask with "DT".
    const auto sched = [](const char* name, const char* product, std::vector<Step> first, const char* button,
                          QList<QByteArray> sent) {
        return PageCase{name,        Maker<CSchedTabDlg>(), product, std::move(first), Clicking(button),
                        WithCr(sent)};
    };
    // Fixed to one product, as the rows differ in field and value alone. List entries are sent as
    // codes: "29.97" as 3, "Infinite" as "I", "Read" as 0. Times go out as typed, and an empty
    // start time leaves the bare "RT", the same bytes as a request.
    const auto smpte = [](const char* name, std::vector<Step> first, const char* button, QByteArray sent) {
        return PageCase{
            name,          Maker<CSMPTEConfigTabDlg>(), "A/V Spindle HD", std::move(first), Clicking(button),
            WithCr({sent})};
    };
    const auto smtp = [](const char* name, std::vector<Step> first, const char* button, QList<Sent> sent) {
        return PageCase{name, Maker<CSMTPHTTPTabDlg>(), "Overseer", std::move(first), Clicking(button), sent};
    };
    const Step pc = SetUsingPc(true), ownValues = SetUsingPc(false);
    // Three steps, one for each field that Send joins with bars: "ops", "Alarm" and "Door open"
    // become "ops|Alarm|Door openMA".
    const std::vector<Step> mail = {{Step::Type, "Mail Immediately/To", "ops"},
                                    {Step::Type, "Mail Immediately/Subject", "Alarm"},
                                    {Step::Type, "Mail Immediately/Message", "Door open"}};
    // The same mail with Set mode selected first. Both rows expect identical bytes, since Send
    // does not depend on the mode.
    std::vector<Step> mailInSet = mail;
    mailInSet.insert(mailInSet.begin(), set);
    // Each row starts on a new page, so a field that no step touches holds its default: the Warden
    // gateway and the Portico username are sent without typing. Where a password is expected, the
    // hidden range covers the value alone, eight characters in both "mulberrySETPASS" and
    // "mulberryBPW". An empty username in Set mode sends just "US", the same bytes that the Get
    // row expects.
    return {
        network("NetworkQuartetIp", "Quartet", {set, {Step::Type, "Network/IP Address", "10.0.0.5"}},
                "Network/IP Address", one("10.0.0.5IP")),
        network("NetworkOverseerGetGatewayJackB", "Overseer",
                {get, {Step::Choose, "Network/Ethernet Jack", "B"}}, "Network/Gateway", one("BGW")),
        network("NetworkSpindleHdReproducerMask", "A/V Spindle HD",
                {set,
                 {Step::Choose, "Network/Ethernet Jack", "Reproducer 3"},
                 {Step::Type, "Network/Subnet Mask", "255.255.0.0"}},
                "Network/Subnet Mask", one("255.255.0.0R03SM")),
        network("NetworkSpindleHdControllerIp", "A/V Spindle HD",
                {set,
                 {Step::Choose, "Network/Ethernet Jack", "Controller"},
                 {Step::Type, "Network/IP Address", "10.0.0.5"}},
                "Network/IP Address", one("10.0.0.5IP")),
        network("NetworkPorticoUsername", "Portico", {set}, "Network/Username", one("adminSETUSER")),
        network("NetworkPorticoPassword", "Portico", {set}, "Network/Password",
                one("mulberrySETPASS", {0, 8})),
        network("NetworkPorticoGetIp", "Portico", {get}, "Network/IP Address", one("?IP")),
        network("NetworkFlareDhcpOn", "Flare", {set, {Step::Choose, "Network/DHCP Enable", "On"}},
                "Network/DHCP Enable", one("1ADH")),
        network("NetworkCinderDhcpOff", "Cinder", {set, {Step::Choose, "Network/DHCP Enable", "Off"}},
                "Network/DHCP Enable", one("0DH")),
        network("NetworkOverseerPasswordJackB", "Overseer",
                {set, {Step::Choose, "Network/Ethernet Jack", "B"}}, "Network/Password",
                one("mulberryBPW", {0, 8})),
        network("NetworkQuartetDeviceId", "Quartet", {set, {Step::Type, "Network/Device ID", "126"}},
                "Network/Device ID", one("126ID")),
        network("NetworkGigueEmptyUsername", "Gigue", {set, {Step::Type, "Network/Username", ""}},
                "Network/Username", one("US")),
        network("NetworkCarouselGetUsername", "Carousel", {get}, "Network/Username", one("US")),
        network("NetworkWardenGateway", "Warden", {set}, "Network/Gateway", one("192.168.0.1GW")),

        sched("DateTimeGigueTimeFromClock", "Gigue", {pc}, "Date/Time/Time", {"09:05:06TI"}),
        sched("DateTimeGigueDateFromClock", "Gigue", {pc}, "Date/Time/Date", {"07/04/2026DA"}),
        sched("DateTimeGigueZoneFromClock", "Gigue", {pc}, "Date/Time/Timezone", {"-5TZ"}),
        sched("DateTimeGigueDstEnableFromClock", "Gigue", {pc}, "Date/Time/DST Enable", {"1SD"}),
        sched("DateTimeGigueDstTypeFromClock", "Gigue", {pc}, "Date/Time/DST Type", {"USADT"}),
        sched("DateTimeGigueGetTime", "Gigue", {get}, "Date/Time/Time", {"TI"}),
        sched("DateTimeGigueSouthLatitude", "Gigue",
              {pc, {Step::Type, "Date/Time/Latitude", "90"}, Clicking("Date/Time/S")}, "Date/Time/Latitude",
              {"S90LA"}),
        sched("DateTimeGigueWestLongitude", "Gigue",
              {pc, {Step::Type, "Date/Time/Longitude", "180"}, Clicking("Date/Time/W")},
              "Date/Time/Longitude", {"W180LO"}),
        sched("DateTimeGigueDefaultLongitude", "Gigue", {pc}, "Date/Time/Longitude", {"E81LO"}),
        sched("DateTimeGigueNtpEnable", "Gigue", {pc}, "Date/Time/NTP Enable", {"0NE"}),
        sched("DateTimeGigueNtpServer", "Gigue", {pc, {Step::Type, "Date/Time/NTP Server", "10.0.0.9"}},
              "Date/Time/NTP Server", {"10.0.0.9NI"}),
        sched("DateTimeGigueChosenZone", "Gigue",
              {ownValues, {Step::Choose, "Date/Time/Timezone", "0 (GMT)"}}, "Date/Time/Timezone",
              {"0 (GMT)TZ"}),
        sched("DateTimeGigueTypedDstEnable", "Gigue",
              {ownValues, {Step::TypeInto, "Date/Time/DST Enable", "oN"}}, "Date/Time/DST Enable", {"1SD"}),
        sched("DateTimeCarouselDstType", "Carousel", {ownValues, {Step::Choose, "Date/Time/DST Type", "AUS"}},
              "Date/Time/DST Type", {"3DT"}),
        sched("DateTimeOctavoNetDstEnable", "Octavo-Net",
              {ownValues, {Step::Choose, "Date/Time/DST Enable", "Off"}}, "Date/Time/DST Enable", {"0DT"}),
        sched("DateTimeCantataGetDstEnable", "Cantata", {get}, "Date/Time/DST Enable", {"DT"}),
        sched("DateTimeCantataGetDstType", "Cantata", {get}, "Date/Time/DST Type", {"DT"}),
        sched("DateTimePorticoGetTime", "Portico", {get}, "Date/Time/Time", {"?TIME"}),
        sched("DateTimePorticoGetDate", "Portico", {get}, "Date/Time/Date", {"?DATE"}),
        sched("DateTimeOverseerJackB", "Overseer", {pc, {Step::Choose, "Date/Time/Eth Jack", "B"}},
              "Date/Time/Eth Jack", {"BNJ"}),

        smpte("SmpteFramerate", {set, {Step::Choose, "SMPTE/Framerate", "29.97"}}, "SMPTE/Framerate", "3FR"),
        smpte("SmpteSelfGenInfinite", {set, {Step::Choose, "SMPTE/Self-Gen Mode", "Infinite"}},
              "SMPTE/Self-Gen Mode", "ISG"),
        smpte("SmptePreroll", {set}, "SMPTE/Preroll Time", "00:59:55.00PT"),
        smpte("SmpteGetOutputLevel", {}, "SMPTE/Output Level", "OL"),
        smpte("SmpteEmptyStartTime", {set, {Step::Type, "SMPTE/Start Time", ""}}, "SMPTE/Start Time", "RT"),
        smpte("SmpteModeRead", {set, {Step::Choose, "SMPTE/Mode", "Read"}}, "SMPTE/Mode", "0SO"),
        smpte("SmpteModeDefault", {set}, "SMPTE/Mode", "1SO"),

        smtp("SmtpGetMailImmediately", mail, "Mail Immediately/Send", one("ops|Alarm|Door openMA")),
        smtp("SmtpGetJack", {}, "SMTP/Eth Jack", one("SJ")),
        smtp("SmtpServer", {set, {Step::Type, "SMTP/Server", "mailhost"}}, "SMTP/Server", one("mailhostSA")),
        smtp("SmtpPasswordHidden", {set, {Step::Type, "SMTP/Password", "s3cret"}, Doing([](QWidget* p) {
                                        // Checked inside a step, because the widget exists only
                                        // while the row runs. The field must mask its text on
                                        // screen, and the range {0, 6} hides the same six
                                        // characters in the sent message.
                                        EXPECT_EQ(Described<QLineEdit>(p, "SMTP/Password")->echoMode(),
                                                  QLineEdit::Password);
                                    })},
             "SMTP/Password", one("s3cretSW", {0, 6})),
        smtp("SmtpHttpJackB", {set, {Step::Choose, "HTTP/Eth Jack", "B"}}, "HTTP/Eth Jack", one("BHJ")),
        smtp("SmtpSetMailImmediately", mailInSet, "Mail Immediately/Send", one("ops|Alarm|Door openMA")),
    };
}

// Runs one row from the table on the target and page of the base fixture. The test body is just
// Run(), so what a row means is settled by its table and RunPageCase().
class ConfigPageReads : public PageCaseTest {
protected:
    // Set in the constructor, before the row builds its page, because the page takes its PC values
    // from the clock on the first display.
    ConfigPageReads() {
        target.clock =
            FixedClock::At(QTimeZone(QByteArray("America/New_York")), QDate(2026, 7, 4), QTime(9, 5, 6));
    }
    /// The row on the page's own caption: its ungrouped controls are described by it.
    void Run() {
        // A copy, because the parameter is const and the caption still has to be filled in.
        PageCase row = GetParam();
        // The caption can only be asked of a page object, so a short-lived page is made for it. It
        // gets a separate target, which keeps the real one untouched before the row starts.
        RecordingCommandTarget unused;
        row.caption = row.make(unused)->Caption();
        RunPageCase(row, target, page);
    }
};

} // namespace

TEST_P(ConfigPageReads, ARefusedFieldStopsOnlyTheButtonsThatReadIt) {
    Run();
}

// GoogleTest calls the row function while it registers the tests, before any of them runs. That is
// why rows hold factories and steps and no page objects.
INSTANTIATE_TEST_SUITE_P(Rows, ConfigPageReads, ::testing::ValuesIn(RefusedFieldRows()), CaseName);

/// The example clicks, on the same fixture: the page's own caption and the fixed clock.
class ConfigPageClicks : public ConfigPageReads {};

// The separate class gives this table a suite of its own. Instantiated on ConfigPageReads, these
// rows would also run through the other test, and that table's rows through this one.
TEST_P(ConfigPageClicks, SendTheExamplesBytes) {
    Run();
}

// CaseName supplies the last part of the test names, which GoogleTest requires to be unique within
// the suite and made of letters, digits and underscores. Keep to that when adding a row.
INSTANTIATE_TEST_SUITE_P(Rows, ConfigPageClicks, ::testing::ValuesIn(ExampleClickRows()), CaseName);
