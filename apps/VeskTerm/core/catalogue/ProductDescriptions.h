#pragma once

#include <QString>

/// What the General page shows about a product: its picture (a resource path), its full name and a
/// short description.
struct ProductDescription {
    QString picture;
    QString fullName;
    QString description;
};

/// The picture shown for a product id outside the catalogue.
inline constexpr char kGenericProductPicture[] = ":/products/generic.svg";

/// The description of a catalogue product; the generic picture and empty texts for any other id.
ProductDescription DescribeProduct(int productId);
