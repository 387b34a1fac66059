#include "ui/lines.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <new>
#include <stdexcept>
#include <thread>

#include "ui/line_scan.h"

namespace ui {

std::string cannotOpenFile(const std::string& name) { return "Cannot open file " + name; }
std::string cannotCreateFile(const std::string& name) { return "Cannot create file " + name; }
std::string fileTooLarge(const std::string& name) { return "File too large: " + name; }

// ---------------------------------------------------------------- the byte buffer

namespace {

// A buffer of this size or more is mapped from the system on its own, so that it grows and
// shrinks by remapping, without copying. (Huge pages would save most page faults of a large
// read, but asking for them can stall the first read of a process on the kernel's compaction.)
constexpr std::size_t kMapped = std::size_t{8} << 20;
constexpr std::size_t kMapUnit = std::size_t{2} << 20;

std::size_t roundUp(std::size_t n, std::size_t unit) { return (n + unit - 1) / unit * unit; }

}  // namespace

Lines::Bytes::Bytes(const Bytes& other) {
    reserve(other.size_);
    if (other.size_ > 0) std::memcpy(data_, other.data_, other.size_);
    size_ = other.size_;
}

Lines::Bytes::~Bytes() { release(); }

void Lines::Bytes::release() {
    if (mapped_) ::munmap(data_, capacity_);
    else std::free(data_);
    data_ = nullptr;
    capacity_ = 0;
    mapped_ = false;
    populated_ = 0;
}

void Lines::Bytes::reserve(std::size_t n) {
    if (n <= capacity_) return;
    if (n >= kMapped) {
        const std::size_t room = roundUp(n, kMapUnit);
        void* p = mapped_ ? ::mremap(data_, capacity_, room, MREMAP_MAYMOVE)
                          : ::mmap(nullptr, room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        char* grown = static_cast<char*>(p);
        if (!mapped_) {
            if (size_ > 0) std::memcpy(grown, data_, size_);
            std::free(data_);
        }
        data_ = grown;
        capacity_ = room;
        mapped_ = true;
        return;
    }
    char* grown = static_cast<char*>(std::realloc(data_, n));
    if (!grown) throw std::bad_alloc();
    data_ = grown;
    capacity_ = n;
}

void Lines::Bytes::ensureCapacity(std::size_t n) {
    if (n > capacity_) reserve(std::max(n, capacity_ + capacity_ / 2));
}

void Lines::Bytes::append(std::string_view text) {
    if (text.empty()) return;
    ensureCapacity(size_ + text.size());
    std::memcpy(data_ + size_, text.data(), text.size());
    size_ += text.size();
}

void Lines::Bytes::populate(std::size_t n) {
    if (!mapped_ || n <= populated_) return;
    const std::size_t from = populated_;
    const std::size_t to = std::min(capacity_, roundUp(n, kMapUnit));
    if (to <= from) return;
#if defined(MADV_POPULATE_WRITE)
    // A kernel without it refuses; the pages then come as they are written.
    ::madvise(data_ + from, to - from, MADV_POPULATE_WRITE);
#endif
    populated_ = to;
}

void Lines::Bytes::shrinkToFit() {
    if (capacity_ == size_) return;
    if (size_ == 0) {
        release();
        return;
    }
    if (mapped_) {
        const std::size_t room = roundUp(size_, static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)));
        if (room < capacity_ && ::mremap(data_, capacity_, room, 0) != MAP_FAILED) capacity_ = room;
        return;
    }
    if (char* smaller = static_cast<char*>(std::realloc(data_, size_))) {
        data_ = smaller;
        capacity_ = size_;
    }
}

// ---------------------------------------------------------------- the list

Lines::Lines(std::initializer_list<std::string_view> items) {
    for (std::string_view item : items) add(item);
}

Lines::Lines(const std::vector<std::string>& items) {
    for (const std::string& item : items) add(item);
}

// Loaded files whose lines are still alive, so that a second load of an unchanged file shares
// them. A store leaves the table before it is changed in place.
struct FileKey {
    dev_t device;
    ino_t inode;
    off_t size;
    long long modifiedSeconds, modifiedNanoseconds, changedSeconds, changedNanoseconds;
    std::uintptr_t grouping;  // the grouping it was loaded with, 0 for none
    int groups;
    auto operator<=>(const FileKey&) const = default;
};

namespace {

std::mutex fileCacheMutex;

std::map<FileKey, std::weak_ptr<void>>& fileCache() {
    static auto* cache = new std::map<FileKey, std::weak_ptr<void>>;  // lives to the end
    return *cache;
}

}  // namespace

std::shared_ptr<Lines::Store> Lines::sharedLoad(const FileKey& key) {
    std::lock_guard lock(fileCacheMutex);
    auto& cache = fileCache();
    const auto found = cache.find(key);
    if (found == cache.end()) return nullptr;
    std::shared_ptr<Store> store = std::static_pointer_cast<Store>(found->second.lock());
    if (!store || !store->inFileCache) {
        cache.erase(found);
        return nullptr;
    }
    return store;
}

void Lines::shareLoad(const FileKey& key, const std::shared_ptr<Store>& store) {
    std::lock_guard lock(fileCacheMutex);
    auto& cache = fileCache();
    std::erase_if(cache, [](const auto& entry) { return entry.second.expired(); });
    store->inFileCache = true;
    cache[key] = store;
}

Lines::Store::Store(const Store& other) : bytes(other.grouped ? Bytes() : other.bytes) {
    if (!other.grouped) {
        ends = other.ends;
        return;
    }
    bytes.reserve(other.text);
    ends.reserve(other.ends.size());
    for (const std::uint32_t at : other.ends) {
        const char* p = other.bytes.data() + at;
        bytes.append(std::string_view(p + 1, static_cast<unsigned char>(*p)));
        ends.push_back(static_cast<std::uint32_t>(bytes.size()));
    }
}

Lines::Store& Lines::own() {
    if (!store_) {
        store_ = std::make_shared<Store>();
        return *store_;
    }
    // A grouped store changes as a plain copy; the grouped one stays as it is for whoever
    // else holds it or finds it.
    if (store_->grouped) {
        store_ = std::make_shared<Store>(*store_);
        return *store_;
    }
    if (store_->inFileCache) {
        // Alone with it, the store leaves the table before it changes; lookups hold the lock,
        // so nobody can find it in between.
        std::lock_guard lock(fileCacheMutex);
        if (store_.use_count() == 1) {
            auto& cache = fileCache();
            std::erase_if(cache, [&](const auto& entry) {
                return entry.second.lock() == std::static_pointer_cast<void>(store_);
            });
            store_->inFileCache = false;
        }
    }
    if (store_.use_count() > 1) store_ = std::make_shared<Store>(*store_);
    return *store_;
}

void Lines::clear() {
    // A shared store is left to its other holders, as is one others may find as a file's lines;
    // one of our own keeps its room.
    if (store_ && (store_.use_count() > 1 || store_->inFileCache || store_->grouped)) store_.reset();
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
    if (store_->grouped || other.store_->grouped) {
        if (byteSize() != other.byteSize()) return false;
        for (std::size_t i = 0; i < size(); ++i)
            if ((*this)[i] != other[i]) return false;
        return true;
    }
    return store_->ends == other.store_->ends && store_->bytes.view() == other.store_->bytes.view();
}

std::size_t Lines::longest() const {
    std::size_t best = 0, bestSize = 0;
    const std::size_t n = size();
    if (n == 0) return 0;
    const std::uint32_t* const ends = store_->ends.data();
    if (store_->grouped) {
        const char* const bytes = store_->bytes.data();
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t length = static_cast<unsigned char>(bytes[ends[i]]);
            if (length > bestSize) {
                bestSize = length;
                best = i;
            }
        }
        return best;
    }
    std::uint32_t begin = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t length = ends[i] - begin;
        begin = ends[i];
        if (length > bestSize) {
            bestSize = length;
            best = i;
        }
    }
    return best;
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

void Lines::addGroup(const Lines& other, int group) {
    // Held here, in case the other is this list and changes below.
    const std::shared_ptr<Store> from = other.store_;
    const std::vector<Chunk>& chunks = from->chunks[static_cast<std::size_t>(group)];
    std::size_t room = 0;  // the lines' bytes and a length byte each
    for (const Chunk& chunk : chunks) room += chunk.used;
    if (room == 0) return;
    Store& s = own();
    checkRoom(s.bytes.size(), room);
    // A short line is copied as a whole block of kBlock bytes, which costs less than a copy of
    // its own length; the room past the lines takes what the last block brings beyond them.
    constexpr std::size_t kBlock = 64;
    s.bytes.ensureCapacity(s.bytes.size() + room + kBlock);
    char* const start = s.bytes.data();
    char* out = start + s.bytes.size();
    const char* const source = from->bytes.data();
    const char* const sourceEnd = source + from->bytes.size();
    for (std::size_t c = 0; c < chunks.size(); ++c) {
        const Chunk& chunk = chunks[c];
        const char* p = source + chunk.offset;
        const char* const end = p + chunk.used;
        // The runs lie apart in memory: the next one is asked for while this one is read.
        const char* next = c + 1 < chunks.size() ? source + chunks[c + 1].offset : nullptr;
        const char* const nextEnd = next ? next + chunks[c + 1].used : nullptr;
        while (p < end) {
            const std::size_t n = static_cast<unsigned char>(*p);
            __builtin_prefetch(p + 1024);
            if (next && next < nextEnd) {
                __builtin_prefetch(next);
                next += 64;
            }
            if (n < kBlock && sourceEnd - p > static_cast<std::ptrdiff_t>(kBlock)) {
                std::memcpy(out, p + 1, kBlock);
            } else {
                std::memcpy(out, p + 1, n);
            }
            out += n;
            s.ends.push_back(static_cast<std::uint32_t>(out - start));
            p += 1 + n;
        }
    }
    s.bytes.setSize(static_cast<std::size_t>(out - start));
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
    s.bytes.setSize(n == 0 ? 0 : s.ends.back());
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
    if (other.store_->grouped) {
        Lines copy;
        copy.store_ = std::make_shared<Store>(*other.store_);
        append(copy);
        return;
    }
    const Store& o = *other.store_;
    Store& s = own();
    checkRoom(s.bytes.size(), o.bytes.size());
    const std::uint32_t base = static_cast<std::uint32_t>(s.bytes.size());
    s.bytes.append(o.bytes.view());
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

// ---------------------------------------------------------------- splitting

// Splits text into lines in one pass as it arrives, piece by piece: the lines move down in place
// over their line ends (the write position never passes the read position), and the table of
// ends grows with them. A grouped store is filled from a separate read buffer instead: each line
// is copied into the chunk of its group as it is found, and the buffer is used again.
class Lines::Splitter {
public:
    enum class State { More, Ended, TooLong };

    explicit Splitter(Store& store, const std::function<bool(std::string_view)>* keep = nullptr)
        : Splitter(store, store.bytes, keep) {}
    Splitter(Store& store, Bytes& buffer, const std::function<bool(std::string_view)>* keep)
        : store_(store), buffer_(buffer), keep_(keep && *keep ? keep : nullptr) {}

    // Takes the bytes up to `available` (all of the text so far); `last` when no more follow.
    State feed(std::size_t available, bool last) {
        char* const d = buffer_.data();
        std::size_t pos = scanned_;
        for (;;) {
            const char* found = detail::nextSpecial(d + pos, d + available);
            const std::size_t q = static_cast<std::size_t>(found - d);
            if (q == available) {
                scanned_ = available;
                if (available - start_ > kReadBuffer) return finish(State::TooLong);
                if (!last) return State::More;
                if (start_ < available) emit(start_, available);
                return finish(State::Ended);
            }
            if (q - start_ > kReadBuffer) return finish(State::TooLong);
            const char c = d[q];
            if (c == '\0' || c == '\x1a') {
                if (start_ < q) emit(start_, q);
                return finish(State::Ended);
            }
            if (c == '\r' && q + 1 == available && !last) {
                scanned_ = q;  // whether an LF follows is known with the next piece
                return State::More;
            }
            emit(start_, q);
            start_ = q + 1;
            if (c == '\r' && start_ < available && d[start_] == '\n') ++start_;
            pos = start_;
        }
    }

    // Moves the unsplit rest down behind the lines kept, so that the next piece is read there;
    // the new end of the bytes in the buffer.
    std::size_t compact(std::size_t available) {
        const std::size_t shift = start_ - written_;
        if (shift == 0) return available;
        char* const d = buffer_.data();
        std::memmove(d + written_, d + start_, available - start_);
        start_ = written_;
        scanned_ -= shift;
        return available - shift;
    }

private:
    void emit(std::size_t from, std::size_t to) {
        char* const d = buffer_.data();
        const std::size_t keep = std::min(to - from, kMaxLineLength);
        if (keep_ && !(*keep_)(std::string_view(d + from, keep))) return;
        if (store_.grouped) {
            place(std::string_view(d + from, keep));
            return;
        }
        if (written_ != from) std::memmove(d + written_, d + from, keep);
        written_ += keep;
        store_.ends.push_back(static_cast<std::uint32_t>(written_));
    }
    // A line into the chunk of its group; a full chunk is followed by one twice its size, up
    // to a limit, so that small files take little room and large ones few chunks.
    // The chunk being filled of each group is kept here and goes to the store when full or
    // when the split ends.
    void place(std::string_view line) {
        int group = store_.groupOf(line);
        if (group < 0 || group >= store_.groups) group = store_.groups;
        if (filling_.empty()) filling_.assign(store_.chunks.size(), Chunk{0, 0, 0});
        Chunk& chunk = filling_[static_cast<std::size_t>(group)];
        const std::size_t need = 1 + line.size();
        if (chunk.room - chunk.used < need) {
            constexpr std::uint32_t kFirst = 256, kLargest = 8192;  // a line fits the first
            if (chunk.room > 0) store_.chunks[static_cast<std::size_t>(group)].push_back(chunk);
            const std::uint32_t room = chunk.room == 0 ? kFirst : std::min(2 * chunk.room, kLargest);
            Bytes& bytes = store_.bytes;
            checkRoom(bytes.size(), room);
            bytes.ensureCapacity(bytes.size() + room);
            chunk = {static_cast<std::uint32_t>(bytes.size()), 0, room};
            bytes.setSize(bytes.size() + room);
            bytes.populate(bytes.size());
        }
        char* const p = store_.bytes.data() + chunk.offset + chunk.used;
        // The group's next line comes hundreds of lines later: its room is asked for now, so
        // that writing it then does not wait for memory.
        if (chunk.room - chunk.used > 128 + need) __builtin_prefetch(p + need + 64, 1);
        *p = static_cast<char>(static_cast<unsigned char>(line.size()));
        std::memcpy(p + 1, line.data(), line.size());
        store_.ends.push_back(chunk.offset + chunk.used);
        chunk.used += static_cast<std::uint32_t>(need);
        store_.text += line.size();
    }
    State finish(State state) {
        if (!store_.grouped) buffer_.setSize(written_);
        for (std::size_t g = 0; g < filling_.size(); ++g)
            if (filling_[g].used > 0) store_.chunks[g].push_back(filling_[g]);
        filling_.clear();
        return state;
    }

    Store& store_;
    Bytes& buffer_;
    std::vector<Chunk> filling_;
    const std::function<bool(std::string_view)>* keep_;
    std::size_t start_ = 0;    // where the line being read begins
    std::size_t scanned_ = 0;  // bytes before this hold no line end after start_
    std::size_t written_ = 0;  // end of the lines kept so far
};

bool Lines::split(Store& store) {
    store.ends.clear();
    Splitter splitter(store);
    return splitter.feed(store.bytes.size(), true) != Splitter::State::TooLong;
}

Lines Lines::parse(std::string_view text, bool* tooLong) {
    Lines result;
    checkRoom(0, text.size());
    Store& store = result.own();
    store.bytes.append(text);
    const bool fits = split(store);
    if (tooLong) *tooLong = !fits;
    return result;
}

namespace {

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

// Asks for the pages of a large buffer a few megabytes at a time on a thread of its own, ahead
// of the reads that fill them, so that the reading thread neither faults on each page nor
// waits while the system clears it. The contents are left as they are; stop() (or the end of
// the pager) waits for the thread, which stops at its next step.
class Pager {
public:
    Pager() = default;
    Pager(const Pager&) = delete;
    Pager& operator=(const Pager&) = delete;
    ~Pager() { stop(); }
    void start(char* data, std::size_t size) {
#if defined(MADV_POPULATE_WRITE)
        thread_ = std::thread([this, data, size] {
            for (std::size_t from = 0; from < size && !stopped_.load(std::memory_order_relaxed); from += kMapUnit)
                ::madvise(data + from, std::min(kMapUnit, size - from), MADV_POPULATE_WRITE);
        });
#else
        (void)data;
        (void)size;
#endif
    }
    void stop() {
        stopped_ = true;
        if (thread_.joinable()) thread_.join();
    }

private:
    std::atomic<bool> stopped_{false};
    std::thread thread_;
};

// The size of one read: small enough that the split finds the piece still in the cache.
constexpr std::size_t kReadPiece = std::size_t{1} << 16;
// A file is taken as unchanged by its size and times only once these have stood for a while:
// a write within the clock's granularity of the last one could leave them as they were.
constexpr long long kSettledSeconds = 2;

}  // namespace

void Lines::loadFromFile(const std::string& name) { loadFromFile(name, nullptr, nullptr); }

bool Lines::loadFromFile(const std::string& name, LoadProgress* progress) {
    return loadFromFile(name, progress, nullptr);
}

bool Lines::loadFromFile(const std::string& name, LoadProgress* progress,
                         const std::function<bool(std::string_view)>& keep) {
    return loadFromFile(name, progress, keep, nullptr);
}

bool Lines::loadFromFile(const std::string& name, LoadProgress* progress,
                         const std::function<bool(std::string_view)>& keep,
                         const Grouping* grouping) {
    if (grouping && (!grouping->group || grouping->groups < 0)) grouping = nullptr;
    // Opened without blocking, so that a FIFO or a device is refused at once instead of
    // waiting for a writer; only a regular file is read.
    detail::Fd file(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) throw Error(cannotOpenFile(name));
    struct stat st {};
    if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) throw Error(cannotOpenFile(name));
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size > kMaxFileSize) throw Error(fileTooLarge(name));
    if (progress) progress->total = size;

    const FileKey key{st.st_dev, st.st_ino, st.st_size,
                      st.st_mtim.tv_sec, st.st_mtim.tv_nsec, st.st_ctim.tv_sec, st.st_ctim.tv_nsec,
                      grouping ? reinterpret_cast<std::uintptr_t>(grouping->group) : 0,
                      grouping ? grouping->groups : 0};
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const auto nanoseconds = [](const timespec& t) {
        return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
    };
    const long long settledNs = kSettledSeconds * 1000000000LL;
    const bool settled = !keep && nanoseconds(now) - nanoseconds(st.st_mtim) >= settledNs &&
                         nanoseconds(now) - nanoseconds(st.st_ctim) >= settledNs;
    if (settled) {
        if (std::shared_ptr<Store> shared = sharedLoad(key)) {
            if (progress) progress->done = size;
            store_ = std::move(shared);
            return true;
        }
    }

    auto read = std::make_shared<Store>();
    // A grouped load reads into a buffer of its own, which the split empties into the chunks.
    Bytes readBuffer;
    if (grouping) {
        read->grouped = true;
        read->groupOf = grouping->group;
        read->groups = grouping->groups;
        read->chunks.resize(static_cast<std::size_t>(grouping->groups) + 1);
        if (!keep)
            read->bytes.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(size, 64u << 20)) + 1);
    }
    Bytes& bytes = grouping ? readBuffer : read->bytes;
    // Room for the file as measured and one byte more, which tells a file that grew; a short
    // text never touches the rest, and a large room is only taken as the text arrives. Each
    // piece is read behind the lines kept so far, so that lines left out take no room.
    bytes.reserve(keep || grouping
                      ? 4 * kReadPiece
                      : static_cast<std::size_t>(std::min<std::uint64_t>(size, 64u << 20)) + 1);
    Splitter splitter(*read, bytes, &keep);
    // Once the first piece has not ended the text, a large buffer's pages are asked for ahead.
    Pager pager;
    bool paged = keep || grouping;
    Splitter::State state = Splitter::State::More;
    std::size_t have = 0;       // bytes in the buffer: the lines kept, then the rest unsplit
    std::uint64_t total = 0;  // bytes read from the file
    bool tableSized = false;
    while (state == Splitter::State::More) {
        if (progress && progress->cancel) return false;
        // A file that grew since it was measured is read to its end, within the limit.
        if (have == bytes.capacity()) {
            pager.stop();  // the buffer may move
            bytes.ensureCapacity(have + kReadPiece);
        }
        const std::size_t want = std::min(kReadPiece, bytes.capacity() - have);
        const long long got = readFully(file.get(), bytes.data() + have, want);
        if (got < 0) throw Error(cannotOpenFile(name));
        have += static_cast<std::size_t>(got);
        total += static_cast<std::uint64_t>(got);
        if (total > kMaxFileSize) throw Error(fileTooLarge(name));
        state = splitter.feed(have, static_cast<std::size_t>(got) < want);
        if (state == Splitter::State::More) have = splitter.compact(have);
        if (!paged && state == Splitter::State::More) {
            paged = true;
            if (bytes.capacity() >= kMapped) pager.start(bytes.data(), bytes.capacity());
        }
        if (!tableSized && state == Splitter::State::More) {
            // The first piece tells the length of a line; the table is sized once from it.
            tableSized = true;
            const double perLine = static_cast<double>(total) / static_cast<double>(std::max<std::size_t>(read->ends.size(), 1));
            read->ends.reserve(static_cast<std::size_t>(static_cast<double>(size) / perLine * 1.05) + 64);
        }
        if (progress) progress->done = total;
    }
    pager.stop();
    file.close();
    read->bytes.shrinkToFit();

    const bool fits = state != Splitter::State::TooLong;
    store_ = read;
    if (!fits) throw Error(kLineTooLong);
    if (settled) shareLoad(key, store_);
    return true;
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
    detail::Fd file(::mkostemp(temp.data(), O_CLOEXEC));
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
