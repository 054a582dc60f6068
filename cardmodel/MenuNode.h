#pragma once

#include <QString>
#include <vector>

// A toolkit-neutral popup menu: a caption, the command it sends (0 for sub-menus and separators)
// and its children. The parameter grid turns it into a real popup menu. An entry that is neither a
// separator nor a sub-menu is a choice even when its command is 0 (the "no measurement" item of a
// power meter map sends 0).
struct MenuNode {
    QString caption;
    int command = 0;
    bool separator = false;
    std::vector<MenuNode> children;
};
