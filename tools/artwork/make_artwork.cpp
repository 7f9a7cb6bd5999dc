// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the program's icons and pictures into a resources folder.
//
//   make_artwork <resources-dir>
//
// Everything is computed from fixed numbers: no clock, no system random
// source, so a rerun rewrites byte-identical files and a diff of the
// committed images means the drawing code changed.

#include <QColor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Deterministic randomness: SplitMix64, used both as a stream generator and as
// a hash for the noise lattice.

std::uint64_t mix64(std::uint64_t z)
{
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

class SplitMix
{
public:
    explicit SplitMix(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() { return mix64(state_++ * 0x9E3779B97F4A7C15ull); }
    // Uniform in [0, 1).
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }

private:
    std::uint64_t state_;
};

// ---------------------------------------------------------------------------
// Palettes and quantisation.

using Palette = std::vector<QRgb>;

// The classic 16 colours of the VGA text modes.
Palette vgaPalette()
{
    return {0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080,
            0xFF008080, 0xFFC0C0C0, 0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
            0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
}

// For icons with a see-through surround: one slot goes to transparency, so
// dark teal, which none of those icons uses, gives up its place to keep the
// table at 16 entries.
Palette vgaPaletteWithTransparency()
{
    Palette p{0x00000000};
    for (QRgb c : vgaPalette())
        if (c != 0xFF008080)
            p.push_back(c);
    return p;
}

namespace vga {
constexpr QRgb black = 0xFF000000, maroon = 0xFF800000, green = 0xFF008000,
               olive = 0xFF808000, navy = 0xFF000080, silver = 0xFFC0C0C0,
               gray = 0xFF808080, red = 0xFFFF0000, lime = 0xFF00FF00,
               yellow = 0xFFFFFF00, white = 0xFFFFFFFF;
}

// Perceptually weighted distance; good enough to pick among a few hundred
// entries without odd hue jumps.
int colourDistance(int r1, int g1, int b1, QRgb c)
{
    const int dr = r1 - qRed(c), dg = g1 - qGreen(c), db = b1 - qBlue(c);
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

int nearestIndex(const Palette &palette, int r, int g, int b)
{
    int best = -1, bestDistance = 0;
    for (int i = 0; i < int(palette.size()); ++i) {
        if (qAlpha(palette[i]) < 128)
            continue;
        const int d = colourDistance(r, g, b, palette[i]);
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

int transparentIndex(const Palette &palette)
{
    for (int i = 0; i < int(palette.size()); ++i)
        if (qAlpha(palette[i]) < 128)
            return i;
    return -1;
}

// Maps every pixel to its nearest palette entry; pixels less than half opaque
// take the transparent entry.
QImage quantise(const QImage &source, const Palette &palette)
{
    const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    QImage out(argb.size(), QImage::Format_Indexed8);
    out.setColorTable(QList<QRgb>(palette.begin(), palette.end()));
    const int clear = transparentIndex(palette);
    for (int y = 0; y < argb.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        uchar *dst = out.scanLine(y);
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb c = in[x];
            if (clear >= 0 && qAlpha(c) < 128) {
                dst[x] = uchar(clear);
                continue;
            }
            dst[x] = uchar(nearestIndex(palette, qRed(c), qGreen(c), qBlue(c)));
        }
    }
    return out;
}

// Median cut over the opaque pixels: an adaptive table of at most `maxColours`
// entries. Images that already use few enough colours keep them exactly.
Palette medianCutPalette(const QImage &source, int maxColours)
{
    const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    std::vector<QRgb> pixels;
    pixels.reserve(std::size_t(argb.width()) * std::size_t(argb.height()));
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            pixels.push_back(argb.pixel(x, y) | 0xFF000000);

    std::vector<QRgb> unique = pixels;
    std::sort(unique.begin(), unique.end());
    unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
    if (int(unique.size()) <= maxColours)
        return Palette(unique.begin(), unique.end());

    using Channel = int (*)(QRgb);
    const std::array<Channel, 3> channels{[](QRgb c) { return qRed(c); },
                                          [](QRgb c) { return qGreen(c); },
                                          [](QRgb c) { return qBlue(c); }};
    struct Box
    {
        std::size_t begin, end;
    };
    auto widest = [&](const Box &box, int &channelOut) {
        int bestRange = -1;
        for (int ch = 0; ch < 3; ++ch) {
            int lo = 255, hi = 0;
            for (std::size_t i = box.begin; i < box.end; ++i) {
                lo = std::min(lo, channels[ch](pixels[i]));
                hi = std::max(hi, channels[ch](pixels[i]));
            }
            if (hi - lo > bestRange) {
                bestRange = hi - lo;
                channelOut = ch;
            }
        }
        return bestRange;
    };

    std::vector<Box> boxes{{0, pixels.size()}};
    while (int(boxes.size()) < maxColours) {
        // Split the box whose widest channel range, weighted by its pixel
        // count, is largest: big smooth areas get the finer steps.
        int chosen = -1, chosenChannel = 0;
        double chosenScore = 0;
        for (int i = 0; i < int(boxes.size()); ++i) {
            int ch = 0;
            const int range = widest(boxes[i], ch);
            const double score = double(range) * std::sqrt(double(boxes[i].end - boxes[i].begin));
            if (range > 0 && score > chosenScore) {
                chosen = i;
                chosenChannel = ch;
                chosenScore = score;
            }
        }
        if (chosen < 0)
            break;
        Box box = boxes[std::size_t(chosen)];
        const Channel key = channels[std::size_t(chosenChannel)];
        std::sort(pixels.begin() + std::ptrdiff_t(box.begin), pixels.begin() + std::ptrdiff_t(box.end),
                  [key](QRgb a, QRgb b) { return key(a) != key(b) ? key(a) < key(b) : a < b; });
        std::size_t mid = box.begin + (box.end - box.begin) / 2;
        // Keep equal values in one box so the split is a real one.
        while (mid > box.begin + 1 && key(pixels[mid - 1]) == key(pixels[mid]))
            --mid;
        if (key(pixels[mid - 1]) == key(pixels[mid]))
            while (mid < box.end - 1 && key(pixels[mid - 1]) == key(pixels[mid]))
                ++mid;
        boxes[std::size_t(chosen)] = {box.begin, mid};
        boxes.push_back({mid, box.end});
    }

    Palette palette;
    for (const Box &box : boxes) {
        long r = 0, g = 0, b = 0;
        const long n = long(box.end - box.begin);
        for (std::size_t i = box.begin; i < box.end; ++i) {
            r += qRed(pixels[i]);
            g += qGreen(pixels[i]);
            b += qBlue(pixels[i]);
        }
        palette.push_back(qRgb(int((r + n / 2) / n), int((g + n / 2) / n), int((b + n / 2) / n)));
    }
    std::sort(palette.begin(), palette.end());
    palette.erase(std::unique(palette.begin(), palette.end()), palette.end());
    return palette;
}

QImage quantise256(const QImage &source)
{
    return quantise(source, medianCutPalette(source, 256));
}

QImage blankIcon(QColor fill = Qt::transparent)
{
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(fill);
    return img;
}

// Pixel art given as 32 rows of 32 characters, one character a colour.
struct Ink
{
    char key;
    QRgb colour;
};

QImage fromPixelArt(std::span<const std::string_view> rows, std::span<const Ink> inks)
{
    QImage img = blankIcon();
    for (int y = 0; y < int(rows.size()) && y < 32; ++y)
        for (int x = 0; x < int(rows[std::size_t(y)].size()) && x < 32; ++x)
            for (const Ink &ink : inks)
                if (ink.key == rows[std::size_t(y)][std::size_t(x)])
                    img.setPixel(x, y, ink.colour);
    return img;
}

// ---------------------------------------------------------------------------
// Icons.

// A white glove seen from the back, index finger up, the other three fingers
// curled to the right, thumb to the left, cuff below. Drawn pixel by pixel:
// at 32x32 the knuckle and cuff lines only read if each one is placed.
QImage handIcon()
{
    static constexpr std::string_view rows[32] = {
        "................................",
        ".............KKKK...............",
        "............KWWWWK..............",
        "............KWWWWK..............",
        "............KWWWSK..............",
        "............KWWWSK..............",
        "............KWWWSK..............",
        "............KWWWSK..............",
        "............KWWWSK..............",
        "............KWWWSKKKK...........",
        "............KWWWSKWWWKKK........",
        "............KWWWSKWWSKWWKKK.....",
        "............KWWWSKWWSKWWSKWK....",
        "............KWWWSKWWSKWWSKWSK...",
        ".......KKK..KWWWSKWWSKWWSKWSK...",
        "......KWWWK.KWWWSKWWSKWWSKWSK...",
        "......KWWWWKKWWWWKWWWKWWWKWSK...",
        "......KWWWWWKWWWWWKKKWKKKWWSK...",
        ".......KWWWWWKWWWWWWWWWWWWWSK...",
        ".......KWWWWWWKWWWWWWWWWWWWSK...",
        "........KWWWWWWKWWWWWWWWWWWSK...",
        "........KWWWWWWWWWWWWWWWWWWSK...",
        ".........KWWWWWWWWWWWWWWWWSK....",
        "..........KWWWWWWWWWWWWWWWSK....",
        "...........KWWWWWWWWWWWWWSK.....",
        "..........KKKKKKKKKKKKKKKKKK....",
        "..........KWWWWWWWWWWWWWWWSK....",
        "..........KWWWWWWWWWWWWWWWSK....",
        "..........KSSSSSSSSSSSSSSSSK....",
        "..........KWWWWWWWWWWWWWWWSK....",
        "..........KKKKKKKKKKKKKKKKKK....",
        "................................",
    };
    static constexpr Ink inks[] = {{'K', vga::black}, {'W', vga::white}, {'S', vga::silver}};
    return quantise(fromPixelArt(rows, inks), vgaPaletteWithTransparency());
}

// The outline of a bold letter X filling the box: two parallelograms whose
// flat ends lie on the box's top and bottom edges.
QPainterPath letterX(QRectF box, qreal strokeWidth)
{
    const qreal l = box.left(), r = box.right(), t = box.top(), b = box.bottom();
    QPainterPath down, up;
    down.addPolygon(QPolygonF({{l, t}, {l + strokeWidth, t}, {r, b}, {r - strokeWidth, b}}));
    down.closeSubpath();
    up.addPolygon(QPolygonF({{r - strokeWidth, t}, {r, t}, {l + strokeWidth, b}, {l, b}}));
    up.closeSubpath();
    return down.united(up).simplified();
}

// Paints `shape` pixel by pixel from an aliased mask so that each rim is
// exactly one pixel wide: `border` on the pixels just outside the shape,
// `rim` on its own edge pixels and `interior(x, y)` everywhere else inside.
template<typename Interior>
void paintAliasedShape(QImage &img, const QPainterPath &shape, QRgb border, QRgb rim,
                       Interior interior)
{
    QImage mask(img.size(), QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    QPainter m(&mask);
    m.setRenderHint(QPainter::Antialiasing, false);
    m.fillPath(shape, Qt::black);
    m.end();
    auto inside = [&](int x, int y) {
        return mask.rect().contains(x, y) && qAlpha(mask.pixel(x, y)) > 0;
    };
    auto touches = [&](int x, int y, bool wanted) {
        return inside(x - 1, y) == wanted || inside(x + 1, y) == wanted
            || inside(x, y - 1) == wanted || inside(x, y + 1) == wanted;
    };
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            if (inside(x, y))
                img.setPixel(x, y, touches(x, y, false) ? rim : interior(x, y));
            else if (touches(x, y, true))
                img.setPixel(x, y, border);
        }
}

struct XColours
{
    QColor dark, middle, light, outline;
};

// A glossy X on black: a diagonal gradient fill, a lighter sheen over the
// upper half and a bright rim.
QImage xIcon(const XColours &c)
{
    QImage img = blankIcon(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath x = letterX(QRectF(3, 3, 26, 26), 8.5);

    QLinearGradient fill(3, 3, 29, 29);
    fill.setColorAt(0.0, c.dark);
    fill.setColorAt(0.5, c.middle);
    fill.setColorAt(1.0, c.light);
    p.fillPath(x, fill);

    QLinearGradient sheen(0, 3, 0, 16);
    sheen.setColorAt(0.0, QColor(255, 255, 255, 110));
    sheen.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.save();
    p.setClipPath(x);
    p.fillRect(QRectF(0, 3, 32, 13), sheen);
    p.restore();

    p.setPen(QPen(c.outline, 1.3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(x);
    p.end();
    return img;
}

const XColours redYellow{QColor(0xC0, 0x00, 0x00), QColor(0xFF, 0x60, 0x00),
                         QColor(0xFF, 0xE8, 0x20), QColor(0xFF, 0xFF, 0xA0)};
const XColours purple{QColor(0x48, 0x00, 0x78), QColor(0x98, 0x20, 0xD0),
                      QColor(0xE8, 0x90, 0xFF), QColor(0xF4, 0xD0, 0xFF)};
const XColours green{QColor(0x00, 0x48, 0x00), QColor(0x10, 0xA0, 0x10),
                     QColor(0x90, 0xFF, 0x60), QColor(0xD8, 0xFF, 0xC8)};
const XColours blue{QColor(0x00, 0x18, 0x80), QColor(0x10, 0x60, 0xE0),
                    QColor(0x70, 0xD0, 0xFF), QColor(0xD0, 0xF0, 0xFF)};

// Membership tests on pixel centres keep the face exactly symmetric, which a
// 1-pixel aliased ellipse outline does not.
QImage smileIcon()
{
    QImage img = blankIcon();
    const double cx = 16.0, cy = 16.0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double d = std::hypot(px - cx, py - cy);
            if (d >= 15.0)
                continue;
            QRgb c = d >= 13.9 ? vga::black : vga::yellow;
            // Lower-right rim in olive gives the ball some roundness.
            if (c == vga::yellow && d >= 12.6 && (px - cx) + (py - cy) > 8.0)
                c = vga::olive;
            for (double ex : {11.5, 20.5}) {
                const double u = (px - ex) / 1.9, v = (py - 11.5) / 3.1;
                if (u * u + v * v <= 1.0)
                    c = vga::black;
            }
            // Mouth: a band of a circle below the eyes, with rounded ends.
            const double md = std::hypot(px - cx, py - 13.0);
            if (md >= 7.4 && md <= 9.3 && py > 17.2)
                c = vga::black;
            for (double side : {-1.0, 1.0}) {
                const double ax = cx + side * 7.9, ay = 18.4;
                if (std::hypot(px - ax, py - ay) <= 1.25)
                    c = vga::black;
            }
            img.setPixel(x, y, c);
        }
    }
    // Highlight on the upper left of the face.
    for (auto [x, y] : {std::pair{7, 6}, {8, 6}, {6, 7}, {7, 7}, {6, 8}})
        img.setPixel(x, y, vga::white);
    return quantise(img, vgaPaletteWithTransparency());
}

QImage butterflyIcon()
{
    QImage img = blankIcon(QColor(0xCC, 0xE4, 0xF6));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // A soft lighter patch behind the insect so the ground is not flat.
    QRadialGradient glow(16, 14, 18);
    glow.setColorAt(0.0, QColor(0xEC, 0xF6, 0xFE));
    glow.setColorAt(1.0, QColor(0xC4, 0xDE, 0xF2));
    p.fillRect(img.rect(), glow);

    const QColor wingBlack(0x14, 0x10, 0x12);
    const QColor wingRed(0xE0, 0x18, 0x18);
    const QColor wingRedDark(0xA0, 0x08, 0x08);

    auto wing = [&](double side) {
        p.save();
        p.translate(16, 16);
        p.scale(side, 1);
        // Forewing: a wide teardrop swept up and out.
        QPainterPath fore;
        fore.moveTo(0.5, -1);
        fore.cubicTo(3, -10, 11, -15, 14.5, -12);
        fore.cubicTo(16, -9, 13, -3, 1, 0.5);
        fore.closeSubpath();
        // Hindwing: rounder and lower.
        QPainterPath hind;
        hind.moveTo(0.5, 0);
        hind.cubicTo(8, -1, 13, 3, 11.5, 9);
        hind.cubicTo(10, 13.5, 4, 12, 0.5, 3);
        hind.closeSubpath();

        p.setPen(Qt::NoPen);
        p.setBrush(wingBlack);
        p.drawPath(hind);
        p.drawPath(fore);

        // Red bands inside the black borders.
        QRadialGradient foreRed(7.5, -7, 5);
        foreRed.setColorAt(0.0, wingRed);
        foreRed.setColorAt(1.0, wingRedDark);
        p.setBrush(foreRed);
        p.save();
        p.setClipPath(fore);
        p.translate(7.8, -6.8);
        p.rotate(-38);
        p.drawEllipse(QRectF(-5.2, -2.2, 10.4, 4.4));
        p.restore();

        QRadialGradient hindRed(6, 5, 4.5);
        hindRed.setColorAt(0.0, wingRed);
        hindRed.setColorAt(1.0, wingRedDark);
        p.setBrush(hindRed);
        p.save();
        p.setClipPath(hind);
        p.drawEllipse(QRectF(3, 2, 6.5, 6.5));
        p.restore();

        // White spots near the forewing tip.
        p.setBrush(QColor(0xF4, 0xF4, 0xF4));
        p.drawEllipse(QRectF(11.4, -12.2, 1.8, 1.8));
        p.drawEllipse(QRectF(12.9, -9.6, 1.4, 1.4));
        p.restore();
    };
    wing(-1);
    wing(1);

    // Body, head and antennae.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x18, 0x14));
    p.drawEllipse(QRectF(14.9, 10.5, 2.2, 14));
    p.drawEllipse(QRectF(14.6, 8.4, 2.8, 2.8));
    p.setPen(QPen(QColor(0x20, 0x18, 0x14), 0.9, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath antennae;
    antennae.moveTo(15.4, 9.0);
    antennae.quadTo(14, 5, 11.5, 3.2);
    antennae.moveTo(16.6, 9.0);
    antennae.quadTo(18, 5, 20.5, 3.2);
    p.drawPath(antennae);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x18, 0x14));
    p.drawEllipse(QRectF(10.6, 2.4, 1.8, 1.8));
    p.drawEllipse(QRectF(19.6, 2.4, 1.8, 1.8));
    p.end();
    return quantise256(img);
}

// A grey cone at night with lava running down its flanks, a fountain of fire
// from the crater and a smoke cloud above.
QImage volcanoIcon()
{
    QImage img = blankIcon(QColor(vga::navy));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);

    // Stars, before the smoke covers part of the sky.
    for (auto [x, y] : {std::pair{1, 11}, {29, 1}, {30, 10}, {4, 16}, {27, 15}})
        img.setPixel(x, y, vga::white);

    // Smoke: round puffs, each grey with a silver rim on its upper left;
    // drawn back to front so the rims of the nearer puffs separate them.
    struct Puff
    {
        double x, y, r;
    };
    for (const Puff &puff : {Puff{15.5, 3.5, 4.0}, Puff{8.0, 4.5, 3.6}, Puff{23.5, 4.0, 3.8},
                             Puff{11.5, 7.5, 3.4}, Puff{19.5, 7.5, 3.4}}) {
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const double px = x + 0.5, py = y + 0.5;
                if (std::hypot(px - puff.x, py - puff.y) >= puff.r)
                    continue;
                const bool rim = std::hypot(px - puff.x - 1.2, py - puff.y - 1.2) >= puff.r;
                img.setPixel(x, y, rim ? vga::silver : vga::gray);
            }
    }

    // Ground.
    p.fillRect(QRect(0, 28, 32, 4), QColor(vga::green));

    // The cone with its shaded right flank.
    const QPolygon cone({{1, 32}, {4, 28}, {12, 12}, {19, 12}, {27, 28}, {30, 32}});
    p.setPen(QColor(vga::black));
    p.setBrush(QColor(vga::gray));
    p.drawPolygon(cone);
    p.setPen(QColor(vga::silver));
    p.drawLine(11, 15, 5, 27);
    p.drawLine(11, 16, 7, 25);

    // Crater glow.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(vga::red));
    p.drawRect(QRect(13, 11, 6, 2));
    p.setBrush(QColor(vga::yellow));
    p.drawRect(QRect(14, 11, 4, 1));

    // Fountain of fire: a flame of red and yellow tongues rising from the crater.
    p.setBrush(QColor(vga::red));
    p.drawPolygon(QPolygon({{12, 11}, {14, 5}, {15, 8}, {16, 3}, {17, 8}, {18, 5}, {20, 11}}));
    p.setBrush(QColor(vga::yellow));
    p.drawPolygon(QPolygon({{14, 11}, {15, 7}, {16, 5}, {17, 7}, {18, 11}}));
    // Flying lava bombs.
    for (auto [x, y, c] : {std::tuple{9, 12, vga::red}, {23, 12, vga::red}, {7, 14, vga::yellow},
                           {25, 13, vga::yellow}, {11, 10, vga::yellow}, {21, 9, vga::yellow}})
        img.setPixel(x, y, c);

    // Lava streams down both flanks.
    p.setPen(QPen(QColor(vga::red), 2, Qt::SolidLine, Qt::FlatCap));
    p.drawPolyline(QPolygon({{14, 13}, {13, 17}, {11, 21}, {10, 25}, {9, 28}}));
    p.drawPolyline(QPolygon({{18, 13}, {19, 16}, {21, 20}, {21, 24}, {23, 28}}));
    p.setPen(QPen(QColor(vga::yellow), 1));
    p.drawPolyline(QPolygon({{14, 13}, {13, 16}, {12, 19}}));
    p.drawPolyline(QPolygon({{18, 13}, {19, 15}, {20, 18}}));
    p.end();
    return quantise(img, vgaPalette());
}

// A yellow folder, tab to the upper left, with a bold green X on its front.
QImage folderXIcon()
{
    QImage img = blankIcon();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(vga::black));

    // Back of the folder with the tab.
    p.setBrush(QColor(vga::olive));
    p.drawPolygon(QPolygon({{1, 27}, {1, 5}, {3, 3}, {10, 3}, {12, 5}, {28, 5}, {28, 27}}));
    // Front flap, leaning slightly forward.
    p.setBrush(QColor(vga::yellow));
    p.drawPolygon(QPolygon({{1, 27}, {4, 10}, {31, 10}, {28, 27}}));
    p.setPen(QColor(vga::white));
    p.drawLine(5, 11, 29, 11);
    p.end();

    // The X: lime, a dark green rim just inside, a black border outside.
    paintAliasedShape(img, letterX(QRectF(9, 13, 15, 12), 5.0), vga::black, vga::green,
                      [](int, int) { return vga::lime; });
    return quantise(img, vgaPaletteWithTransparency());
}

// ---------------------------------------------------------------------------
// Launcher icon: the glove of the 32 px window icon drawn again as smooth
// shapes on a green disc, for menus, docks and software centres, at every size
// the hicolor theme and docks ask for and as SVG. One drawing on the same
// 32-unit grid as the pixel art serves every size; the small sizes are hinted
// (below) so that the glove stays legible.

QPainterPath roundedBox(qreal left, qreal top, qreal right, qreal bottom, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(QPointF(left, top), QPointF(right, bottom)), radius, radius);
    return path;
}

struct Stroke
{
    QLineF line;
    QColor colour;
    qreal width;  // in grid units
    Qt::PenCapStyle cap;
};

struct LauncherDrawing
{
    QRectF disc;
    QPointF discLight;  // the centre of the disc's radial gradient
    qreal discRadius;
    QPainterPath hand;  // palm, fingers and thumb as one outline
    QPainterPath cuff;
    std::vector<Stroke> creases;    // where the fingers meet, the knuckles
    std::vector<Stroke> cuffBands;  // drawn over the cuff
};

const QColor discInner(0xB8, 0xFF, 0xB8), discOuter(0x3C, 0xB4, 0x3C), discRim(0x1E, 0x6E, 0x1E);
const QColor gloveLight(Qt::white), gloveMiddle(0xF4, 0xF4, 0xF4), gloveShade(0xC8, 0xC8, 0xC8);

LauncherDrawing launcherDrawing()
{
    LauncherDrawing d;
    // A round green backdrop, the main page's colour, so that the white glove
    // reads on light and dark menus alike.
    d.disc = QRectF(1.3, 1.3, 29.4, 29.4);
    d.discLight = QPointF(13, 10);
    d.discRadius = 22;

    // The glove: index finger up, three fingers curled to the right, the
    // thumb to the left, the cuff below.
    const QPainterPath index = roundedBox(12.2, 2.0, 17.2, 17.5, 2.5);
    const QPainterPath middle = roundedBox(16.6, 9.2, 21.0, 18.0, 2.1);
    const QPainterPath ring = roundedBox(20.4, 10.4, 24.6, 18.0, 2.0);
    const QPainterPath little = roundedBox(24.0, 12.0, 27.6, 18.5, 1.8);
    QPainterPath thumb = roundedBox(-2.3, -5.2, 2.3, 5.2, 2.3);
    thumb = QTransform().translate(10.0, 18.2).rotate(-42).map(thumb);
    QPainterPath palm;
    palm.addPolygon(QPolygonF({{12.0, 15.5}, {27.6, 15.5}, {27.6, 21.0}, {26.0, 24.6},
                               {12.4, 24.6}, {9.6, 21.2}}));
    palm.closeSubpath();
    d.hand = index.united(middle).united(ring).united(little).united(thumb).united(palm).simplified();
    d.cuff = roundedBox(11.0, 24.2, 27.0, 29.8, 0.8);

    const QColor crease(0x50, 0x50, 0x50), fold(0xA0, 0xA0, 0xA0), band(0x90, 0x90, 0x90);
    d.creases = {{QLineF(16.9, 11.0, 16.9, 16.6), crease, 0.6, Qt::RoundCap},
                 {QLineF(20.7, 12.0, 20.7, 17.2), crease, 0.6, Qt::RoundCap},
                 {QLineF(24.3, 13.6, 24.3, 17.4), crease, 0.6, Qt::RoundCap},
                 {QLineF(12.6, 17.4, 13.4, 19.2), crease, 0.6, Qt::RoundCap},
                 {QLineF(14.0, 20.8, 24.6, 20.8), fold, 0.5, Qt::RoundCap}};
    d.cuffBands = {{QLineF(11.5, 27.6, 26.5, 27.6), band, 1.0, Qt::FlatCap}};
    return d;
}

// Hinting of the small sizes, where one grid unit is a pixel or less: the
// disc fills the square, outlines are one whole pixel wide, the finger
// creases are one pixel wide and dark, and only the three between the
// fingers stay (the knuckle and the palm's fold would be grey smudges); at
// 16 px, where a finger is two or three pixels wide, the creases and the
// cuff's band go too, and the outline alone draws the glove. Large sizes are
// the drawing as it is.
LauncherDrawing hinted(LauncherDrawing d, int size)
{
    if (size >= 48)
        return d;
    const qreal pixel = 32.0 / size;  // one device pixel in grid units
    d.disc = QRectF(pixel / 2, pixel / 2, 32 - pixel, 32 - pixel);
    d.creases.resize(size <= 16 ? 0 : 3);
    for (Stroke &crease : d.creases) {
        crease.width = pixel;
        crease.colour = QColor(0x30, 0x30, 0x30);
        crease.cap = Qt::FlatCap;
        // The line on a pixel column's centre, so that it is one sharp column.
        const qreal x = (std::floor(crease.line.x1() / pixel) + 0.5) * pixel;
        crease.line = QLineF(x, crease.line.y1(), x, crease.line.y2());
    }
    if (size <= 16)
        d.cuffBands.clear();
    else
        for (Stroke &band : d.cuffBands) {
            band.width = pixel;
            const qreal y = (std::floor(band.line.y1() / pixel) + 0.5) * pixel;
            band.line = QLineF(band.line.x1(), y, band.line.x2(), y);
        }
    return d;
}

qreal outlineWidth(int size)
{
    return size >= 48 ? 0.9 : 32.0 / size;
}

qreal rimWidth(int size)
{
    return size >= 48 ? 0.6 : 32.0 / size;
}

QImage launcherIcon(int size)
{
    const LauncherDrawing d = hinted(launcherDrawing(), size);
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);

    QRadialGradient disc(d.discLight, d.discRadius);
    disc.setColorAt(0.0, discInner);
    disc.setColorAt(1.0, discOuter);
    p.setPen(QPen(discRim, rimWidth(size)));
    p.setBrush(disc);
    p.drawEllipse(d.disc);

    QLinearGradient glove(12, 0, 28, 0);
    glove.setColorAt(0.0, gloveLight);
    glove.setColorAt(0.75, gloveMiddle);
    glove.setColorAt(1.0, gloveShade);
    const QPen outline(Qt::black, outlineWidth(size), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(outline);
    p.setBrush(glove);
    p.drawPath(d.hand);
    for (const Stroke &crease : d.creases) {
        p.setPen(QPen(crease.colour, crease.width, Qt::SolidLine, crease.cap));
        p.drawLine(crease.line);
    }
    p.setPen(outline);
    p.setBrush(glove);
    p.drawPath(d.cuff);
    for (const Stroke &band : d.cuffBands) {
        p.setPen(QPen(band.colour, band.width, Qt::SolidLine, band.cap));
        p.drawLine(band.line);
    }
    p.end();
    return img;
}

// ---------------------------------------------------------------------------
// The same drawing as SVG (the hicolor theme's scalable size): the paths'
// elements written out as they are, on a 32-unit view box.

QByteArray svgNumber(qreal value)
{
    QByteArray text = QByteArray::number(value, 'f', 3);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    return text == "-0" ? QByteArray("0") : text;
}

QByteArray svgPoint(qreal x, qreal y)
{
    return svgNumber(x) + ' ' + svgNumber(y);
}

QByteArray svgPathData(const QPainterPath &path)
{
    QByteArray data;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (!data.isEmpty())
            data += ' ';
        switch (e.type) {
        case QPainterPath::MoveToElement:
            data += "M" + svgPoint(e.x, e.y);
            break;
        case QPainterPath::LineToElement:
            data += "L" + svgPoint(e.x, e.y);
            break;
        case QPainterPath::CurveToElement: {
            const QPainterPath::Element c2 = path.elementAt(i + 1), end = path.elementAt(i + 2);
            data += "C" + svgPoint(e.x, e.y) + ' ' + svgPoint(c2.x, c2.y) + ' ' + svgPoint(end.x, end.y);
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    return data + " Z";
}

QByteArray svgColour(const QColor &colour)
{
    return colour.name(QColor::HexRgb).toLatin1();
}

QByteArray svgLine(const Stroke &stroke)
{
    return "  <line x1=\"" + svgNumber(stroke.line.x1()) + "\" y1=\"" + svgNumber(stroke.line.y1()) + "\" x2=\""
           + svgNumber(stroke.line.x2()) + "\" y2=\"" + svgNumber(stroke.line.y2()) + "\" stroke=\""
           + svgColour(stroke.colour) + "\" stroke-width=\"" + svgNumber(stroke.width) + "\" stroke-linecap=\""
           + (stroke.cap == Qt::RoundCap ? "round" : "butt") + "\"/>\n";
}

QByteArray launcherSvg()
{
    const LauncherDrawing d = launcherDrawing();
    const auto fillRule = [](const QPainterPath &path) -> QByteArray {
        return path.fillRule() == Qt::WindingFill ? "nonzero" : "evenodd";
    };
    QByteArray svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<!-- schoolmath's launcher icon, written by tools/artwork (GPL-3.0-or-later) -->\n"
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"128\" height=\"128\" viewBox=\"0 0 32 32\">\n"
                     "  <defs>\n"
                     "    <radialGradient id=\"disc\" gradientUnits=\"userSpaceOnUse\" cx=\""
                     + svgNumber(d.discLight.x()) + "\" cy=\"" + svgNumber(d.discLight.y()) + "\" r=\""
                     + svgNumber(d.discRadius) + "\">\n"
                     "      <stop offset=\"0\" stop-color=\"" + svgColour(discInner) + "\"/>\n"
                     "      <stop offset=\"1\" stop-color=\"" + svgColour(discOuter) + "\"/>\n"
                     "    </radialGradient>\n"
                     "    <linearGradient id=\"glove\" gradientUnits=\"userSpaceOnUse\" x1=\"12\" y1=\"0\" x2=\"28\" y2=\"0\">\n"
                     "      <stop offset=\"0\" stop-color=\"" + svgColour(gloveLight) + "\"/>\n"
                     "      <stop offset=\"0.75\" stop-color=\"" + svgColour(gloveMiddle) + "\"/>\n"
                     "      <stop offset=\"1\" stop-color=\"" + svgColour(gloveShade) + "\"/>\n"
                     "    </linearGradient>\n"
                     "  </defs>\n";
    const QPointF centre = d.disc.center();
    svg += "  <circle cx=\"" + svgNumber(centre.x()) + "\" cy=\"" + svgNumber(centre.y()) + "\" r=\""
           + svgNumber(d.disc.width() / 2) + "\" fill=\"url(#disc)\" stroke=\"" + svgColour(discRim)
           + "\" stroke-width=\"" + svgNumber(rimWidth(128)) + "\"/>\n";
    const QByteArray gloveStyle = "\" fill=\"url(#glove)\" stroke=\"#000000\" stroke-width=\""
                                  + svgNumber(outlineWidth(128)) + "\" stroke-linejoin=\"round\"/>\n";
    svg += "  <path fill-rule=\"" + fillRule(d.hand) + "\" d=\"" + svgPathData(d.hand) + gloveStyle;
    for (const Stroke &crease : d.creases)
        svg += svgLine(crease);
    svg += "  <path fill-rule=\"" + fillRule(d.cuff) + "\" d=\"" + svgPathData(d.cuff) + gloveStyle;
    for (const Stroke &band : d.cuffBands)
        svg += svgLine(band);
    return svg + "</svg>\n";
}

bool saveText(const QByteArray &text, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        std::fprintf(stderr, "make_artwork: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// ---------------------------------------------------------------------------
// Sky photograph: fractal value noise for clouds over a vertical gradient.

class ValueNoise
{
public:
    explicit ValueNoise(std::uint64_t seed) : seed_(seed) {}

    double at(double x, double y, int octave) const
    {
        const double fx = std::floor(x), fy = std::floor(y);
        const auto ix = static_cast<std::int64_t>(fx), iy = static_cast<std::int64_t>(fy);
        const double tx = fade(x - fx), ty = fade(y - fy);
        const double a = lattice(ix, iy, octave), b = lattice(ix + 1, iy, octave);
        const double c = lattice(ix, iy + 1, octave), d = lattice(ix + 1, iy + 1, octave);
        return lerp(lerp(a, b, tx), lerp(c, d, tx), ty);
    }

    // Sum of `octaves` layers, each twice the frequency and ~half the weight
    // of the one before; normalised to [0, 1].
    double fbm(double x, double y, int octaves, double gain = 0.5) const
    {
        double sum = 0, weight = 1, total = 0;
        for (int o = 0; o < octaves; ++o) {
            sum += weight * at(x, y, o);
            total += weight;
            weight *= gain;
            // A rotation between octaves hides the lattice's axis alignment.
            const double nx = 1.6 * x - 1.2 * y, ny = 1.2 * x + 1.6 * y;
            x = nx + 17.3;
            y = ny - 9.1;
        }
        return sum / total;
    }

private:
    static double fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
    static double lerp(double a, double b, double t) { return a + (b - a) * t; }

    double lattice(std::int64_t x, std::int64_t y, int octave) const
    {
        std::uint64_t h = mix64(seed_ ^ std::uint64_t(octave) * 0xD1B54A32D192ED03ull);
        h = mix64(h ^ std::uint64_t(x) * 0x9E3779B97F4A7C15ull);
        h = mix64(h ^ std::uint64_t(y) * 0xC2B2AE3D27D4EB4Full);
        return double(h >> 11) * (1.0 / 9007199254740992.0);
    }

    std::uint64_t seed_;
};

double smoothstep(double e0, double e1, double x)
{
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

QImage skyPicture()
{
    constexpr int width = 220, height = 314;
    const ValueNoise noise(0x5EED'C10D'2024ull);
    SplitMix grain(0x6A41'1Aull);
    QImage img(width, height, QImage::Format_RGB32);

    for (int y = 0; y < height; ++y) {
        const double v = double(y) / (height - 1);
        // Deep blue at the top, paler towards the horizon below.
        const double t = std::pow(v, 1.3);
        const double skyR = 38 + (150 - 38) * t;
        const double skyG = 92 + (192 - 92) * t;
        const double skyB = 178 + (232 - 178) * t;
        for (int x = 0; x < width; ++x) {
            // Clouds are wider than tall and, in perspective, flatter and
            // smaller towards the horizon.
            const double squash = 1.0 + 0.9 * v;
            const double u = x / 80.0, w = (y * squash) / 42.0;
            const double n = noise.fbm(u, w, 6);
            // Coverage grows slightly lower down.
            const double density = smoothstep(0.50 - 0.06 * v, 0.74 - 0.04 * v, n);
            // Thickness above the pixel shades the cloud's underside.
            const double above = noise.fbm(u, w - 0.12, 6);
            const double shade = smoothstep(0.50, 0.85, above);
            const double cloudR = 252 - 52 * shade, cloudG = 252 - 46 * shade,
                         cloudB = 255 - 34 * shade;
            // Thin wisps let the blue through.
            const double alpha = std::pow(density, 0.8);
            // A little sensor noise, the same on all channels.
            const double g = (grain.uniform() + grain.uniform() - 1.0) * 2.5;
            const int r = std::clamp(int(std::lround(skyR + (cloudR - skyR) * alpha + g)), 0, 255);
            const int gr = std::clamp(int(std::lround(skyG + (cloudG - skyG) * alpha + g)), 0, 255);
            const int b = std::clamp(int(std::lround(skyB + (cloudB - skyB) * alpha + g)), 0, 255);
            img.setPixel(x, y, qRgb(r, gr, b));
        }
    }
    return img;
}

bool save(const QImage &img, const QString &path, const char *format, int quality = -1)
{
    if (!img.save(path, format, quality)) {
        std::fprintf(stderr, "make_artwork: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// The image as XPM source text, a C array the program compiles in: its
// application icon is on screen from the first frame, and reading a PNG
// would first have Qt list every image-format plugin. Fully transparent
// pixels are "None"; the image must have few colours and no partial alpha.
bool saveXpmSource(const QImage &img, const QString &path, const char *name)
{
    const QImage argb = img.convertToFormat(QImage::Format_ARGB32);
    static constexpr std::string_view keys = ".#abcdefghijklmnopqrstuvwxyz";
    std::vector<QRgb> colours;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb pixel = qAlpha(argb.pixel(x, y)) == 0 ? 0 : argb.pixel(x, y);
            if (qAlpha(pixel) != 0 && qAlpha(pixel) != 255) {
                std::fprintf(stderr, "make_artwork: %s has partial transparency\n", qPrintable(path));
                return false;
            }
            if (std::find(colours.begin(), colours.end(), pixel) == colours.end())
                colours.push_back(pixel);
        }
    std::sort(colours.begin(), colours.end());
    if (colours.size() > keys.size()) {
        std::fprintf(stderr, "make_artwork: %s has too many colours\n", qPrintable(path));
        return false;
    }
    QByteArray text = "/* XPM */\n/* Written by tools/artwork from the same drawing as its PNG. */\n";
    text += "static const char* const " + QByteArray(name) + "[] = {\n";
    text += QByteArray("\"") + QByteArray::number(argb.width()) + ' ' + QByteArray::number(argb.height()) + ' '
            + QByteArray::number(qsizetype(colours.size())) + " 1\",\n";
    const auto key = [&](QRgb pixel) {
        return keys[std::size_t(std::find(colours.begin(), colours.end(), pixel) - colours.begin())];
    };
    for (QRgb colour : colours)
        text += QByteArray("\"") + key(colour) + " c "
                + (qAlpha(colour) == 0 ? QByteArray("None")
                                       : QColor::fromRgb(colour).name(QColor::HexRgb).toUpper().toLatin1())
                + "\",\n";
    for (int y = 0; y < argb.height(); ++y) {
        text += '"';
        for (int x = 0; x < argb.width(); ++x)
            text += key(qAlpha(argb.pixel(x, y)) == 0 ? 0 : argb.pixel(x, y));
        text += y + 1 < argb.height() ? "\",\n" : "\"\n";
    }
    text += "};\n";
    return saveText(text, path);
}

// The sizes of the hicolor theme's fixed folders that menus, docks and
// software centres look in.
constexpr int launcherSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_artwork <resources-dir>\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    if (!root.mkpath("icons") || !root.mkpath("pictures") || !root.mkpath("launcher")) {
        std::fprintf(stderr, "make_artwork: cannot create folders under %s\n", argv[1]);
        return 1;
    }
    const QString icons = root.filePath("icons") + '/';
    const QString pictures = root.filePath("pictures") + '/';
    const QString launcher = root.filePath("launcher") + '/';

    bool ok = true;
    ok &= save(handIcon(), icons + "hand.png", "PNG");
    ok &= saveXpmSource(handIcon(), icons + "hand.xpm", "hand_xpm");
    const QImage redYellowX = xIcon(redYellow);
    ok &= save(quantise256(redYellowX), icons + "x_redyellow.png", "PNG");
    ok &= save(quantise256(xIcon(purple)), icons + "x_purple.png", "PNG");
    ok &= save(quantise256(xIcon(green)), icons + "x_green.png", "PNG");
    ok &= save(quantise256(xIcon(blue)), icons + "x_blue.png", "PNG");
    ok &= save(smileIcon(), icons + "smile.png", "PNG");
    ok &= save(butterflyIcon(), icons + "butterfly.png", "PNG");
    ok &= save(volcanoIcon(), icons + "volcano.png", "PNG");
    ok &= save(folderXIcon(), icons + "folder_x.png", "PNG");
    ok &= save(skyPicture(), pictures + "sky.jpg", "JPG", 90);
    for (const int size : launcherSizes)
        ok &= save(launcherIcon(size), launcher + QStringLiteral("hand_%1.png").arg(size), "PNG");
    ok &= saveText(launcherSvg(), launcher + "hand.svg");
    return ok ? 0 : 1;
}
