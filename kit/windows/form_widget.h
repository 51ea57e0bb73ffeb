// The Qt widget behind a window of the program. It tells the kit what the hot-key rules and
// the menu flag need (activation, deactivation, moves, resizes, mouse movement over the
// window itself, context-menu requests) and turns a close request from the system into the
// window's close action.
#pragma once

#include <QWidget>

namespace velmora::kit {

class Window;

class FormWidget : public QWidget {
  public:
    FormWidget(Window& window, QWidget* parent, Qt::WindowFlags flags);

    Window& window() const { return window_; }

  protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

  private:
    Window& window_;
};

}  // namespace velmora::kit
