#pragma once

#include <cstddef>

#include "ui/PagedSheet.h"

namespace kolvaro {

struct UiContext;

// The rules: a page of points and a page of penalties, turned with the arrows, closed
// with its own button.
class RulesWindow : public PagedSheet {
public:
    explicit RulesWindow(UiContext& root);

private:
    void fillFirstPage();
    void fillLastPage();
    void labelRows(const char* const* keys, size_t rows);
    void next();
    void previous();
    void exit();
};

}  // namespace kolvaro
