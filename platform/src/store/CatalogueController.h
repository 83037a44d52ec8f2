#pragma once
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Store.h"

namespace platform {

// A controller's catalogue as one initialisation saw it; the stores add how
// a purchase goes.
class CatalogueController : public StoreController {
public:
    explicit CatalogueController(std::vector<Product> products) : _products(std::move(products)) {}

    const std::vector<Product>& AllProducts() const override { return _products; }
    const Product* WithId(std::string_view id) const override {
        for (const auto& product : _products)
            if (product.id == id) return &product;
        return nullptr;
    }

private:
    std::vector<Product> _products;
};

}  // namespace platform
