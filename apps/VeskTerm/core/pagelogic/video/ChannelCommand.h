#pragma once

#include "wire/PageCommand.h"
#include "wire/video/ChannelCommand.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class Prompter;
class ProductInfo;

/// The four-channel player's and the graphic station's page rules that need a prompt or the
/// product; the message bytes are in wire/video/ChannelCommand.h.
namespace ChannelCommand {

/// The value an Off or On button sends: "0" and "1", or "1" and "0" when reversed.
QByteArray OffOnValue(bool on, bool reversed);

/// The file argument of typed text (FormatFileArgument of its wire bytes): empty, after asking
/// for a proper one, when the text is empty or too long a number.
QByteArray FileArgument(const QString& text, Prompter& prompter);

/// file argument + selector + mnemonic; nothing when the file is refused: a command without its
/// file would act on whatever file the channel has, not the one the user meant.
PageCommand FileSearch(const QString& text, const QByteArray& selector, const char* mnemonic,
                       Prompter& prompter);

/// The graphic station's Play or Loop: the file goes with it only while appendFile is set (the file
/// text is not looked at otherwise); nothing when that file is refused.
PageCommand PlayWithFile(bool appendFile, const QString& fileText, const QByteArray& selector,
                         const char* mnemonic, Prompter& prompter);

/// The channel count of the product a four-channel page was handed (none yet: no groups).
int ChannelCountOf(const ProductInfo* product);
/// The four-channel page's group list: 1 to the product's channel count.
QStringList GroupEntriesOf(const ProductInfo* product);

} // namespace ChannelCommand
