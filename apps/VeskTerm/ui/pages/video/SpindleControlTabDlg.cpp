#include "pages/video/SpindleControlTabDlg.h"

#include "pages/video/SpindleGate.h"
#include "sheet/PageBuilder.h"
#include "sheet/PageFactories.h"
#include "wire/WireText.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace Spindle;

CSpindleControlTabDlg::CSpindleControlTabDlg(CommandTarget& target, QWidget* parent)
    : CProductPage(target, parent) {}

void CSpindleControlTabDlg::Build(CPageBuilder& b) {
    b.Group("SMPTE/EBU Control");
    b.Button("Enable", Reads(), SpindleGated(*this, kChaseEnable));
    b.Button("Disable", Reads(), SpindleGated(*this, kChaseDisable));
    b.Button("Pause", Reads(), SpindleGated(*this, kChasePause));
    b.Button("Idle", Reads(), SpindleGated(*this, kChaseIdle));
    b.Row();
    b.Button("Get Version", Reads(), SpindleGated(*this, kControllerVersion));
    b.Button("Get Status", Reads(), SpindleGated(*this, kChaseStatus));
    b.Row();
    m_timeEdit = b.TextEdit("Current SMPTE Time", m_time);
    m_timeEdit->setAlignment(Qt::AlignCenter);
    b.FieldButton("Current SMPTE Time", "Set", Reads(m_time), SpindleGated(*this, [this] {
                      return PageCommand(WireText::Bytes(m_time) + kCurrentTime);
                  }));
    b.FieldButton("Current SMPTE Time", "Get", Reads(), SpindleGated(*this, kCurrentTime));

    b.Group("A/V Setup");
    m_videoFormat = PlaceList(b, "Video Format", VideoFormats());
    b.FieldButton("Video Format", "Set", Reads(),
                  SpindleGated(*this, [this] { return VideoFormatCommand(m_videoFormat->currentText()); }));
    b.FieldButton("Video Format", "Get", Reads(), SpindleGated(*this, kVideoFormat));
    b.Row();
    m_sampleRate = PlaceList(b, "Sample Rate", SampleRates());
    b.FieldButton("Sample Rate", "Set", Reads(),
                  SpindleGated(*this, [this] { return SampleRateCommand(m_sampleRate->currentText()); }));
    b.FieldButton("Sample Rate", "Get", Reads(), SpindleGated(*this, kSampleRate));
}

void CSpindleControlTabDlg::OnInitPage() {
    // Each opening starts from the same time and settings, whatever was shown before.
    m_time = QString::fromLatin1(kInitialTime);
    m_timeEdit->setText(m_time);
    m_videoFormat->setCurrentIndex(0);
    m_sampleRate->setCurrentIndex(kInitialSampleRate);
}

QComboBox* CSpindleControlTabDlg::PlaceList(CPageBuilder& b, const QString& label,
                                            const QStringList& entries) {
    auto* list = new QComboBox;
    list->addItems(entries);
    QLabel* text = b.Text(label + QLatin1Char(':'));
    text->setWordWrap(false); // a list's label stays on one line
    text->setBuddy(list);
    b.Place(list, label);
    return list;
}

namespace {
const PageRegistration kRegistered = RegisterPage<CSpindleControlTabDlg>(PageKind::SpindleController);
}
