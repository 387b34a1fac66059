#include "picture/midpoint_digest.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

#include "dial/midpoint_file.h"
#include "picture/geometry.h"
#include "picture/mark_code.h"

namespace picture {

namespace {

using marks::kSlots;

// A midpoint kept: what places it among the others, and its text in its run's store.
struct Kept {
    double angle;
    int slot, bin;
    std::uint32_t index;  // the line's place in its run
    std::uint32_t text;   // where its text begins in the run's store
    std::uint16_t length;
    std::uint16_t room;   // bytes of the store it may fill
    bool named;           // also kept for the tree: its text stays
};

// The order in which the stacking walks the midpoints of one whole degree of the dial: by
// angle, then as they stand in the scene's marks (by the listing's whole degree, then the
// file's order). Within a run the index tells the file's order.
inline bool before(const Kept& a, const Kept& b) {
    return std::tie(a.angle, a.slot, a.index) < std::tie(b.angle, b.slot, b.index);
}

constexpr std::uint32_t kNoText = UINT32_MAX;
constexpr std::size_t kFirstCompact = std::size_t{1} << 20;  // bytes of texts kept in a run
constexpr std::size_t kStacked = kDrawnRows;

// Where a midpoint stands for the picture: its angle, its whole degree of the dial and the
// run of the scene's degree table it goes to.
struct Spot {
    double angle;
    int bin, slot;
};

Spot spotOf(double longitude, int harmonic) {
    const marks::Placed p = marks::placed(longitude, harmonic);
    return {p.angle, std::max(0, p.bin), p.slot};
}

class Digester {
public:
    Digester(double position, int harmonic, std::size_t runs, std::size_t lines)
        : position_(position), harmonic_(harmonic), drawn_(drawnHarmonic(harmonic)),
          bins_(static_cast<std::size_t>(dialSpan(harmonic)) + 2), runs_(runs) {
        // A large file finds the spots of its minutes in a table made once.
        if (lines >= 20000) {
            table_.resize(marks::kMinutes);
            for (int code = 0; code < marks::kMinutes; ++code)
                table_[static_cast<std::size_t>(code)] = spotOf(marks::minuteLongitude(code), drawn_);
        }
        // The tree names the first pairs of each whole degree the listing compares; the far
        // ones are all kept, as the listing looks at each of them.
        named_.assign(kSlots + 1, 0);
        named_[kSlots] = INT_MAX;
        for (double point : listingPoints(position, harmonic)) {
            const double k = point - static_cast<double>(marks::kLowDegree);
            if (k >= 0 && k < static_cast<double>(kSlots)) named_[static_cast<std::size_t>(k)] = kTreeItems;
        }
        for (Run& run : runs_) {
            run.slotCount.assign(kSlots + 1, 0);
            run.binCount.assign(bins_, 0);
            run.stack.resize(bins_);
            run.limit.assign(bins_, kOpen);
            run.namedLeft = named_;
        }
    }

    void line(std::size_t k, std::string_view line) {
        Run& run = runs_[k];
        const std::uint32_t index = run.lines++;
        if (!dial::isMidpointLine(line)) return;
        const int code = marks::minuteCode(line);
        const Spot spot = code < 0            ? spotOf(dial::midpointPosition(line), drawn_)
                          : !table_.empty()   ? table_[static_cast<std::size_t>(code)]
                                              : spotOf(marks::minuteLongitude(code), drawn_);
        const auto slot = static_cast<std::size_t>(spot.slot);
        const auto bin = static_cast<std::size_t>(spot.bin);
        if (bin >= run.binCount.size()) {
            run.binCount.resize(bin + 1, 0);
            run.stack.resize(bin + 1);
            run.limit.resize(bin + 1, kOpen);
        }
        ++run.slotCount[slot];
        ++run.binCount[bin];
        // Most midpoints of a large file stand past the last one their stack keeps so far.
        const bool stacked = spot.angle <= run.limit[bin];
        if (!stacked && run.namedLeft[slot] <= 0) return;
        const bool named = run.namedLeft[slot] > 0;
        Kept kept{spot.angle, spot.slot, spot.bin, index, kNoText, 0, 0, named};
        if (stacked) {
            // The first kStacked of the degree so far, the last of them on top of a heap.
            std::vector<Kept>& stack = run.stack[bin];
            if (stack.size() < kStacked) {
                run.keep(kept, line);
                stack.push_back(kept);
                if (stack.size() == kStacked) {
                    std::make_heap(stack.begin(), stack.end(), before);
                    run.limit[bin] = stack.front().angle;
                }
            } else if (before(kept, stack.front())) {
                std::pop_heap(stack.begin(), stack.end(), before);
                // The one it replaces leaves its room, which the new text takes where it fits
                // (the lines of a file are mostly of one length): the store hardly grows.
                const Kept& old = stack.back();
                if (!old.named && line.size() <= old.room) {
                    kept.text = old.text;
                    kept.room = old.room;
                    kept.length = static_cast<std::uint16_t>(line.size());
                    std::memcpy(run.text.data() + kept.text, line.data(), line.size());
                } else {
                    run.keep(kept, line);
                }
                stack.back() = kept;
                std::push_heap(stack.begin(), stack.end(), before);
                run.limit[bin] = stack.front().angle;
            }
        }
        if (named) {
            --run.namedLeft[slot];
            run.keep(kept, line);
            run.named.push_back(kept);
        }
    }

    // The digest of the lines of the first `runs` runs, in their order.
    MidpointDigest finish(std::size_t runs) {
        runs = std::min(runs, runs_.size());
        struct Ref {
            std::uint32_t run;
            const Kept* kept;
        };
        const auto stackOrder = [](const Ref& a, const Ref& b) {
            const Kept &x = *a.kept, &y = *b.kept;
            return std::tie(x.angle, x.slot, a.run, x.index) < std::tie(y.angle, y.slot, b.run, y.index);
        };
        std::vector<Ref> kept;
        std::size_t bins = 0;
        for (std::size_t k = 0; k < runs; ++k) bins = std::max(bins, runs_[k].stack.size());
        std::vector<Ref> candidates;
        for (std::size_t bin = 0; bin < bins; ++bin) {
            candidates.clear();
            for (std::size_t k = 0; k < runs; ++k) {
                if (bin >= runs_[k].stack.size()) continue;
                for (const Kept& e : runs_[k].stack[bin]) candidates.push_back({static_cast<std::uint32_t>(k), &e});
            }
            if (candidates.size() > kStacked) {
                std::nth_element(candidates.begin(), candidates.begin() + kStacked, candidates.end(), stackOrder);
                candidates.resize(kStacked);
            }
            kept.insert(kept.end(), candidates.begin(), candidates.end());
        }
        std::vector<int> named = named_;
        for (std::size_t k = 0; k < runs; ++k) {
            for (const Kept& e : runs_[k].named) {
                int& left = named[static_cast<std::size_t>(e.slot)];
                if (left <= 0) continue;
                --left;
                kept.push_back({static_cast<std::uint32_t>(k), &e});
            }
        }
        // In the file's order, each line once.
        const auto fileOrder = [](const Ref& a, const Ref& b) {
            return std::tie(a.run, a.kept->index) < std::tie(b.run, b.kept->index);
        };
        std::sort(kept.begin(), kept.end(), fileOrder);
        kept.erase(std::unique(kept.begin(), kept.end(),
                               [](const Ref& a, const Ref& b) { return a.run == b.run && a.kept->index == b.kept->index; }),
                   kept.end());

        MidpointDigest digest;
        digest.position = position_;
        digest.harmonic = harmonic_;
        digest.omittedAt.assign(kSlots + 1, 0);
        digest.omittedInBin.assign(bins, 0);
        for (std::size_t k = 0; k < runs; ++k) {
            const Run& run = runs_[k];
            for (std::size_t s = 0; s <= kSlots; ++s) digest.omittedAt[s] += run.slotCount[s];
            for (std::size_t b = 0; b < run.binCount.size(); ++b) digest.omittedInBin[b] += run.binCount[b];
        }
        std::size_t bytes = 0;
        for (const Ref& r : kept) bytes += r.kept->length;
        digest.lines.reserve(kept.size(), bytes);
        for (const Ref& r : kept) {
            const Kept& e = *r.kept;
            digest.lines.add(std::string_view(runs_[r.run].text).substr(e.text, e.length));
            --digest.omittedAt[static_cast<std::size_t>(e.slot)];
            --digest.omittedInBin[static_cast<std::size_t>(e.bin)];
        }
        return digest;
    }

private:
    struct Run {
        std::uint32_t lines = 0;
        std::vector<int> slotCount, binCount;
        std::vector<std::vector<Kept>> stack;  // per whole degree of the dial
        std::vector<double> limit;             // the angle on top of a full stack
        std::vector<Kept> named;               // the first of the degrees the tree names
        std::vector<int> namedLeft;
        std::string text;                      // of the lines kept, one after another

        std::size_t compactAt = kFirstCompact;

        void keep(Kept& kept, std::string_view line) {
            if (kept.text != kNoText) return;
            // A file whose midpoints come ever lower on the dial replaces a stack's last one at
            // every line: the texts no stack or name holds any more are let go now and then.
            if (text.size() + line.size() > compactAt) compact();
            kept.text = static_cast<std::uint32_t>(text.size());
            kept.length = kept.room = static_cast<std::uint16_t>(line.size());
            text.append(line);
        }
        void compact() {
            std::string held;
            const auto move = [&](Kept& e) {
                const std::uint32_t at = static_cast<std::uint32_t>(held.size());
                held.append(text, e.text, e.length);
                e.text = at;
                e.room = e.length;
            };
            for (std::vector<Kept>& s : stack)
                for (Kept& e : s) move(e);
            for (Kept& e : named) move(e);
            text = std::move(held);
            compactAt = std::max(kFirstCompact, 2 * text.size());
            text.reserve(compactAt);
        }
    };

    static constexpr double kOpen = std::numeric_limits<double>::infinity();

    double position_;
    int harmonic_, drawn_;
    std::size_t bins_;
    std::vector<Spot> table_;
    std::vector<int> named_;  // how many of each degree's first midpoints are named
    std::vector<Run> runs_;
};

}  // namespace

MidpointDigest digestMidpoints(const ui::Lines& lines, double position, int harmonic) {
    Digester digester(position, harmonic, 1, lines.size());
    for (std::string_view line : lines) digester.line(0, line);
    return digester.finish(1);
}

MidpointDigest readMidpointDigest(const std::string& name, double position, int harmonic,
                                  std::size_t runs, std::size_t runBytes) {
    // The size tells about how many lines to expect; the reading itself reports a file it
    // cannot read.
    struct stat st {};
    const std::size_t size = ::stat(name.c_str(), &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
    if (runs == 0) runs = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kDigestRuns);
    Digester digester(position, harmonic, runs, size / 40);
    const std::size_t used = ui::readLineRuns(
        name, runs, [&digester](std::size_t run, std::string_view line) { digester.line(run, line); }, runBytes);
    return digester.finish(used);
}

}  // namespace picture
