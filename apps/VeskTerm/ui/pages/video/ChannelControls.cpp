/*
 * Ties messages made of a value, a selector and a mnemonic to buttons. A selector without a read
 * function gives a message composed once, while the page is built; one with a read function is
 * copied into the button's lambda and evaluated at each press. File fields and index lists also
 * keep the address of the caller's member, so that member must live as long as the controls.
 */
#include "pages/video/ChannelControls.h"

#include "sheet/PageBuilder.h"
#include "sheet/ProductPage.h"

#include <QComboBox>
#include <QLineEdit>

namespace ChannelControls {

QPushButton* Button(CPageBuilder& b, const QString& label, const Selector& selector, const QByteArray& value,
                    const char* mnemonic) {
    if (!selector.read)
        return b.Button(label, ChannelCommand::Compose(value, selector.fixed, mnemonic));
    // The lambda copies the selector and the value but only the pointer to the mnemonic, which
    // must therefore point to text that outlives the button, such as a constant.
    return b.Button(label, selector.fields, [selector, value, mnemonic] {
        return ChannelCommand::Compose(value, selector.Get(), mnemonic);
    });
}

void OffOn(CPageBuilder& b, const QString& label, const Selector& selector, const char* mnemonic,
           bool reversed) {
    const QString field = CPageBuilder::AccessibleLabel(label);
    if (!label.isEmpty())
        b.Text(label);
    // The order of this list is the order on the page: Off first, then On.
    for (const bool on : {false, true}) {
        const QString text = on ? QStringLiteral("On") : QStringLiteral("Off");
        const QByteArray value = ChannelCommand::OffOnValue(on, reversed);
        if (label.isEmpty())
            Button(b, text, selector, value, mnemonic);
        else if (!selector.read)
            b.FieldButton(field, text, ChannelCommand::Compose(value, selector.fixed, mnemonic));
        else
            b.FieldButton(field, text, selector.fields, [selector, value, mnemonic] {
                return ChannelCommand::Compose(value, selector.Get(), mnemonic);
            });
    }
}

void PositionButtons(CPageBuilder& b, std::span<const ChannelCommand::PositionCode> codes,
                     const Selector& selector, const char* mnemonic) {
    for (const ChannelCommand::PositionCode& code : codes)
        Button(b, QString::fromLatin1(code.label), selector, code.code, mnemonic);
}

QByteArray FileArgument(CProductPage& page, const QString& text) {
    return ChannelCommand::FileArgument(text, page.GetPrompter());
}

void FileSearch(CProductPage& page, CPageBuilder& b, const QString& fieldLabel, QString& text,
                const QString& buttonLabel, const Selector& selector, const char* mnemonic) {
    if (fieldLabel.isEmpty()) {
        auto* edit = new QLineEdit;
        PlaceBesideButton(b, edit, buttonLabel);
        b.BindText(edit, text);
    } else {
        b.TextEdit(fieldLabel, text);
    }
    // A pointer is captured so that the press sees the member's current text; a copy would freeze
    // it at build time.
    QString* field = &text;
    CProductPage* owner = &page;
    // The text is joined with the selector's own fields, so the file and the channel it is meant
    // for are both read for the same press. Get covers fixed selectors too, so no second branch is
    // needed.
    b.Button(buttonLabel, Reads(text).And(selector.fields), [owner, field, selector, mnemonic] {
        return ChannelCommand::FileSearch(*field, selector.Get(), mnemonic, owner->GetPrompter());
    });
}

void PlaceBesideButton(CPageBuilder& b, QWidget* field, const QString& buttonLabel) {
    b.Place(field, buttonLabel);
    // Named apart from its button, which shares its description.
    field->setObjectName(CPageBuilder::ObjectNameFor(field->accessibleDescription()) +
                         QStringLiteral("Field"));
}

QComboBox* ButtonList(CProductPage& page, CPageBuilder& b, const QString& buttonLabel,
                      const QStringList& entries, int& index) {
    auto* list = new QComboBox;
    list->addItems(entries);
    PlaceBesideButton(b, list, buttonLabel);
    // The binding works in both directions: the first lambda shows the member's index in the list,
    // the second stores the list's index in the member. That index is -1 when nothing is selected,
    // and the returned string is empty in either case.
    int* field = &index;
    page.Bind({list, [list, field] { list->setCurrentIndex(*field); },
               [list, field]() -> QString {
                   *field = list->currentIndex();
                   return {};
               },
               field});
    return list;
}

} // namespace ChannelControls
