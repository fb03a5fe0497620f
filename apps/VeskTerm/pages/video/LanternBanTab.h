#pragma once

#include "catalogue/ProductPage.h"

#include <QList>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;

/// Banner page of the graphic video station: banner file and text, position, background, the
/// banner switch, scrolling, colour, font and size.
class CLanternBanTab : public CProductPage {
    Q_OBJECT
public:
    explicit CLanternBanTab(CommandTarget& target, QWidget* parent = nullptr);

protected:
    void Build(CPageBuilder& b) override;

private:
    /// A button that reads every field and sends what build returns. The size box is read with
    /// the rest: a size that is no integer is reported, and the button still sends its own fields.
    void ReadingButton(CPageBuilder& b, const QString& label, std::function<PageCommand()> build);
    void ReadFields();
    QLineEdit* ColorBox(CPageBuilder& b, const QString& label, QString& member);
    /// The red, green and blue boxes are for "Manual" only.
    void EnableColorBoxes();
    PageCommand ColorCommand() const;

    QString m_fileText = QStringLiteral("1");
    QString m_bannerText;
    QString m_red = QStringLiteral("FF");
    QString m_green = QStringLiteral("FF");
    QString m_blue = QStringLiteral("FF");
    int m_color = 0;
    int m_font = 0;
    int m_speed = 0;
    int m_size = 24;
    QComboBox* m_colorList = nullptr;
    QList<QWidget*> m_colorBoxes;
};
