/*
 * Builds the recorder Record page and sends its record commands. Record reads all fields back,
 * turns the cue into a file argument, and lets PlanRecord decide which commands go out and how
 * many universes are refused. The commands are sent first and the warnings follow. On a recorder
 * with a fixed universe the extra rows exist but stay hidden.
 */
#include "pages/lighting/RecorderRecordPage.h"

#include "pages/config/ConfigFields.h"
#include "session/ArgumentHelpers.h"
#include "session/Prompter.h"
#include "sheet/PageBuilder.h"
#include "wire/WireText.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

using namespace RecorderCommands;

namespace {
constexpr char kAllChannels[] = "1-512";
}

CRecorderRecordPage::CRecorderRecordPage(CommandTarget& target, UniverseChoice universes, QWidget* parent)
    : CProductPage(target, parent), m_choice(universes) {
    // The lists start as the full 512 channels of a DMX universe. The fill happens here because
    // the header gives the array no text.
    m_channels.fill(QString::fromLatin1(kAllChannels));
}

void CRecorderRecordPage::Build(CPageBuilder& b) {
    const bool choice = UniverseBoxesShown(m_choice);
    for (int i = 0; i < kUniverseCount; ++i) {
        const QString label = QStringLiteral("Record Universe%1 Channels").arg(i + 1);
        b.Row();
        QCheckBox* box = b.Check(label, m_recordUniverse[i]);
        QLabel* plain = nullptr;
        // One universe: its list stands beside a plain label, and the preset ticks never change.
        if (!choice) {
            // The hidden box stays bound to its member, so the preset {1, 0, 0, 0} keeps universe
            // 1 chosen and the other three out.
            box->hide();
            if (i == 0) {
                plain = b.Text(label);
                plain->setWordWrap(false);
            }
        }
        QLineEdit* channels = ConfigFields::Text(*this, b, label, m_channels[i]);
        if (plain)
            plain->setBuddy(channels);
        if (!choice && i > 0)
            channels->hide();
    }
    b.Row();
    b.Text(QStringLiteral("Separte channels by commas or use '-' to indicate a section of channels."));
    b.Row();
    b.TextEdit(QStringLiteral("Cue Name, Filename, or File Number"), m_cue);
    b.Row();
    b.Check(QStringLiteral("Stamp file with incoming SMPTE Timecode"), m_stamp);

    b.Group(QStringLiteral("Record Control"));
    b.Action(QStringLiteral("Arm Recording"), [this] { Record(true); });
    b.Action(QStringLiteral("Record"), [this] { Record(false); });
    // Names no fields and addresses all universes, so a refused entry on the page cannot hold up a
    // Stop.
    b.Button(QStringLiteral("Stop"), Reads(), [] { return PageCommand(AllUniverses(kStop)); });
}

void CRecorderRecordPage::Record(bool arm) {
    if (!ReadBack())
        return;
    const QByteArray file = FormatFileArgument(WireText::Bytes(m_cue), GetPrompter());
    if (file.isEmpty())
        return;
    const RecordPlan plan =
        PlanRecord(file, TickedOf(m_recordUniverse), m_channels, RecordMnemonic(arm, m_stamp != 0));
    for (const QByteArray& command : plan.commands)
        Send(command);
    // One warning is shown per refused universe: a count of 2 shows the same text twice.
    for (int i = 0; i < plan.refusedUniverses; ++i)
        GetPrompter().Show(
            {QString::fromLatin1(kOneUniverseOnly), {}, Prompter::Buttons::Ok, Prompter::Icon::Warning});
}
