/*
 * Builds a page that sends player commands to an address picked from a list, and keeps its
 * controls in step with that address and the playback mode. Build creates the widgets and sorts
 * some into three lists, OnInitPage fills them for the current product and resets the mode, and
 * ApplyEnabling switches the three lists on or off. Apart from the output format query, whose
 * command is fixed, the buttons build their commands when clicked, from the address and m_mode of
 * that moment. Build must run before OnInitPage, which uses its widgets.
 */
#include "pages/video/SpindleReproTabDlg.h"

#include "catalogue/ProductInfo.h"
#include "pages/video/SpindleGate.h"
#include "session/ArgumentHelpers.h"
#include "sheet/PageBuilder.h"
#include "sheet/PageFactories.h"
#include "wire/WireText.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

using namespace Spindle;

CSpindleReproTabDlg::CSpindleReproTabDlg(CommandTarget& target, QWidget* parent)
    : CProductPage(target, parent) {}

void CSpindleReproTabDlg::Build(CPageBuilder& b) {
    m_address = PlaceList(b, "Reproducer Address");
    connect(m_address, &QComboBox::currentIndexChanged, this, [this] { ApplyEnabling(); });

    m_modeGroup = b.Group("Playback Mode");
    auto* modes = new QButtonGroup(this);
    const char* const modeLabels[] = {"Normal", "Left", "Right"};
    // The index is label position, button slot and PlaybackMode value at once, so labels and
    // enumerators must keep the same order: button 1, "Left", calls SetMode(PlaybackMode(1)).
    for (int i = 0; i < int(m_modeButtons.size()); ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(modeLabels[i]));
        modes->addButton(radio);
        b.Place(radio, radio->text());
        connect(radio, &QRadioButton::clicked, this, [this, i] { SetMode(PlaybackMode(i)); });
        m_modeButtons[std::size_t(i)] = radio;
    }

    b.Group("Playback Control");
    QLineEdit* file = b.TextEdit("File Number", m_fileText);
    file->setAlignment(Qt::AlignCenter);
    // Reproducers play numbered files only.
    file->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), file));
    b.Row();
    // Only m_fileText is read back before the command is built. The inner lambda has to copy the
    // two mnemonic pointers, because it runs long after Build and this helper's parameters are
    // gone; they must point at constants.
    auto fileButton = [&](const char* label, const char* normal, const char* sided) {
        return b.Button(label, Reads(m_fileText),
                        SpindleGated(*this, [=, this] { return FileCommandFor(normal, sided); }));
    };
    // The empty Reads() names no field, so a refused file number cannot hold back a command such
    // as Stop.
    auto addressButton = [&](const char* label, const char* normal, const char* sided) {
        return b.Button(label, Reads(),
                        SpindleGated(*this, [=, this] { return AddressCommandFor(normal, sided); }));
    };
    // A null second mnemonic means there is no one-sided form. Such a button must also go into
    // m_normalModeOnly, or it would stay clickable in Left and Right and pass the null on.
    m_normalModeOnly.push_back(fileButton("Search", kSearch, nullptr));
    fileButton("Play File", kPlay, kSidePlay);
    fileButton("Loop File", kLoop, kSideLoop);
    b.Row();
    m_normalModeOnly.push_back(fileButton("S-Play File", kSyncPlay, nullptr));
    m_normalModeOnly.push_back(fileButton("S-Loop File", kSyncLoop, nullptr));
    b.Row();
    fileButton("Play Next", kPlayNext, kPlayNext);
    fileButton("Loop Next", kLoopNext, kLoopNext);
    b.Row();
    m_normalModeOnly.push_back(addressButton("Play", kPlay, nullptr));
    m_normalModeOnly.push_back(addressButton("Loop", kLoop, nullptr));
    addressButton("Stop", kStop, kSideStop);
    b.Row();
    m_normalModeOnly.push_back(addressButton("Still", kStill, nullptr));
    m_normalModeOnly.push_back(addressButton("Pause", kPause, nullptr));
    b.Row();
    // A version belongs to the whole reproducer: no side in any mode.
    m_singleReproducerOnly.push_back(b.Button("Get Version", Reads(), SpindleGated(*this, [this] {
                                                  return AddressedCommand({}, Address(), kVersion);
                                              })));
    // Unlike the version query, these two pass through ModeCommand and so take the playback mode
    // into account.
    m_singleReproducerOnly.push_back(addressButton("Get Status", kStatus, kStatus));
    m_singleReproducerOnly.push_back(addressButton("Get File", kFileName, kFileName));

    b.Column();
    b.Group("Mute Control");
    b.Button("Audio Off", Reads(), SpindleGated(*this, [this] { return SwitchFor(false, kAudio, true); }));
    b.Button("Audio On", Reads(), SpindleGated(*this, [this] { return SwitchFor(true, kAudio, true); }));
    b.Row();
    b.Button("Video Off", Reads(), SpindleGated(*this, [this] { return SwitchFor(false, kVideo, false); }));
    b.Button("Video On", Reads(), SpindleGated(*this, [this] { return SwitchFor(true, kVideo, false); }));

    b.Group("Video Configuration");
    m_outputFormat = PlaceList(b, "Output Format");
    // The output format is the player's, not the protocol's: these two send with any protocol.
    m_outputFormatControls = {
        m_outputFormat,
        b.FieldButton("Output Format", "Set", Reads(),
                      [this] { return OutputFormatCommand(m_outputFormat->currentText(), Address()); }),
        b.FieldButton("Output Format", "Get", kOutputFormat),
    };
    b.Row();
    m_colorspace = PlaceList(b, "Colorspace");
    b.FieldButton("Colorspace", "Set", Reads(), SpindleGated(*this, [this] {
                      return ColorspaceCommand(m_colorspace->currentText(), Address());
                  }));
    m_singleReproducerOnly.push_back(b.FieldButton("Colorspace", "Get", Reads(), SpindleGated(*this, [this] {
                                                       return AddressedCommand({}, Address(), kColorspace);
                                                   })));
}

void CSpindleReproTabDlg::OnInitPage() {
    const ProductInfo* product = Product();
    {
        // Clearing and refilling the list changes its current index, which would run ApplyEnabling
        // on a half-filled page. The blocker ends with this scope, and SetMode below does the
        // enabling once everything is filled.
        const QSignalBlocker quiet(m_address);
        m_address->clear();
        m_address->addItems(
            AddressList(product ? product->reproducerCount : 0, product ? product->channelCount : 0));
        m_address->setCurrentIndex(0);
    }
    m_outputFormat->clear();
    m_outputFormat->addItems(OutputFormatEntries(product ? product->displayName : QString()));
    m_outputFormat->setCurrentIndex(0);
    m_colorspace->clear();
    m_colorspace->addItems(ColorspaceEntries());
    m_colorspace->setCurrentIndex(0);
    m_modeGroup->setVisible(product && product->isSpindle);
    // The mode group may just have been hidden, so a Left or Right mode kept from before could not
    // be changed back by the user.
    SetMode(PlaybackMode::Normal);
}

// Makes no binding to a member, so command builders read the list itself and their Reads() can
// stay empty. The list has no parent until Place hands it to the page.
QComboBox* CSpindleReproTabDlg::PlaceList(CPageBuilder& b, const QString& label) {
    auto* list = new QComboBox;
    QLabel* text = b.Text(label + QLatin1Char(':'));
    text->setWordWrap(false); // a list's label stays on one line
    text->setBuddy(list);
    b.Place(list, label);
    return list;
}

QByteArray CSpindleReproTabDlg::Address() const {
    return AddressToken(m_address->currentText());
}

// Expects the click's read-back to have run, so that m_fileText holds what the field shows.
PageCommand CSpindleReproTabDlg::FileCommandFor(const char* normal, const char* sided) {
    const QByteArray file = FormatFileArgument(WireText::Bytes(m_fileText), GetPrompter());
    return FileCommand(m_mode, file, Address(), normal, sided);
}

PageCommand CSpindleReproTabDlg::AddressCommandFor(const char* normal, const char* sided) const {
    return ModeCommand(m_mode, {}, Address(), normal, sided);
}

// Passes the mnemonic as both forms, so the mode alone decides about the side. In Left mode,
// "Audio Off" calls ModeCommand with Left and "0", while "Video Off" calls it with Normal and "0"
// and covers both sides.
PageCommand CSpindleReproTabDlg::SwitchFor(bool on, const char* mnemonic, bool withSide) const {
    return ModeCommand(withSide ? m_mode : PlaybackMode::Normal, on ? "1" : "0", Address(), mnemonic,
                       mnemonic);
}

// Serves both the radio clicks and the reset in OnInitPage. setChecked does not emit clicked, so
// there is no loop back into this method, and m_mode is set first because ApplyEnabling reads it.
void CSpindleReproTabDlg::SetMode(PlaybackMode mode) {
    m_mode = mode;
    // One group: checking one clears the other two.
    m_modeButtons[std::size_t(mode)]->setChecked(true);
    ApplyEnabling();
}

// Runs after a change of address or mode. Each loop sets the state outright, so a control placed
// in two lists would obey only the later loop; keep the lists disjoint.
void CSpindleReproTabDlg::ApplyEnabling() {
    const bool single = IsSingleReproducer(m_address->currentText());
    for (QWidget* control : m_singleReproducerOnly)
        control->setEnabled(single);
    for (QWidget* control : m_normalModeOnly)
        control->setEnabled(m_mode == PlaybackMode::Normal);
    const bool outputFormats = Product() && HasOutputFormats(Product()->productId);
    for (QWidget* control : m_outputFormatControls)
        control->setEnabled(outputFormats);
}

namespace {
const PageRegistration kRegistered = RegisterPage<CSpindleReproTabDlg>(PageKind::SpindleReproducer);
}
