// The General page on a screen scaled 2x (this program runs with QT_SCALE_FACTOR=2).
#include "support/PageTestSupport.h"

#include "sheet/GeneralTabDlg.h"
#include "support/TestEnvironment.h"

#include <QGuiApplication>
#include <QLabel>

#include <gtest/gtest.h>

// The picture is drawn for the screen's pixels: twice as many each way, shown at its usual size.
TEST(ScaledScreen, TheProductPictureHasTwiceThePixels) {
    ASSERT_EQ(qApp->devicePixelRatio(), 2.0) << "the test runs on a 2x screen";
    RecordingCommandTarget target;
    CGeneralTabDlg page(target);
    const ProductInfo* product = ProductNamed("Sonnet");
    target.UseProtocolOf(product);
    page.SetCaption("Page");
    page.SetProduct(product);
    page.Activate();
    page.show();
    const QPixmap picture = page.findChild<QLabel*>("picture")->pixmap();
    EXPECT_EQ(picture.size(), CGeneralTabDlg::kPictureSize * 2);
    EXPECT_EQ(picture.deviceIndependentSize().toSize(), CGeneralTabDlg::kPictureSize);
    EXPECT_FALSE(picture.toImage().allGray()) << "the picture was drawn";
}
