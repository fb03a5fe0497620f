/*
 * Shows a fixed, read-only table of product error codes with one button to dismiss it; the table
 * comes from a static function, so it can be had without opening the dialog.
 */
#include "dialogs/ErrorMsgsDlg.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CErrorMsgsDlg::CErrorMsgsDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Error Messages"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(Text(), this);
    text->setObjectName(QStringLiteral("errorMessagesText"));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setAccessibleName(QStringLiteral("Error Messages"));
    layout->addWidget(text);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    // Closing by this button ends exec() with Accepted, while Escape gives Rejected.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
}

QString CErrorMsgsDlg::Text() {
    // QLabel detects the format from the text: without tags it stays plain, which keeps the
    // newlines and tabs. Shorter names such as "Format Error" carry a second tab before the hint.
    return QStringLiteral(
        "Below is a brief explaination of the possible error messages you may receive instead of an \"R\"\n\n"
        "E00\tCommunication Error\tCheck your serial connections\n\n"
        "E04\tFeature Not Available\tYet Have you entered the correct command? Check for avail.\n\n"
        "E11\tMedia Not Present\tIs the Compact Flash inserted? Formatted? A recommended brand?\n\n"
        "E12\tSearch Error\t\tSelecting the correct file? Is the file on the card? Is it named correctly?\n\n"
        "E20\tFormat Error\t\tHas the Compact Flash been properly formatted?");
}
