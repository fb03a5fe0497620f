/*
 * Lays out three buttons in two groups, each tied to a constant command text while the page is
 * built. A press therefore reads no field, and the page needs no init step of its own. The labels
 * beside the buttons tell the user what to expect of the answers.
 */
#include "pages/show/PorticoTabDlg.h"

#include "sheet/PageBuilder.h"
#include "sheet/PageFactories.h"

#include <QLabel>

namespace {
constexpr char kHelp[] = "HELP";
constexpr char kErrorList[] = "?ERRORS";
constexpr char kPrintSchedule[] = "PRINTSCHEDULE";
} // namespace

CPorticoTabDlg::CPorticoTabDlg(CommandTarget& target, QWidget* parent) : CProductPage(target, parent) {}

void CPorticoTabDlg::Build(CPageBuilder& b) {
    b.Group(QStringLiteral("Queries"));
    b.Button(QStringLiteral("Help"), kHelp);
    b.Text(QStringLiteral("List Available Commands"));
    b.Row();
    b.Button(QStringLiteral("Get Error List"), kErrorList);
    // The error list comes back as bytes: the log shows it readably only in its Hex mode.
    b.Text(QStringLiteral("(Must be in Hex mode)"));

    b.Group(QStringLiteral("Scheduler"));
    b.Button(QStringLiteral("Print Schedule"), kPrintSchedule);
    b.Text(
        QStringLiteral("NOTE: This is for debug purposes only.\nSome of the information will be returned in "
                       "numbers rather than the text you see in your schedule file."));
}

namespace {
// Initialising this constant makes the call that ties the class to its page kind; nothing here
// reads the constant itself.
const PageRegistration kRegistered = RegisterPage<CPorticoTabDlg>(PageKind::PorticoControl);
}
