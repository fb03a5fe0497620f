#pragma once

#include "catalogue/ProtocolInfo.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

/// One product of the catalogue: its name, capability flags and counts, and for each connection
/// kind an ordered list of protocol entries with one of them selected.
class ProductInfo {
public:
    static constexpr int kProductCount = 35;

    /// Fills the record for productId 0..34 from the catalogue and runs the default selection.
    explicit ProductInfo(int productId);
    ProductInfo(const ProductInfo&) = delete;
    ProductInfo& operator=(const ProductInfo&) = delete;

    /// Stores the connection kind in use; does not check that the product offers it.
    void SetConnection(ConnectionKind kind);
    /// The selected entry of the kind in use, or null when the product has none for it.
    ProtocolInfo* CurrentProtocol() const;
    /// The selected entry of the given kind, or null when that list is empty.
    ProtocolInfo* ProtocolFor(ConnectionKind kind) const;
    /// Selects, within the list of the kind in use, the first entry whose display name equals text.
    bool SelectProtocolByName(const QString& text);
    /// The same within the list of the given kind.
    bool SelectProtocolByName(ConnectionKind kind, const QString& text);
    /// Whether the product's protocol list for this kind is not empty.
    bool Offers(ConnectionKind kind) const;
    const std::vector<std::unique_ptr<ProtocolInfo>>& ProtocolsOf(ConnectionKind kind) const;
    /// The rates of the selected serial entry, in order; empty without one.
    QStringList SerialRates() const;
    /// Why a serial line of this product cannot run at rate: "230400 is not a rate of Lantern (its
    /// rates: 9600)". Empty when it is one of them, or when the product lists none.
    QString UnlistedRateReason(const QString& rate) const {
        return UnlistedRateReason(rate, ProtocolFor(Serial));
    }
    /// The same for the given serial entry of this product.
    QString UnlistedRateReason(const QString& rate, const ProtocolInfo* serial) const;

    int productId = 0;
    QString displayName;
    int hasIpSettings = 0;
    int hasClock = 0;
    int hasLocation = 0;
    int hasDeviceId = 0;
    int hasUsername = 0;
    int hasPassword = 0;
    int canReboot = 0;
    int canQueryVersion = 0;
    int hasDualEthernet = 0;
    int hasReproducerAddressing = 0;
    int hasNtp = 0;
    int hasDhcp = 0;
    int outputCount = 0;
    int flagCount = 0;
    int sequenceCount = 0;
    int variableCount = 0;
    int variableMax = 0;
    int isSpindle = 0;
    int reproducerCount = 0;
    int channelCount = 0;
    std::array<std::vector<std::unique_ptr<ProtocolInfo>>, kConnectionKindCount> protocols;
    ConnectionKind currentConnection = Serial;
    std::array<ProtocolInfo*, kConnectionKindCount> selectedProtocol{};

private:
    void SelectDefaults();
};

/// The 35 products in catalogue (id) order.
std::vector<std::unique_ptr<ProductInfo>> BuildCatalogue();
