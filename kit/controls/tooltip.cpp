/*
 * Serves as the event filter of each widget registered with add. A tooltip event shows that
 * widget's text in a balloon near the cursor, and leaving, pressing or hiding the widget hides the
 * balloon. One balloon per Tooltip is created on first use, refilled for each showing, and hidden
 * again after ten seconds. The title and icon from setTitle take effect at the next showing. A
 * widget's entry in texts_ is erased when the widget is destroyed.
 */
#include "kit/controls/tooltip.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "kit/controls/display_text.h"

namespace velmora::kit {

// The balloon: an information icon and a bold title above the text, on a pale background.
class Balloon : public QWidget {
  public:
    // A frameless tool-tip window that does not take activation, so it can show while its window
    // is inactive.
    Balloon() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        // The labels are made transparent so the balloon's background shows through them.
        setStyleSheet(
            "Balloon, QWidget#balloon { background: #ffffe1; border: 1px solid #767676;"
            " border-radius: 6px; } QLabel { background: transparent; }");
        // The object name matches the stylesheet's selector.
        setObjectName("balloon");
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(8, 6, 8, 6);
        auto* head = new QHBoxLayout;
        icon_ = new QLabel(this);
        title_ = new QLabel(this);
        QFont f = title_->font();
        f.setBold(true);
        title_->setFont(f);
        head->addWidget(icon_);
        // Stretch 1 gives the title all the spare width beside the icon.
        head->addWidget(title_, 1);
        outer->addLayout(head);
        text_ = new QLabel(this);
        // Shown as the characters they are, never as markup.
        title_->setTextFormat(Qt::PlainText);
        text_->setTextFormat(Qt::PlainText);
        outer->addWidget(text_);
        hideTimer_.setSingleShot(true);
        QObject::connect(&hideTimer_, &QTimer::timeout, this, &QWidget::hide);
    }

    void fill(const QString& title, int icon, const QString& text) {
        // Any icon number other than the warning, error and no-icon values shows the information
        // icon; for example, 7 gives information.
        QStyle::StandardPixmap sp = QStyle::SP_MessageBoxInformation;
        if (icon == Tooltip::Warning) sp = QStyle::SP_MessageBoxWarning;
        if (icon == Tooltip::Error) sp = QStyle::SP_MessageBoxCritical;
        icon_->setVisible(icon != Tooltip::NoIcon);
        if (icon != Tooltip::NoIcon) icon_->setPixmap(style()->standardIcon(sp).pixmap(16, 16));
        // An empty title hides its label, so the text moves up under the icon row.
        title_->setVisible(!title.isEmpty());
        title_->setText(title);
        text_->setText(text);
        // The balloon is resized to its new contents before it is moved and shown.
        adjustSize();
    }

    void popAt(QPoint at) {
        move(at);
        show();
        // The ten-second hide timer restarts at every showing.
        hideTimer_.start(10000);
    }

  private:
    QLabel *icon_, *title_, *text_;
    QTimer hideTimer_;
};

Tooltip::Tooltip(int64_t handle) : handle_(handle) {}

Tooltip::~Tooltip() {
    // The balloon has no parent, so the Tooltip deletes it; the QPointer is null if it is already
    // gone.
    if (balloon_) delete balloon_.data();
}

void Tooltip::setTitle(const std::string& title, int icon) {
    title_ = title;
    icon_ = icon;
}

void Tooltip::add(QWidget* w, const std::string& text) {
    // A null widget or empty text registers nothing and installs no filter.
    if (!w || text.empty()) return;
    texts_[w] = text;
    w->installEventFilter(this);
    // Erasing on destruction keeps the map from holding a destroyed widget's address.
    QObject::connect(w, &QObject::destroyed, this, [this, w] { texts_.erase(w); });
}

std::string Tooltip::textOf(const QWidget* w) const {
    auto it = texts_.find(w);
    return it == texts_.end() ? std::string() : it->second;
}

void Tooltip::showFor(QWidget* w, QPoint at) {
    auto it = texts_.find(w);
    // Widgets without a text show no balloon.
    if (it == texts_.end()) return;
    if (!balloon_) balloon_ = new Balloon;
    balloon_->fill(displayText(title_), icon_, displayText(it->second));
    // The balloon appears 2 pixels right of and 18 pixels below the cursor.
    balloon_->popAt(at + QPoint(2, 18));
}

void Tooltip::hideBalloon() {
    if (balloon_) balloon_->hide();
}

bool Tooltip::balloonVisible() const {
    return balloon_ && balloon_->isVisible();
}

bool Tooltip::eventFilter(QObject* watched, QEvent* e) {
    auto* w = qobject_cast<QWidget*>(watched);
    switch (e->type()) {
        case QEvent::ToolTip:
            showFor(w, static_cast<QHelpEvent*>(e)->globalPos());
            // Returning true consumes the event, so Qt shows no tooltip of its own.
            return true;
        case QEvent::Leave:
        case QEvent::MouseButtonPress:
        case QEvent::Hide:
            hideBalloon();
            // These events go on to the widget after the balloon is hidden.
            break;
        default:
            break;
    }
    return false;
}

}  // namespace velmora::kit
