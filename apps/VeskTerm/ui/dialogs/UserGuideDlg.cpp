#include "dialogs/UserGuideDlg.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

CUserGuideDlg::CUserGuideDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromLatin1(kTitle));
    setObjectName(QStringLiteral("userGuide"));
    auto* layout = new QVBoxLayout(this);
    m_text = new QTextBrowser(this);
    m_text->setObjectName(QStringLiteral("guideText"));
    // Links into the web open in the browser; the guide's own links move within it.
    m_text->setOpenExternalLinks(true);
    m_text->setMarkdown(GuideText());
    layout->addWidget(m_text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Wide enough for a command line, within a laptop's screen.
    const QSize wanted(fontMetrics().averageCharWidth() * 100, fontMetrics().height() * 40);
    const QSize room = screen() != nullptr ? screen()->availableSize() * 0.9 : wanted;
    resize(wanted.boundedTo(room));
}

CUserGuideDlg* CUserGuideDlg::ShowFor(QWidget* parent) {
    auto* guide = parent != nullptr ? parent->findChild<CUserGuideDlg*>(QString(), Qt::FindDirectChildrenOnly)
                                    : nullptr;
    // Closing only hides it: opened again, it is where it was left.
    if (guide == nullptr)
        guide = new CUserGuideDlg(parent);
    guide->show();
    guide->raise();
    guide->activateWindow();
    return guide;
}

QString CUserGuideDlg::GuideText() {
    QFile file(QStringLiteral(":/docs/user-guide.md"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("# Vesk Terminal User Guide\n\nThe guide is missing from this build.");
    return QString::fromUtf8(file.readAll());
}
