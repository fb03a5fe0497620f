/*
 * Settles what needs the user or the product, then hands plain bytes to File or Compose, which
 * build the message. Both file commands get their argument from FileArgument, so they prompt
 * alike.
 */
#include "pagelogic/video/ChannelCommand.h"

#include "catalogue/ProductInfo.h"
#include "session/ArgumentHelpers.h"
#include "wire/WireText.h"

namespace ChannelCommand {

QByteArray OffOnValue(bool on, bool reversed) {
    // Equal flags give "0": on with reversed sends "0", off with reversed sends "1".
    return (on != reversed) ? QByteArray("1") : QByteArray("0");
}

QByteArray FileArgument(const QString& text, Prompter& prompter) {
    return FormatFileArgument(WireText::Bytes(text), prompter);
}

PageCommand FileSearch(const QString& text, const QByteArray& selector, const char* mnemonic,
                       Prompter& prompter) {
    return File(FileArgument(text, prompter), selector, mnemonic);
}

PageCommand PlayWithFile(bool appendFile, const QString& fileText, const QByteArray& selector,
                         const char* mnemonic, Prompter& prompter) {
    // Returns before FileArgument is called, so no prompt appears for a file that would not be
    // sent.
    if (!appendFile)
        return Compose({}, selector, mnemonic);
    return File(FileArgument(fileText, prompter), selector, mnemonic);
}

int ChannelCountOf(const ProductInfo* product) {
    return product ? product->channelCount : 0;
}

QStringList GroupEntriesOf(const ProductInfo* product) {
    return GroupEntries(ChannelCountOf(product));
}

} // namespace ChannelCommand
