#include "almanac/atlas.h"

#include <dlfcn.h>
#include <geonames.h>

#include <algorithm>
#include <cctype>
#include <iostream>

namespace almanac {

namespace {

// " word word": folded with a leading blank, so that a word's beginning is found as " text".
std::string searchable(std::string_view text) { return " " + foldForSearch(text); }

bool beginsWord(const std::string& folded, const std::string& text) {
    return folded.find(text) != std::string::npos;
}

// libgeonames, and GIO with the libraries it brings, are loaded when the atlas is first read
// rather than with the program, so that a start that looks up no town does not pay for them.
#define ZEVA_GEONAMES_FUNCTIONS(X)                                                                \
    X(geonames_get_n_cities)                                                                      \
    X(geonames_get_city)                                                                          \
    X(geonames_city_free)                                                                         \
    X(geonames_city_get_name)                                                                     \
    X(geonames_city_get_state)                                                                    \
    X(geonames_city_get_country)                                                                  \
    X(geonames_city_get_country_code)                                                             \
    X(geonames_city_get_timezone)                                                                 \
    X(geonames_city_get_latitude)                                                                 \
    X(geonames_city_get_longitude)                                                                \
    X(geonames_city_get_population)

struct Geonames {
#define ZEVA_MEMBER(name) decltype(&::name) name = nullptr;
    ZEVA_GEONAMES_FUNCTIONS(ZEVA_MEMBER)
#undef ZEVA_MEMBER
    bool loaded = false;
};

// The library stays loaded for the rest of the run. Where it cannot be loaded the atlas is
// empty, and says why once on the standard error.
Geonames loadGeonames() {
    Geonames g;
    void* library = ::dlopen(ZEVA_GEONAMES_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    const char* missing = nullptr;
    if (library) {
#define ZEVA_BIND(name)                                                                           \
    g.name = reinterpret_cast<decltype(g.name)>(::dlsym(library, #name));                         \
    if (!g.name && !missing) missing = #name;
        ZEVA_GEONAMES_FUNCTIONS(ZEVA_BIND)
#undef ZEVA_BIND
    }
    g.loaded = library && !missing;
    if (!g.loaded) {
        const char* why = library ? missing : ::dlerror();
        std::cerr << "zeva: the atlas of towns cannot be read (" << ZEVA_GEONAMES_LIBRARY
                  << (why ? std::string(": ") + why : std::string()) << ")\n";
    }
    return g;
}

class TownAtlas : public Atlas {
public:
    TownAtlas() {
        const Geonames g = loadGeonames();
        if (!g.loaded) return;
        const int n = g.geonames_get_n_cities();
        entries_.reserve(static_cast<std::size_t>(std::max(n, 0)));
        for (int i = 0; i < n; ++i) {
            GeonamesCity* city = g.geonames_get_city(i);
            if (!city) continue;
            auto str = [](const gchar* s) { return std::string(s ? s : ""); };
            Entry entry;
            entry.place.name = str(g.geonames_city_get_name(city));
            entry.place.region = str(g.geonames_city_get_state(city));
            entry.place.country = str(g.geonames_city_get_country(city));
            entry.place.countryCode = str(g.geonames_city_get_country_code(city));
            entry.place.zone = str(g.geonames_city_get_timezone(city));
            entry.place.latitude = g.geonames_city_get_latitude(city);
            entry.place.longitude = g.geonames_city_get_longitude(city);
            entry.place.population = g.geonames_city_get_population(city);
            g.geonames_city_free(city);
            entry.name = searchable(entry.place.name);
            entry.narrow = searchable(entry.place.region + " " + entry.place.country);
            entry.code = foldForSearch(entry.place.countryCode);
            entries_.push_back(std::move(entry));
        }
        std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
            return a.place.population > b.place.population;
        });
    }

    std::vector<Town> search(std::string_view text, std::size_t limit) const override {
        std::vector<Town> found;
        const std::size_t comma = text.find(',');
        const std::string name = foldForSearch(text.substr(0, comma));
        const std::string narrow =
            comma == std::string_view::npos ? std::string() : foldForSearch(text.substr(comma + 1));
        std::size_t letters = 0;
        for (char c : name) letters += c != ' ';
        if (letters < 2) return found;
        const std::string key = " " + name;
        const std::string narrowKey = " " + narrow;
        for (const Entry& entry : entries_) {
            if (found.size() >= limit) break;
            if (!beginsWord(entry.name, key)) continue;
            if (!narrow.empty() && !narrows(entry, narrow, narrowKey)) continue;
            found.push_back(entry.place);
        }
        return found;
    }

private:
    struct Entry {
        Town place;
        std::string name;    // folded, " novo hamburgo"
        std::string narrow;  // folded region and country
        std::string code;    // folded country code
    };
    // Two letters are a country code ("CA" is Canada, not the Cape); more begin a word of the
    // region or country.
    static bool narrows(const Entry& entry, const std::string& narrow, const std::string& key) {
        if (narrow.size() <= 2) return narrow == entry.code;
        return beginsWord(entry.narrow, key);
    }
    std::vector<Entry> entries_;  // the most populous first
};

}  // namespace

std::string placeLabel(const Town& place) {
    if (place.country.empty()) return place.name;
    return place.name + ", " + place.country;
}

std::string foldForSearch(std::string_view text) {
    const std::string bytes(text);
    // Text that is not UTF-8 keeps its ASCII letters; its other bytes part words.
    gchar* ascii = g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), nullptr)
                       ? g_str_to_ascii(bytes.c_str(), "C")
                       : g_strdup(bytes.c_str());
    std::string folded;
    bool blank = true;  // no blank at the start, one between words
    for (const char* p = ascii; p && *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (std::isalnum(c)) {
            folded += static_cast<char>(std::tolower(c));
            blank = false;
        } else if (!blank) {
            folded += ' ';
            blank = true;
        }
    }
    g_free(ascii);
    while (!folded.empty() && folded.back() == ' ') folded.pop_back();
    return folded;
}

const Atlas& townAtlas() {
    static const TownAtlas atlas;
    return atlas;
}

}  // namespace almanac
