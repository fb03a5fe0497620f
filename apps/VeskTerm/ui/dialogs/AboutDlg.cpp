/*
 * Lays out the About box once, in its constructor: the icon at the left, the version and
 * description stacked beside it, and an OK button below. The dialog owns the widgets, and the
 * labels carry object names by which they can be found.
 */
#include "dialogs/AboutDlg.h"

#include "dialogs/DialogControls.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

#ifndef VESKTERM_VERSION
#error "VESKTERM_VERSION must be defined by the build (the project version)"
#endif

namespace {
const QString kTitle = QStringLiteral("About Vesk Terminal");
constexpr int kIconSize = 32;
} // namespace

// QStringLiteral puts a prefix before its argument, so VESKTERM_VERSION has to be a quoted string,
// not a bare number.
QString CAboutDlg::VersionText() {
    return QStringLiteral("Vesk Terminal Version ") + QStringLiteral(VESKTERM_VERSION);
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(kTitle);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("icon"));
    // The main window's icon when it has one, else the application's.
    const QIcon programIcon = windowIcon();
    // Without an icon the label stays empty but keeps its place in the row.
    if (!programIcon.isNull())
        icon->setPixmap(programIcon.pixmap(kIconSize, kIconSize));
    row->addWidget(icon, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    auto* version = new QLabel(VersionText(), this);
    version->setObjectName(QStringLiteral("version"));
    texts->addWidget(version);
    auto* description = new QLabel(QStringLiteral("Product Communication Terminal"), this);
    description->setObjectName(QStringLiteral("description"));
    texts->addWidget(description);
    row->addLayout(texts);
    layout->addLayout(row);

    layout->addWidget(DialogControls::OkButton(*this, kTitle));
}
