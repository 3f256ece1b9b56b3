#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kolvaro {

struct SpecialOffer {
    uint32_t id = 0;
    uint64_t activeTo = 0;  // seconds since the epoch
};

// The player's sheriff stars and items, the store's prices and the offers.
class Wallet {
public:
    // The store's price of a product.
    struct StorePrice {
        double price = 0;
        std::string currency;  // ISO 4217 code
    };

    double moneyCounter = 250;
    std::vector<double> priceArray{0};
    std::vector<std::string> currencyArray{""};
    // The store's price of each product id as last reported; payment reports read it.
    std::map<std::string, StorePrice> productPrices;
    bool adBlock = false;
    int levelMenuInterstitialCounter = 0;
    SpecialOffer specialOffer;
    double evacuatorStuff = 5, timeBonusStuff = 5, scoreFactorStuff = 5;
    double saleTime = 0;
    bool saleSign = true;
    bool specialOfferSign = true;
    std::array<double, 3> specialOfferArray{0, 0, 0};
    double shopButtonCounter = 0;
};

}  // namespace kolvaro
