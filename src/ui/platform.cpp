#include "ui/platform.h"

#include <QDir>
#include <QStringDecoder>

namespace ui {

void Platform::setDataFileStandIn(const std::string& name, std::string path) {
    if (path.empty())
        standIns_.erase(name);
    else
        standIns_[name] = std::move(path);
}

std::string Platform::dataFile(const std::string& name) const {
    if (auto standIn = standIns_.find(name); standIn != standIns_.end()) return standIn->second;
    if (dataDir_.empty()) return name;
    const char last = dataDir_.back();
    if (last == '/' || last == '\\') return dataDir_ + name;
    return dataDir_ + "/" + name;
}

std::string defaultDataDir() {
#ifdef _WIN32
    return "C:\\zeva";
#else
    return (QDir::homePath() + "/zeva").toStdString();
#endif
}

QFont fixedPitchFont(int pixelSize) {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(pixelSize);
    return font;
}

QString showText(std::string_view bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!utf8.hasError()) return text;
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string fromShown(const QString& text) {
    // Lines compared again with file lines (the result list) keep their bytes in their model;
    // text that the user may have edited is written as UTF-8.
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

}  // namespace ui
