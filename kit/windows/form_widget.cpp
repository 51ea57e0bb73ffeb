#include "kit/windows/form_widget.h"

#include <QCloseEvent>
#include <QMouseEvent>

#include "kit/kit.h"
#include "kit/windows/window.h"

namespace velmora::kit {

FormWidget::FormWidget(Window& window, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), window_(window) {
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setMouseTracking(true);
}

void FormWidget::changeEvent(QEvent* e) {
    if (e->type() == QEvent::ActivationChange) {
        if (isActiveWindow())
            Kit::instance().windowActivated(window_);
        else
            Kit::instance().windowDeactivated(window_);
    }
    QWidget::changeEvent(e);
}

void FormWidget::closeEvent(QCloseEvent* e) {
    // The kit closes the window itself (release); a request from the system goes through the
    // window's close action instead.
    if (window_.releasing()) {
        e->accept();
        return;
    }
    e->ignore();
    Kit::instance().closeRequested(window_);
}

void FormWidget::mouseMoveEvent(QMouseEvent* e) {
    // Only movement over the window itself counts, not over its controls; the background
    // picture takes no mouse input and so counts as the window.
    QWidget* under = childAt(e->position().toPoint());
    if (!under || window_.isBackdrop(under)) Kit::instance().clearMenuFlag();
    QWidget::mouseMoveEvent(e);
}

void FormWidget::moveEvent(QMoveEvent* e) {
    Kit::instance().clearMenuFlag();
    QWidget::moveEvent(e);
}

void FormWidget::resizeEvent(QResizeEvent* e) {
    Kit::instance().clearMenuFlag();
    QWidget::resizeEvent(e);
}

void FormWidget::contextMenuEvent(QContextMenuEvent* e) {
    Kit::instance().clearMenuFlag();
    QWidget::contextMenuEvent(e);
}

}  // namespace velmora::kit
