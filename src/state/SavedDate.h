#pragma once

namespace kolvaro {

// A calendar day as saved (months counted from 0).
struct SavedDate {
    int fullYear = 1986;
    int month = 2;
    int date = 6;
    bool invite = true;
};

}  // namespace kolvaro
