#pragma once

#include "catalogue/ProtocolInfo.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

/// One product of the catalogue: its name, capability flags and counts, and for each connection
/// kind an ordered list of protocol entries, one of them its default. Which entry is in use is the
/// session's (ProtocolPicks), not the record's.
class ProductInfo {
public:
    static constexpr int kProductCount = 35;

    /// Fills the record for productId 0..34 from the catalogue.
    explicit ProductInfo(int productId);
    ProductInfo(const ProductInfo&) = delete;
    ProductInfo& operator=(const ProductInfo&) = delete;

    /// The default entry of the given kind (the last marked one, the first when none is marked), or
    /// null when that list is empty.
    const ProtocolInfo* DefaultProtocol(ConnectionKind kind) const;
    /// The first entry of the given kind whose display name equals text, or null.
    const ProtocolInfo* FindProtocol(ConnectionKind kind, const QString& text) const;
    /// Whether the product's protocol list for this kind is not empty.
    bool Offers(ConnectionKind kind) const;
    const std::vector<std::unique_ptr<ProtocolInfo>>& ProtocolsOf(ConnectionKind kind) const;
    /// Why a serial line of this product on the given serial entry cannot run at rate: "230400 is not
    /// a rate of Lantern (its rates: 9600)". Empty when it is one of them, or when the entry lists none.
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
};

/// The 35 products in catalogue (id) order.
std::vector<std::unique_ptr<ProductInfo>> BuildCatalogue();
