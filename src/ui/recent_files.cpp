#include "ui/recent_files.h"

#include <QMenu>
#include <QSettings>
#include <algorithm>

#include "ui/error.h"
#include "ui/guard.h"

namespace ui {

namespace {

// Names are kept as their bytes, so that any file name comes back as it was.
void store(const std::vector<std::string>& names) {
    QSettings settings;
    QList<QByteArray> bytes;
    for (const std::string& name : names) bytes << QByteArray::fromStdString(name);
    QVariantList values;
    for (const QByteArray& b : bytes) values << b;
    settings.setValue(QLatin1String(RecentFiles::kSettingsKey), values);
}

}  // namespace

std::vector<std::string> RecentFiles::list() {
    std::vector<std::string> names;
    const QVariantList values = QSettings().value(QLatin1String(kSettingsKey)).toList();
    for (const QVariant& v : values) {
        const std::string name = v.toByteArray().toStdString();
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
        if (static_cast<int>(names.size()) == kMax) break;
    }
    return names;
}

void RecentFiles::add(const std::string& name) {
    std::vector<std::string> names = list();
    names.erase(std::remove(names.begin(), names.end(), name), names.end());
    names.insert(names.begin(), name);
    if (static_cast<int>(names.size()) > kMax) names.resize(kMax);
    store(names);
}

void RecentFiles::remove(const std::string& name) {
    std::vector<std::string> names = list();
    names.erase(std::remove(names.begin(), names.end(), name), names.end());
    store(names);
}

void RecentFiles::clear() { store({}); }

QMenu* RecentFiles::addMenu(QMenu* menu, Platform& platform,
                            std::function<void(const std::string&)> open) {
    QMenu* recent = menu->addMenu(QStringLiteral("Recent &files"));
    QObject::connect(recent, &QMenu::aboutToShow, recent, [recent, &platform, open] {
        recent->clear();
        const std::vector<std::string> names = list();
        int n = 0;
        for (const std::string& name : names) {
            ++n;
            QString caption = showText(name);
            caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
            QAction* action = recent->addAction(
                n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(caption) : caption);
            QObject::connect(action, &QAction::triggered, recent,
                             guarded(platform, [name, open] {
                                 try {
                                     open(name);
                                 } catch (const Error&) {
                                     remove(name);
                                     throw;
                                 }
                             }));
        }
        if (names.empty()) recent->addAction(QStringLiteral("(none)"))->setEnabled(false);
        recent->addSeparator();
        QAction* clearAll = recent->addAction(QStringLiteral("&Clear list"));
        clearAll->setEnabled(!names.empty());
        QObject::connect(clearAll, &QAction::triggered, recent, [] { RecentFiles::clear(); });
    });
    // Filled once now, so that the menu is never empty before it first opens.
    emit recent->aboutToShow();
    return recent;
}

}  // namespace ui
