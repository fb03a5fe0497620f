/*
 * Shows one of three fixed notes, chosen by product id. OnProductChanged picks the note and stores
 * it in m_note, and OnInitPage later copies it to the label. Keeping the two steps apart means a
 * product can be set before Build has created the label.
 */
#include "sheet/NotesTabDlg.h"

#include "catalogue/ProductInfo.h"
#include "sheet/PageBuilder.h"
#include "sheet/PageFactories.h"

#include <QLabel>

namespace {

constexpr char kMultiChannelNote[] =
    "Connect the PC's serial port to the player's \"Show Control\" port with a null-modem RS-232 cable. "
    "The Show Control port supports several protocols, and the protocol chosen in this terminal must match "
    "the protocol the port is set to (for example, both \"Pioneer\"). The port's protocol is changed on the "
    "player's front panel, in the Setup menu under \"Show Control\".";

constexpr char kShowControllerNote[] =
    "Connect the PC to one of the controller's general-purpose serial ports with a null-modem RS-232 cable, "
    "or to its programmer port with a straight-through RS-232 cable. Configure that port for the protocol "
    "chosen in this terminal (for example \"Tivane 8-bit\") in the show-programming software. To reach the "
    "controller over Ethernet, connect it through the \"Portico\" utility box.";

constexpr char kDefaultNote[] = "Look here for updated notes and diagrams on your particular product.";

} // namespace

CNotesTabDlg::CNotesTabDlg(CommandTarget& target, QWidget* parent) : CProductPage(target, parent) {}

// Both ranges include their ends: 14 and 18 give the multi-channel note, 24 and 29 the show
// controller note, while 19 or a negative id falls through to the default. Renumbering products
// means changing these bounds.
QString CNotesTabDlg::NoteFor(int productId) {
    if (productId >= 14 && productId <= 18)
        return QString::fromLatin1(kMultiChannelNote);
    if (productId >= 24 && productId <= 29)
        return QString::fromLatin1(kShowControllerNote);
    return QString::fromLatin1(kDefaultNote);
}

void CNotesTabDlg::Build(CPageBuilder& b) {
    b.Group(QStringLiteral("Notes"));
    m_text = b.Text(m_note);
    m_text->setObjectName(QStringLiteral("notes"));
    m_text->setAccessibleName(QStringLiteral("Notes"));
}

// Must not touch m_text, which is null until Build has run. Without a product the earlier note
// stays.
void CNotesTabDlg::OnProductChanged() {
    if (Product())
        m_note = NoteFor(Product()->productId);
}

void CNotesTabDlg::OnInitPage() {
    m_text->setText(m_note);
}

namespace {
const PageRegistration kRegistered = RegisterPage<CNotesTabDlg>(PageKind::Notes);
}
