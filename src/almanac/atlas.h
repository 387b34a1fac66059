// The atlas of towns behind the place field: a place by the letters of its name, with its
// region, country, coordinates and time zone. One small interface, so that a larger atlas can
// replace the one built on the GeoNames towns that Debian ships (libgeonames).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace almanac {

struct Town {
    std::string name;         // "Hamburg" (UTF-8)
    std::string region;       // state or region: "Free and Hanseatic City of Hamburg"
    std::string country;      // "Germany"
    std::string countryCode;  // "DE"
    std::string zone;         // IANA zone: "Europe/Berlin"
    double latitude = 0;      // north positive
    double longitude = 0;     // east positive
    unsigned population = 0;
};

// "Hamburg, Germany": the place as the chart's header names it.
std::string placeLabel(const Town& place);

class Atlas {
public:
    virtual ~Atlas() = default;
    // The places whose name, or a word of it, begins with the text, in any letter case and with
    // or without accents ("Sao" finds "São Paulo"), the most populous first, at most limit of
    // them. A part after a comma narrows by region, country or country code ("London, Canada",
    // "London, CA"). Fewer than two letters find nothing.
    virtual std::vector<Town> search(std::string_view text, std::size_t limit) const = 0;
};

// The towns of GeoNames as Debian ships them (about 24,000), read once on first use.
const Atlas& townAtlas();

// Lower-case ASCII letters and digits of UTF-8 text, accents taken off ("São" -> "sao"); other
// characters become one blank.
std::string foldForSearch(std::string_view text);

}  // namespace almanac
