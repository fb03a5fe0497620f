#pragma once

#include "session/ConnectionChoice.h"
#include "settings/TerminalSettings.h"
#include "site/SiteFile.h"

#include <QDialog>

#include <functional>

class ProductInfo;
class ProtocolPicks;
class Prompter;
class QComboBox;
class QLabel;
class QLineEdit;

/// "Device": a site device's name and product, and its connection through the connection dialog
/// ("Connection…"). OK hands the entry to apply, which returns why it cannot be taken (then the
/// dialog stays open with that reason shown) or nothing.
class CDeviceEditDlg : public QDialog {
    Q_OBJECT
public:
    using Apply = std::function<QString(const SiteDeviceEntry& entry)>;

    CDeviceEditDlg(const SiteDeviceEntry& entry, Prompter& prompter, Apply apply, QWidget* parent = nullptr);

    const SiteDeviceEntry& Entry() const { return m_entry; }
    /// Opens the connection dialog on the entry's connection (what "Connection…" does).
    void EditConnection();
    void accept() override;

    /// The connection dialog's view of an entry: its kind, port or address, rate, product port,
    /// protocol and unit address, the product's defaults where the entry has none.
    static TerminalSettings SettingsFor(const SiteDeviceEntry& entry, const ProductInfo& product);
    static ProtocolPicks PicksFor(const SiteDeviceEntry& entry, const ProductInfo& product);
    /// The entry with what the connection dialog handed back: what it showed unchanged stays as the
    /// entry had it; a value changed to the product's own is left out, so the file follows the product.
    static SiteDeviceEntry WithConnection(SiteDeviceEntry entry, const ConnectionChoice& choice,
                                          const ProductInfo& product);

private:
    void ShowConnection();
    void OnProductChosen();

    SiteDeviceEntry m_entry;
    Prompter& m_prompter;
    Apply m_apply;
    QLineEdit* m_name = nullptr;
    QComboBox* m_product = nullptr;
    QLabel* m_connection = nullptr;
};
