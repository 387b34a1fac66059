#include "almanac/sky.h"

#include <swephexp.h>

#include <cmath>
#include <cstdlib>
#include <mutex>

namespace almanac {

namespace {

constexpr const char* kDefaultFolder = "/usr/share/libswe/ephe";

struct Library {
    std::mutex mutex;
    std::string folder = kDefaultFolder;
    // Counts the folders set: a thread whose own count lags sets the folder again.
    unsigned generation = 1;
    bool fallback = false;
    bool noteTaken = false;
};

Library& library() {
    static Library instance;
    return instance;
}

// The library keeps its state (the folder, open files, caches) per thread, and a thread that
// has set no folder searches the library's default path, which begins with the current
// directory. So each thread that computes sets the folder before its first position, and
// releases the state when it ends.
struct ThreadState {
    unsigned generation = 0;
    ~ThreadState() {
        if (generation != 0) swe_close();
    }
};

ThreadState& threadState() {
    thread_local ThreadState state;
    return state;
}

// With the lock held.
void ensurePath(Library& lib) {
    ThreadState& thread = threadState();
    if (thread.generation == lib.generation) return;
    swe_set_ephe_path(lib.folder.c_str());
    thread.generation = lib.generation;
}

// The library's own variable, where set, overrides the folder given to it.
std::string shownFolder(const Library& lib) {
    const char* env = std::getenv("SE_EPHE_PATH");
    return env && *env ? env : lib.folder;
}

int seNumber(Body body) {
    if (body == Body::TrueNode) return SE_TRUE_NODE;
    return body == Body::Node ? SE_MEAN_NODE : number(body) - 1;  // SE_SUN 0 .. SE_PLUTO 9
}

double reduce(double degrees) {
    double r = std::fmod(degrees, 360.0);
    if (r < 0) r += 360.0;
    return r >= 360.0 ? 0.0 : r;
}

// With the lock held. Whether the position came from the Moshier theory.
bool calc(Library& lib, Body body, double jdUt, int extraFlags, double xx[6], bool quiet = false) {
    char serr[AS_MAXCH] = "";
    const int32 flags = SEFLG_SWIEPH | extraFlags;
    const int32 got = swe_calc_ut(jdUt, seNumber(body), flags, xx, serr);
    if (got < 0) throw SkyError(serr[0] ? serr : "the ephemeris has no position for this moment");
    const bool moshier = (got & SEFLG_MOSEPH) != 0;
    if (moshier && !quiet) lib.fallback = true;
    return moshier;
}

}  // namespace

Motion motion(Body body, double jdUt) {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    ensurePath(lib);
    double xx[6] = {};
    calc(lib, body, jdUt, SEFLG_SPEED, xx);
    return {reduce(xx[0]), xx[3]};
}

double longitude(Body body, double jdUt) {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    ensurePath(lib);
    double xx[6] = {};
    calc(lib, body, jdUt, 0, xx);
    return reduce(xx[0]);
}

void longitudes(std::span<const Body> bodies, double jdUt, std::span<double> out) {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    ensurePath(lib);
    for (std::size_t i = 0; i < bodies.size() && i < out.size(); ++i) {
        double xx[6] = {};
        calc(lib, bodies[i], jdUt, 0, xx);
        out[i] = reduce(xx[0]);
    }
}

void motions(std::span<const Body> bodies, double jdUt, std::span<Motion> out, bool* moshier,
             bool quiet) {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    ensurePath(lib);
    bool any = false;
    for (std::size_t i = 0; i < bodies.size() && i < out.size(); ++i) {
        double xx[6] = {};
        any = calc(lib, bodies[i], jdUt, SEFLG_SPEED, xx, quiet) || any;
        out[i] = {reduce(xx[0]), xx[3]};
    }
    if (moshier) *moshier = any;
}

Angles angles(double jdUt, double latitude, double longitude) {
    if (!(latitude > -90 && latitude < 90)) throw SkyError("latitude must lie between -90 and 90");
    if (!(longitude >= -180 && longitude <= 180))
        throw SkyError("longitude must lie between -180 and 180");
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    ensurePath(lib);
    double cusps[13] = {};
    double ascmc[10] = {};
    // The Ascendant and Midheaven are the same in every house system; equal houses never fail,
    // also beyond the polar circles.
    if (swe_houses(jdUt, latitude, longitude, 'E', cusps, ascmc) < 0)
        throw SkyError("no Ascendant for this moment and place");
    return {reduce(ascmc[0]), reduce(ascmc[1])};
}

double rightAscension(Body body, double jdUt) {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    ensurePath(lib);
    double xx[6] = {};
    calc(lib, body, jdUt, SEFLG_EQUATORIAL, xx);
    return reduce(xx[0]);
}

double armc(double jdUt, double longitude) {
    if (!(longitude >= -180 && longitude <= 180))
        throw SkyError("longitude must lie between -180 and 180");
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    ensurePath(lib);
    double cusps[13] = {};
    double ascmc[10] = {};
    if (swe_houses(jdUt, 0, longitude, 'E', cusps, ascmc) < 0)
        throw SkyError("no Midheaven for this moment and place");
    return reduce(ascmc[SE_ARMC]);
}

Angles anglesOfArmc(double armcDegrees, double latitude, double jdUt) {
    if (!(latitude > -90 && latitude < 90)) throw SkyError("latitude must lie between -90 and 90");
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    ensurePath(lib);
    double nutation[6] = {};
    char serr[AS_MAXCH] = "";
    if (swe_calc_ut(jdUt, SE_ECL_NUT, 0, nutation, serr) < 0)
        throw SkyError(serr[0] ? serr : "no obliquity for this moment");
    double cusps[13] = {};
    double ascmc[10] = {};
    if (swe_houses_armc(reduce(armcDegrees), latitude, nutation[0], 'E', cusps, ascmc) < 0)
        throw SkyError("no Ascendant for this moment and place");
    return {reduce(ascmc[0]), reduce(ascmc[1])};
}

void setEphemerisFolder(const std::string& folder) {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    // An empty folder would give the library's default path, the current directory first.
    lib.folder = folder.empty() ? kDefaultFolder : folder;
    ++lib.generation;
    ensurePath(lib);
    lib.fallback = false;
    lib.noteTaken = false;
}

std::string ephemerisFolder() {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    return lib.folder;
}

bool usedFallback() {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    return lib.fallback;
}

std::optional<std::string> takeFallbackNote() {
    Library& lib = library();
    std::lock_guard lock(lib.mutex);
    if (!lib.fallback || lib.noteTaken) return std::nullopt;
    lib.noteTaken = true;
    return "Some positions were computed with the built-in Moshier theory, because no "
           "ephemeris file for their dates was found in " +
           shownFolder(lib) +
           " (the swe-standard-data files cover 5401 BC to 5399 AD, swe-basic-data 1800 to "
           "2399); they agree with the files to "
           "within a few seconds of arc.";
}

}  // namespace almanac
