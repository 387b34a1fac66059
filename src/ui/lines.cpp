#include "ui/lines.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

namespace ui {

std::string cannotOpenFile(const std::string& name) { return "Cannot open file " + name; }
std::string cannotCreateFile(const std::string& name) { return "Cannot create file " + name; }

const std::string& Lines::at(long long index) const {
    if (index < 0 || static_cast<unsigned long long>(index) >= items_.size())
        throw Error(kIndexOutOfBounds);
    return items_[static_cast<std::size_t>(index)];
}

std::string& Lines::at(long long index) {
    return const_cast<std::string&>(std::as_const(*this).at(index));
}

void Lines::append(const Lines& other) {
    items_.insert(items_.end(), other.items_.begin(), other.items_.end());
}

std::string_view chars(std::string_view line, std::size_t a, std::size_t b) {
    if (a < 1) a = 1;
    if (a > line.size() || b < a) return {};
    if (b > line.size()) b = line.size();
    return line.substr(a - 1, b - a + 1);
}

Lines Lines::parse(std::string_view text, bool* tooLong) {
    if (tooLong) *tooLong = false;
    // A NUL or Ctrl-Z ends the text wherever it stands.
    const char* p = text.data();
    std::size_t n = text.size();
    if (const void* nul = std::memchr(p, '\0', n)) n = static_cast<const char*>(nul) - p;
    if (const void* eof = std::memchr(p, '\x1a', n)) n = static_cast<const char*>(eof) - p;

    Lines result;
    // The next CR and the next LF at or after pos, each searched for once per occurrence, so a
    // file of CR-only line ends is not searched again for an LF at every line.
    auto next = [&](char c, std::size_t from) {
        const void* found = std::memchr(p + from, c, n - from);
        return found ? static_cast<std::size_t>(static_cast<const char*>(found) - p) : n;
    };
    std::size_t nextCr = next('\r', 0), nextLf = next('\n', 0);
    std::size_t pos = 0;
    while (pos < n) {
        if (nextCr < pos) nextCr = next('\r', pos);
        if (nextLf < pos) nextLf = next('\n', pos);
        const std::size_t end = std::min(nextCr, nextLf);
        const std::size_t length = end - pos;
        if (length > kReadBuffer) {
            if (tooLong) *tooLong = true;
            break;
        }
        result.items_.emplace_back(p + pos, std::min(length, kMaxLineLength));
        pos = end + (end == nextCr && nextLf == end + 1 ? 2 : 1);
    }
    return result;
}

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

void Lines::loadFromFile(const std::string& name) {
    std::error_code ec;
    // A folder opens on some systems; it is no file to read.
    if (std::filesystem::is_directory(name, ec)) throw Error(cannotOpenFile(name));
    File file(std::fopen(name.c_str(), "rb"));
    if (!file) throw Error(cannotOpenFile(name));

    // One read into a buffer of the file's size; a file that grew meanwhile is read on.
    std::string text;
    const auto size = std::filesystem::file_size(name, ec);
    text.resize(ec ? 0 : static_cast<std::size_t>(size));
    text.resize(std::fread(text.data(), 1, text.size(), file.get()));
    char chunk[1 << 16];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) text.append(chunk, got);
    if (std::ferror(file.get())) throw Error(cannotOpenFile(name));

    bool tooLong = false;
    Lines read = parse(text, &tooLong);
    items_ = std::move(read.items_);
    if (tooLong) throw Error(kLineTooLong);
}

void Lines::saveToFile(const std::string& name) const {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Replace what a link points to, not the link itself.
    fs::path target = name;
    if (fs::is_symlink(target, ec)) {
        fs::path resolved = fs::canonical(target, ec);
        if (!ec) target = resolved;
    }
    if (fs::is_directory(target, ec)) throw Error(cannotCreateFile(name));

    // A temporary name in the same folder, so that the rename cannot cross file systems.
    File file;
    fs::path temp;
    for (int attempt = 0; attempt < 100 && !file; ++attempt) {
        temp = target;
        temp += ".~" + std::to_string(attempt) + ".tmp";
        file.reset(std::fopen(temp.string().c_str(), "wbx"));
        if (!file && errno != EEXIST) break;
    }
    if (!file) throw Error(cannotCreateFile(name));

    bool ok = true;
    for (const std::string& line : items_) {
        if (std::fwrite(line.data(), 1, line.size(), file.get()) != line.size() ||
            std::fwrite("\r\n", 1, 2, file.get()) != 2) {
            ok = false;
            break;
        }
    }
    ok = std::fflush(file.get()) == 0 && ok;
    ok = std::fclose(file.release()) == 0 && ok;
    if (ok) {
        // A file that was there keeps its permissions.
        const auto perms = fs::status(target, ec).permissions();
        if (!ec && perms != fs::perms::unknown) fs::permissions(temp, perms, ec);
        fs::rename(temp, target, ec);
        ok = !ec;
    }
    if (!ok) {
        fs::remove(temp, ec);
        throw Error(cannotCreateFile(name));
    }
}

}  // namespace ui
