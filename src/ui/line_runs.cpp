#include "ui/line_runs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "ui/error.h"
#include "ui/lines.h"

#include "ui/line_scan.h"

namespace ui {

namespace {

// How a run ended, in the order of the file: the first run that did not just reach its end
// decides for the whole file.
enum class RunEnd { Reached, TextEnded, TooLong, ReadFailed, TooLarge };

// Lines::loadFromFile's rules: a line longer than this stops the reading; the first
// kMaxLineLength bytes of a line are kept.
constexpr std::size_t kLongest = Lines::kReadBuffer;
// One read; the buffer holds it and the unsplit rest of a line before it.
constexpr std::size_t kPiece = std::size_t{1} << 17;
constexpr std::size_t kBuffer = kPiece + kLongest + 64;

// One run: the lines that begin at a byte from `from` up to (not including) `to`. The line
// that begins before `to` is read to its end, past `to` where it reaches further.
class Run {
public:
    Run(int fd, std::uint64_t from, std::uint64_t to, std::size_t run,
        const std::function<void(std::size_t, std::string_view)>& visit)
        : fd_(fd), from_(from), to_(to), run_(run), visit_(visit), buffer_(new char[kBuffer]) {}

    RunEnd read() {
        // A run after the first starts at the first line start from `from` on: after an LF,
        // or after a CR that no LF follows. The byte before `from` is read to tell.
        offset_ = from_ == 0 ? 0 : from_ - 1;
        if (!fill(0)) return failed_;
        std::size_t cur = 0;
        if (from_ > 0) {
            std::size_t i = 0;
            for (;;) {
                const char* q = i < have_ ? lineEnd(buffer_.get() + i, buffer_.get() + have_) : buffer_.get() + have_;
                if (q == buffer_.get() + have_) {
                    if (eof_) return RunEnd::Reached;  // no line begins in this run
                    if (!fill(have_)) return failed_;
                    i = 0;
                    continue;
                }
                const std::size_t p = static_cast<std::size_t>(q - buffer_.get()) + 1;
                if (*q == '\r' && p == have_ && !eof_) {
                    // Whether an LF follows is known with the next piece.
                    if (!fill(p - 1)) return failed_;
                    i = 0;
                    continue;
                }
                if (*q == '\r' && p < have_ && buffer_[p] == '\n') {
                    i = p;  // the LF ends this line end
                    continue;
                }
                cur = p;
                break;
            }
        }
        for (;;) {
            if (offset_ + cur >= to_) return RunEnd::Reached;
            char* const d = buffer_.get();
            const char* q = detail::nextSpecial(d + cur, d + have_);
            if (q == d + have_) {
                if (have_ - cur > kLongest) return RunEnd::TooLong;
                if (!eof_) {
                    if (!fill(cur)) return failed_;
                    cur = 0;
                    continue;
                }
                if (cur < have_) emit(d + cur, have_ - cur);
                return RunEnd::Reached;
            }
            const std::size_t length = static_cast<std::size_t>(q - (d + cur));
            if (length > kLongest) return RunEnd::TooLong;
            const char c = *q;
            if (c == '\0' || c == '\x1a') {
                if (length > 0) emit(d + cur, length);
                return RunEnd::TextEnded;
            }
            if (c == '\r' && q + 1 == d + have_ && !eof_) {
                if (!fill(cur)) return failed_;
                cur = 0;
                continue;
            }
            emit(d + cur, length);
            cur = static_cast<std::size_t>(q - d) + 1;
            if (c == '\r' && cur < have_ && d[cur] == '\n') ++cur;
        }
    }

private:
    static const char* lineEnd(const char* p, const char* end) {
        for (;;) {
            p = detail::nextSpecial(p, end);
            if (p == end || *p == '\r' || *p == '\n') return p;
            ++p;
        }
    }

    void emit(const char* line, std::size_t length) {
        visit_(run_, std::string_view(line, std::min(length, Lines::kMaxLineLength)));
    }

    // Keeps the bytes from `keep` on at the front of the buffer and reads behind them until
    // the buffer is full, the run's end is read or the file ends; false on a failed read and
    // once the file has grown past the largest size read.
    bool fill(std::size_t keep) {
        char* const d = buffer_.get();
        if (keep > 0) {
            std::memmove(d, d + keep, have_ - keep);
            offset_ += keep;
            have_ -= keep;
        }
        while (!eof_ && have_ < kBuffer) {
            const ssize_t r = ::pread(fd_, d + have_, kBuffer - have_, static_cast<off_t>(offset_ + have_));
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) {
                failed_ = RunEnd::ReadFailed;
                return false;
            }
            if (r == 0) eof_ = true;
            have_ += static_cast<std::size_t>(r);
            if (offset_ + have_ > Lines::kMaxFileSize) {
                failed_ = RunEnd::TooLarge;
                return false;
            }
            // A run reads past its end only for the line it is in.
            if (offset_ + have_ >= to_) break;
        }
        return true;
    }

    int fd_;
    std::uint64_t from_, to_;
    std::size_t run_;
    const std::function<void(std::size_t, std::string_view)>& visit_;
    std::unique_ptr<char[]> buffer_;  // not cleared: only what was read is looked at
    std::uint64_t offset_ = 0;        // of the buffer's first byte in the file
    std::size_t have_ = 0;
    bool eof_ = false;
    RunEnd failed_ = RunEnd::ReadFailed;
};

}  // namespace

std::size_t readLineRuns(const std::string& name, std::size_t runs,
                         const std::function<void(std::size_t run, std::string_view line)>& visit,
                         std::size_t runBytes) {
    // Opened as Lines::loadFromFile opens: without blocking, a regular file only.
    detail::Fd file(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) throw Error(cannotOpenFile(name));
    struct stat st {};
    if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) throw Error(cannotOpenFile(name));
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size > Lines::kMaxFileSize) throw Error(fileTooLarge(name));

    runs = std::max<std::size_t>(1, std::min<std::uint64_t>(runs, size / std::max<std::size_t>(1, runBytes)));
    struct Outcome {
        RunEnd end = RunEnd::Reached;
        std::exception_ptr failure;
    };
    std::vector<Outcome> outcome(runs);
    const auto readRun = [&](std::size_t k) {
        try {
            // The last run reads to the end of the file, also of one that grew since.
            const std::uint64_t from = size * k / runs;
            const std::uint64_t to = k + 1 == runs ? std::numeric_limits<std::uint64_t>::max()
                                                   : size * (k + 1) / runs;
            Run run(file.get(), from, to, k, visit);
            outcome[k].end = run.read();
        } catch (...) {
            outcome[k].failure = std::current_exception();
        }
    };
    {
        // A run whose thread cannot be started is read here after the first.
        std::vector<std::jthread> threads;
        std::vector<std::size_t> here;
        threads.reserve(runs);
        for (std::size_t k = 1; k < runs; ++k) {
            try {
                threads.emplace_back(readRun, k);
            } catch (const std::system_error&) {
                here.push_back(k);
            }
        }
        readRun(0);
        for (std::size_t k : here) readRun(k);
    }
    for (std::size_t k = 0; k < runs; ++k) {
        const Outcome& o = outcome[k];
        if (o.failure) std::rethrow_exception(o.failure);
        switch (o.end) {
            case RunEnd::Reached: break;
            case RunEnd::TextEnded: return k + 1;
            case RunEnd::TooLong: throw Error(kLineTooLong);
            case RunEnd::ReadFailed: throw Error(cannotOpenFile(name));
            case RunEnd::TooLarge: throw Error(fileTooLarge(name));
        }
    }
    return runs;
}

}  // namespace ui
