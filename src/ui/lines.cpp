#include "ui/lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <stdexcept>

namespace ui {

std::string cannotOpenFile(const std::string& name) { return "Cannot open file " + name; }
std::string cannotCreateFile(const std::string& name) { return "Cannot create file " + name; }
std::string fileTooLarge(const std::string& name) { return "File too large: " + name; }

Lines::Lines(std::initializer_list<std::string_view> items) {
    for (std::string_view item : items) add(item);
}

Lines::Lines(const std::vector<std::string>& items) {
    for (const std::string& item : items) add(item);
}

Lines::Store& Lines::own() {
    if (!store_) store_ = std::make_shared<Store>();
    else if (store_.use_count() > 1) store_ = std::make_shared<Store>(*store_);
    return *store_;
}

void Lines::clear() {
    // A shared store is left to its other holders; one of our own keeps its room.
    if (store_ && store_.use_count() > 1) store_.reset();
    if (store_) {
        store_->bytes.clear();
        store_->ends.clear();
    }
}

void Lines::reserve(std::size_t lines, std::size_t bytes) {
    Store& s = own();
    s.ends.reserve(lines);
    s.bytes.reserve(bytes);
}

bool Lines::operator==(const Lines& other) const {
    if (store_ == other.store_) return true;
    if (size() != other.size()) return false;
    if (empty()) return true;
    return store_->ends == other.store_->ends && store_->bytes == other.store_->bytes;
}

std::string_view Lines::at(long long index) const {
    if (index < 0 || static_cast<unsigned long long>(index) >= size())
        throw Error(kIndexOutOfBounds);
    return (*this)[static_cast<std::size_t>(index)];
}

namespace {

// The line table holds 32-bit ends: a list never holds more than 4 GiB of text.
void checkRoom(std::size_t have, std::size_t more) {
    if (more > std::numeric_limits<std::uint32_t>::max() - have)
        throw std::length_error("line list too large");
}

}  // namespace

void Lines::add(std::string_view line) {
    Store& s = own();
    checkRoom(s.bytes.size(), line.size());
    s.bytes.append(line);
    s.ends.push_back(static_cast<std::uint32_t>(s.bytes.size()));
}

void Lines::extendLine(std::string_view piece) {
    if (empty()) startLine();
    Store& s = own();
    checkRoom(s.bytes.size(), piece.size());
    s.bytes.append(piece);
    s.ends.back() = static_cast<std::uint32_t>(s.bytes.size());
}

void Lines::truncate(std::size_t n) {
    if (n >= size()) return;
    Store& s = own();
    s.ends.resize(n);
    s.bytes.resize(n == 0 ? 0 : s.ends.back());
}

void Lines::append(const Lines& other) {
    if (other.empty()) return;
    if (&other == this) {
        const Lines copy = other;  // shares the store, which own() then leaves to the copy
        append(copy);
        return;
    }
    if (empty()) {
        *this = other;
        return;
    }
    const Store& o = *other.store_;
    Store& s = own();
    checkRoom(s.bytes.size(), o.bytes.size());
    const std::uint32_t base = static_cast<std::uint32_t>(s.bytes.size());
    s.bytes.append(o.bytes);
    s.ends.reserve(s.ends.size() + o.ends.size());
    for (std::size_t i = 0; i < o.ends.size(); ++i) s.ends.push_back(base + o.ends[i]);
}

std::vector<std::string> Lines::items() const {
    std::vector<std::string> copy;
    copy.reserve(size());
    for (std::string_view line : *this) copy.emplace_back(line);
    return copy;
}

std::string_view chars(std::string_view line, std::size_t a, std::size_t b) {
    if (a < 1) a = 1;
    if (a > line.size() || b < a) return {};
    if (b > line.size()) b = line.size();
    return line.substr(a - 1, b - a + 1);
}

bool Lines::split(Store& store) {
    std::string& bytes = store.bytes;
    std::vector<std::uint32_t>& ends = store.ends;
    char* const d = bytes.data();
    // A NUL or Ctrl-Z ends the text wherever it stands.
    std::size_t n = bytes.size();
    if (const void* nul = std::memchr(d, '\0', n)) n = static_cast<std::size_t>(static_cast<const char*>(nul) - d);
    if (const void* eof = std::memchr(d, '\x1a', n)) n = static_cast<std::size_t>(static_cast<const char*>(eof) - d);

    // Each line end ends at most one line, so this bounds the table without growing it: a
    // file of CR LF ends reserves twice the lines, which stay untouched memory.
    ends.clear();
    ends.reserve(static_cast<std::size_t>(std::count(d, d + n, '\n') + std::count(d, d + n, '\r')) + 1);

    // The next CR and the next LF at or after a place, each searched for once per occurrence,
    // so that a text of CR-only line ends is not searched again for an LF at every line.
    auto next = [&](char c, std::size_t from) {
        const void* found = std::memchr(d + from, c, n - from);
        return found ? static_cast<std::size_t>(static_cast<const char*>(found) - d) : n;
    };
    // The lines move down in place over their line ends: w never passes r.
    std::size_t r = 0, w = 0;
    std::size_t nextCr = next('\r', 0), nextLf = next('\n', 0);
    bool tooLong = false;
    while (r < n) {
        if (nextCr < r) nextCr = next('\r', r);
        if (nextLf < r) nextLf = next('\n', r);
        const std::size_t end = std::min(nextCr, nextLf);
        const std::size_t length = end - r;
        if (length > kReadBuffer) {
            tooLong = true;
            break;
        }
        const std::size_t keep = std::min(length, kMaxLineLength);
        if (w != r) std::memmove(d + w, d + r, keep);
        w += keep;
        ends.push_back(static_cast<std::uint32_t>(w));
        if (end == n) break;
        r = end + 1;
        if (d[end] == '\r' && r < n && d[r] == '\n') ++r;
    }
    bytes.resize(w);
    return !tooLong;
}

Lines Lines::parse(std::string_view text, bool* tooLong) {
    Lines result;
    checkRoom(0, text.size());
    Store& store = result.own();
    store.bytes.assign(text);
    const bool fits = split(store);
    if (tooLong) *tooLong = !fits;
    return result;
}

namespace {

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closes now, reporting whether the close succeeded.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Reads up to n bytes; fewer only at the end of the file. -1 on a read error.
long long readFully(int fd, char* p, std::size_t n) {
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::read(fd, p + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    return static_cast<long long>(got);
}

}  // namespace

void Lines::loadFromFile(const std::string& name) {
    // Opened without blocking, so that a FIFO or a device is refused at once instead of
    // waiting for a writer; only a regular file is read.
    Fd file(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) throw Error(cannotOpenFile(name));
    struct stat st {};
    if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) throw Error(cannotOpenFile(name));
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size > kMaxFileSize) throw Error(fileTooLarge(name));

    Lines read;
    std::string& bytes = read.own().bytes;
    bytes.resize(static_cast<std::size_t>(size));
    long long got = readFully(file.get(), bytes.data(), bytes.size());
    if (got < 0) throw Error(cannotOpenFile(name));
    bytes.resize(static_cast<std::size_t>(got));
    // A file that grew since it was measured is read to its end, within the limit.
    if (static_cast<std::uint64_t>(got) == size) {
        char more[1 << 14];
        while ((got = readFully(file.get(), more, sizeof more)) > 0) {
            if (bytes.size() + static_cast<std::size_t>(got) > kMaxFileSize)
                throw Error(fileTooLarge(name));
            bytes.append(more, static_cast<std::size_t>(got));
        }
        if (got < 0) throw Error(cannotOpenFile(name));
    }
    file.close();

    const bool fits = split(*read.store_);
    *this = std::move(read);
    if (!fits) throw Error(kLineTooLong);
}

namespace {

namespace fs = std::filesystem;

// The file a name finally stands for: a symbolic link is followed to what it points to, also
// when that does not exist yet, so that saving through a link keeps the link.
bool resolveLinks(fs::path& target) {
    for (int depth = 0; depth < 40; ++depth) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(target, ec))) return !ec || ec == std::errc::no_such_file_or_directory;
        fs::path next = fs::read_symlink(target, ec);
        if (ec) return false;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return false;  // a loop of links
}

mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool writeAll(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

}  // namespace

namespace {

// A file written beside its target, to replace it.
struct Prepared {
    std::string temp;
    fs::path target;
};

// Writes the lines to a temporary file in the target's folder, with the target's permissions;
// raises "Cannot create file NAME" and leaves nothing behind when it cannot.
Prepared writeTemporary(const Lines& lines, const std::string& name,
                        std::string_view lineEnd = "\r\n") {
    fs::path target = name;
    if (name.empty() || !resolveLinks(target)) throw Error(cannotCreateFile(name));

    // What a plain overwrite would refuse is refused: a folder, a file the user may not write,
    // and anything that is not a file (a FIFO would block, a device is no place for a pad).
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && (!S_ISREG(st.st_mode) || ::access(target.c_str(), W_OK) != 0))
        throw Error(cannotCreateFile(name));

    // A short temporary name in the same folder, so that it fits wherever the target's name
    // fits and the rename cannot cross file systems.
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    std::string temp = (folder / ".zeva-XXXXXX").string();
    Fd file(::mkostemp(temp.data(), O_CLOEXEC));
    if (file.get() < 0) throw Error(cannotCreateFile(name));

    bool ok = true;
    std::string chunk;
    chunk.reserve(1 << 16);
    for (std::string_view line : lines) {
        chunk.append(line).append(lineEnd);
        if (chunk.size() >= (1 << 16) - 512) {
            ok = ok && writeAll(file.get(), chunk.data(), chunk.size());
            chunk.clear();
            if (!ok) break;
        }
    }
    ok = ok && writeAll(file.get(), chunk.data(), chunk.size());
    ok = ok && ::fchmod(file.get(), exists ? (st.st_mode & 07777) : newFileMode()) == 0;
    ok = ok && ::fsync(file.get()) == 0;
    ok = file.close() && ok;
    if (!ok) {
        ::unlink(temp.c_str());
        throw Error(cannotCreateFile(name));
    }
    return {std::move(temp), std::move(target)};
}

}  // namespace

void Lines::saveToFile(const std::string& name, std::string_view lineEnd) const {
    const Prepared prepared = writeTemporary(*this, name, lineEnd);
    if (::rename(prepared.temp.c_str(), prepared.target.c_str()) != 0) {
        ::unlink(prepared.temp.c_str());
        throw Error(cannotCreateFile(name));
    }
}

// Saving several files as one, and telling whether two names are one file.

namespace {

// Where a name's file finally is, for comparing names; false for a loop of links.
bool resolvedTarget(const std::string& name, fs::path& target) {
    target = name;
    return !name.empty() && resolveLinks(target);
}

}  // namespace

bool sameFile(const std::string& a, const std::string& b) {
    fs::path ta, tb;
    if (!resolvedTarget(a, ta) || !resolvedTarget(b, tb)) return a == b;
    struct stat sa {}, sb {};
    const bool hasA = ::stat(ta.c_str(), &sa) == 0, hasB = ::stat(tb.c_str(), &sb) == 0;
    if (hasA && hasB) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    if (hasA != hasB) return false;
    // Neither is there yet: the same place, with links in the folders followed.
    std::error_code ea, eb;
    const fs::path ca = fs::weakly_canonical(fs::absolute(ta, ea), ea);
    const fs::path cb = fs::weakly_canonical(fs::absolute(tb, eb), eb);
    if (ea || eb) return ta.lexically_normal() == tb.lexically_normal();
    return ca == cb;
}

void saveTogether(const std::vector<FileToSave>& files) {
    for (std::size_t i = 0; i < files.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (sameFile(files[i].name, files[j].name)) throw Error(cannotCreateFile(files[i].name));

    struct Step {
        Prepared prepared;
        std::string backup;  // the old file under a second name while the others move in
        bool placed = false;
    };
    std::vector<Step> steps;
    steps.reserve(files.size());
    // Leaves every target as it was: what moved in is taken back, the old files are put back.
    auto undo = [&steps] {
        for (Step& step : steps) {
            if (step.placed) {
                if (!step.backup.empty())
                    ::rename(step.backup.c_str(), step.prepared.target.c_str());
                else
                    ::unlink(step.prepared.target.c_str());
            } else {
                ::unlink(step.prepared.temp.c_str());
                if (!step.backup.empty()) ::unlink(step.backup.c_str());
            }
        }
    };

    // Every file is written before any target changes.
    for (const FileToSave& file : files) {
        try {
            steps.push_back({writeTemporary(*file.lines, file.name), {}, false});
        } catch (const Error&) {
            undo();
            throw;
        }
    }
    // A second name for each old file (a hard link, or a copy where links are not to be had),
    // so that a later failure can put it back.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        Step& step = steps[i];
        struct stat st {};
        if (::stat(step.prepared.target.c_str(), &st) != 0) continue;
        std::string backup = step.prepared.temp + "o";
        std::error_code ec;
        if (::link(step.prepared.target.c_str(), backup.c_str()) != 0 &&
            !fs::copy_file(step.prepared.target, backup, ec)) {
            ::unlink(backup.c_str());
            undo();
            throw Error(cannotCreateFile(files[i].name));
        }
        step.backup = std::move(backup);
    }
    for (std::size_t i = 0; i < steps.size(); ++i) {
        Step& step = steps[i];
        if (::rename(step.prepared.temp.c_str(), step.prepared.target.c_str()) != 0) {
            undo();
            throw Error(cannotCreateFile(files[i].name));
        }
        step.placed = true;
    }
    for (const Step& step : steps)
        if (!step.backup.empty()) ::unlink(step.backup.c_str());
}

}  // namespace ui
