/*
 * Builds the program's button bitmaps as colour-table images that all share one palette. tile
 * paints the bevelled background, stamp draws the character art over it with a drop shadow, and
 * make pairs the result with its output file name; buttonBitmaps lists every button this way. tile
 * must run before stamp, because stamp only overwrites tile pixels and relies on the tile's
 * one-pixel border staying untouched.
 */
#include "glyphs.h"

#include <string>

namespace velmora::artwork {

namespace {

// Colour table indexes. Every colour is distinct, so the mapping (which goes by colour) touches
// exactly the first four.
enum Ink : std::uint8_t {
    // Index 0, so the zero-filled pixel buffer in tile starts out as this colour; only the four
    // corners keep it, and one of them is the bottom-left pixel that a BMP stores first.
    kKey,
    kLight,
    kFace,
    kShadow,
    kTileGloss,  // the first row inside the bevel
    kTileTop,
    kTileBottom,
    kTileDeep,   // the last row inside the bevel
    kDrop,       // the glyph's shadow on the tile
    kSilver,     // glyph, upper rows
    kSilverLow,  // glyph, lower rows
    kRose,       // exit and erase glyphs, upper rows
    kRoseLow,
    kCyan,  // an accent
    // Counts the inks and sizes the palette: 14 entries, which is at most 16, so writeIndexedBmp
    // stores these images at 4 bits a pixel. Growing the table past 16 would switch them to 8
    // bits.
    kCount
};

// Each slot is assigned through its Ink index, so the order of the lines does not matter; every
// index below kCount gets a colour.
std::vector<QRgb> palette() {
    std::vector<QRgb> p(kCount);
    p[kKey] = qRgb(255, 0, 255);
    p[kLight] = qRgb(223, 223, 223);
    p[kFace] = qRgb(192, 192, 192);
    p[kShadow] = qRgb(128, 128, 128);
    p[kTileGloss] = qRgb(104, 111, 122);
    p[kTileTop] = qRgb(70, 75, 84);
    p[kTileBottom] = qRgb(46, 49, 56);
    p[kTileDeep] = qRgb(33, 35, 40);
    p[kDrop] = qRgb(22, 23, 27);
    p[kSilver] = qRgb(240, 243, 247);
    p[kSilverLow] = qRgb(176, 206, 221);
    p[kRose] = qRgb(246, 150, 138);
    p[kRoseLow] = qRgb(214, 92, 82);
    p[kCyan] = qRgb(59, 223, 253);
    return p;
}

// Selects which upper and lower ink pair the glyph uses; the cyan accent is the same for both.
enum class Tone { Silver, Rose };

// A raised tile: rounded corners in the key colour, a one-pixel bevel, a dark glossy body.
IndexedImage tile(int w, int h) {
    // Every pixel is overwritten by the loop below, so the zero start value has no effect.
    IndexedImage img{w, h, palette(), std::vector<std::uint8_t>(static_cast<std::size_t>(w * h))};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The body colour is chosen by row first. For h = 11: row 1 is gloss, rows 2 to 4 are
            // top (y < 5), rows 5 to 8 are bottom, and row 9 is deep.
            Ink ink;
            if (y == 1)
                ink = kTileGloss;
            else if (y == h - 2)
                ink = kTileDeep;
            else
                ink = y < h / 2 ? kTileTop : kTileBottom;
            // The edge tests come after the body choice, so the outer ring always replaces it.
            // Right and bottom are tested last and win where they meet the light edge, for example
            // at (w-1, 0).
            if (x == 0 || y == 0) ink = kLight;
            if (x == w - 1 || y == h - 1) ink = kShadow;
            img.at(x, y) = ink;
        }
    // The chained assignment keys out all four corners after the edges are drawn, which rounds the
    // tile.
    img.at(0, 0) = img.at(w - 1, 0) = img.at(0, h - 1) = img.at(w - 1, h - 1) = kKey;
    return img;
}

// Draws the character art centred on the tile: '#' is the glyph's ink, 'o' the cyan accent,
// anything else leaves the tile. Each glyph pixel casts a one-pixel shadow down and right.
void stamp(IndexedImage& img, const std::vector<std::string>& art, Tone tone) {
    const int gh = static_cast<int>(art.size());
    // The art width is taken from the first row, and ink() bounds every lookup by it.
    const int gw = static_cast<int>(art.front().size());
    // Integer halving rounds down, so an odd leftover column or row falls to the right or bottom.
    // Play's 6 by 7 art on a 24 by 11 tile starts at x 9, y 2.
    const int x0 = (img.width - gw) / 2;
    const int y0 = (img.height - gh) / 2;
    // Keeps both the shadow and the glyph off the bevel ring, so the tile's light, shadow and key
    // edges survive.
    const auto inside = [&](int x, int y) {
        return x > 0 && y > 0 && x < img.width - 1 && y < img.height - 1;
    };
    // Cells outside the art count as empty, and every character except '.' counts as ink, so 'o'
    // cells also cast shadows.
    const auto ink = [&](int gx, int gy) {
        return gy >= 0 && gy < gh && gx >= 0 && gx < gw && art[gy][gx] != '.';
    };
    // This pass runs one past the last row and column so the shadow of the bottom and right ink
    // cells still lands. It fills only cells that are not ink themselves but have ink diagonally
    // up and to the left. It runs before the glyph pass, so glyph pixels are never darkened.
    for (int gy = 0; gy <= gh; ++gy)
        for (int gx = 0; gx <= gw; ++gx)
            if (!ink(gx, gy) && ink(gx - 1, gy - 1) && inside(x0 + gx, y0 + gy))
                img.at(x0 + gx, y0 + gy) = kDrop;
    for (int gy = 0; gy < gh; ++gy)
        for (int gx = 0; gx < gw; ++gx) {
            if (!ink(gx, gy) || !inside(x0 + gx, y0 + gy)) continue;
            // The lower half starts at the middle row. With 7 rows, rows 4 to 6 are low; with 6
            // rows (Stop), rows 3 to 5 are.
            const bool low = gy * 2 >= gh;
            Ink c = tone == Tone::Rose ? (low ? kRoseLow : kRose) : (low ? kSilverLow : kSilver);
            // The accent overrides the tone and the upper or lower shading.
            if (art[gy][gx] == 'o') c = kCyan;
            img.at(x0 + gx, y0 + gy) = c;
        }
}

// Silver is the default; only the exit and erase pictures pass Rose.
NamedBitmap make(const char* file, int w, int h, const std::vector<std::string>& art,
                 Tone tone = Tone::Silver) {
    IndexedImage img = tile(w, h);
    stamp(img, art, tone);
    return {QString::fromLatin1(file), img};
}

}  // namespace

std::vector<NamedBitmap> buttonBitmaps() {
    constexpr int W = 24, H = 11;  // centred on a 28 by 14 button, inside its own frame
    std::vector<NamedBitmap> out;
    // Every row of a picture's art must be as wide as its first, because stamp measures width from
    // the first row only.
    out.push_back(make("Bmp/Play.bmp", W, H,
                       {"#.....",  //
                        "###...",  //
                        "#####.",  //
                        "######",  //
                        "#####.",  //
                        "###...",  //
                        "#....."}));
    out.push_back(make("Bmp/Reverse.bmp", W, H,
                       {"...#...#",  //
                        "..##..##",  //
                        ".###.###",  //
                        "########",  //
                        ".###.###",  //
                        "..##..##",  //
                        "...#...#"}));
    out.push_back(make("Bmp/Forward.bmp", W, H,
                       {"#...#...",  //
                        "##..##..",  //
                        "###.###.",  //
                        "########",  //
                        "###.###.",  //
                        "##..##..",  //
                        "#...#..."}));
    out.push_back(make("Bmp/Final.bmp", W, H,
                       {"#...#...##",  //
                        "##..##..##",  //
                        "###.###.##",  //
                        "##########",  //
                        "###.###.##",  //
                        "##..##..##",  //
                        "#...#...##"}));
    out.push_back(make("Bmp/Stop.bmp", W, H,
                       {"######",  //
                        "######",  //
                        "######",  //
                        "######",  //
                        "######",  //
                        "######"}));
    out.push_back(make("Bmp/Pause.bmp", W, H,
                       {"##.##..#...",  //
                        "##.##..##..",  //
                        "##.##..###.",  //
                        "##.##..####",  //
                        "##.##..###.",  //
                        "##.##..##..",  //
                        "##.##..#..."}));
    out.push_back(make("Bmp/Open.bmp", W, H,
                       {"...##...",  //
                        "..####..",  //
                        ".######.",  //
                        "########",  //
                        "........",  //
                        "########",  //
                        "########"}));
    // The 'o' cells draw the cyan dot, and the all-'.' row leaves a gap between it and the stem.
    out.push_back(make("Bmp/About.bmp", W, H,
                       {".oo.",  //
                        "....",  //
                        "###.",  //
                        ".##.",  //
                        ".##.",  //
                        ".##.",  //
                        "####"}));
    // The empty leading rows are part of the 8 by 7 art, so centring puts the bar low on the tile:
    // rows 7 and 8 at x 8 to 15.
    out.push_back(make("Bmp/Minimize.bmp", W, H,
                       {"........",  //
                        "........",  //
                        "........",  //
                        "........",  //
                        "........",  //
                        "########",  //
                        "########"}));
    out.push_back(make("Bmp/Exit.bmp", W, H,
                       {"##...##",  //
                        ".##.##.",  //
                        "..###..",  //
                        "...#...",  //
                        "..###..",  //
                        ".##.##.",  //
                        "##...##"},
                       Tone::Rose));

    // Library window: the two tab pictures and the three button pictures.
    out.push_back(make("Bmp/der.bmp", 16, 16,
                       {"....#...",  //
                        "....##..",  //
                        "#######.",  //
                        "########",  //
                        "#######.",  //
                        "....##..",  //
                        "....#..."}));
    out.push_back(make("Bmp/izq.bmp", 16, 16,
                       {"...#....",  //
                        "..##....",  //
                        ".#######",  //
                        "########",  //
                        ".#######",  //
                        "..##....",  //
                        "...#...."}));
    // 12 by 12 art on a 20 by 20 tile starts at x 4, y 4. The cyan bottom row sits at y 15 and its
    // shadow at y 16, still inside the bevel.
    out.push_back(make("Bmp/NewX.bmp", 20, 20,
                       {"....####....",  //
                        "....####....",  //
                        "....####....",  //
                        ".##########.",  //
                        "..########..",  //
                        "...######...",  //
                        "....####....",  //
                        ".....##.....",  //
                        "##........##",  //
                        "##........##",  //
                        "############",  //
                        "oooooooooooo"}));
    out.push_back(make("Bmp/Erase.Bmp", 20, 20,
                       {"....####....",  //
                        "############",  //
                        "............",  //
                        ".##########.",  //
                        ".##.##.#.##.",  //
                        ".##.##.#.##.",  //
                        ".##.##.#.##.",  //
                        ".##.##.#.##.",  //
                        ".##.##.#.##.",  //
                        ".##.##.#.##.",  //
                        ".##########.",  //
                        "..########.."},
                       Tone::Rose));
    // 10 by 10 art centres exactly, at x 5, y 5, leaving a five-pixel margin on each side.
    out.push_back(make("Bmp/ExitX.Bmp", 20, 20,
                       {"##......##",  //
                        "###....###",  //
                        ".###..###.",  //
                        "..######..",  //
                        "...####...",  //
                        "...####...",  //
                        "..######..",  //
                        ".###..###.",  //
                        "###....###",  //
                        "##......##"},
                       Tone::Rose));
    return out;
}

}  // namespace velmora::artwork
