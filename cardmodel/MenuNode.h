#pragma once

#include <QString>
#include <vector>

// A toolkit-neutral popup menu: a caption, the command it sends (0 for sub-menus and separators)
// and its children. The parameter grid turns it into a real popup menu.
struct MenuNode {
    QString caption;
    int command = 0;
    bool separator = false;
    std::vector<MenuNode> children;
};
