/*
 * Builds a control page that a derived page reuses with another table of output formats. The table
 * comes in through the constructor and is used twice: OnInitPage lists its entries, and the Set
 * button turns the shown text back into a code from the same table. Relay, mute and Get buttons
 * carry commands fixed at build time, while the two Set buttons read their lists at the press.
 */
#include "pages/video/BourreeTabDlg.h"

#include "sheet/PageBuilder.h"
#include "sheet/PageFactories.h"

#include <QComboBox>
#include <QLabel>

using namespace SingleChannel;

CBourreeTabDlg::CBourreeTabDlg(CommandTarget& target, QWidget* parent)
    : CBourreeTabDlg(target, kBourreeOutputFormats, parent) {}

// The member is a span and owns nothing, so the table passed in must outlive the page.
CBourreeTabDlg::CBourreeTabDlg(CommandTarget& target, std::span<const OutputFormat> outputFormats,
                               QWidget* parent)
    : CProductPage(target, parent), m_outputFormats(outputFormats) {}

void CBourreeTabDlg::Build(CPageBuilder& b) {
    m_playback.Build(b, kListFiles);

    b.Group("Relay Control");
    b.LabelledButtons("Play:", {{"Auto", RelayCommand(RelayState::Auto, kPlayRelay)},
                                {"Off", RelayCommand(RelayState::Off, kPlayRelay)},
                                {"On", RelayCommand(RelayState::On, kPlayRelay)}});
    b.Row();
    b.LabelledButtons("Fault:", {{"Auto", RelayCommand(RelayState::Auto, kFaultRelay)},
                                 {"Off", RelayCommand(RelayState::Off, kFaultRelay)},
                                 {"On", RelayCommand(RelayState::On, kFaultRelay)}});

    b.Column();
    b.Group("Video Configuration");
    m_outputFormat = PlaceList(b, "Output Format");
    // Reads() names no field because the list is not bound to a member; the lambda asks the widget
    // itself for its current text.
    b.FieldButton("Output Format", "Set", Reads(), [this] {
        return CodeCommand(OutputFormatCode(m_outputFormats, m_outputFormat->currentText()), kOutputFormat);
    });
    b.FieldButton("Output Format", "Get", kOutputFormat);
    b.Row();
    m_colorspace = PlaceList(b, "Colorspace");
    b.FieldButton("Colorspace", "Set", Reads(),
                  [this] { return ColorspaceCommand(m_colorspace->currentText()); });
    b.FieldButton("Colorspace", "Get", kColorspace);

    b.Group("Mute Control");
    b.LabelledButtons("Audio:", {{"Off", SwitchCommand(false, kAudio)}, {"On", SwitchCommand(true, kAudio)}});
    b.Row();
    b.LabelledButtons("Video:", {{"Off", SwitchCommand(false, kVideo)}, {"On", SwitchCommand(true, kVideo)}});

    b.Group("Media");
    // IfConfirmed is called at each press, so the command is not composed while the page is being
    // built.
    b.Button("Format", Reads(), [this] { return IfConfirmed(kFormat); });
}

void CBourreeTabDlg::OnInitPage() {
    // Both lists are cleared first so that a repeated init does not add their entries a second
    // time.
    m_outputFormat->clear();
    m_outputFormat->addItems(OutputFormatEntries(m_outputFormats));
    m_outputFormat->setCurrentIndex(0);
    m_colorspace->clear();
    m_colorspace->addItems({kYPbPr, kRGsB});
    m_colorspace->setCurrentIndex(0);
}

QComboBox* CBourreeTabDlg::PlaceList(CPageBuilder& b, const QString& label) {
    auto* list = new QComboBox;
    // Only the visible label gets the colon. Place receives the plain text, the same name the Set
    // and Get buttons are given, so "Colorspace:" on screen goes with the field name "Colorspace".
    b.Text(label + QLatin1Char(':'))->setBuddy(list);
    b.Place(list, label);
    return list;
}

namespace {
const PageRegistration kRegistered = RegisterPage<CBourreeTabDlg>(PageKind::BourreeControl);
}
