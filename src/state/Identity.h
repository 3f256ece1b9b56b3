#pragma once

#include <string>
#include <vector>

#include "state/SavedDate.h"

namespace kolvaro {

// Who plays and the save file's records as they were last read or written.
class Identity {
public:
    std::string socialID = "device";
    std::string socialName;
    std::string deviceID;
    std::vector<std::string> usersArray;  // the save file's records, as JSON text
    std::string collectBytesString;
    SavedDate date;
};

}  // namespace kolvaro
