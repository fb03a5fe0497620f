#include "app/SettingsStore.h"
#include "support/PtyPair.h"
#include "support/ScriptedPrompter.h"
#include "support/TestEnvironment.h"
#include "terminal/ErrorMsgsDlg.h"
#include "terminal/TerminalSession.h"
#include "terminal/VeskTermDlg.h"
#include "transport/SerialChannel.h"
#include "transport/VeskSocket.h"
#include "transport/VeskUSB.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class MainWindow : public ::testing::Test {
protected:
    void Start(const QStringList& commandLine = {}) {
        ASSERT_TRUE(pty.IsValid());
        store = std::make_unique<SettingsStore>(FreshSettingsPath());
        // The pty is the stored port, so the probe finds it first.
        store->WriteString("ComPort", pty.SlavePath());
        TerminalSession::Channels channels;
        channels.serial = std::make_unique<SerialChannel>();
        channels.udp = std::make_unique<CVeskSocket>();
        channels.usb = MakeSystemUsbChannel(*store);
        session = std::make_unique<TerminalSession>(prompter, std::move(channels));
        store->WriteDword("LocalUDPPort", 0); // any free port, never the product's
        window = std::make_unique<CVeskTermDlg>(*session, *store);
        window->Initialise(commandLine);
        window->show();
    }
    template <typename T> T* Find(const char* name) {
        T* widget = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QStringList Status() {
        QStringList lines;
        for (int i = 1; i <= 4; ++i)
            lines << Find<QLabel>(QStringLiteral("statusLine%1").arg(i).toLatin1().constData())->text();
        return lines;
    }
    // Radio buttons take clicks on their indicator and label, not on the empty rest of the row.
    void ClickRadio(const char* name) {
        QRadioButton* radio = Find<QRadioButton>(name);
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
    }
    void Choose(const QString& product) {
        QComboBox* list = Find<QComboBox>("selectProduct");
        const int index = list->findText(product);
        ASSERT_GE(index, 0);
        list->setCurrentIndex(index);
        emit list->activated(index);
    }

    PtyPair pty;
    ScriptedPrompter prompter;
    std::unique_ptr<SettingsStore> store;
    std::unique_ptr<TerminalSession> session;
    std::unique_ptr<CVeskTermDlg> window;
};

} // namespace

TEST_F(MainWindow, FirstStartShowsSortedProductsOnSerial) {
    Start();
    QComboBox* list = Find<QComboBox>("selectProduct");
    ASSERT_EQ(list->count(), 35);
    EXPECT_EQ(list->itemText(0), "A/V Spindle");
    EXPECT_EQ(list->itemText(34), "Wayfarer");
    EXPECT_EQ(list->currentText(), "A/V Spindle");
    EXPECT_TRUE(Find<QRadioButton>("serial")->isChecked());
    EXPECT_EQ(Status(), QStringList({"Protocol:\t Pioneer", "Port:\t\t " + pty.SlavePath(), "Settings:\t 9600-8-N-1", ""}));
    EXPECT_TRUE(session->LogText().startsWith("Be sure to setup your connection \r\n"));
    EXPECT_TRUE(prompter.Prompts().isEmpty()); // nothing blocks a first start
}

TEST_F(MainWindow, ProductChoiceDrivesRadioButtonsAndStatus) {
    Start();
    Choose("Glimmer");
    EXPECT_TRUE(Find<QRadioButton>("serial")->isEnabled());
    EXPECT_FALSE(Find<QRadioButton>("ethernet")->isEnabled());
    EXPECT_FALSE(Find<QRadioButton>("usb")->isEnabled());

    Choose("Custom");
    ClickRadio("usb");
    EXPECT_TRUE(Find<QRadioButton>("usb")->isChecked());
    EXPECT_EQ(Status(), QStringList({"Protocol:\t Custom", "", "", ""}));

    ClickRadio("ethernet");
    EXPECT_TRUE(Find<QRadioButton>("ethernet")->isChecked());
    EXPECT_EQ(Status()[1], "Product IP:\t 192.168.0.254");
    EXPECT_EQ(Status()[2], "Product Port:\t 2638");

    // A serial-only product moves the connection back to serial.
    Choose("Octavo");
    EXPECT_TRUE(Find<QRadioButton>("serial")->isChecked());
    EXPECT_FALSE(Find<QRadioButton>("ethernet")->isEnabled());
    EXPECT_EQ(Status()[0], "Protocol:\t Pioneer");
}

TEST_F(MainWindow, EnterAndSendBothSendTheCustomString) {
    Start();
    QLineEdit* box = Find<QLineEdit>("customString");
    box->setFocus();
    QTest::keyClicks(box, "\"1SE\" h0D");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(pty.Read(4), "1SE\r");
    EXPECT_EQ(box->text(), "\"1SE\" h0D");
    EXPECT_TRUE(window->isVisible()); // Enter pressed no default button

    QTest::mouseClick(Find<QPushButton>("send"), Qt::LeftButton);
    EXPECT_EQ(pty.Read(4), "1SE\r");
    EXPECT_TRUE(session->LogText().endsWith("Sent (" + pty.SlavePath() + "):  1SE<0D>\r\n"));

    QTest::mouseClick(Find<QPushButton>("clearLog"), Qt::LeftButton);
    EXPECT_TRUE(session->LogText().isEmpty());
}

TEST_F(MainWindow, HelpAndErrorMessages) {
    Start();
    QTest::mouseClick(Find<QPushButton>("help"), Qt::LeftButton);
    ASSERT_EQ(prompter.Prompts().size(), 1);
    EXPECT_EQ(prompter.Prompts()[0].title, "Custom String Help");
    EXPECT_EQ(prompter.Prompts()[0].icon, Prompter::Icon::Information);
    EXPECT_TRUE(prompter.Prompts()[0].text.startsWith("How to Create a Custom String:"));

    const QString text = CErrorMsgsDlg::Text();
    EXPECT_TRUE(text.startsWith("Below is a brief explaination of the possible error messages you may receive "
                                "instead of an \"R\""));
    EXPECT_TRUE(text.contains("E12\tSearch Error\t\tSelecting the correct file?"));
    EXPECT_TRUE(text.contains("E00\tCommunication Error\tCheck your serial connections"));
}

TEST_F(MainWindow, ClosingSavesTheSettingsOnce) {
    Start({"-Product", "Cinder"});
    Find<QLineEdit>("customString")->setText("\"?V\"");
    window->reject(); // Escape and the close box end here
    SettingsStore reread(store->FilePath());
    EXPECT_EQ(reread.ReadString("CustomString"), QString("\"?V\""));
    EXPECT_EQ(reread.ReadDword("Product").value, quint32(session->SortedProductNames().indexOf("Cinder")));
}

TEST_F(MainWindow, PageSheetFollowsTheProduct) {
    Start();
    auto* sheet = window->findChild<QTabWidget*>();
    ASSERT_NE(sheet, nullptr);
    Choose("Pavane");
    QStringList tabs;
    for (int i = 0; i < sheet->count(); ++i)
        tabs << sheet->tabText(i);
    EXPECT_TRUE(tabs.contains("Control")) << tabs.join(',').toStdString();
    EXPECT_EQ(sheet->currentIndex(), 0);
    EXPECT_GE(sheet->mapTo(window.get(), QPoint(0, 0)).x(), 225);
}
