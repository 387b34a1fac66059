// Lines: the list of text lines that holds every data file and list of the program (no Qt).
// Text is kept as bytes; positions are byte positions. The lines lie one after another in one
// byte buffer, with the end of each in a table, so that a loaded file costs its size plus four
// bytes a line. A copy shares the lines with its original until one of the two changes, so that
// two controls showing one file hold it once; two loads of a file that has not changed in
// between share its lines the same way. A grouped load keeps the lines of each group together
// in memory instead, for readers who visit a group at a time (Grouping).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/error.h"

namespace ui {

// What a load reports while it reads, and how another thread stops it: `done` of `total` bytes
// read so far; setting `cancel` ends the load at its next piece.
struct FileKey;

struct LoadProgress {
    std::atomic<std::uint64_t> done{0};
    std::atomic<std::uint64_t> total{0};
    std::atomic<bool> cancel{false};
};

// How a grouped load keeps its lines: `group` tells each line's group, 0 to groups - 1, or -1
// for a line of none. The lines of one group then lie together in memory, in their order, so
// that a reader who visits a group at a time reads memory in order whatever the order of the
// file. The function runs on the loading thread and must be a plain function of the line.
struct Grouping {
    int (*group)(std::string_view line);
    int groups;
};

class Lines {
public:
    // Longest line kept; the rest of a longer line is dropped.
    static constexpr std::size_t kMaxLineLength = 255;
    // A line longer than this (without its line end) stops the reading with "Line too long".
    static constexpr std::size_t kReadBuffer = 4096;
    // Largest file read: a larger one is refused before anything is read.
    static constexpr std::uint64_t kMaxFileSize = 2ull << 30;

    Lines() = default;
    Lines(std::initializer_list<std::string_view> items);
    explicit Lines(const std::vector<std::string>& items);

    std::size_t size() const { return store_ ? store_->ends.size() : 0; }
    int count() const { return static_cast<int>(size()); }
    bool empty() const { return size() == 0; }
    // Bytes held by all lines together, line ends not counted.
    std::size_t byteSize() const {
        return store_ ? (store_->grouped ? store_->text : store_->bytes.size()) : 0;
    }

    // The index of the first of the longest lines (0 for an empty list).
    std::size_t longest() const;

    // Checked access: an index outside 0..size()-1 raises "List index out of bounds".
    std::string_view at(long long index) const;
    // Unchecked access, for loops that already know the bound. The view holds until the list
    // next changes.
    std::string_view operator[](std::size_t i) const {
        const std::vector<std::uint32_t>& ends = store_->ends;
        if (store_->grouped) {
            // A grouped store: the table holds where each line's length byte is.
            const char* p = store_->bytes.data() + ends[i];
            return {p + 1, static_cast<unsigned char>(*p)};
        }
        const std::uint32_t begin = i == 0 ? 0 : ends[i - 1];
        return {store_->bytes.data() + begin, ends[i] - begin};
    }

    // Hints for a loop that visits lines out of order (a listing through an index): it asks for
    // the end of a line some steps ahead, then, a few steps later, for the line itself, so that
    // neither waits for memory when its turn comes.
    void prefetchEnd(std::size_t i) const {
        __builtin_prefetch(store_->ends.data() + (i == 0 || store_->grouped ? i : i - 1));
    }
    void prefetchLine(std::size_t i) const {
        const std::vector<std::uint32_t>& ends = store_->ends;
        if (store_->grouped) {
            const char* p = store_->bytes.data() + ends[i];
            __builtin_prefetch(p);
            __builtin_prefetch(p + Lines::kMaxLineLength);
            return;
        }
        const char* begin = store_->bytes.data() + (i == 0 ? 0 : ends[i - 1]);
        __builtin_prefetch(begin);
        __builtin_prefetch(store_->bytes.data() + ends[i] - 1);
    }

    // Whether the lines were loaded grouped by `grouping` (the same function and count).
    bool groupedBy(const Grouping& grouping) const {
        return store_ && store_->grouped && store_->groupOf == grouping.group &&
               store_->groups == grouping.groups;
    }
    // Calls f(line) for each line of a group, in the order of the file; only for lines
    // groupedBy() the grouping that gave the group, and a group from 0 to groups - 1.
    template <class F>
    void forEachInGroup(int group, F&& f) const {
        const Store& s = *store_;
        for (const Chunk& chunk : s.chunks[static_cast<std::size_t>(group)]) {
            const char* p = s.bytes.data() + chunk.offset;
            const char* const end = p + chunk.used;
            while (p < end) {
                const std::size_t n = static_cast<unsigned char>(*p);
                f(std::string_view(p + 1, n));
                p += 1 + n;
            }
        }
    }

    void add(std::string_view line);
    // Adds the lines of one group of another list, in their order, as add() would one by one;
    // for lines groupedBy() the grouping that gave the group, and a group from 0 to groups - 1.
    void addGroup(const Lines& other, int group);
    // Builds a line piece by piece: startLine() adds an empty line, extendLine() appends to the
    // last line. A writer that reuses a list this way allocates nothing once the list has grown.
    void startLine() { add({}); }
    void extendLine(std::string_view piece);
    void clear();
    // Keeps the first n lines (all of them when n is not smaller than the count).
    void truncate(std::size_t n);
    void append(const Lines& other);
    void reserve(std::size_t lines, std::size_t bytes);

    // Reads a file: lines end at CR LF, LF or CR; a NUL or Ctrl-Z ends the text; a line keeps
    // its first 255 bytes. Only a regular file is read: another name (a folder, a FIFO, a
    // device), or a file that cannot be opened, raises "Cannot open file NAME" at once, and a
    // file larger than kMaxFileSize raises "File too large: NAME"; the list then keeps what it
    // held. A line longer than the read buffer raises "Line too long"; the list then holds the
    // lines before it.
    //
    // The file is read in pieces and the reading stops where the text ends, so that a file
    // whose text is short costs what its text costs. A file that has not changed since a list
    // still alive loaded it (the same file, size and modification time, unchanged for a while)
    // is not read again: the new list shares the lines of the other.
    void loadFromFile(const std::string& name);
    // The same, reporting to and stoppable through `progress` (may be null). False when it was
    // cancelled; the list then keeps what it held.
    bool loadFromFile(const std::string& name, LoadProgress* progress);
    // The same, keeping only the lines for which keep (given each line as it would be kept)
    // is true, in their order: a reader that needs few lines of a large file holds only those.
    bool loadFromFile(const std::string& name, LoadProgress* progress,
                      const std::function<bool(std::string_view)>& keep);
    // The same, keeping the lines grouped (Grouping; null for a plain load). The lines and
    // their order are those of a plain load; a later change of the list (add, extend, truncate)
    // first copies it back to a plain list. A file shared with a living list is shared only
    // with one loaded the same way.
    bool loadFromFile(const std::string& name, LoadProgress* progress,
                      const std::function<bool(std::string_view)>& keep, const Grouping* grouping);
    // The same rules on text already in memory.
    static Lines parse(std::string_view text, bool* tooLong = nullptr);

    // Writes one line per item, each ended by CR LF, as a plain overwrite would but without
    // ever leaving a half-written file: the text goes to a temporary file in the target's
    // folder that then replaces the target. A symbolic link stays a link (its target is
    // written, also a target that does not exist yet), a file that was there keeps its
    // permissions, and a file the user may not write is refused. Failure raises
    // "Cannot create file NAME" and leaves the old file as it was. A line end other than CR LF
    // may be given (zeva-batch writes the LF lines of its standard output).
    void saveToFile(const std::string& name, std::string_view lineEnd = "\r\n") const;

    // A copy of the lines, for tests and small lists.
    std::vector<std::string> items() const;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        const_iterator() = default;
        const_iterator(const Lines* lines, std::size_t i) : lines_(lines), i_(i) {}
        std::string_view operator*() const { return (*lines_)[i_]; }
        std::string_view operator[](difference_type n) const { return (*lines_)[i_ + n]; }
        const_iterator& operator++() { ++i_; return *this; }
        const_iterator operator++(int) { auto old = *this; ++i_; return old; }
        const_iterator& operator--() { --i_; return *this; }
        const_iterator operator--(int) { auto old = *this; --i_; return old; }
        const_iterator& operator+=(difference_type n) { i_ += n; return *this; }
        const_iterator& operator-=(difference_type n) { i_ -= n; return *this; }
        friend const_iterator operator+(const_iterator a, difference_type n) { return a += n; }
        friend const_iterator operator+(difference_type n, const_iterator a) { return a += n; }
        friend const_iterator operator-(const_iterator a, difference_type n) { return a -= n; }
        friend difference_type operator-(const_iterator a, const_iterator b) {
            return static_cast<difference_type>(a.i_) - static_cast<difference_type>(b.i_);
        }
        friend bool operator==(const_iterator a, const_iterator b) { return a.i_ == b.i_; }
        friend auto operator<=>(const_iterator a, const_iterator b) { return a.i_ <=> b.i_; }

    private:
        const Lines* lines_ = nullptr;
        std::size_t i_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    bool operator==(const Lines& other) const;

private:
    // A byte buffer that grows without first filling its room with zeros, so that a file is read
    // straight into storage it has not touched before.
    class Bytes {
    public:
        Bytes() = default;
        Bytes(const Bytes& other);
        Bytes& operator=(const Bytes&) = delete;
        ~Bytes();
        const char* data() const { return data_; }
        char* data() { return data_; }
        std::size_t size() const { return size_; }
        std::size_t capacity() const { return capacity_; }
        void reserve(std::size_t n);
        // Room for at least n bytes in all; what lies beyond size() is not initialised.
        void ensureCapacity(std::size_t n);
        void setSize(std::size_t n) { size_ = n; }  // n <= capacity(); new bytes written first
        void append(std::string_view text);
        void clear() { size_ = 0; }
        void shrinkToFit();
        // Makes the pages of a mapped buffer up to n bytes resident in one call, ahead of
        // writes that would otherwise fault on each page in turn.
        void populate(std::size_t n);
        std::string_view view() const { return {data_, size_}; }

    private:
        void release();
        char* data_ = nullptr;
        std::size_t size_ = 0, capacity_ = 0;
        bool mapped_ = false;  // mapped on its own instead of taken from the heap
        std::size_t populated_ = 0;  // bytes of a mapped buffer made resident by populate()
    };
    // A run of lines of one group in a grouped store, each a length byte and its bytes.
    struct Chunk {
        std::uint32_t offset, used, room;
    };
    struct Store {
        Store() = default;
        Store(const Store& other);  // always a plain store
        Bytes bytes;                      // the lines' bytes, one line after another
        std::vector<std::uint32_t> ends;  // where each line ends in bytes
        bool inFileCache = false;         // others may find it as the lines of a file
        // A grouped store (a grouped load) keeps each line as a length byte and its bytes in
        // a chunk of its group, and `ends` holds, in the order of the lines, where each begins.
        bool grouped = false;
        int (*groupOf)(std::string_view) = nullptr;
        int groups = 0;
        std::vector<std::vector<Chunk>> chunks;  // per group, then the lines of no group
        std::size_t text = 0;                    // bytes of all lines together
    };
    class Splitter;
    friend class Splitter;
    // The store, made or unshared so that it may change.
    Store& own();
    // Splits the store's bytes in place by the line rules; false when a line was too long.
    static bool split(Store& store);
    static std::shared_ptr<Store> sharedLoad(const FileKey& key);
    static void shareLoad(const FileKey& key, const std::shared_ptr<Store>& store);

    std::shared_ptr<Store> store_;  // null while empty
};

// One file of a group saved together.
struct FileToSave {
    const Lines* lines;
    std::string name;
};
// Saves several files as one, each as saveToFile does: all of them are written to temporary
// files first, and only then do they replace their targets; when one cannot be written or
// put in place, every target is left as it was (those already replaced get their old file
// back). Two names of one file are refused. Failure raises "Cannot create file NAME" for the
// first that failed.
void saveTogether(const std::vector<FileToSave>& files);
// Whether two names stand for one file: symbolic links are followed as a save follows them,
// then the file's device and inode decide where it exists (so hard links are one file too),
// and the place with the folders' links followed where it does not yet.
bool sameFile(const std::string& a, const std::string& b);

// Characters a to b (1-based, inclusive) of a line; those that exist, possibly none.
std::string_view chars(std::string_view line, std::size_t a, std::size_t b);
// Whether character n (1-based) of the line is c; false past the end.
inline bool charIs(std::string_view line, std::size_t n, char c) {
    return n >= 1 && n <= line.size() && line[n - 1] == c;
}
// Substring test with case respected; an empty text is contained in no line.
inline bool contains(std::string_view line, std::string_view text) {
    return !text.empty() && line.find(text) != std::string_view::npos;
}

}  // namespace ui
