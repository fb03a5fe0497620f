/*
 * Shows the text of ErrorReplies::WindowText() in a label above a Close button; the text is
 * fetched once, while the window is built.
 */
#include "dialogs/ErrorMsgsDlg.h"

#include "catalogue/ErrorReplies.h"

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
    // Close ends the dialog through accept(), so exec() returns Accepted here, while Escape gives
    // Rejected.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
}

QString CErrorMsgsDlg::Text() {
    return ErrorReplies::WindowText();
}
