#pragma once

#include <span>
#include <vector>

/// The page classes of the product page sheet, in the order the sheet creates them, with the tab
/// caption each one shows.
struct PageClassEntry {
    const char* className;
    const char* caption;
};

/// All page classes, in creation order.
std::span<const PageClassEntry> PageCreationOrder();

/// The page classes a product shows, in tab order; empty for an id outside the catalogue.
std::vector<const char*> PagesOfProduct(int productId);

/// The caption of a page class, or null when the class is not in the creation table.
const char* CaptionOfPageClass(const char* className);
