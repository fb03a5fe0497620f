/*
 * Gives controls stable names derived from their visible labels and builds the button boxes that
 * end a dialog. The name rules come from CPageBuilder, so dialog controls and page controls are
 * found alike. Both public button functions go through Buttons, which names what the box holds and
 * wires its signals to the dialog.
 */
#include "dialogs/DialogControls.h"

#include "sheet/PageBuilder.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

namespace DialogControls {

void Name(QWidget& widget, const QString& group, const QString& label) {
    // The colon goes before the object name is formed, so "Port:" and "Port" give the same names.
    const QString plain = CPageBuilder::AccessibleLabel(label);
    widget.setObjectName(CPageBuilder::ObjectNameFor(plain));
    widget.setAccessibleName(plain);
    widget.setAccessibleDescription(group + QLatin1Char('/') + plain);
}

QLabel* AddRow(QFormLayout& form, const QString& label, QWidget& field) {
    auto* text = new QLabel(label, form.parentWidget());
    text->setBuddy(&field);
    form.addRow(text, &field);
    return text;
}

namespace {

QDialogButtonBox* Buttons(QDialog& dialog, const QString& group, QDialogButtonBox::StandardButtons which) {
    auto* box = new QDialogButtonBox(which, &dialog);
    // button() returns null for a button not in the set, so a lone OK box skips the Cancel naming
    // below.
    if (QPushButton* ok = box->button(QDialogButtonBox::Ok))
        Name(*ok, group, QStringLiteral("OK"));
    if (QPushButton* cancel = box->button(QDialogButtonBox::Cancel))
        Name(*cancel, group, QStringLiteral("Cancel"));
    QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return box;
}

} // namespace

QDialogButtonBox* OkCancelButtons(QDialog& dialog, const QString& group) {
    return Buttons(dialog, group, QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
}

QDialogButtonBox* OkButton(QDialog& dialog, const QString& group) {
    return Buttons(dialog, group, QDialogButtonBox::Ok);
}

} // namespace DialogControls
