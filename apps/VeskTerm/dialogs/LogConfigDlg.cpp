/*
 * Builds a dialog that edits its own copy of the terminal settings. The constructor creates the
 * controls, sets them from m_settings and connects their signals, so each change is written to
 * that copy at once, before the dialog is closed. The settings object the caller holds is not
 * touched by the controls.
 */
#include "dialogs/LogConfigDlg.h"

#include "dialogs/DialogControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>

namespace {
const QString kTitle = QStringLiteral("Log Configuration");
const QString kModeGroup = QStringLiteral("Log Mode");
const QString kDetailsGroup = QStringLiteral("Log Details");
} // namespace

CLogConfigDlg::CLogConfigDlg(TerminalSettings settings, QWidget* parent)
    : QDialog(parent), m_settings(std::move(settings)) {
    using namespace DialogControls;
    setWindowTitle(kTitle);
    auto* layout = new QVBoxLayout(this);

    auto* modeGroup = new QGroupBox(kModeGroup, this);
    auto* modeLayout = new QHBoxLayout(modeGroup);
    m_modeButtons = new QButtonGroup(this);
    const std::array<QString, 3> modes = {QStringLiteral("ASCII"), QStringLiteral("Mixed"),
                                          QStringLiteral("Hex")};
    for (int mode = 0; mode < int(modes.size()); ++mode) {
        auto* radio = new QRadioButton(modes[size_t(mode)], modeGroup);
        Name(*radio, kModeGroup, modes[size_t(mode)]);
        // The button id is what logMode stores: 0 for ASCII, 1 for Mixed, 2 for Hex. Reordering
        // the array would change the meaning of stored values.
        m_modeButtons->addButton(radio, mode);
        modeLayout->addWidget(radio);
    }
    // button() returns null for an id outside the group, so a stored mode of 7 leaves all three
    // radios unchecked, and m_settings keeps the 7 until one is clicked.
    if (QAbstractButton* current = m_modeButtons->button(m_settings.logMode))
        current->setChecked(true);
    // idClicked follows user clicks only, so the setChecked call above does not write to the
    // settings.
    connect(m_modeButtons, &QButtonGroup::idClicked, this, [this](int mode) { m_settings.logMode = mode; });
    layout->addWidget(modeGroup);

    auto* detailsGroup = new QGroupBox(kDetailsGroup, this);
    auto* detailsLayout = new QVBoxLayout(detailsGroup);
    m_detailsCheck = new QCheckBox(QStringLiteral("Show Communication Details"), detailsGroup);
    Name(*m_detailsCheck, kDetailsGroup, m_detailsCheck->text());
    m_detailsCheck->setChecked(m_settings.showDetails);
    // Unlike idClicked, toggled also reports changes made by setChecked in code, so the copy
    // follows the box either way.
    connect(m_detailsCheck, &QCheckBox::toggled, this, [this](bool on) { m_settings.showDetails = on; });
    detailsLayout->addWidget(m_detailsCheck);
    m_timeStampCheck = new QCheckBox(QStringLiteral("Show Time Stamp"), detailsGroup);
    Name(*m_timeStampCheck, kDetailsGroup, m_timeStampCheck->text());
    m_timeStampCheck->setChecked(m_settings.showTimeStamp);
    connect(m_timeStampCheck, &QCheckBox::toggled, this, [this](bool on) { m_settings.showTimeStamp = on; });
    detailsLayout->addWidget(m_timeStampCheck);
    layout->addWidget(detailsGroup);

    layout->addWidget(OkCancelButtons(*this, kTitle));
}
