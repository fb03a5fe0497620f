#pragma once

#include <QString>

class QDialog;
class QDialogButtonBox;
class QFormLayout;
class QLabel;
class QWidget;

/// Small helpers that give the dialogs' controls the names tests and screen readers find them by.
namespace DialogControls {

/// Names a control the way the page builder does: object name from the label, accessible name the
/// label without a trailing colon, accessible description "group/label".
void Name(QWidget& widget, const QString& group, const QString& label);

/// Adds "label  field" to a form, the label being the field's buddy; returns the label.
QLabel* AddRow(QFormLayout& form, const QString& label, QWidget& field);

/// OK and Cancel wired to the dialog's accept() and reject().
QDialogButtonBox* OkCancelButtons(QDialog& dialog, const QString& group);

/// A lone OK wired to accept().
QDialogButtonBox* OkButton(QDialog& dialog, const QString& group);

} // namespace DialogControls
