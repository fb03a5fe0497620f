/*
 * The helpers create an editor, place it in the current row and bind it to the caller's member, so
 * values pass from member to editor when shown and back when read. The bindings keep the member's
 * address, so the member has to stay in place while the page exists. A read function returns the
 * reason for a refusal, or an empty text once the value is stored.
 */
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
    // The validator refuses anything but dotted octets as it is typed.
    static const QRegularExpression dotted(QString::fromLatin1(kDottedPattern));
    // The editor is the validator's parent and deletes it; the pattern is static, so the address
    // fields share one compiled expression.
    edit->setValidator(new QRegularExpressionValidator(dotted, edit));
    b.Place(edit, label);
    // Also passed as the binding's key, by which a button can ask for this field alone to be read.
    quint32* field = &member;
    page.Bind({edit,
               [edit, field] { edit->setText(QString::fromLatin1(NetworkCommands::DottedAddress(*field))); },
               [edit, field]() -> QString {
                   *field = ParseAddress(edit->text());
                   // An address is never refused on read-back: an entry such as 10.0..1 counts as
                   // 10.0.0.1.
                   return {};
               },
               field});
    return edit;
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
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    // A negative index means no equal item. With the items Off and On, "On" gives 1; for "Auto" a
    // fixed list falls back to Off, while an editable one shows "Auto" itself.
    const int index = ListIndexFor(items, text);
    if (index < 0 && list->isEditable())
        list->setEditText(text);
    else
        list->setCurrentIndex(index >= 0 ? index : FixedListIndexFor(items, text));
}

QComboBox* TextList(CProductPage& page, CPageBuilder& b, const QString& label, const QStringList& items,
                    QString& member, bool editable) {
    auto* list = new QComboBox;
    list->setEditable(editable);
    // Without this, Enter in an editable list would add the typed text as a new item.
    list->setInsertPolicy(QComboBox::NoInsert);
    list->addItems(items);
    b.Place(list, label);
    QString* field = &member;
    page.Bind({list, [list, field] { ShowText(list, *field); },
               [list, field]() -> QString {
                   // What is typed into an editable list is sent as typed, so it must have bytes.
                   QString refusal = WireText::RefusalText(list->currentText());
                   // Leaving before the assignment keeps the last accepted text in the member.
                   if (!refusal.isEmpty())
                       return refusal;
                   *field = list->currentText();
                   return {};
               },
               field});
    return list;
}

} // namespace ConfigFields
