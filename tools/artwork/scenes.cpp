/*
 * Paints the program's raster pictures with QPainter. caratula draws the window skin on a 498 by
 * 149 logical canvas scaled to its pixel size, calling the helpers back to front so each one
 * paints over the previous. tarve paints a moonlit lake scene, and playerIcon draws the icon at
 * any size from a 64-unit design. Fixed-seed Lcg generators make the texture, stars and reeds
 * repeat exactly on every run, and the shared marquee cyan ties the display, the record label and
 * the accents together.
 */
#include "scenes.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdint>

namespace velmora::artwork {

namespace {

// A small fixed-seed generator, so every run draws the same texture and stars.
class Lcg {
  public:
    explicit Lcg(std::uint32_t seed) : s_(seed) {}
    // Unsigned 32-bit arithmetic wraps modulo 2^32. The top 24 bits divided by 2^24 give a value
    // in [0, 1) that never reaches 1.
    double next() {
        s_ = s_ * 1664525u + 1013904223u;
        return (s_ >> 8) / 16777216.0;
    }

  private:
    std::uint32_t s_;
};

// The logical window size. caratula scales it to 953 by 285, about 1.91 in each direction.
constexpr int kWindowW = 498, kWindowH = 149;
const QColor kSliderBay(66, 69, 74);
const QColor kMarquee(59, 223, 253);

// A recess: darker fill, a shadow along its top edge and a faint light along its bottom.
void recess(QPainter& p, const QRectF& r, qreal radius, const QColor& fill) {
    // Paints in layers: a faint light halo reaching 0.9 below the rect, then a dark halo reaching
    // 0.8 above it and covering most of the light one, so only a light lip shows at the bottom.
    // The fill follows, then a top shadow.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 34));
    p.drawRoundedRect(r.adjusted(-0.6, -0.2, 0.6, 0.9), radius + 0.6, radius + 0.6);
    p.setBrush(QColor(6, 7, 9, 200));
    p.drawRoundedRect(r.adjusted(-0.6, -0.8, 0.6, 0.2), radius + 0.6, radius + 0.6);
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
    // The shadow fades over 6 units, or over the whole height if the rect is shorter.
    QLinearGradient shade(r.topLeft(), QPointF(r.left(), r.top() + std::min<qreal>(6, r.height())));
    shade.setColorAt(0, QColor(0, 0, 0, 90));
    shade.setColorAt(1, QColor(0, 0, 0, 0));
    p.setBrush(shade);
    p.drawRoundedRect(r, radius, radius);
}

void panelBase(QPainter& p) {
    QLinearGradient body(0, 0, 0, kWindowH);
    body.setColorAt(0.0, QColor(64, 69, 79));
    body.setColorAt(0.42, QColor(40, 43, 50));
    body.setColorAt(1.0, QColor(20, 22, 26));
    p.fillRect(QRectF(0, 0, kWindowW, kWindowH), body);

    // Fine horizontal brushing.
    Lcg rnd(0x5eed);
    // Lays 298 strips 0.25 tall, one every half unit, from 0.25 to 148.75. Each strip draws two
    // values (alpha 0 to 8, then light or dark; dark strips get 4 more alpha), so the call order
    // fixes the pattern.
    for (qreal y = 0.25; y < kWindowH; y += 0.5) {
        const int a = static_cast<int>(rnd.next() * 9);
        p.fillRect(QRectF(0, y, kWindowW, 0.25),
                   rnd.next() < 0.5 ? QColor(255, 255, 255, a) : QColor(0, 0, 0, a + 4));
    }

    // Gloss over the upper part, ending in a shallow curve.
    QPainterPath gloss;
    gloss.moveTo(0, 0);
    gloss.lineTo(kWindowW, 0);
    gloss.lineTo(kWindowW, 44);
    // Both control points at y 58 pull the lower edge down to 54.5 at the middle: (44 + 3·58 +
    // 3·58 + 44) / 8.
    gloss.cubicTo(kWindowW * 0.7, 58, kWindowW * 0.3, 58, 0, 44);
    gloss.closeSubpath();
    QLinearGradient g(0, 0, 0, 58);
    g.setColorAt(0, QColor(255, 255, 255, 46));
    g.setColorAt(1, QColor(255, 255, 255, 6));
    p.fillPath(gloss, g);

    // Rim: a dark outer line and a light inner one.
    p.setBrush(Qt::NoBrush);
    // The outer line sits on half-pixel coordinates so a 1-wide pen covers exactly the edge
    // pixels.
    p.setPen(QPen(QColor(6, 7, 9), 1.0));
    p.drawRect(QRectF(0.5, 0.5, kWindowW - 1, kWindowH - 1));
    p.setPen(QPen(QColor(255, 255, 255, 40), 0.6));
    p.drawRect(QRectF(1.4, 1.4, kWindowW - 2.8, kWindowH - 2.8));
}

void wordmark(QPainter& p) {
    QFont serif("DejaVu Serif");
    serif.setItalic(true);
    serif.setPixelSize(26);
    serif.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    QPainterPath text;
    text.addText(0, 0, serif, QStringLiteral("La Velmora"));
    const QRectF box = text.boundingRect();
    // Centres the text on x 260 with its baseline at y 45; the caption below is centred on the
    // same x (160 + 200/2).
    text.translate(260 - box.center().x(), 45);

    p.setPen(Qt::NoPen);
    // The offset dark copy is filled first so the silver text lands on top and the shadow shows
    // only down and to the right.
    p.fillPath(text.translated(0.7, 0.9), QColor(0, 0, 0, 150));
    QLinearGradient silver(0, 25, 0, 47);
    silver.setColorAt(0, QColor(250, 251, 253));
    silver.setColorAt(0.55, QColor(196, 204, 214));
    silver.setColorAt(1, QColor(150, 190, 210));
    p.fillPath(text, silver);

    QFont small("DejaVu Sans");
    small.setPixelSize(7);
    small.setLetterSpacing(QFont::AbsoluteSpacing, 3.2);
    p.setFont(small);
    p.setPen(QColor(140, 205, 228, 190));
    p.drawText(QRectF(160, 48, 200, 10), Qt::AlignHCenter | Qt::AlignTop,
               QStringLiteral("MP3 PLAYER"));
}

// The display window behind the marquee label.
void marqueeWindow(QPainter& p) {
    // The display glass sits 4 units inside the chrome bezel on every side: x 137 to 437, y 65 to
    // 90.
    const QRectF bezel(133, 61, 308, 33);
    QLinearGradient chrome(0, bezel.top(), 0, bezel.bottom());
    chrome.setColorAt(0, QColor(150, 156, 166));
    chrome.setColorAt(0.5, QColor(78, 83, 92));
    chrome.setColorAt(1, QColor(38, 41, 47));
    p.setPen(QPen(QColor(8, 9, 11), 0.8));
    p.setBrush(chrome);
    p.drawRoundedRect(bezel, 5, 5);

    const QRectF glass(137, 65, 300, 25);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(10, 30, 40));
    // The dark backing is 0.8 larger than the glass, so it forms a thin rim around the gradient.
    p.drawRoundedRect(glass.adjusted(-0.8, -0.8, 0.8, 0.8), 3, 3);
    QLinearGradient lcd(0, glass.top(), 0, glass.bottom());
    lcd.setColorAt(0, kMarquee.darker(135));
    lcd.setColorAt(0.14, kMarquee);
    lcd.setColorAt(0.86, kMarquee);
    lcd.setColorAt(1, kMarquee.darker(120));
    p.setBrush(lcd);
    p.drawRoundedRect(glass, 2.5, 2.5);
}

void buttonSocket(QPainter& p, qreal x, qreal y) {
    // The socket extends 2 units around a 28 by 14 area whose top-left corner is (x, y).
    recess(p, QRectF(x - 2, y - 2, 32, 18), 3, QColor(28, 30, 34));
}

void controlBay(QPainter& p) {
    recess(p, QRectF(22, 108, 456, 30), 6, kSliderBay);
    recess(p, QRectF(155.5, 113.5, 25, 22), 2, QColor(0, 0, 0));
    // Six sockets at x 187, 222, … 362; the last ends at 392, just left of the STEREO box at 398.
    for (int i = 0; i < 6; ++i)
        buttonSocket(p, 187 + 35 * i, 116);

    QFont small("DejaVu Sans");
    small.setPixelSize(6);
    small.setBold(true);
    small.setLetterSpacing(QFont::AbsoluteSpacing, 2.0);
    p.setFont(small);
    p.setPen(QColor(150, 158, 168, 150));
    p.drawText(QRectF(398, 113, 74, 20), Qt::AlignCenter, QStringLiteral("STEREO"));
    p.setPen(Qt::NoPen);
    p.setBrush(kMarquee);
    p.drawEllipse(QPointF(404, 123), 1.4, 1.4);
}

// A record half out of its sleeve, at the left, between the top buttons and the control bay.
void record(QPainter& p) {
    // Centre (74, 74) with radius 27, so the disc spans 47 to 101 in each direction.
    const QPointF c(74, 74);
    const qreal r = 27;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawEllipse(c + QPointF(0.8, 1.4), r, r);
    QRadialGradient vinyl(c, r);
    vinyl.setColorAt(0, QColor(30, 32, 36));
    vinyl.setColorAt(1, QColor(12, 13, 15));
    p.setBrush(vinyl);
    p.drawEllipse(c, r, r);
    p.setBrush(Qt::NoBrush);
    // Grooves run from radius 11.5 in steps of 1.6 while below 26. Their alpha varies with the
    // integer radius: 11.5 gives 10 + 2·4 = 18, 13.1 gives 14.
    for (qreal g = 11.5; g < r - 1; g += 1.6) {
        p.setPen(QPen(QColor(255, 255, 255, 10 + static_cast<int>(g) % 3 * 4), 0.35));
        p.drawEllipse(c, g, g);
    }
    // Sheen: two opposite light wedges.
    QConicalGradient sheen(c, 35);
    sheen.setColorAt(0.00, QColor(255, 255, 255, 0));
    sheen.setColorAt(0.08, QColor(255, 255, 255, 40));
    sheen.setColorAt(0.16, QColor(255, 255, 255, 0));
    sheen.setColorAt(0.50, QColor(255, 255, 255, 0));
    sheen.setColorAt(0.58, QColor(255, 255, 255, 30));
    sheen.setColorAt(0.66, QColor(255, 255, 255, 0));
    sheen.setColorAt(1.00, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sheen);
    p.drawEllipse(c, r, r);
    // Offsetting the gradient centre up and left puts the label's highlight on that side.
    QRadialGradient label(c - QPointF(2, 2), 10);
    label.setColorAt(0, kMarquee.lighter(125));
    label.setColorAt(1, kMarquee.darker(150));
    p.setBrush(label);
    p.drawEllipse(c, 9, 9);
    p.setBrush(QColor(18, 20, 24));
    p.drawEllipse(c, 1.3, 1.3);
}

// A speaker grille at the right.
void grille(QPainter& p) {
    p.setPen(Qt::NoPen);
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 4; ++col) {
            // Odd rows shift right by 3.5 for a staggered pattern. Their fourth hole would sit at
            // 476.5 and is skipped, so even rows have four holes and odd rows three, 28 in all.
            const QPointF c(452 + col * 7 + (row % 2) * 3.5, 48 + row * 7);
            if (c.x() > 476) continue;
            p.setBrush(QColor(255, 255, 255, 26));
            // The light dot is drawn 0.7 lower, then the dark hole on top, which leaves a light
            // lip on each hole's lower edge.
            p.drawEllipse(c + QPointF(0, 0.7), 1.9, 1.9);
            p.setBrush(QColor(8, 9, 11));
            p.drawEllipse(c, 1.9, 1.9);
        }
}

}  // namespace

QImage caratula() {
    QImage img(953, 285, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // All later coordinates are logical window units, scaled to the image.
    p.scale(953.0 / kWindowW, 285.0 / kWindowH);
    // The base goes first; every helper after it paints over what is already there, so the call
    // order is the stacking order.
    panelBase(p);
    recess(p, QRectF(22, 12, 72, 26), 5, QColor(30, 32, 37));  // Open and About
    buttonSocket(p, 28, 18);
    buttonSocket(p, 60, 18);
    recess(p, QRectF(406, 10, 70, 26), 5, QColor(30, 32, 37));  // Minimise and Exit
    buttonSocket(p, 412, 16);
    buttonSocket(p, 442, 16);
    wordmark(p);
    record(p);
    grille(p);
    marqueeWindow(p);
    controlBay(p);
    return img;
}

QImage tarve() {
    constexpr int W = 326, H = 468;
    // The sky and hills end here and the lake mirrors around this row.
    constexpr qreal horizon = 318;
    QImage img(W, H, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0.00, QColor(12, 16, 40));
    sky.setColorAt(0.45, QColor(40, 42, 92));
    sky.setColorAt(0.78, QColor(120, 86, 132));
    sky.setColorAt(0.93, QColor(214, 140, 124));
    sky.setColorAt(1.00, QColor(244, 188, 130));
    // The sky fills one row past the horizon so no unpainted row shows between sky and water.
    p.fillRect(QRectF(0, 0, W, horizon + 1), sky);

    // One generator feeds the stars, then the reflections, then the reeds. Changing any loop's
    // count or its number of draws shifts every value after it.
    Lcg rnd(0xa11ce);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 90; ++i) {
        // Raising the value to 1.6 crowds stars toward the top, and none fall below 0.62 · 318 ≈
        // 197. Stars higher up can be brighter, up to alpha 230 at y 0.
        const qreal x = rnd.next() * W, y = std::pow(rnd.next(), 1.6) * horizon * 0.62;
        const int a = 60 + static_cast<int>(rnd.next() * 170 * (1 - y / horizon));
        p.setBrush(QColor(255, 250, 235, a));
        const qreal s = 0.35 + rnd.next() * 0.8;
        p.drawEllipse(QPointF(x, y), s, s);
    }

    const QPointF moon(222, 116);
    QRadialGradient glow(moon, 110);
    glow.setColorAt(0, QColor(255, 238, 210, 110));
    glow.setColorAt(0.35, QColor(255, 230, 200, 34));
    glow.setColorAt(1, QColor(255, 230, 200, 0));
    p.setBrush(glow);
    p.drawEllipse(moon, 110, 110);
    QRadialGradient disc(moon - QPointF(8, 8), 40);
    disc.setColorAt(0, QColor(255, 251, 238));
    disc.setColorAt(1, QColor(236, 222, 194));
    p.setBrush(disc);
    p.drawEllipse(moon, 30, 30);
    p.setBrush(QColor(210, 196, 170, 70));  // a few soft marks
    p.drawEllipse(moon + QPointF(-9, -4), 7, 5);
    p.drawEllipse(moon + QPointF(8, 9), 5, 4);
    p.drawEllipse(moon + QPointF(10, -11), 3.5, 3);

    // Hills, farthest first.
    const auto ridge = [&](qreal base, qreal amp, qreal freq, qreal phase, const QColor& c) {
        QPainterPath path;
        path.moveTo(0, horizon + 1);
        for (int x = 0; x <= W; x += 2) {
            const qreal y = base - amp * (0.6 * std::sin(x * freq + phase) +
                                          0.4 * std::sin(x * freq * 2.3 + phase * 1.7));
            path.lineTo(x, std::min(y, horizon + 1));
        }
        path.lineTo(W, horizon + 1);
        path.closeSubpath();
        p.fillPath(path, c);
        return path;
    };
    // Farthest first, so nearer ridges cover the ones behind. The crests are at about 260, 280 and
    // 298.
    ridge(282, 22, 0.017, 0.6, QColor(104, 78, 118));
    ridge(298, 18, 0.025, 2.2, QColor(64, 50, 88));
    const QPainterPath nearHills = ridge(312, 14, 0.034, 4.1, QColor(30, 26, 52));

    // The lake: the sky mirrored and darkened, with the moon's path on the water.
    QLinearGradient water(0, horizon, 0, H);
    water.setColorAt(0.0, QColor(150, 104, 118));
    water.setColorAt(0.18, QColor(70, 58, 100));
    water.setColorAt(1.0, QColor(10, 13, 32));
    p.fillRect(QRectF(0, horizon, W, H - horizon), water);
    QTransform mirror;
    // Reflects about the horizon: y becomes 636 − y, so a crest at 298 appears at 338 in the
    // water.
    mirror.translate(0, 2 * horizon);
    mirror.scale(1, -1);
    p.fillPath(mirror.map(nearHills), QColor(24, 22, 44, 170));
    for (int i = 0; i < 46; ++i) {
        // 46 streaks start 6 below the horizon, about 3.1 apart; the last one lies near 463.5,
        // inside the 468 rows.
        const qreal y = horizon + 6 + i * 3.1 + rnd.next() * 1.5;
        // The moon's path widens by 0.28 per row below the horizon, and each streak is centred
        // within that spread around the moon's x.
        const qreal spread = 10 + (y - horizon) * 0.28;
        const qreal w = spread * (0.5 + rnd.next() * 0.9);
        const qreal x = moon.x() + (rnd.next() - 0.5) * spread;
        // Alpha falls from about 190 just below the horizon to 20 at the bottom edge.
        const int a = static_cast<int>(170 * (1 - (y - horizon) / (H - horizon)) + 20);
        p.setBrush(QColor(255, 232, 196, a));
        p.drawRoundedRect(QRectF(x - w / 2, y, w, 1.0 + rnd.next() * 0.8), 0.5, 0.5);
    }

    // Reeds in the foreground, at the left.
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < 14; ++i) {
        const qreal x = 6 + i * 6.5 + rnd.next() * 4;
        // Each reed is drawn 3 shorter than the previous one, so they shrink toward the right.
        const qreal h = 50 + rnd.next() * 80 - i * 3;
        // Subtracting 0.3 biases the lean to the right: from −5.4 to +12.6.
        const qreal lean = (rnd.next() - 0.3) * 18;
        QPainterPath reed;
        // Starting 2 below the image keeps the round cap at the base out of view.
        reed.moveTo(x, H + 2);
        reed.quadTo(x + lean * 0.3, H - h * 0.6, x + lean, H - h);
        p.setPen(QPen(QColor(6, 8, 18), 1.6 - i * 0.05, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(reed);
        // Reeds 0, 3, 6, 9 and 12 get a seed head at their tips.
        if (i % 3 == 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(6, 8, 18));
            p.drawRoundedRect(QRectF(x + lean - 1.6, H - h, 3.2, 11), 1.6, 1.6);
            p.setBrush(Qt::NoBrush);
        }
    }
    return img;
}

QImage playerIcon(int n) {
    QImage img(n, n, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawing is done in 64-unit design space; at n = 16 one unit is a quarter pixel.
    p.scale(n / 64.0, n / 64.0);
    const QPointF c(32, 32);
    p.setPen(Qt::NoPen);
    QRadialGradient vinyl(QPointF(24, 20), 46);
    vinyl.setColorAt(0, QColor(86, 92, 104));
    vinyl.setColorAt(0.6, QColor(34, 37, 43));
    vinyl.setColorAt(1, QColor(14, 15, 18));
    p.setBrush(vinyl);
    p.drawEllipse(c, 30.5, 30.5);
    p.setBrush(Qt::NoBrush);
    // Four grooves, at radii 21, 23.6, 26.2 and 28.8, drawn only at 32 pixels and up.
    if (n >= 32) {
        for (qreal g = 21; g < 29; g += 2.6) {
            p.setPen(QPen(QColor(255, 255, 255, 26), 0.9));
            p.drawEllipse(c, g, g);
        }
    }
    // Small sizes get a bolder ring and a larger mark, so they still read at 16 pixels.
    const bool small = n < 32;
    // The small ring's 5-unit pen is 1.25 pixels wide at 16 pixels.
    p.setPen(QPen(QColor(59, 223, 253), small ? 5.0 : 2.4));
    p.drawEllipse(c, small ? 22 : 18, small ? 22 : 18);
    QPainterPath play;
    if (small) {
        play.moveTo(24, 18);
        play.lineTo(46, 32);
        play.lineTo(24, 46);
    } else {
        play.moveTo(26, 21);
        play.lineTo(44, 32);
        play.lineTo(26, 43);
    }
    play.closeSubpath();
    p.setPen(Qt::NoPen);
    // The dark copy is offset down and to the right and filled before the silver triangle, so it
    // shows as a shadow.
    p.fillPath(play.translated(0.8, 1.2), QColor(0, 0, 0, 120));
    QLinearGradient silver(0, 18, 0, 46);
    silver.setColorAt(0, QColor(250, 251, 253));
    silver.setColorAt(1, QColor(176, 206, 221));
    p.fillPath(play, silver);
    // Ends painting before the conversion, so the copy reads finished pixels. The result is
    // returned as non-premultiplied ARGB32.
    p.end();
    return img.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace velmora::artwork
