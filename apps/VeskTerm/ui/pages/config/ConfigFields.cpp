#include "pages/config/ConfigFields.h"

#include "pagelogic/config/NetworkCommands.h"
#include "sheet/PageBuilder.h"
#include "sheet/ProductPage.h"
#include "wire/WireText.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace ConfigFields {

QLineEdit* Address(CProductPage& page, CPageBuilder& b, const QString& label, quint32& member) {
    auto* edit = new QLineEdit;
    // Up to four octets of 0..255; the validator refuses anything else as it is typed.
    static const QRegularExpression dotted(
        QStringLiteral(R"(^((25[0-5]|2[0-4]\d|1\d\d|\d?\d)?\.){0,3}(25[0-5]|2[0-4]\d|1\d\d|\d?\d)?$)"));
    edit->setValidator(new QRegularExpressionValidator(dotted, edit));
    b.Place(edit, label);
    quint32* field = &member;
    page.Bind({edit,
               [edit, field] { edit->setText(QString::fromLatin1(NetworkCommands::DottedAddress(*field))); },
               [edit, field]() -> QString {
                   *field = ParseAddress(edit->text());
                   return {};
               },
               field});
    return edit;
}

quint32 ParseAddress(const QString& text) {
    const QStringList octets = text.split(QLatin1Char('.'));
    quint32 address = 0;
    for (int i = 0; i < 4; ++i)
        address = (address << 8) | (i < octets.size() ? (octets.at(i).toUInt() & 0xFF) : 0);
    return address;
}

QLineEdit* Text(CProductPage&, CPageBuilder& b, const QString& label, QString& member) {
    auto* edit = new QLineEdit;
    b.Place(edit, label);
    b.BindText(edit, member);
    return edit;
}

QLineEdit* Integer(CProductPage&, CPageBuilder& b, const QString& label, int& member,
                   std::optional<IntegerField::Range> range) {
    auto* edit = new QLineEdit;
    b.Place(edit, label);
    b.BindInteger(edit, member, range);
    return edit;
}

void ShowText(QComboBox* list, const QString& text) {
    const int index = list->findText(text, Qt::MatchExactly);
    if (index >= 0)
        list->setCurrentIndex(index);
    else if (list->isEditable())
        list->setEditText(text);
    else
        list->setCurrentIndex(list->count() > 0 ? 0 : -1);
}

QComboBox* TextList(CProductPage& page, CPageBuilder& b, const QString& label, const QStringList& items,
                    QString& member, bool editable) {
    auto* list = new QComboBox;
    list->setEditable(editable);
    list->setInsertPolicy(QComboBox::NoInsert);
    list->addItems(items);
    b.Place(list, label);
    QString* field = &member;
    page.Bind({list, [list, field] { ShowText(list, *field); },
               [list, field]() -> QString {
                   // What is typed into an editable list is sent as typed, so it must have bytes.
                   QString refusal = WireText::RefusalText(list->currentText());
                   if (!refusal.isEmpty())
                       return refusal;
                   *field = list->currentText();
                   return {};
               },
               field});
    return list;
}

} // namespace ConfigFields
