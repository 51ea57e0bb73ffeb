#include "kit/windows/outer_size.h"

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <QWindow>
#include <optional>

namespace velmora::kit {

namespace {

class OuterSizeKeeper : public QObject {
  public:
    OuterSizeKeeper(QWidget* form, QSize outer, bool fixed)
        : QObject(form), form_(form), outer_(outer), fixed_(fixed) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == form_ &&
            (e->type() == QEvent::Show || e->type() == QEvent::Move || e->type() == QEvent::Resize))
            fit();
        return QObject::eventFilter(watched, e);
    }

  private:
    void fit() {
        QWindow* h = form_->windowHandle();
        if (!h || form_->isMinimized() || form_->isMaximized()) return;
        const QMargins m = h->frameMargins();
        // A window with a sizing border is fitted once for each frame it gets; after that the
        // size is the user's.
        if (!fixed_ && fittedFor_ && *fittedFor_ == m) return;
        fittedFor_ = m;
        const QSize inner(outer_.width() - m.left() - m.right(),
                          outer_.height() - m.top() - m.bottom());
        if (inner.isEmpty() || inner == form_->size()) return;
        if (fixed_)
            form_->setFixedSize(inner);
        else
            form_->resize(inner);
    }

    QWidget* form_;
    QSize outer_;
    bool fixed_;
    std::optional<QMargins> fittedFor_;  // the frame the window was last fitted to
};

}  // namespace

void keepOuterSize(QWidget* form, QSize outer, bool fixed) {
    form->installEventFilter(new OuterSizeKeeper(form, outer, fixed));
}

}  // namespace velmora::kit
