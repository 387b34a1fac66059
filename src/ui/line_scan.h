// What both readers of line files share: the scan for where the next line end or end of the
// text is, and a file they own while they read it. Inside the line store's units only.
#pragma once

#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ui::detail {

// The first byte at or after p before end that is a line end (CR, LF) or ends the text (NUL,
// Ctrl-Z); end when there is none. Sixteen bytes at a time where the processor allows.
inline const char* nextSpecial(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    const __m128i nul = _mm_setzero_si128(), eof = _mm_set1_epi8('\x1a');
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)),
                                         _mm_or_si128(_mm_cmpeq_epi8(v, nul), _mm_cmpeq_epi8(v, eof)));
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hit));
        if (mask != 0) return p + __builtin_ctz(mask);
        p += 16;
    }
#endif
    for (; p < end; ++p) {
        const char c = *p;
        if (c == '\r' || c == '\n' || c == '\0' || c == '\x1a') return p;
    }
    return end;
}

// A file descriptor, closed when it goes.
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

}  // namespace ui::detail
