#pragma once

#include "sheet/PageBuilder.h"
#include "sheet/ProductPage.h"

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
    /// A button that reads the fields it names and sends what build returns; a refused one of them
    /// is reported and nothing is sent. A size box that holds no integer is reported as well, and
    /// the button still sends its own fields.
    void ReadingButton(CPageBuilder& b, const QString& label, Reads reads,
                       std::function<PageCommand()> build);
    QLineEdit* ColorBox(CPageBuilder& b, const QString& label, QString& member);
    /// The red, green and blue boxes are for "Manual" only.
    void EnableColorBoxes();
    PageCommand ColorCommand();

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
    QList<QLineEdit*> m_colorEdits; ///< red, green, blue
};
