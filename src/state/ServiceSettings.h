#pragma once

#include <string>

namespace kolvaro {

// The addresses and keys of the services the game uses, read from the settings.
class ServiceSettings {
public:
    static std::string platform;  // "ANDROID", "IPHONE" or "IPAD"
    std::string serverIP;
    int serverPort = 65065;
    std::string appID;
    std::string extendedPermissions;
    std::string googlePlayRSAKey;
    std::string offerWallKey;
    // The advertising service's app id and signature per system.
    std::string adAppIdAndroid, adSignatureAndroid, adAppIdIos, adSignatureIos;
};

}  // namespace kolvaro
