// "Recent files": the last eight midpoint and chart files opened, newest first, kept in the
// settings, and the submenu of a File menu that opens them again.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/platform.h"

class QMenu;

namespace ui {

class RecentFiles {
public:
    static constexpr int kMax = 8;
    static constexpr const char* kSettingsKey = "recentFiles";

    static std::vector<std::string> list();
    // The file goes to the top; the ninth falls off.
    static void add(const std::string& name);
    static void remove(const std::string& name);
    static void clear();

    // Adds "Recent &files" to menu, its items made afresh each time it opens. Choosing one calls
    // open through the command guard; a file that cannot be opened leaves the list.
    static QMenu* addMenu(QMenu* menu, Platform& platform,
                          std::function<void(const std::string&)> open);
};

}  // namespace ui
