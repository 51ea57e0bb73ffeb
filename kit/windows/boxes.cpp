#include "kit/windows/boxes.h"

#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QSpacerItem>

#include "kit/controls/display_text.h"
#include "kit/kit.h"
#include "kit/system/window_system.h"
#include "kit/windows/window.h"

namespace velmora::kit {

namespace {

QMessageBox::Icon qtIcon(BoxIcon i) {
    switch (i) {
        case BoxIcon::Question:
            return QMessageBox::Question;
        case BoxIcon::Stop:
            return QMessageBox::Critical;
        case BoxIcon::Warning:
            return QMessageBox::Warning;
        case BoxIcon::Information:
            return QMessageBox::Information;
        case BoxIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

// Room that the window manager's title bar takes beside the title: the window icon, the buttons
// and the margins.
constexpr int kTitleBarRoom = 110;

// The window manager shortens a title that is wider than its window: the box is made wide
// enough for the whole title (in a bold face, as title bars draw it) beside the title bar's
// buttons.
void makeRoomForTitle(QMessageBox& box) {
    QFont bold = box.font();
    bold.setBold(true);
    const int width = QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + kTitleBarRoom;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace

BoxAnswer showBox(BoxRequest request) {
    // The owner the request names, while that window is there; else the active window.
    Window* owner = request.owner ? Kit::instance().windowByHandle(request.owner) : nullptr;
    if (!owner) {
        request.owner = 0;
        owner = Kit::instance().activeWindow();
        if (owner && !request.systemModal) request.owner = owner->handle();
    }
    if (const BoxAnswerer& a = boxAnswerer()) return a(request);

    QWidget* parent = request.systemModal || !owner ? nullptr : owner->form();
    QMessageBox box(qtIcon(request.icon), displayText(request.title), displayText(request.text),
                    QMessageBox::NoButton, parent);
    // The text often holds a file or folder name: shown as the characters it is, never as markup.
    box.setTextFormat(Qt::PlainText);
    if (!request.details.empty()) box.setDetailedText(displayText(request.details));
    if (request.buttons == BoxButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(request.defaultAnswer == BoxAnswer::No ? QMessageBox::No
                                                                    : QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    box.setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    // After the modality, which sets the window flags anew.
    if (request.onTop) windowsystem::keepAbove(&box);
    makeRoomForTitle(box);
    const int r = box.exec();
    if (request.buttons == BoxButtons::YesNo)
        return r == QMessageBox::Yes ? BoxAnswer::Yes : BoxAnswer::No;
    return BoxAnswer::Ok;
}

bool MSGYESNO(const std::string& text, const std::string& title) {
    BoxRequest r;
    r.text = text;
    r.title = title;
    r.icon = BoxIcon::Question;
    r.buttons = BoxButtons::YesNo;
    r.defaultAnswer = BoxAnswer::Yes;
    return showBox(r) == BoxAnswer::Yes;
}

void MSGSTOP(const std::string& text, const std::string& title) {
    BoxRequest r;
    r.text = text;
    r.title = title;
    r.icon = BoxIcon::Stop;
    showBox(r);
}

void creationFailed(const std::string& text) {
    BoxRequest r;
    r.text = text;
    r.title = "Error!";
    r.icon = BoxIcon::Warning;
    r.systemModal = true;
    showBox(r);
}

}  // namespace velmora::kit
