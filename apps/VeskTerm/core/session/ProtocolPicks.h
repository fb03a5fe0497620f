#pragma once

#include "catalogue/ProductInfo.h"

#include <QString>

#include <array>

/// The session's state for one product: the protocol entry picked for each connection kind (its
/// default until one is chosen by name) and the kind last used with it. Kept per product, so that
/// returning to a product returns to its picks.
class ProtocolPicks {
public:
    explicit ProtocolPicks(const ProductInfo& product) : m_product(&product) {
        for (int kind = 0; kind < kConnectionKindCount; ++kind)
            protocols[size_t(kind)] = product.DefaultProtocol(ConnectionKind(kind));
    }

    const ProductInfo& Product() const { return *m_product; }
    /// The picked entry of the given kind, or null when the product has none for it.
    const ProtocolInfo* For(ConnectionKind kind) const {
        return kind >= 0 && kind < kConnectionKindCount ? protocols[size_t(kind)] : nullptr;
    }
    /// The picked entry of the kind last used.
    const ProtocolInfo* Current() const { return For(connection); }
    /// Picks, within the list of the given kind, the first entry whose display name equals text.
    bool SelectByName(ConnectionKind kind, const QString& text) {
        const ProtocolInfo* found = m_product->FindProtocol(kind, text);
        if (found)
            protocols[size_t(kind)] = found;
        return found != nullptr;
    }

    ConnectionKind connection = Serial;
    std::array<const ProtocolInfo*, kConnectionKindCount> protocols{};

private:
    const ProductInfo* m_product;
};
