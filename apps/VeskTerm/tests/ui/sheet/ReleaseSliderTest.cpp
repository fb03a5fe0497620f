#include "support/PageTestSupport.h"

#include "pages/video/SarabandeTabDlg.h"
#include "sheet/ReleaseSlider.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStyle>
#include <QWheelEvent>

#include <functional>

namespace {

const Page kSarabande = Make<CSarabandeTabDlg>();

// The Sarabande's volume: left to right 0 to 100, starting at 100; a release sends "N%AD".
constexpr const char* kVolume = "Audio Control/Volume";

QPoint At(QSlider* slider, double fraction) {
    return {int(slider->width() * fraction), slider->height() / 2};
}

// Sent as the window system would, with the buttons held after the event (moves with a button held,
// and a second button pressed during a drag).
void Mouse(QSlider* slider, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, at, slider->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(slider, &event);
}

void Wheel(QSlider* slider, int notches) {
    const QPoint at = At(slider, 0.5);
    QWheelEvent event(at, slider->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(slider, &event);
}

struct PointerCase {
    const char* name;
    std::function<void(QSlider*)> act;
};

class ReleaseSliderPointer : public ShownPageTest, public ::testing::WithParamInterface<PointerCase> {
protected:
    ReleaseSliderPointer() : ShownPageTest({700, 500}) {}
};

// Whatever moved the thumb, the product gets the value the slider shows, once, when the move ends.
TEST_P(ReleaseSliderPointer, MovesTheThumbAndSendsItsValueOnceOnRelease) {
    CProductPage& p = Show(kSarabande, "Sarabande");
    auto* slider = Described<CReleaseSlider>(&p, kVolume);
    ASSERT_NE(slider, nullptr);
    QSignalSpy released(slider, &CReleaseSlider::Released);
    GetParam().act(slider);
    if (released.isEmpty()) { // the wheel reports once it has rested
        EXPECT_TRUE(released.wait(CReleaseSlider::kWheelSettleMs * 10));
    }
    QTest::qWait(CReleaseSlider::kWheelSettleMs + 50); // and no second report follows
    EXPECT_EQ(released.count(), 1);
    const int value = slider->value();
    EXPECT_NE(value, 100) << "the thumb did not move";
    EXPECT_EQ(Described<QLabel>(&p, QString(kVolume) + " Value")->text(), QString::number(value));
    EXPECT_EQ(target.sent, QList<Sent>({{QByteArray::number(value) + "%AD", true, {}}}));
}

INSTANTIATE_TEST_SUITE_P(
    SarabandeVolume, ReleaseSliderPointer,
    ::testing::Values(
        PointerCase{"MiddleClickJumpsToThePoint",
                    [](QSlider* s) { QTest::mouseClick(s, Qt::MiddleButton, {}, At(s, 0.25)); }},
        PointerCase{"MiddleButtonDrag",
                    [](QSlider* s) {
                        Mouse(s, QEvent::MouseButtonPress, At(s, 0.8), Qt::MiddleButton, Qt::MiddleButton);
                        Mouse(s, QEvent::MouseMove, At(s, 0.5), Qt::NoButton, Qt::MiddleButton);
                        Mouse(s, QEvent::MouseMove, At(s, 0.3), Qt::NoButton, Qt::MiddleButton);
                        Mouse(s, QEvent::MouseButtonRelease, At(s, 0.3), Qt::MiddleButton, Qt::NoButton);
                    }},
        PointerCase{"LeftClickOnTheGroove",
                    [](QSlider* s) { QTest::mouseClick(s, Qt::LeftButton, {}, At(s, 0.1)); }},
        PointerCase{"LeftDragOfTheHandle",
                    [](QSlider* s) {
                        Mouse(s, QEvent::MouseButtonPress, HandleCentre(s), Qt::LeftButton, Qt::LeftButton);
                        Mouse(s, QEvent::MouseMove, At(s, 0.4), Qt::NoButton, Qt::LeftButton);
                        Mouse(s, QEvent::MouseButtonRelease, At(s, 0.4), Qt::LeftButton, Qt::NoButton);
                    }},
        // A second button pressed during a drag: the move ends when the last one is up.
        PointerCase{"SecondButtonDuringADrag",
                    [](QSlider* s) {
                        Mouse(s, QEvent::MouseButtonPress, HandleCentre(s), Qt::LeftButton, Qt::LeftButton);
                        Mouse(s, QEvent::MouseMove, At(s, 0.6), Qt::NoButton, Qt::LeftButton);
                        Mouse(s, QEvent::MouseButtonPress, At(s, 0.6), Qt::MiddleButton,
                              Qt::LeftButton | Qt::MiddleButton);
                        Mouse(s, QEvent::MouseButtonRelease, At(s, 0.6), Qt::MiddleButton, Qt::LeftButton);
                        Mouse(s, QEvent::MouseButtonRelease, At(s, 0.6), Qt::LeftButton, Qt::NoButton);
                    }},
        PointerCase{"WheelTurnedSeveralNotches",
                    [](QSlider* s) {
                        for (int i = 0; i < 3; ++i)
                            Wheel(s, -1);
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

class ReleaseSliderIdle : public ShownPageTest {
protected:
    ReleaseSliderIdle() : ShownPageTest({700, 500}) {}
};

// Pointer actions that do not move the slider report nothing.
TEST_F(ReleaseSliderIdle, RightClickAndAWheelAtTheEndSendNothing) {
    CProductPage& p = Show(kSarabande, "Sarabande");
    auto* slider = Described<CReleaseSlider>(&p, kVolume);
    ASSERT_NE(slider, nullptr);
    QTest::mouseClick(slider, Qt::RightButton, {}, At(slider, 0.3));
    Wheel(slider, +1); // already at 100
    QTest::qWait(CReleaseSlider::kWheelSettleMs + 100);
    EXPECT_EQ(slider->value(), 100);
    EXPECT_TRUE(target.sent.isEmpty());
}

} // namespace
