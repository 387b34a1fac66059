#include "witte/formulae.h"

#include <cmath>

#include <stdexcept>
#include <vector>

#include "ui/error.h"
#include "zodiac/zodiac.h"

namespace witte {

namespace {

constexpr int kFirstBodyLine = 4;
constexpr int kLastBodyLine = 14;

std::array<Formula, kFormulaCount> makeFormulae() {
    std::array<Formula, kFormulaCount> all{};
    std::size_t i = 0;
    for (int a = 0; a < 13; ++a)
        for (int b = a + 1; b < 13; ++b)
            for (int c = 0; c < 13; ++c) all[i++] = {a, b, c};
    return all;
}

// The factors of the loops are always the same 13 names, so each is looked up once per run;
// the lookup reads the same lines, and fails the same way, as it would for every formula.
using FactorValues = std::array<std::optional<double>, 13>;

FactorValues lookUpAll(const dial::TTransit& natal) {
    FactorValues values;
    for (std::size_t i = 0; i < kFactors.size(); ++i) values[i] = FactorDegree(natal, kFactors[i]);
    return values;
}

// Runs step(formula, value) for each formula in order whose three factors the natal chart names.
// The selectors stand at each formula as it is taken; after the whole run at "Mid" three times.
template <class Step>
void eachFormula(const dial::TTransit& natal, Output& out, Step step) {
    const std::array<Formula, kFormulaCount>& all = formulae();
    out.selectors = all.front();
    const FactorValues values = lookUpAll(natal);
    for (const Formula& f : all) {
        out.selectors = f;
        const std::optional<double>& a = values[f.a];
        const std::optional<double>& b = values[f.b];
        const std::optional<double>& c = values[f.c];
        if (!a || !b || !c) continue;
        step(f, FormulaDegree(*a, *b, *c));
    }
    out.selectors = {12, 12, 12};
}

std::string text(const Formula& f, double value, int width) {
    return FormulaText(kFactors[f.a], kFactors[f.b], kFactors[f.c], value, width);
}

// A transit planet as the hit commands read it: its whole degree and its label.
struct TransitPlanet {
    long long degree = 0;
    std::string label;  // "Transit " + the first four characters of its line
};

TransitPlanet readTransitPlanet(const dial::TTransit& transit, int line) {
    const std::string_view text = transit.at(line - 1);
    std::string label = "Transit ";
    label += ui::chars(text, 1, 4);
    return {zodiac::Trunc(zodiac::SigToDeg(text, 0)), std::move(label)};
}

void addHit(ui::Lines& lines, const TransitPlanet& planet, std::string formula) {
    lines.add(planet.label);
    lines.add(formula);
    lines.add(" ");
}

}  // namespace

const std::array<Formula, kFormulaCount>& formulae() {
    static const std::array<Formula, kFormulaCount> all = makeFormulae();
    return all;
}

std::optional<double> FactorDegree(const dial::TTransit& chart, std::string_view text) {
    // Every body line is read, so a chart that lacks one fails whatever the text; the last line
    // that holds the text gives the value.
    chart.at(kLastBodyLine - 1);
    std::optional<double> value;
    for (int i = kLastBodyLine; i >= kFirstBodyLine && !value; --i) {
        const std::string_view line = chart[static_cast<std::size_t>(i - 1)];
        if (ui::contains(line, text)) value = zodiac::SigToDeg(line, 0);
    }
    if (text == "Asc") value = dial::ascendant(chart);
    if (text == "Mid") value = dial::midheaven(chart);
    return value;
}

namespace {

// The whole minute a value stands on, where it is one up to rounding error; else the value.
double onWholeMinute(double degrees) {
    const double minutes = degrees * 60;
    const double whole = std::nearbyint(minutes);
    return std::fabs(minutes - whole) < 1e-6 ? whole / 60 : degrees;
}

}  // namespace

double FormulaDegree(double d1, double d2, double d3) {
    double value = onWholeMinute((d1 + d2) - d3);
    if (value < 0) value += 360;
    if (value >= 360) value -= 360;
    return onWholeMinute(value);
}

std::string FormulaText(std::string_view a, std::string_view b, std::string_view c, double value,
                        int width) {
    const long long k = zodiac::Trunc(value);
    const long long minutes = static_cast<long long>(zodiac::Round((value - k) * 60));
    const std::string digits = std::to_string(minutes);
    std::string line;
    line.reserve(a.size() + b.size() + c.size() + 16);
    line.append(a).append("+").append(b).append("-").append(c).append(" ");
    line.append(std::to_string(k % 30)).append(zodiac::DegToSig(value));
    if (digits.size() < static_cast<std::size_t>(width < 0 ? 0 : width))
        line.append(static_cast<std::size_t>(width) - digits.size(), ' ');
    line.append(digits);
    return line;
}

std::optional<std::string> currentFormula(const dial::TTransit& natal, std::string_view a,
                                          std::string_view b, std::string_view c) {
    const std::optional<double> da = FactorDegree(natal, a);
    const std::optional<double> db = FactorDegree(natal, b);
    const std::optional<double> dc = FactorDegree(natal, c);
    if (!da || !db || !dc) return std::nullopt;
    return FormulaText(a, b, c, FormulaDegree(*da, *db, *dc), 2);
}

void findPoints(const dial::TTransit& natal, int position, Output& out) {
    eachFormula(natal, out, [&](const Formula& f, double value) {
        if (zodiac::Trunc(value) == position) out.lines.add(text(f, value, 2));
    });
}

void listFormulae(const dial::TTransit& natal, Output& out) {
    eachFormula(natal, out,
                [&](const Formula& f, double value) { out.lines.add(text(f, value, 2)); });
}

void planetHits(const dial::TTransit& natal, const dial::TTransit& transit, int line,
                Output& out) {
    if (line < kFirstTransitLine || line > kLastTransitLine)
        throw std::out_of_range("transit line out of 4..14");
    // The transit line is read with the first formula that is tested; it is the same line each
    // time, so once is enough.
    std::optional<TransitPlanet> planet;
    eachFormula(natal, out, [&](const Formula& f, double value) {
        if (!planet) planet = readTransitPlanet(transit, line);
        if (zodiac::Trunc(value) == planet->degree) addHit(out.lines, *planet, text(f, value, 3));
    });
}

void allPlanetHits(const dial::TTransit& natal, const dial::TTransit& transit, Output& out) {
    // The planets are read with the first formula that is tested, in line order; a line the
    // chart lacks stops that formula after the planets before it have been tested.
    std::optional<std::vector<TransitPlanet>> planets;
    bool lacksLine = false;
    eachFormula(natal, out, [&](const Formula& f, double value) {
        if (!planets) {
            planets.emplace();
            for (int line = kFirstTransitLine; line <= kLastTransitLine; ++line) {
                if (static_cast<std::size_t>(line) > transit.size()) {
                    lacksLine = true;
                    break;
                }
                planets->push_back(readTransitPlanet(transit, line));
            }
        }
        const long long degree = zodiac::Trunc(value);
        for (const TransitPlanet& planet : *planets)
            if (degree == planet.degree) addHit(out.lines, planet, text(f, value, 2));
        if (lacksLine) throw ui::Error(ui::kIndexOutOfBounds);
    });
}

}  // namespace witte
