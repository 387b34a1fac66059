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

namespace {

// Splits text into lines as it arrives, piece by piece, so that a file is read through a small
// buffer: reading a large file whole into one buffer before splitting it costs about as much
// again as the splitting.
class LineSplitter {
public:
    explicit LineSplitter(std::vector<std::string>& lines) : lines_(lines) {}

    // The next piece of the text; false once the text has ended (a NUL or Ctrl-Z, or a line
    // too long), after which the rest is not wanted.
    bool feed(const char* p, std::size_t n) {
        if (ended_) return false;
        if (n == 0) return true;
        // A NUL or Ctrl-Z ends the text wherever it stands.
        bool last = false;
        if (const void* nul = std::memchr(p, '\0', n)) {
            n = static_cast<std::size_t>(static_cast<const char*>(nul) - p);
            last = true;
        }
        if (const void* eof = std::memchr(p, '\x1a', n)) {
            n = static_cast<std::size_t>(static_cast<const char*>(eof) - p);
            last = true;
        }

        std::size_t pos = 0;
        if (n > 0 && afterCr_) {
            if (p[0] == '\n') pos = 1;  // the LF of a CR LF split between two pieces
            afterCr_ = false;
        }
        // The next CR and the next LF at or after pos, each searched for once per occurrence,
        // so that a text of CR-only line ends is not searched again for an LF at every line.
        auto next = [&](char c, std::size_t from) {
            const void* found = std::memchr(p + from, c, n - from);
            return found ? static_cast<std::size_t>(static_cast<const char*>(found) - p) : n;
        };
        std::size_t nextCr = next('\r', pos), nextLf = next('\n', pos);
        while (pos < n) {
            if (nextCr < pos) nextCr = next('\r', pos);
            if (nextLf < pos) nextLf = next('\n', pos);
            const std::size_t end = std::min(nextCr, nextLf);
            if (!take(p + pos, end - pos)) return false;
            if (end == n) break;  // the line goes on in the next piece
            endLine();
            pos = end + 1;
            if (end == nextCr) {
                if (pos == n) afterCr_ = true;
                else if (p[pos] == '\n') ++pos;
            }
        }
        if (last) finish();
        return !ended_;
    }

    // The end of the text: a last line without a line end still counts.
    void finish() {
        if (!ended_ && started_) endLine();
        ended_ = true;
    }

    bool tooLong() const { return tooLong_; }

private:
    // Adds bytes to the current line, which keeps its first 255.
    bool take(const char* p, std::size_t n) {
        if (!started_) {
            lines_.emplace_back(p, std::min(n, Lines::kMaxLineLength));
            started_ = true;
        } else {
            std::string& line = lines_.back();
            line.append(p, std::min(n, Lines::kMaxLineLength - line.size()));
        }
        length_ += n;
        if (length_ > Lines::kReadBuffer) {
            lines_.pop_back();
            tooLong_ = ended_ = true;
            return false;
        }
        return true;
    }
    void endLine() {
        started_ = false;
        length_ = 0;
    }

    std::vector<std::string>& lines_;
    bool started_ = false;  // the current line has been added to lines_
    std::size_t length_ = 0;  // its length so far, the bytes past 255 included
    bool afterCr_ = false;
    bool ended_ = false;
    bool tooLong_ = false;
};

}  // namespace

Lines Lines::parse(std::string_view text, bool* tooLong) {
    Lines result;
    LineSplitter splitter(result.items_);
    splitter.feed(text.data(), text.size());
    splitter.finish();
    if (tooLong) *tooLong = splitter.tooLong();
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

    std::vector<std::string> read;
    LineSplitter splitter(read);
    std::vector<char> buffer(1 << 16);
    std::size_t got;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0)
        if (!splitter.feed(buffer.data(), got)) break;
    if (std::ferror(file.get())) throw Error(cannotOpenFile(name));
    splitter.finish();

    items_ = std::move(read);
    if (splitter.tooLong()) throw Error(kLineTooLong);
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
