#include "sheet/GeneralTabDlg.h"

#include "catalogue/ProductDescriptions.h"
#include "catalogue/ProductInfo.h"
#include "pagelogic/general/GeneralCommands.h"
#include "session/CommandTarget.h"
#include "sheet/PageBuilder.h"
#include "sheet/PageFactories.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSvgRenderer>

namespace {

// Drawn for the screen's pixels, so the picture stays sharp on a scaled screen.
QPixmap RenderPicture(const QString& path, QSize size, qreal pixelRatio) {
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        renderer.load(QString::fromLatin1(kGenericProductPicture));
    QPixmap pixmap(size * pixelRatio);
    pixmap.setDevicePixelRatio(pixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

} // namespace

CGeneralTabDlg::CGeneralTabDlg(CommandTarget& target, QWidget* parent) : CProductPage(target, parent) {}

void CGeneralTabDlg::Build(CPageBuilder& b) {
    m_picture = b.Text({});
    m_picture->setObjectName(QStringLiteral("picture"));
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setMinimumSize(kPictureSize);
    b.Row();
    m_fullName = b.Text(QStringLiteral("Full Product Name"));
    m_fullName->setObjectName(QStringLiteral("fullProductName"));
    m_fullName->setAlignment(Qt::AlignCenter);
    QFont bold = m_fullName->font();
    bold.setBold(true);
    m_fullName->setFont(bold);
    b.Row();
    m_description = b.Text(QStringLiteral("Detailed Product Description"));
    m_description->setObjectName(QStringLiteral("detailedProductDescription"));

    b.Group(QStringLiteral("General"));
    m_version = b.Button(QStringLiteral("Version"), Reads(),
                         [this] { return GeneralCommands::VersionQuery(ProtocolInUse()); });
    // Unlike the version query, this goes through IfConfirmed; with no product it yields an empty
    // command.
    m_reboot = b.Button(QStringLiteral("Reboot"), Reads(), [this] {
        return Product() ? IfConfirmed(GeneralCommands::Reboot(Product()->productId)) : PageCommand();
    });
}

const ProtocolInfo* CGeneralTabDlg::ProtocolInUse() const {
    return Product() ? Target().CurrentProtocol() : nullptr;
}

void CGeneralTabDlg::OnInitPage() {
    const ProductDescription description = DescribeProduct(Product() ? Product()->productId : -1);
    m_picture->setPixmap(RenderPicture(description.picture, kPictureSize, m_picture->devicePixelRatioF()));
    m_picture->setAccessibleName(description.fullName);
    m_fullName->setText(description.fullName);
    m_description->setText(description.description);
    m_version->setEnabled(Product() && Product()->canQueryVersion);
    m_reboot->setEnabled(Product() && Product()->canReboot);
}

namespace {
const PageRegistration kRegistered = RegisterPage<CGeneralTabDlg>(PageKind::General);
}
