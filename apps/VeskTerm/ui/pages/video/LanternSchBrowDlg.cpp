/*
 * Builds two matching groups, one for the scheduler channel and one for the browser channel, each
 * with a file search and a query for the current file. The channel constants become fixed
 * selectors, so no list or box decides where a command goes.
 */
#include "pages/video/LanternSchBrowDlg.h"

#include "pages/video/ChannelControls.h"
#include "sheet/PageBuilder.h"
#include "sheet/PageFactories.h"
#include "wire/video/ChannelCommand.h"

using namespace ChannelCommand;
using namespace ChannelControls;
using namespace SingleChannel;

CLanternSchBrowDlg::CLanternSchBrowDlg(CommandTarget& target, QWidget* parent)
    : CProductPage(target, parent) {}

void CLanternSchBrowDlg::Build(CPageBuilder& b) {
    b.Group("Scheduler Control");
    FileSearch(*this, b, "Filename, # or URL", m_schedulerFile, "Search", kSchedulerChannel, kSearch);
    b.Row();
    // The empty value leaves only the selector and the mnemonic in the message.
    Button(b, "Current File?", kSchedulerChannel, {}, kFileName);

    b.Group("Browser Control");
    FileSearch(*this, b, "Filename, # or URL", m_browserFile, "Search", kBrowserChannel, kSearch);
    b.Row();
    Button(b, "Current File?", kBrowserChannel, {}, kFileName);
}

namespace {
const PageRegistration kRegistered = RegisterPage<CLanternSchBrowDlg>(PageKind::LanternSchedulerBrowser);
}
