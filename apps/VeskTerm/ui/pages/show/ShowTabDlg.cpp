/*
 * Turns choices made in number lists into framed packets. Build creates the lists and ties the
 * buttons to lambdas, OnInitPage fills the lists from the selected product and enables what that
 * product has, and a press parses the chosen texts, builds a payload and frames it. The text
 * members are the shared state: the packet methods read them and not the widgets. Build has to run
 * before OnInitPage, which uses the widgets it made.
 */
#include "pages/show/ShowTabDlg.h"

#include "catalogue/ProductInfo.h"
#include "pages/config/ConfigFields.h"
#include "sheet/PageBuilder.h"
#include "sheet/PageFactories.h"
#include "wire/show/ShowCommands.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace ShowCommands;

CShowTabDlg::CShowTabDlg(CommandTarget& target, QWidget* parent) : CProductPage(target, parent) {}

// The list starts with no entries because the product's counts are applied later, in OnInitPage.
// The widget is kept in field.list so that Fill can reach it then.
QComboBox* CShowTabDlg::AddList(CPageBuilder& b, const QString& label, NumberList& field, bool editable) {
    b.Text(label)->setWordWrap(false);
    field.list = ConfigFields::TextList(*this, b, label, {}, field.text, editable);
    field.list->setMinimumContentsLength(4);
    return field.list;
}

void CShowTabDlg::Build(CPageBuilder& b) {
    b.Group(QStringLiteral("Outputs"));
    AddList(b, QStringLiteral("Turn Output"), m_output, false);
    // Each button reads its own list and the response format, which frames every packet.
    m_outputButtons = {b.Button(QStringLiteral("On"), Reads(m_output.text, m_formatText),
                                [this] { return PacketFor(m_output, OutputOn); }),
                       b.Button(QStringLiteral("Off"), Reads(m_output.text, m_formatText),
                                [this] { return PacketFor(m_output, OutputOff); })};

    b.Group(QStringLiteral("Flags"));
    AddList(b, QStringLiteral("Turn Flag"), m_flag, false);
    m_flagButtons = {b.Button(QStringLiteral("On"), Reads(m_flag.text, m_formatText),
                              [this] { return PacketFor(m_flag, FlagOn); }),
                     b.Button(QStringLiteral("Off"), Reads(m_flag.text, m_formatText),
                              [this] { return PacketFor(m_flag, FlagOff); })};

    b.Group(QStringLiteral("Sequences"));
    AddList(b, QStringLiteral("Sequence"), m_sequence, true);
    m_start = b.Button(QStringLiteral("Start"), Reads(m_sequence.text, m_formatText),
                       [this] { return PacketFor(m_sequence, StartSequence); });

    b.Group(QStringLiteral("Variables"));
    AddList(b, QStringLiteral("Variable"), m_variable, true);
    AddList(b, QStringLiteral("to"), m_value, true);
    // The command carries the variable and its value together, so both texts are named as read by
    // this one button.
    m_setVar = b.Button(QStringLiteral("Set Var"), Reads(m_variable.text, m_value.text, m_formatText),
                        [this] { return SetVariablePacket(); });

    b.Group(QStringLiteral("Format of Responses"));
    m_format = ConfigFields::TextList(*this, b, QStringLiteral("Format of Responses"), ResponseFormats(),
                                      m_formatText, false);
}

// Replaces the entries with the numbers from field.first to last and stores last as the upper
// bound for parsing at a press. When no entry results, index -1 leaves nothing selected.
void CShowTabDlg::Fill(NumberList& field, int last) {
    field.last = last;
    field.list->clear();
    field.list->addItems(NumberedEntries(field.first, last));
    field.list->setCurrentIndex(field.list->count() > 0 ? 0 : -1);
    // Copied at once so that the member matches the new selection and does not keep the text from
    // before the refill.
    field.text = field.list->currentText();
}

void CShowTabDlg::OnInitPage() {
    const ProductInfo* product = Product();
    const int outputs = product ? product->outputCount : 0;
    const int flags = product ? product->flagCount : 0;
    const int sequences = product ? product->sequenceCount : 0;
    const int variables = product ? product->variableCount : 0;
    Fill(m_output, outputs);
    Fill(m_flag, flags);
    Fill(m_sequence, sequences);
    Fill(m_variable, variables);
    // Values start at 0, so a variableMax of 255 gives the range 0 to 255. Without variables the
    // last value is -1, one below the first, which leaves the range empty.
    Fill(m_value, variables != 0 && product ? product->variableMax : -1);
    // The formats were put in the list by Build, so only the selection is set here. Its text is
    // copied as well because Framed looks the format up by text.
    m_format->setCurrentIndex(kAckNack);
    m_formatText = m_format->currentText();

    // Each control is set to enabled or disabled explicitly, so a later init with another product
    // can turn back on what an earlier one turned off.
    m_output.list->setEnabled(outputs != 0);
    for (QPushButton* button : m_outputButtons)
        button->setEnabled(outputs != 0);
    m_flag.list->setEnabled(flags != 0);
    for (QPushButton* button : m_flagButtons)
        button->setEnabled(flags != 0);
    m_sequence.list->setEnabled(sequences != 0);
    m_start->setEnabled(sequences != 0);
    m_variable.list->setEnabled(variables != 0);
    m_value.list->setEnabled(variables != 0);
    m_setVar->setEnabled(variables != 0);
}

PageCommand CShowTabDlg::Framed(const QByteArray& payload) const {
    // The position of the text in ResponseFormats is the format number given to Packet, so the
    // order of that list matters. A text that is not in it gives -1 and an empty command.
    const int format = int(ResponseFormats().indexOf(m_formatText));
    if (format < 0)
        return {};
    return PageCommand::WithoutCr(Packet(payload, format));
}

PageCommand CShowTabDlg::PacketFor(const NumberList& field,
                                   const std::function<QByteArray(int)>& payload) const {
    // The sequence list is editable, so its text may be no valid number. In that case payload is
    // not called and the command is empty.
    const std::optional<int> n = EntryNumber(field.text, field.first, field.last);
    return n ? Framed(payload(*n)) : PageCommand();
}

PageCommand CShowTabDlg::SetVariablePacket() const {
    const std::optional<int> variable = EntryNumber(m_variable.text, m_variable.first, m_variable.last);
    const std::optional<int> value = EntryNumber(m_value.text, m_value.first, m_value.last);
    // Both numbers must be present: a good variable with an unusable value gives an empty command,
    // not a packet with half its content.
    return variable && value ? Framed(SetVariable(*variable, *value)) : PageCommand();
}

namespace {
const PageRegistration kRegistered = RegisterPage<CShowTabDlg>(PageKind::ShowControl);
}
