/*
 * Turns a page's sequence of calls into widgets, layout, names and click handling. Column, Group
 * and Row move a cursor made of m_column, m_rows and m_row, so the order of calls decides where a
 * widget lands. Field methods give the page a binding that writes a member to its widget and reads
 * it back, and buttons that build commands have the page read back first. Handlers and bindings
 * hold the page and pointers to members, never the builder, so the builder may go after use but
 * the members must stay in place.
 */
#include "sheet/PageBuilder.h"

#include "sheet/ProductPage.h"
#include "sheet/ReleaseSlider.h"
#include "wire/WireText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

// The layout is installed on the page itself, and Qt refuses a second one, so the page must not
// have a layout yet.
CPageBuilder::CPageBuilder(CProductPage& page) : m_page(page) {
    m_columns = new QHBoxLayout(&m_page);
    Column();
}

// A stretch is normally added when the next group or column starts. Nothing follows the last ones,
// so it happens here; otherwise their rows would spread over the spare height.
CPageBuilder::~CPageBuilder() {
    if (m_rows)
        m_rows->addStretch(1);
    if (m_column)
        m_column->addStretch(1);
}

namespace {
constexpr int kMinimumSliderLength = 80;
}

// Layout -----------------------------------------------------------------------------------------

void CPageBuilder::Column() {
    EndGroup();
    // The constructor's call finds no column yet; later calls push the finished column's contents
    // to the top.
    if (m_column)
        m_column->addStretch(1);
    m_column = new QVBoxLayout;
    m_columns->addLayout(m_column, 1);
    m_rows = m_column;
    m_row = nullptr;
}

// Groups do not nest: a new one closes the one before and goes into the current column. "Playback
// Mode" gets the object name "playbackModeGroup", with no check for a second group of the same
// title.
QGroupBox* CPageBuilder::Group(const QString& title) {
    EndGroup();
    m_group = new QGroupBox(title, &m_page);
    m_group->setObjectName(ObjectNameFor(title) + QStringLiteral("Group"));
    m_column->addWidget(m_group);
    m_rows = new QVBoxLayout(m_group);
    m_row = nullptr;
    return m_group;
}

// Later widgets go straight into the column. m_row must be cleared too, or the next widget would
// still land in the closed group's row.
void CPageBuilder::EndGroup() {
    if (m_group && m_rows)
        m_rows->addStretch(1);
    m_group = nullptr;
    m_rows = m_column;
    m_row = nullptr;
}

// Only forgets the row; CurrentRow creates one when a widget needs it, so repeated calls leave no
// empty rows.
void CPageBuilder::Row() {
    m_row = nullptr;
}

QBoxLayout* CPageBuilder::CurrentRow() {
    if (!m_row) {
        m_row = new QHBoxLayout;
        m_rows->addLayout(m_row);
    }
    return m_row;
}

// Names ------------------------------------------------------------------------------------------

QString CPageBuilder::GroupName() const {
    return m_group ? m_group->title() : m_page.Caption();
}

// Trims again after removing the colons, so "Level ::" becomes "Level" without a trailing blank.
QString CPageBuilder::AccessibleLabel(const QString& label) {
    QString text = label.trimmed();
    while (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

// Joins the remaining words in camel case: "S-Play File" gives "sPlayFile". An unclosed
// parenthesis drops everything to the end, characters outside ASCII letters and digits separate
// words, and a label with nothing left gives "control".
QString CPageBuilder::ObjectNameFor(const QString& label) {
    // A remark in parentheses is dropped, but what follows it stays: "Sync On G(Y) Off" and its "On"
    // must not share a name.
    static const QRegularExpression remark(QStringLiteral("\\([^)]*(\\)|$)"));
    QString head = label;
    head.remove(remark);
    static const QRegularExpression separators(QStringLiteral("[^A-Za-z0-9]+"));
    const QStringList words = head.split(separators, Qt::SkipEmptyParts);
    QString name;
    for (const QString& word : words) {
        if (name.isEmpty())
            name = word.left(1).toLower() + word.mid(1);
        else
            name += word.left(1).toUpper() + word.mid(1);
    }
    return name.isEmpty() ? QStringLiteral("control") : name;
}

// The first control with a label keeps the short name, so inserting a control earlier in a page
// can rename later ones.
void CPageBuilder::Describe(QWidget* widget, const QString& label) {
    const QString text = AccessibleLabel(label);
    QString name = ObjectNameFor(text);
    // Two controls with the same label in different groups: the group tells them apart. A button
    // and its field in one group share a label as well, so a number follows where the group is not
    // enough: a repeated name would leave one of them unreachable by name.
    const auto taken = [&](const QString& candidate) {
        const QWidget* holder = m_page.findChild<QWidget*>(candidate);
        return holder != nullptr && holder != widget;
    };
    // For a second "Off", placed in the group "Audio", "off" is taken and "audioOff" is tried; if
    // that is taken too, the numbering gives "audioOff2".
    if (taken(name))
        name = ObjectNameFor(GroupName()) + name.left(1).toUpper() + name.mid(1);
    const QString base = name;
    for (int n = 2; taken(name); ++n)
        name = base + QString::number(n);
    widget->setObjectName(name);
    // Buttons, radio buttons and check boxes already offer their own text as accessible name; the
    // other widgets have none.
    if (!qobject_cast<QPushButton*>(widget) && !qobject_cast<QRadioButton*>(widget) &&
        !qobject_cast<QCheckBox*>(widget))
        widget->setAccessibleName(text);
    widget->setAccessibleDescription(GroupName() + QLatin1Char('/') + text);
}

// Adds the label to the row at once, so callers must add the field afterwards to have it on the
// label's right.
QLabel* CPageBuilder::FieldLabel(const QString& label, QWidget* buddy) {
    auto* text = new QLabel(label, &m_page);
    text->setBuddy(buddy);
    CurrentRow()->addWidget(text);
    return text;
}

// Static content ---------------------------------------------------------------------------------

QLabel* CPageBuilder::Text(const QString& text) {
    auto* label = new QLabel(text, &m_page);
    label->setWordWrap(true);
    CurrentRow()->addWidget(label);
    return label;
}

// Buttons ----------------------------------------------------------------------------------------

QPushButton* CPageBuilder::MakeButton(const QString& label, const QString& describedAs) {
    // describedAs supplies the object name and description while label is what the button shows,
    // so several buttons reading "Set" can be told apart.
    auto* button = new QPushButton(label, &m_page);
    // In a dialog, Enter presses an auto-default button; with this off, Enter in a field does not
    // send a command.
    button->setAutoDefault(false);
    Describe(button, describedAs);
    CurrentRow()->addWidget(button);
    return button;
}

// The command is fixed when the page is built, so the click reads no fields and a refused field
// cannot stop it.
QPushButton* CPageBuilder::Button(const QString& label, PageCommand command) {
    QPushButton* button = MakeButton(label, label);
    CProductPage* page = &m_page;
    QObject::connect(button, &QPushButton::clicked, page, [page, command] { page->Send(command); });
    return button;
}

// Passing no Reads makes the click read back the whole page, so a refusal in an unrelated field
// stops this button too.
QPushButton* CPageBuilder::Button(const QString& label, std::function<PageCommand()> build) {
    QPushButton* button = MakeButton(label, label);
    SendOnClick(button, std::nullopt, std::move(build));
    return button;
}

QPushButton* CPageBuilder::Button(const QString& label, Reads reads, std::function<PageCommand()> build) {
    QPushButton* button = MakeButton(label, label);
    SendOnClick(button, std::move(reads), std::move(build));
    return button;
}

// No value and an empty Reads differ: the first calls ReadBack for the page, the second calls
// ReadBackOnly with an empty list. build runs after the read-back because it works from the
// members just updated.
void CPageBuilder::SendOnClick(QPushButton* button, std::optional<Reads> reads,
                               std::function<PageCommand()> build) {
    CProductPage* page = &m_page;
    QObject::connect(button, &QPushButton::clicked, page,
                     [page, reads = std::move(reads), build = std::move(build)] {
                         // A refused field stops the button and sends nothing, never the field's previous
                         // value.
                         if (reads ? page->ReadBackOnly(reads->members) : page->ReadBack())
                             page->Send(build());
                     });
}

// Neither reads fields back nor sends; the action has to do both itself if it needs them.
QPushButton* CPageBuilder::Action(const QString& label, std::function<void()> action) {
    QPushButton* button = MakeButton(label, label);
    QObject::connect(button, &QPushButton::clicked, &m_page, std::move(action));
    return button;
}

void CPageBuilder::LabelledButtons(const QString& label,
                                   std::initializer_list<std::pair<QString, PageCommand>> buttons) {
    auto* text = new QLabel(label, &m_page);
    CurrentRow()->addWidget(text);
    CProductPage* page = &m_page;
    for (const auto& [buttonLabel, buttonCommand] : buttons) {
        // The row label goes into the description: "Relay 1:" with a button "On" is described as
        // "Relay 1 On" and named "relay1On".
        QPushButton* button =
            MakeButton(buttonLabel, AccessibleLabel(label) + QLatin1Char(' ') + buttonLabel);
        // An init-capture: clang before 16 cannot capture a structured binding.
        QObject::connect(button, &QPushButton::clicked, page,
                         [page, command = buttonCommand] { page->Send(command); });
    }
}

// Sends a fixed command, like the matching Button. The field's label goes before the button's, so
// "Set" beside "Colorspace" is named "colorspaceSet".
QPushButton* CPageBuilder::FieldButton(const QString& field, const QString& label, PageCommand command) {
    QPushButton* button = MakeButton(label, AccessibleLabel(field) + QLatin1Char(' ') + label);
    CProductPage* page = &m_page;
    QObject::connect(button, &QPushButton::clicked, page, [page, command] { page->Send(command); });
    return button;
}

QPushButton* CPageBuilder::FieldButton(const QString& field, const QString& label,
                                       std::function<PageCommand()> build) {
    QPushButton* button = MakeButton(label, AccessibleLabel(field) + QLatin1Char(' ') + label);
    SendOnClick(button, std::nullopt, std::move(build));
    return button;
}

QPushButton* CPageBuilder::FieldButton(const QString& field, const QString& label, Reads reads,
                                       std::function<PageCommand()> build) {
    QPushButton* button = MakeButton(label, AccessibleLabel(field) + QLatin1Char(' ') + label);
    SendOnClick(button, std::move(reads), std::move(build));
    return button;
}

// Fields -----------------------------------------------------------------------------------------

QLineEdit* CPageBuilder::IntEdit(const QString& label, int& member,
                                 std::optional<IntegerField::Range> range) {
    auto* edit = new QLineEdit(&m_page);
    FieldLabel(label, edit);
    Describe(edit, label);
    CurrentRow()->addWidget(edit);
    BindInteger(edit, member, range);
    return edit;
}

// The first function shows the member, the second reads the field and returns an empty string for
// success or the error text. On an error the member keeps its old value. The member's address
// comes last, to tell which member the binding belongs to.
void CPageBuilder::BindInteger(QLineEdit* edit, int& member, std::optional<IntegerField::Range> range) {
    int* field = &member;
    m_page.Bind({edit, [edit, field] { edit->setText(QString::number(*field)); },
                 [edit, field, range]() -> QString {
                     const IntegerField::Result result = IntegerField::Parse(edit->text(), range);
                     if (!result.value)
                         return result.error;
                     *field = *result.value;
                     return {};
                 },
                 field});
}

QLineEdit* CPageBuilder::TextEdit(const QString& label, QString& member, TextUse use) {
    auto* edit = new QLineEdit(&m_page);
    FieldLabel(label, edit);
    Describe(edit, label);
    CurrentRow()->addWidget(edit);
    BindText(edit, member, use);
    return edit;
}

// A Wire field is checked before the member is written, so a refused text leaves the old value in
// place. A Local field takes the text as typed.
void CPageBuilder::BindText(QLineEdit* edit, QString& member, TextUse use) {
    QString* field = &member;
    m_page.Bind({edit, [edit, field] { edit->setText(*field); },
                 [edit, field, use]() -> QString {
                     // Refused, not altered: a product must never get a '?' or UTF-8 bytes instead.
                     if (use == TextUse::Wire) {
                         QString refusal = WireText::RefusalText(edit->text());
                         if (!refusal.isEmpty())
                             return refusal;
                     }
                     *field = edit->text();
                     return {};
                 },
                 field});
}

// The list starts empty, so the caller must add items before the stored index can be shown; an
// empty list reads back as -1.
QComboBox* CPageBuilder::List(const QString& label, int& index) {
    auto* list = new QComboBox(&m_page);
    FieldLabel(label, list);
    Describe(list, label);
    CurrentRow()->addWidget(list);
    int* field = &index;
    m_page.Bind({list, [list, field] { list->setCurrentIndex(*field); },
                 [list, field]() -> QString {
                     *field = list->currentIndex();
                     return {};
                 },
                 field});
    return list;
}

// Non-zero values all show as checked but read back as 1, so a member holding 5 becomes 1 after a
// read-back.
QCheckBox* CPageBuilder::Check(const QString& label, int& member) {
    auto* check = new QCheckBox(label, &m_page);
    Describe(check, label);
    CurrentRow()->addWidget(check);
    int* field = &member;
    m_page.Bind({check, [check, field] { check->setChecked(*field != 0); },
                 [check, field]() -> QString {
                     *field = check->isChecked() ? 1 : 0;
                     return {};
                 },
                 field});
    return check;
}

CPageBuilder::SliderControl CPageBuilder::Slider(const QString& label, int& position,
                                                 Qt::Orientation orientation, int min, int max,
                                                 std::function<void()> onRelease) {
    auto* slider = new CReleaseSlider(orientation, &m_page);
    slider->setRange(min, max);
    slider->setTickPosition(QSlider::NoTicks);
    if (orientation == Qt::Vertical) {
        // A vertical QSlider has its maximum at the top; this puts the minimum there. The controls
        // are inverted along with it so that the Up key still moves the handle upwards.
        slider->setInvertedAppearance(true);
        slider->setInvertedControls(true);
        slider->setMinimumHeight(kMinimumSliderLength);
    } else {
        slider->setMinimumWidth(kMinimumSliderLength);
    }
    auto* box = new QVBoxLayout;
    auto* text = new QLabel(label, &m_page);
    text->setBuddy(slider);
    // Starts empty and is not bound to the member; the caller gets it back beside the slider and
    // has to fill it.
    auto* value = new QLabel(&m_page);
    value->setAlignment(Qt::AlignCenter);
    box->addWidget(text, 0, Qt::AlignHCenter);
    box->addWidget(slider, 1, orientation == Qt::Vertical ? Qt::AlignHCenter : Qt::Alignment());
    box->addWidget(value, 0, Qt::AlignHCenter);
    CurrentRow()->addLayout(box, orientation == Qt::Vertical ? 0 : 1);
    Describe(slider, label);
    Describe(value, AccessibleLabel(label) + QStringLiteral(" Value"));
    int* field = &position;
    m_page.Bind({slider, [slider, field] { slider->setValue(*field); },
                 [slider, field]() -> QString {
                     *field = slider->value();
                     return {};
                 },
                 field});
    // Tied to Released rather than to value changes, and skipped when no callback is given.
    if (onRelease)
        QObject::connect(slider, &CReleaseSlider::Released, &m_page, std::move(onRelease));
    return {slider, value};
}

std::pair<QRadioButton*, QRadioButton*> CPageBuilder::RadioPair(const QString& first, const QString& second,
                                                                int& selected,
                                                                std::function<void()> onChange) {
    auto* a = new QRadioButton(first, &m_page);
    auto* b = new QRadioButton(second, &m_page);
    // A pair of its own: other radio buttons in the same group box stay independent.
    auto* pair = new QButtonGroup(&m_page);
    pair->addButton(a);
    pair->addButton(b);
    Describe(a, first);
    Describe(b, second);
    CurrentRow()->addWidget(a);
    CurrentRow()->addWidget(b);
    int* field = &selected;
    // Zero selects the first button and any other value the second; reading back gives only 0 or
    // 1. Filling uses setChecked, which emits no clicked, so onChange runs for the user's clicks
    // alone.
    m_page.Bind({a, [a, b, field] { (*field == 0 ? a : b)->setChecked(true); },
                 [b, field]() -> QString {
                     *field = b->isChecked() ? 1 : 0;
                     return {};
                 },
                 field});
    if (onChange) {
        // The first connection copies the callback and the second moves it; moving it first would
        // leave the other button with an empty one.
        QObject::connect(a, &QRadioButton::clicked, &m_page, onChange);
        QObject::connect(b, &QRadioButton::clicked, &m_page, std::move(onChange));
    }
    return {a, b};
}

// Gives the widget to the page, which then owns it and finds it when later names are checked. No
// binding is made, so the caller must read the widget itself.
void CPageBuilder::Place(QWidget* widget, const QString& label) {
    widget->setParent(&m_page);
    Describe(widget, label);
    CurrentRow()->addWidget(widget);
}
