/*
 * Builds the video page around one selector that consults the broadcast box at each press, so that
 * play, stop, still, search and audio all follow the same tick. The two queries bypass it and keep
 * to the video channel. Set Output has its own path: it reads its text back, sends the mode and
 * then shows a notice.
 */
#include "pages/video/LanternTabDlg.h"

#include "session/Prompter.h"
#include "sheet/PageBuilder.h"
#include "sheet/PageFactories.h"
#include "wire/video/ChannelCommand.h"

#include <QComboBox>
#include <QLineEdit>

using namespace ChannelCommand;
using namespace ChannelControls;
using namespace SingleChannel;

CLanternTabDlg::CLanternTabDlg(CommandTarget& target, QWidget* parent) : CProductPage(target, parent) {}

void CLanternTabDlg::Build(CPageBuilder& b) {
    // The box's state at the press counts.
    const Selector video =
        Selector::ReadAtPress([this] { return VideoSelector(m_broadcast != 0); }, Reads(m_broadcast));
    b.Group("Video Control");
    m_playFile.BuildPlayAndLoop(b, video);
    Button(b, "Stop", video, {}, kStop);
    Button(b, "Still", video, {}, kStill);
    b.Row();
    m_playFile.BuildSearch(b, video);
    b.Row();
    m_playFile.BuildAppendBox(b);
    b.Row();
    b.Check("Broadcast these commands to ALL channels", m_broadcast);

    b.Group("Output");
    // A listed mode or any other the user types.
    auto* output = new QComboBox;
    output->setEditable(true);
    // Typed modes stay out of the list, which keeps just the entries of LanternOutputModes.
    output->setInsertPolicy(QComboBox::NoInsert);
    output->addItems(LanternOutputModes());
    PlaceBesideButton(b, output, "Set Output");
    // Its text is a typed field like any other.
    b.BindText(output->lineEdit(), m_outputText);
    b.Action("Set Output", [this] { SetOutput(); });

    b.Column();
    b.Group("Queries");
    Button(b, "Status", kVideoChannel, {}, kStatus);
    Button(b, "File", kVideoChannel, {}, kFileName);

    b.Group("Audio");
    OffOn(b, {}, video, kAudio);
}

void CLanternTabDlg::SetOutput() {
    // Only the output text is read back, so a refused file name does not block this button. A
    // refused output text ends the press before anything is sent.
    if (!ReadBackOnly({&m_outputText}))
        return;
    Send(OutputMode(m_outputText));
    // Shown after Send, and its answer is not used: either button leaves the command as sent.
    GetPrompter().Show({QString::fromLatin1(kOutputModeNotice),
                        {},
                        Prompter::Buttons::OkCancel,
                        Prompter::Icon::Information});
}

namespace {
const PageRegistration kRegistered = RegisterPage<CLanternTabDlg>(PageKind::LanternVideo);
}
