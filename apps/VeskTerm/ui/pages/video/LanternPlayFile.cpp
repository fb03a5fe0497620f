/*
 * Builds play, search and append controls into a page's current group, with the target of each
 * command handed in by the caller as a selector. Play, Loop and Search share one file text, but
 * Play and Loop use it only while the append box is ticked.
 */
#include "pages/video/LanternPlayFile.h"

#include "pagelogic/video/ChannelCommand.h"
#include "sheet/PageBuilder.h"
#include "sheet/ProductPage.h"

using namespace ChannelCommand;
using namespace ChannelControls;

void CLanternPlayFile::BuildPlayAndLoop(CPageBuilder& b, const Selector& selector) {
    // Only the box and the selector's fields are named here. Naming the file text too would let a
    // refused file name block Play even with the box clear, so PlayCommand reads it back itself.
    // The selector is captured by copy because the caller's may be a local that is gone by the
    // time of the press.
    b.Button("Play", Reads(m_append).And(selector.fields),
             [this, selector] { return PlayCommand(selector.Get(), SingleChannel::kPlay); });
    b.Button("Loop", Reads(m_append).And(selector.fields),
             [this, selector] { return PlayCommand(selector.Get(), SingleChannel::kLoop); });
}

void CLanternPlayFile::BuildSearch(CPageBuilder& b, const Selector& selector) {
    FileSearch(m_page, b, "Filename or #", m_fileText, "Search", selector, SingleChannel::kSearch);
}

void CLanternPlayFile::BuildAppendBox(CPageBuilder& b) {
    b.Check("Append file number to Play and Loop Commands", m_append);
}

PageCommand CLanternPlayFile::PlayCommand(const QByteArray& selector, const char* mnemonic) {
    // The file box is not looked at (nor read back) while the box is clear.
    if (m_append && !m_page.ReadBackOnly({&m_fileText}))
        return {};
    return PlayWithFile(m_append != 0, m_fileText, selector, mnemonic, m_page.GetPrompter());
}
