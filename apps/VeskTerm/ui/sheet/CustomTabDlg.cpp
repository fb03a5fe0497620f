#include "sheet/CustomTabDlg.h"

#include "session/CommandTarget.h"
#include "session/CustomString.h"
#include "session/Prompter.h"
#include "sheet/PageBuilder.h"
#include "sheet/PageFactories.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace {
constexpr char kInitialName[] = "Version";
constexpr char kInitialString[] = "\"?V\" h0D";
constexpr char kHelpEnd[] = "0x31 0x53 0x45 0x0d";
} // namespace

CCustomTabDlg::CCustomTabDlg(CommandTarget& target, QWidget* parent) : CProductPage(target, parent) {}

QString CCustomTabDlg::HelpText() {
    // The part about quotes inside strings is left out here.
    const QString full = CustomString::HelpText();
    // sizeof counts the closing zero, hence the minus one: an example found at index 100 with its
    // 19 characters gives left(119). The constant must match the wording of the full text, since a
    // failed search returns -1 and leaves just 18 characters.
    return full.left(full.indexOf(QLatin1String(kHelpEnd)) + qsizetype(sizeof(kHelpEnd) - 1));
}

void CCustomTabDlg::Build(CPageBuilder& b) {
    b.Group(QStringLiteral("Custom Strings"));
    b.Action(QStringLiteral("Send"), [this] { Send(SendSelected()); });
    b.Action(QStringLiteral("Remove"), [this] { Remove(); });
    b.Text(QStringLiteral("(Select From List Below)"));
    b.Row();
    m_list = new QTreeWidget;
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("Name of Command"), QStringLiteral("String to Send")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setColumnWidth(0, 200);
    m_list->setColumnWidth(1, 100);
    m_list->header()->setStretchLastSection(true);
    b.Place(m_list, QStringLiteral("Saved Strings"));

    b.Group(QStringLiteral("New String"));
    b.TextEdit(QStringLiteral("Name:"), m_name, CPageBuilder::TextUse::Local);
    b.Text(QStringLiteral("(Optional)"));
    b.Row();
    // Custom-string text: the encoder checks its characters when it is sent.
    b.TextEdit(QStringLiteral("String:"), m_string, CPageBuilder::TextUse::Local);
    b.Row();
    b.Action(QStringLiteral("Add"), [this] { Add(); });
    b.Action(QStringLiteral("Help"), [this] { ShowHelp(); });
}

void CCustomTabDlg::OnInitPage() {
    // Each opening puts the sample back into the two fields; the saved strings are not touched.
    m_name = QString::fromLatin1(kInitialName);
    m_string = QString::fromLatin1(kInitialString);
    FillControls();
    ShowRows();
}

// Clearing the tree also drops the selection, so after a removal the user has to select again
// before the next Remove or Send does anything.
void CCustomTabDlg::ShowRows() {
    if (!m_list)
        return;
    m_list->clear();
    for (const CustomStringList::Row& row : m_strings.Rows())
        m_list->addTopLevelItem(new QTreeWidgetItem({row.name, row.string}));
}

// Returns -1 when nothing is selected. ShowRows adds items in list order, so the result also
// indexes m_strings.
int CCustomTabDlg::SelectedRow() const {
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : m_list->indexOfTopLevelItem(selected.first());
}

void CCustomTabDlg::Add() {
    ReadBack();
    const CustomStringList::Row row{m_name, m_string};
    // A text the settings cannot hold would be lost, and would end loading at the next start.
    if (!CustomStringList::Fits(row)) {
        GetPrompter().Show(
            {QString::fromLatin1(kTooLongText), {}, Prompter::Buttons::Ok, Prompter::Icon::Warning});
        return;
    }
    m_strings.Add(row);
    ShowRows();
    emit KeptValuesChanged();
}

void CCustomTabDlg::Remove() {
    const int row = SelectedRow();
    if (row < 0)
        return;
    m_strings.RemoveAt(row);
    ShowRows();
    emit KeptValuesChanged();
}

// An empty command stands for both no selection and a failed encoding. No carriage return is
// appended, so a saved string must bring its own ending, as the sample does with h0D.
PageCommand CCustomTabDlg::SendSelected() {
    const int row = SelectedRow();
    if (row < 0)
        return {};
    // On failure the encoder has put its error line into the log.
    const std::optional<QByteArray> message =
        EncodeCustomString(m_strings.Rows()[row].string, Target().Log());
    return message ? PageCommand::WithoutCr(*message) : PageCommand();
}

void CCustomTabDlg::ShowHelp() {
    GetPrompter().Show({HelpText(), QString::fromLatin1(CustomString::kHelpTitle), Prompter::Buttons::Ok,
                        Prompter::Icon::Information});
}

// Works before Build as well: ShowRows then returns early, and OnInitPage draws the rows later.
void CCustomTabDlg::LoadSettings(const SettingsStore& store) {
    m_strings.Load(store);
    ShowRows();
}

void CCustomTabDlg::SaveSettings(SettingsStore& store) {
    m_strings.Save(store);
}

namespace {
const PageRegistration kRegistered = RegisterPage<CCustomTabDlg>(PageKind::Custom);
}
