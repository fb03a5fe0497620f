#include "SimProduct.h"
#include "SimVocabulary.h"
#include "catalogue/PageKind.h"
#include "catalogue/ProductInfo.h"
#include "sheet/PageFactories.h"
#include "sheet/ProductPage.h"
#include "sheet/ReleaseSlider.h"
#include "support/RecordingCommandTarget.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

namespace {

/// Everything a page sends when each of its buttons is pressed and each slider released, again after
/// each radio button is chosen (the Get/Set pairs send different messages) and after each check box
/// is toggled (some enable buttons or change what they send).
QList<RecordingCommandTarget::Sent> EverythingSent(CProductPage& page, RecordingCommandTarget& target) {
    auto pressAll = [&] {
        for (QPushButton* button : page.findChildren<QPushButton*>())
            if (button->isEnabled())
                QTest::mouseClick(button, Qt::LeftButton);
        for (CReleaseSlider* slider : page.findChildren<CReleaseSlider*>())
            if (slider->isEnabled())
                emit slider->Released();
    };
    pressAll();
    for (QRadioButton* radio : page.findChildren<QRadioButton*>()) {
        if (!radio->isEnabled())
            continue;
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
        pressAll();
    }
    for (QCheckBox* check : page.findChildren<QCheckBox*>()) {
        if (!check->isEnabled())
            continue;
        QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
        pressAll();
    }
    return target.sent;
}

} // namespace

// Every message any page builds for any product is one the simulated product understands: a new
// command on a page without its entry in the simulator's vocabulary fails here.
TEST(VocabularyDrift, EveryPageMessageIsUnderstood) {
    const auto catalogue = BuildCatalogue();
    const PageFactoryList factories = DefaultPageFactories();
    QSet<QString> pagesSeen, pagesThatSent; // a page that never sends was missed by the harness
    for (const auto& product : catalogue) {
        for (PageKind kind : PagesOf(*product)) {
            if (kind == PageKind::Custom)
                continue; // sends whatever the user saved
            const PageFactoryList::Factory* factory = factories.Find(kind);
            if (!factory) {
                ADD_FAILURE() << product->displayName.toStdString()
                              << " has a page without a factory: " << CaptionOf(kind);
                continue;
            }
            RecordingCommandTarget target;
            std::unique_ptr<CProductPage> page = (*factory)(target);
            const char* className = page->metaObject()->className();
            page->SetCaption(QString::fromLatin1(CaptionOf(kind)));
            page->SetProduct(product.get());
            target.UseProtocolOf(product.get());
            page->Activate();
            const auto everything = EverythingSent(*page, target);
            pagesSeen.insert(QString::fromLatin1(className));
            if (!everything.isEmpty())
                pagesThatSent.insert(QString::fromLatin1(className));
            for (const auto& sent : everything) {
                SimProduct sim(*product);
                if (sent.appendCr) {
                    const QByteArray reply = sim.HandleText(sent.message);
                    EXPECT_NE(reply, "E04\r") << product->displayName.toStdString() << " " << className
                                              << " sends \"" << sent.message.toStdString() << "\"";
                } else {
                    EXPECT_TRUE(sent.message.startsWith('\xF5'))
                        << className
                        << " sends an unframed message without CR: " << sent.message.toHex(' ').toStdString();
                    EXPECT_FALSE(sim.HandlePacket(sent.message).startsWith('\x55'))
                        << product->displayName.toStdString() << " " << className << " packet "
                        << sent.message.toHex(' ').toStdString();
                }
            }
        }
    }
    pagesSeen.remove(QStringLiteral("CNotesTabDlg")); // text only
    for (const QString& page : pagesSeen)
        EXPECT_TRUE(pagesThatSent.contains(page)) << page.toStdString() << " sent nothing";
}
