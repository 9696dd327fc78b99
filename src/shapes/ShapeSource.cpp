/*
 * Compiles hole source text into a HoleShape, one statement a line. compileSource cuts the text
 * into lines and words, and Compiler::statement picks the builder call by the first word, reads
 * its numbers as thousandths and passes any refusal back as a reason, which stops the run with the
 * line's number. Statements take effect at once and in order: a colour is defined before a line
 * uses it, a group line comes before its shapes, and ground comes before the banks and open walls
 * that look for it.
 */
#include "shapes/ShapeSource.h"

#include <map>
#include <vector>

namespace shapes {

namespace {

// The largest coordinate a source may give: far beyond any hole, small enough that the
// builder's products of thousandths stay exact.
constexpr Milli maxCoordinate = 100000 * milli;

// Works in whole thousandths without floating point, so the text's value is kept exactly: "-1.25"
// reads whole 1 and frac 25, pads frac to 250 and gives -1250.
bool parseNumber(std::string_view t, Milli& out) {
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        negative = t[i++] == '-';
    Milli whole = 0;
    int digits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
        whole = whole * 10 + (t[i++] - '0');
        // The limit of nine digits, leading zeros included, keeps whole * milli far from overflow
        // before the range is checked at the end.
        if (++digits > 9)
            return false;
    }
    Milli frac = 0;
    int fracDigits = 0;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
            // A fourth decimal is refused, even a 0, because it could not be kept in thousandths
            // without rounding.
            if (++fracDigits > 3)
                return false;
            frac = frac * 10 + (t[i++] - '0');
        }
    }
    // Leftover characters as in "2x" fail, and so do "", "-" and "."; "5." and ".5" pass, as one
    // digit on either side is enough.
    if (i != t.size() || digits + fracDigits == 0)
        return false;
    for (int k = fracDigits; k < 3; ++k)
        frac *= 10;
    out = whole * milli + frac;
    if (negative)
        out = -out;
    // A number out of range has already been stored in out, so callers go by the result and not by
    // the value.
    return out >= -maxCoordinate && out <= maxCoordinate;
}

// The words are views into the line, not copies, so the source text has to outlive them. Runs of
// blanks and blanks at the ends give no empty words.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> w;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            w.push_back(line.substr(start, i - start));
    }
    return w;
}

// Keeps what carries over from one statement to the next: the shape being built and the table of
// colour names. It holds the shape by reference, so the shape must outlive it.
class Compiler {
public:
    explicit Compiler(HoleShape& s) : shape(s) {
        colours = {{"fairway", colour::fairway}, {"green", colour::green}, {"ramp", colour::ramp},
                   {"teebox", colour::teeBox},   {"wall", colour::wall},   {"stone", colour::stone},
                   {"water", colour::water}};
    }

    bool statement(const std::vector<std::string_view>& w, std::string& why);

private:
    // numbers w[from] .. w[from + n - 1]
    bool numbers(const std::vector<std::string_view>& w, std::size_t from, std::size_t n,
                 std::vector<Milli>& out, std::string& why) const {
        out.clear();
        if (w.size() < from + n) {
            why = "\"" + std::string(w[0]) + "\" needs " + std::to_string(n) + " numbers";
            return false;
        }
        for (std::size_t i = from; i < from + n; ++i) {
            Milli v;
            if (!parseNumber(w[i], v)) {
                why = "\"" + std::string(w[i]) +
                      "\" is not a number of at most three decimals from -100000 to 100000";
                return false;
            }
            out.push_back(v);
        }
        return true;
    }
    // the optional numbers and colour after the required ones: up to `extra` numbers, then
    // at most one colour name
    bool options(const std::vector<std::string_view>& w, std::size_t from, std::size_t extra,
                 std::vector<Milli>& optional, std::string& colourText, std::string& why) const {
        optional.clear();
        std::size_t i = from;
        while (i < w.size() && optional.size() < extra) {
            Milli v;
            // The first word that is not a number ends the numbers and is looked up as a colour,
            // as is any word after `extra` numbers. Optional numbers therefore come before the
            // colour.
            if (!parseNumber(w[i], v))
                break;
            optional.push_back(v);
            ++i;
        }
        if (i < w.size()) {
            const auto c = colours.find(std::string(w[i]));
            if (c == colours.end()) {
                why = "\"" + std::string(w[i]) + "\" is neither a number nor a colour";
                return false;
            }
            // Written only when a colour is named. Callers set their default beforehand, or pass
            // an empty string and test it afterwards to refuse a colour.
            colourText = c->second;
            ++i;
        }
        if (i < w.size()) {
            why = "\"" + std::string(w[i]) + "\": too many words";
            return false;
        }
        return true;
    }

    HoleShape& shape;
    std::map<std::string, std::string> colours;
};

bool colourPart(std::string_view t, std::string& why) {
    Milli v;
    if (!parseNumber(t, v) || v < 0 || v > milli) {
        why = "\"" + std::string(t) + "\" is not a colour part from 0 to 1";
        return false;
    }
    return true;
}

bool Compiler::statement(const std::vector<std::string_view>& w, std::string& why) {
    const std::string_view op = w[0];
    std::vector<Milli> n, opt;
    std::string col;
    if (op == "tee" || op == "cup") {
        if (!numbers(w, 1, 2, n, why) || !options(w, 3, 1, opt, col, why))
            return false;
        if (!col.empty()) {
            why = "a " + std::string(op) + " has no colour";
            return false;
        }
        // The height comes last in the source but second in the point: "tee 0 2 0.5" gives x 0, y
        // 500, z 2000.
        const Point p{n[0], opt.empty() ? 0 : opt[0], n[1]};
        if (op == "tee")
            shape.setTee(p);
        else
            shape.setCup(p);
        return true;
    }
    if (op == "colour") {
        if (w.size() < 5 || w.size() > 6) {
            why = "\"colour\" needs a name and 3 or 4 numbers (red green blue [alpha])";
            return false;
        }
        std::string text;
        for (std::size_t i = 2; i < w.size(); ++i) {
            if (!colourPart(w[i], why))
                return false;
            Milli v;
            // The result can be ignored because colourPart has just accepted the same word.
            // Printing v through decimal gives one spelling: ".50" becomes "0.5".
            parseNumber(w[i], v);
            text += (i > 2 ? " " : "") + decimal(v);
        }
        if (w.size() == 5)
            text += " 1";
        // Replaces an earlier colour of that name, built-in ones included, but only for later
        // lines that name it. The defaults of the shapes come from the constants and do not
        // change.
        colours[std::string(w[1])] = text;
        return true;
    }
    if (op == "group") {
        if (w.size() < 2) {
            why = "\"group\" needs a label";
            return false;
        }
        std::string label;
        for (std::size_t i = 1; i < w.size(); ++i)
            label += (i > 1 ? " " : "") + std::string(w[i]);
        shape.group(label);
        return true;
    }
    if (op == "ground" || op == "lane") {
        const bool lane = op == "lane";
        col = colour::fairway;
        if (!numbers(w, 1, lane ? 5 : 4, n, why) || !options(w, lane ? 6 : 5, 1, opt, col, why))
            return false;
        const Milli y = opt.empty() ? 0 : opt[0];
        if (!shape.ground(n[0], n[1], n[2], n[3], y, col, &why))
            return false;
        if (!lane)
            return true;
        // The fifth point repeats the first, so wallsAlong sees a closed line and faces the walls
        // inward whichever two opposite corners were given, without asking where ground lies.
        const std::vector<Point> line{
            {n[0], y, n[1]}, {n[2], y, n[1]}, {n[2], y, n[3]}, {n[0], y, n[3]}, {n[0], y, n[1]}};
        return shape.wallsAlong(line, n[4], nullptr, colour::wall, {}, &why);
    }
    if (op == "ramp") {
        if (w.size() < 2 || (w[1] != "x" && w[1] != "z")) {
            why = "\"ramp\" needs the axis it rises along, x or z";
            return false;
        }
        col = colour::ramp;
        if (!numbers(w, 2, 6, n, why) || !options(w, 8, 0, opt, col, why))
            return false;
        const Milli x0 = n[0], z0 = n[1], x1 = n[2], z1 = n[3], y0 = n[4], y1 = n[5];
        const bool alongX = w[1] == "x";
        // Heights in order round the rectangle, starting at (x0, z0). "ramp x 0 0 4 2 0 1" gives
        // 0, 1, 1, 0 units, so the edge at x = 4 is high; along z it would be 0, 0, 1, 1. y0
        // belongs to the corner written first, even if its coordinate is the larger.
        const Milli a = y0, b = alongX ? y1 : y0, c = y1, d = alongX ? y0 : y1;
        if (x0 == x1 || z0 == z1) {
            why = "a ramp of no area";
            return false;
        }
        return shape.quad(Point{x0, a, z0}, Point{x1, b, z0}, Point{x1, c, z1}, Point{x0, d, z1},
                          col, Point{0, 1, 0}, &why);
    }
    if (op == "slope") {
        col = colour::ramp;
        if (!numbers(w, 1, 8, n, why) || !options(w, 9, 0, opt, col, why))
            return false;
        if (n[0] == n[2] || n[1] == n[3]) {
            why = "a slope of no area";
            return false;
        }
        // Four free heights need not lie in one plane; the quad then folds along the line from the
        // first corner to the third.
        return shape.quad(Point{n[0], n[4], n[1]}, Point{n[2], n[5], n[1]}, Point{n[2], n[6], n[3]},
                          Point{n[0], n[7], n[3]}, col, Point{0, 1, 0}, &why);
    }
    if (op == "walls") {
        if (!numbers(w, 1, 1, n, why))
            return false;
        // Copied out because n is refilled for each point that follows.
        const Milli h = n[0];
        std::vector<Point> line;
        Point inside;
        bool hasInside = false;
        std::size_t i = 2;
        while (i < w.size()) {
            if (w[i] == "inside") {
                if (!numbers(w, i + 1, 2, n, why))
                    return false;
                inside = Point{n[0], 0, n[1]};
                hasInside = true;
                i += 3;
                if (i != w.size()) {
                    why = "\"inside X Z\" ends the walls' line";
                    return false;
                }
                break;
            }
            if (w[i] == "at") {
                // With no point yet, numbers is not called and has given no reason, so it is set
                // here; otherwise why already holds the one from numbers. "4 0 at 1" stands the
                // point (4, 0) on ground at height 1.
                if (line.empty() || !numbers(w, i + 1, 1, n, why)) {
                    if (line.empty())
                        why = "\"at Y\" follows a point";
                    return false;
                }
                line.back().y = n[0];
                i += 2;
                continue;
            }
            if (!numbers(w, i, 2, n, why))
                return false;
            line.push_back(Point{n[0], 0, n[1]});
            i += 2;
        }
        return shape.wallsAlong(line, h, hasInside ? &inside : nullptr, colour::wall, {}, &why);
    }
    if (op == "box") {
        if (!numbers(w, 1, 5, n, why) || !options(w, 6, 1, opt, col, why))
            return false;
        if (!col.empty()) {
            why = "a box is stone; it takes no colour";
            return false;
        }
        return shape.box(n[0], n[1], n[2], n[3], opt.empty() ? 0 : opt[0], n[4], colour::stone,
                         &why);
    }
    if (op == "bowl" || op == "hill") {
        col = op == "bowl" ? colour::green : colour::ramp;
        if (!numbers(w, 1, 4, n, why) || !options(w, 5, 1, opt, col, why))
            return false;
        const Milli y = opt.empty() ? 0 : opt[0];
        return op == "bowl" ? shape.bowl(n[0], n[1], y, n[2], n[3], col, &why)
                            : shape.hill(n[0], n[1], y, n[2], n[3], col, &why);
    }
    if (op == "bridge") {
        if (!numbers(w, 1, 4, n, why) || !options(w, 5, 1, opt, col, why))
            return false;
        if (!col.empty()) {
            why = "a bridge is stone; it takes no colour";
            return false;
        }
        const Milli y = opt.empty() ? 0 : opt[0];
        // Sorted so that the spans compared below are positive, whichever corner came first.
        Milli x0 = std::min(n[0], n[2]), x1 = std::max(n[0], n[2]);
        Milli z0 = std::min(n[1], n[3]), z1 = std::max(n[1], n[3]);
        // The deck goes down before its edges, because bank looks for the ground beside each one.
        // Other ground along a long edge would make bank refuse it.
        if (!shape.ground(x0, z0, x1, z1, y, colour::stone, &why))
            return false;
        // the deck's long edges show its thickness
        constexpr Milli deck = 500;
        // A deck 2 wide in x and 6 long in z has 2000 < 6000, so its edges run along z at x0 and
        // x1. A square deck takes the other case, with edges along x.
        if (x1 - x0 < z1 - z0)
            return shape.bank(Point{x0, y, z0}, Point{x0, y, z1}, deck, &why) &&
                   shape.bank(Point{x1, y, z0}, Point{x1, y, z1}, deck, &why);
        return shape.bank(Point{x0, y, z0}, Point{x1, y, z0}, deck, &why) &&
               shape.bank(Point{x0, y, z1}, Point{x1, y, z1}, deck, &why);
    }
    if (op == "tunnel") {
        if (w.size() < 2 || (w[1] != "x" && w[1] != "z")) {
            why = "\"tunnel\" needs the axis it runs along, x or z";
            return false;
        }
        col = colour::fairway;
        if (!numbers(w, 2, 5, n, why) || !options(w, 7, 1, opt, col, why))
            return false;
        return shape.tunnel(w[1] == "x", n[0], n[1], n[2], n[3], opt.empty() ? 0 : opt[0], n[4],
                            col, &why);
    }
    if (op == "bank") {
        if (!numbers(w, 1, 4, n, why) || !options(w, 5, 2, opt, col, why))
            return false;
        if (!col.empty()) {
            why = "a bank is water; it takes no colour";
            return false;
        }
        const Milli y = opt.empty() ? 0 : opt[0];
        // The depth is the second optional number, so giving one means giving the height as well,
        // even when it is 0.
        const Milli depth = opt.size() < 2 ? 2 * milli : opt[1];
        return shape.bank(Point{n[0], y, n[1]}, Point{n[2], y, n[3]}, depth, &why);
    }
    why = "unknown statement \"" + std::string(op) +
          "\" (tee, cup, colour, group, ground, lane, ramp, slope, walls, box, bowl, hill, bridge, "
          "tunnel, bank)";
    return false;
}

} // namespace

// Lines count from 1 in an error, and 0 stands for a fault of the source as a whole. After a
// failure the shape keeps what the earlier lines added.
bool compileSource(std::string_view source, HoleShape& shape, SourceError& error) {
    Compiler compiler(shape);
    int number = 0;
    std::size_t at = 0;
    while (at < source.size()) {
        std::size_t end = source.find('\n', at);
        if (end == std::string_view::npos)
            end = source.size();
        std::string_view line = source.substr(at, end - at);
        at = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Only a # in the first column makes a comment; after a blank it would be read as a
        // statement. Wherever it stands in the source, the text joins the level's header.
        if (!line.empty() && line[0] == '#') {
            std::string_view text = line.substr(1);
            if (!text.empty() && text[0] == ' ')
                text.remove_prefix(1);
            shape.comment(std::string(text));
            continue;
        }
        for (const char c : line)
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
                error = SourceError{number, "a control character in the line"};
                return false;
            }
        const std::vector<std::string_view> w = words(line);
        if (w.empty())
            continue;
        std::string why;
        if (!compiler.statement(w, why)) {
            error = SourceError{number, why};
            return false;
        }
    }
    if (!shape.hasTee() || !shape.hasCup()) {
        error = SourceError{0, shape.hasTee() ? "no cup line" : "no tee line"};
        return false;
    }
    if (shape.faceCount() == 0) {
        error = SourceError{0, "no ground: the hole has no face"};
        return false;
    }
    return true;
}

bool compileToLevel(std::string_view source, std::string& level, SourceError& error) {
    HoleShape shape;
    if (!compileSource(source, shape, error))
        return false;
    level = shape.text();
    return true;
}

} // namespace shapes
