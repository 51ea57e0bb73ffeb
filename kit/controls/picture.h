// Pictures named by the program. A picture control's name is looked up without regard to case,
// first as an embedded bitmap, then as a bitmap file, then as an embedded JPEG or GIF picture,
// last as a picture file. Embedded means carried in the program's Qt resources (any folder
// under ":/"); the embedded name is the resource's file name without its extension.
#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <string_view>

namespace velmora::kit {

// The resource path of the embedded file called name (its last path component, with or
// without an extension from exts); empty when there is none.
QString findEmbedded(std::string_view name, const QStringList& exts);

// The picture of the name by the lookup order above; null when nothing readable is found.
QImage findPicture(std::string_view name);

// A button's bitmap: the bitmap file of that name, else the embedded bitmap, each with the
// transparency and 3-D colour mapping (kit/controls/bitmap.h); null when name is empty or neither
// loads.
QImage findButtonBitmap(std::string_view name);

// An icon: embedded first, then the file; null when neither gives a readable icon.
QIcon findIcon(std::string_view name);

// A box-sized image filled with fill, the picture drawn into it scaled to fittedPicture().
// A null picture gives a null image (the control is then empty and has no size).
QImage pictureInBox(const QImage& picture, QSize box, const QColor& fill);

}  // namespace velmora::kit
