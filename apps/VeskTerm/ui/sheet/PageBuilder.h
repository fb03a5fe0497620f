#pragma once

#include "pagelogic/IntegerField.h"
#include "wire/PageCommand.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

class CProductPage;
class CReleaseSlider;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

/// The fields a button reads, named by the members they are bound to: Reads(m_file, m_destination).
/// Only these are read back before it sends, so a refused field elsewhere on the page does not stop
/// it; Reads() is a button that reads no field.
struct Reads {
    template <typename... Members>
    explicit Reads(const Members&... members) : members{static_cast<const void*>(&members)...} {}
    /// These fields and another's: Reads(m_file).And(selector.fields).
    Reads And(const Reads& other) const {
        Reads both = *this;
        both.members.insert(both.members.end(), other.members.begin(), other.members.end());
        return both;
    }
    std::vector<const void*> members;
};

/// Lays out a page from top to bottom in columns of group boxes, each group a stack of rows, and
/// binds each field to a member of the page. Every control it makes gets an objectName derived from
/// its label, an accessible name equal to the label without its trailing colon, and the accessible
/// description "Group/Label" (the tab caption stands in for the group outside any group box).
class CPageBuilder {
public:
    explicit CPageBuilder(CProductPage& page);
    ~CPageBuilder();
    CPageBuilder(const CPageBuilder&) = delete;
    CPageBuilder& operator=(const CPageBuilder&) = delete;

    // Layout -------------------------------------------------------------------------------------
    /// Starts a group box titled exactly with the group's name; what follows goes into it.
    QGroupBox* Group(const QString& title);
    /// Ends the current group: what follows goes straight onto the page.
    void EndGroup();
    /// Starts a new column to the right of the current one.
    void Column();
    /// Starts a new row in the current group (or column).
    void Row();

    // Static content -----------------------------------------------------------------------------
    QLabel* Text(const QString& text);

    // Buttons ------------------------------------------------------------------------------------
    /// A button that sends a fixed message; it reads no field.
    QPushButton* Button(const QString& label, PageCommand command);
    /// A button that reads the fields back (with validation) and sends what build returns; an empty
    /// command, or a refused field, sends nothing.
    QPushButton* Button(const QString& label, std::function<PageCommand()> build);
    /// As above, but reads back only the fields it names.
    QPushButton* Button(const QString& label, Reads reads, std::function<PageCommand()> build);
    /// A button that does something other than send one message.
    QPushButton* Action(const QString& label, std::function<void()> action);
    /// Buttons beside a small label ("Audio:" Off / On); each is described "Group/Label Button".
    void LabelledButtons(const QString& label,
                         std::initializer_list<std::pair<QString, PageCommand>> buttons);
    /// A button beside a field of the row (a list and its Set / Get), described "Group/Field Label" so
    /// that two fields of a group may each have a "Set". The first reads no field; the second reads
    /// the fields back first, as Button does.
    QPushButton* FieldButton(const QString& field, const QString& label, PageCommand command);
    QPushButton* FieldButton(const QString& field, const QString& label, std::function<PageCommand()> build);
    QPushButton* FieldButton(const QString& field, const QString& label, Reads reads,
                             std::function<PageCommand()> build);

    // Fields -------------------------------------------------------------------------------------
    /// An integer field; with a range, values outside it are refused on read-back.
    QLineEdit* IntEdit(const QString& label, int& member, std::optional<IntegerField::Range> range = {});
    /// What a text field is for: text that goes to the product must have a one-byte form for every
    /// character (a field holding e.g. "€" is refused on read-back); text the terminal only keeps or
    /// shows may hold anything.
    enum class TextUse { Wire, Local };
    QLineEdit* TextEdit(const QString& label, QString& member, TextUse use = TextUse::Wire);
    /// A drop-down list bound to the selected index (the page fills the entries in its init step).
    QComboBox* List(const QString& label, int& index);
    QCheckBox* Check(const QString& label, int& member);
    /// A slider with its small label above and a value label below, bound to its position; onRelease
    /// runs when the user lets go of it with the mouse. A vertical slider has its minimum at the top.
    struct SliderControl {
        CReleaseSlider* slider;
        QLabel* value;
    };
    SliderControl Slider(const QString& label, int& position, Qt::Orientation orientation, int min, int max,
                         std::function<void()> onRelease);
    /// Two radio buttons bound to 0 (first) or 1 (second); onChange runs when the user picks one.
    std::pair<QRadioButton*, QRadioButton*> RadioPair(const QString& first, const QString& second,
                                                      int& selected, std::function<void()> onChange = {});
    /// Any other widget, named and described after label, placed in the current row.
    void Place(QWidget* widget, const QString& label);
    /// Binds an edit placed elsewhere (e.g. a field beside its button) to an integer or text member.
    void BindInteger(QLineEdit* edit, int& member, std::optional<IntegerField::Range> range = {});
    void BindText(QLineEdit* edit, QString& member, TextUse use = TextUse::Wire);

    // Names --------------------------------------------------------------------------------------
    /// "File # (ie: ...)" -> "File # (ie: ...)", "Audio:" -> "Audio".
    static QString AccessibleLabel(const QString& label);
    /// "Play Next" -> "playNext", "File # (ie: type 18)" -> "file", "Audio:" -> "audio".
    static QString ObjectNameFor(const QString& label);

private:
    QBoxLayout* CurrentRow();
    QString GroupName() const;
    void Describe(QWidget* widget, const QString& label);
    QLabel* FieldLabel(const QString& label, QWidget* buddy);
    QPushButton* MakeButton(const QString& label, const QString& describedAs);
    void SendOnClick(QPushButton* button, std::optional<Reads> reads, std::function<PageCommand()> build);

    CProductPage& m_page;
    QBoxLayout* m_columns = nullptr;
    QBoxLayout* m_column = nullptr;
    QGroupBox* m_group = nullptr;
    QBoxLayout* m_rows = nullptr;
    QBoxLayout* m_row = nullptr;
};
