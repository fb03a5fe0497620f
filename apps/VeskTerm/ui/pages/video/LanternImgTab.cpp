/*
 * Builds an image page from the shared channel controls. The selectors are constant or empty, so
 * the file text is the only field read at a press.
 */
#include "pages/video/LanternImgTab.h"

#include "pages/video/ChannelControls.h"
#include "sheet/PageBuilder.h"
#include "sheet/PageFactories.h"
#include "wire/video/ChannelCommand.h"

using namespace ChannelCommand;
using namespace ChannelControls;
using namespace SingleChannel;

CLanternImgTab::CLanternImgTab(CommandTarget& target, QWidget* parent) : CProductPage(target, parent) {}

void CLanternImgTab::Build(CPageBuilder& b) {
    b.Group("Image Control");
    FileSearch(*this, b, "Filename, or # ", m_fileText, "Search", kImageChannel, kSearch);

    b.Group("Position");
    // With an empty selector the message is the position code followed directly by the mnemonic.
    PositionButtons(b, kLanternImagePositions, {}, kImagePosition);

    b.Column();
    b.Group("Image");
    // Reversed, so On sends "0" and Off sends "1".
    OffOn(b, {}, {}, kImages, /*reversed=*/true);

    b.Group("Queries");
    Button(b, "Current File", kImageChannel, {}, kFileName);
}

namespace {
const PageRegistration kRegistered = RegisterPage<CLanternImgTab>(PageKind::LanternImage);
}
