#pragma once

#include "pagelogic/video/ChannelCommand.h"
#include "sheet/PageBuilder.h"
#include "wire/PageCommand.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <span>

class CPageBuilder;
class CProductPage;
class QComboBox;
class QPushButton;
class QWidget;

/// Controls the four-channel player's and the graphic station's pages build alike: each sends
/// value + selector + mnemonic (ChannelCommand.h).
namespace ChannelControls {

/// What a command is addressed to: a fixed selector (empty where the command has none), for a
/// button that sends a fixed message and reads no field; or one read at the press from the fields
/// it names (a channel or group list, the broadcast box), after they were read back.
struct Selector {
    Selector(const char* fixed = "") : fixed(fixed) {}
    static Selector ReadAtPress(std::function<QByteArray()> read, Reads fields) {
        Selector selector;
        selector.read = std::move(read);
        selector.fields = std::move(fields);
        return selector;
    }
    QByteArray Get() const { return read ? read() : fixed; }

    QByteArray fixed;
    std::function<QByteArray()> read;
    Reads fields; ///< what read uses
};

/// A button sending value, the selector and the mnemonic.
QPushButton* Button(CPageBuilder& b, const QString& label, const Selector& selector, const QByteArray& value,
                    const char* mnemonic);

/// Off and On sending "0" and "1" (reversed: "1" and "0"). Beside a small label ("Video:") they are
/// described "Group/Video Off"; with no label, "Group/Off".
void OffOn(CPageBuilder& b, const QString& label, const Selector& selector, const char* mnemonic,
           bool reversed = false);

/// A position box's buttons, each sending its code, the selector and the mnemonic.
void PositionButtons(CPageBuilder& b, std::span<const ChannelCommand::PositionCode> codes,
                     const Selector& selector, const char* mnemonic);

/// The file argument of typed text, asking through the page's prompter (ChannelCommand::FileArgument).
QByteArray FileArgument(CProductPage& page, const QString& text);

/// A file field and its button: the file argument, the selector and the mnemonic. Nothing is sent
/// when the file argument is refused: a command without its file would act on whatever file the
/// channel has, not the one the user meant. With an empty fieldLabel the field has no label of its
/// own and is named after its button.
void FileSearch(CProductPage& page, CPageBuilder& b, const QString& fieldLabel, QString& text,
                const QString& buttonLabel, const Selector& selector, const char* mnemonic);

/// Places a field that has no label of its own beside the button named buttonLabel: it takes the
/// button's label as its own.
void PlaceBesideButton(CPageBuilder& b, QWidget* field, const QString& buttonLabel);

/// A drop-down list with no label of its own, standing beside the button named buttonLabel: the
/// list is named after that button and bound to its selected index.
QComboBox* ButtonList(CProductPage& page, CPageBuilder& b, const QString& buttonLabel,
                      const QStringList& entries, int& index);

} // namespace ChannelControls
