/*
 * Builds the log settings window entirely in its constructor, one group box per topic. Each
 * control is first filled from m_settings and then connected to a lambda that writes each change
 * straight back into it, so no step gathers the values when OK is pressed. Cancel therefore undoes
 * nothing in the copy: the edits are dropped only if the caller ignores Result() unless exec()
 * returned Accepted.
 */
#include "dialogs/LogConfigDlg.h"

#include "dialogs/DialogControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <array>

namespace {
const QString kTitle = QStringLiteral("Log Configuration");
const QString kModeGroup = QStringLiteral("Log Mode");
const QString kDetailsGroup = QStringLiteral("Log Details");
const QString kSizeGroup = QStringLiteral("Log Size");
const QString kFileGroup = QStringLiteral("Log File");
} // namespace

CLogConfigDlg::CLogConfigDlg(TerminalSettings settings, QWidget* parent)
    : QDialog(parent), m_settings(std::move(settings)) {
    using namespace DialogControls;
    setWindowTitle(kTitle);
    auto* layout = new QVBoxLayout(this);

    auto* modeGroup = new QGroupBox(kModeGroup, this);
    auto* modeLayout = new QHBoxLayout(modeGroup);
    m_modeButtons = new QButtonGroup(this);
    // The position in this array is both the button id and the number stored in logMode: 0 is
    // ASCII, 1 Mixed, 2 Hex. Reordering the entries would change the meaning of settings already
    // stored.
    const std::array<QString, 3> modes = {QStringLiteral("ASCII"), QStringLiteral("Mixed"),
                                          QStringLiteral("Hex")};
    for (int mode = 0; mode < int(modes.size()); ++mode) {
        auto* radio = new QRadioButton(modes[size_t(mode)], modeGroup);
        Name(*radio, kModeGroup, modes[size_t(mode)]);
        m_modeButtons->addButton(radio, mode);
        modeLayout->addWidget(radio);
    }
    // button() returns null for an id outside 0 to 2. No radio is then checked, and the stored
    // number stays as it is until the user clicks one.
    if (QAbstractButton* current = m_modeButtons->button(m_settings.logMode))
        current->setChecked(true);
    connect(m_modeButtons, &QButtonGroup::idClicked, this, [this](int mode) { m_settings.logMode = mode; });
    layout->addWidget(modeGroup);

    auto* detailsGroup = new QGroupBox(kDetailsGroup, this);
    auto* detailsLayout = new QVBoxLayout(detailsGroup);
    m_detailsCheck = new QCheckBox(QStringLiteral("Show Communication Details"), detailsGroup);
    Name(*m_detailsCheck, kDetailsGroup, m_detailsCheck->text());
    m_detailsCheck->setChecked(m_settings.showDetails);
    connect(m_detailsCheck, &QCheckBox::toggled, this, [this](bool on) { m_settings.showDetails = on; });
    detailsLayout->addWidget(m_detailsCheck);
    m_timeStampCheck = new QCheckBox(QStringLiteral("Show Time Stamp"), detailsGroup);
    Name(*m_timeStampCheck, kDetailsGroup, m_timeStampCheck->text());
    m_timeStampCheck->setChecked(m_settings.showTimeStamp);
    connect(m_timeStampCheck, &QCheckBox::toggled, this, [this](bool on) { m_settings.showTimeStamp = on; });
    detailsLayout->addWidget(m_timeStampCheck);
    // Milliseconds tell apart replies that come within the same second; they belong to the stamp.
    m_millisecondsCheck = new QCheckBox(QStringLiteral("Show Milliseconds"), detailsGroup);
    Name(*m_millisecondsCheck, kDetailsGroup, m_millisecondsCheck->text());
    m_millisecondsCheck->setChecked(m_settings.showMilliseconds);
    // toggled fires only on a change, so the starting state has to be set here as well as through
    // the connection below.
    m_millisecondsCheck->setEnabled(m_settings.showTimeStamp);
    connect(m_millisecondsCheck, &QCheckBox::toggled, this,
            [this](bool on) { m_settings.showMilliseconds = on; });
    // Turning the time stamp off only greys this box out. Its check mark and showMilliseconds
    // stay, so the choice is back when the stamp is turned on again.
    connect(m_timeStampCheck, &QCheckBox::toggled, m_millisecondsCheck, &QWidget::setEnabled);
    detailsLayout->addWidget(m_millisecondsCheck);
    layout->addWidget(detailsGroup);

    // Days on site must not exhaust memory: the log keeps its newest text up to this much.
    auto* sizeGroup = new QGroupBox(kSizeGroup, this);
    auto* sizeLayout = new QHBoxLayout(sizeGroup);
    auto* limitLabel = new QLabel(QStringLiteral("Keep Newest"), sizeGroup);
    m_limit = new QSpinBox(sizeGroup);
    Name(*m_limit, kSizeGroup, limitLabel->text());
    limitLabel->setBuddy(m_limit);
    // The range must come before the value: a new spin box spans 0 to 99, so setting 200 first
    // would cut it to 99.
    m_limit->setRange(TerminalSettings::kMinLogLimitMiB, TerminalSettings::kMaxLogLimitMiB);
    m_limit->setSuffix(QStringLiteral(" MiB"));
    m_limit->setValue(m_settings.logLimitMiB);
    connect(m_limit, &QSpinBox::valueChanged, this, [this](int mib) { m_settings.logLimitMiB = mib; });
    sizeLayout->addWidget(limitLabel);
    sizeLayout->addWidget(m_limit, 1);
    layout->addWidget(sizeGroup);

    auto* fileGroup = new QGroupBox(kFileGroup, this);
    auto* fileLayout = new QHBoxLayout(fileGroup);
    m_autoLogCheck = new QCheckBox(QStringLiteral("Append Log to File"), fileGroup);
    Name(*m_autoLogCheck, kFileGroup, m_autoLogCheck->text());
    m_autoLogCheck->setChecked(m_settings.autoLog);
    m_autoLogFile = new QLineEdit(m_settings.autoLogFile, fileGroup);
    Name(*m_autoLogFile, kFileGroup, QStringLiteral("File"));
    m_autoLogFile->setMinimumWidth(260);
    auto* browse = new QPushButton(QStringLiteral("Browse..."), fileGroup);
    Name(*browse, kFileGroup, browse->text());
    // Push buttons in a dialog are auto-default and take the Enter key while focused; switching
    // that off keeps Enter from opening the file chooser.
    browse->setAutoDefault(false);
    connect(m_autoLogCheck, &QCheckBox::toggled, this, [this](bool on) { m_settings.autoLog = on; });
    // textChanged also fires for setText(), so a path picked through Browse reaches m_settings by
    // the same route as a typed one.
    connect(m_autoLogFile, &QLineEdit::textChanged, this,
            [this](const QString& path) { m_settings.autoLogFile = path; });
    connect(browse, &QPushButton::clicked, this, [this] {
        // The save dialog allows naming a file that does not exist yet. Its overwrite question is
        // turned off because the log is appended to the chosen file.
        const QString path =
            QFileDialog::getSaveFileName(this, QStringLiteral("Append Log to File"), m_autoLogFile->text(),
                                         QStringLiteral("Text files (*.txt *.log);;All files (*)"), nullptr,
                                         QFileDialog::DontConfirmOverwrite);
        // An empty path means the chooser was cancelled; the earlier path and check mark then
        // stay.
        if (path.isEmpty())
            return;
        m_autoLogFile->setText(path);
        // Picking a file also switches appending on; the toggled connection above records it in
        // autoLog.
        m_autoLogCheck->setChecked(true);
    });
    fileLayout->addWidget(m_autoLogCheck);
    fileLayout->addWidget(m_autoLogFile, 1);
    fileLayout->addWidget(browse);
    layout->addWidget(fileGroup);

    layout->addWidget(OkCancelButtons(*this, kTitle));
}
