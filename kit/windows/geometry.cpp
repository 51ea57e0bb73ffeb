/*
 * Pure size arithmetic for centring windows, fitting pictures and converting font points to
 * pixels.
 */
#include "kit/windows/geometry.h"

#include <cstdint>

namespace velmora::kit {

QPoint centredOrigin(QSize win, QSize screen) {
    return QPoint((screen.width() - win.width()) / 2, (screen.height() - win.height()) / 2);
}

// Products are taken in 64 bits so they cannot overflow. For example, a 400x300 picture in a
// 200x200 box: dw 266 exceeds 200, so it becomes 200x150 at (0, 25).
QRect fittedPicture(QSize pic, QSize box) {
    const int64_t pw = pic.width(), ph = pic.height(), w = box.width(), h = box.height();
    if (pw <= 0 || ph <= 0 || w <= 0 || h <= 0) return QRect();
    int64_t dw = pw * h / ph, dh = h;
    if (dw > w) {
        dw = w;
        dh = ph * w / pw;
    }
    return QRect(static_cast<int>((w - dw) / 2), static_cast<int>((h - dh) / 2),
                 static_cast<int>(dw), static_cast<int>(dh));
}

// For example, 12 points at 96 dpi gives 16 pixels.
int fontPixels(int points, int dpi) {
    return points * dpi / 72;
}

}  // namespace velmora::kit
