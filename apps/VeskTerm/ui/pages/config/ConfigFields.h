#pragma once

#include "pagelogic/IntegerField.h"
#include "pagelogic/config/ConfigFields.h"

#include <QString>
#include <QStringList>

#include <optional>

class CPageBuilder;
class CProductPage;
class QComboBox;
class QLineEdit;

/// Fields of the configuration pages that stand beside their button without a label of their own:
/// each takes the button's text as its label, is placed in the current row and bound to a member.
namespace ConfigFields {

/// An IPv4 address typed and shown in dotted form. Like an address control, an octet left empty
/// reads as 0, so the field always holds four octets.
QLineEdit* Address(CProductPage& page, CPageBuilder& b, const QString& label, quint32& member);
/// A text field.
QLineEdit* Text(CProductPage& page, CPageBuilder& b, const QString& label, QString& member);
/// An integer field, refused on read-back like the framework's integer fields.
QLineEdit* Integer(CProductPage& page, CPageBuilder& b, const QString& label, int& member,
                   std::optional<IntegerField::Range> range = std::nullopt);
/// A drop-down list bound to its shown text. An editable list keeps whatever is typed; a fixed one
/// shows the item equal to the member, or its first item.
QComboBox* TextList(CProductPage& page, CPageBuilder& b, const QString& label, const QStringList& items,
                    QString& member, bool editable);
/// Shows text in a list: the equal item, else (editable lists) the typed text, else the first item.
void ShowText(QComboBox* list, const QString& text);

} // namespace ConfigFields
