#include "kit/windows/record_edit_window.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

#include "kit/controls/display_text.h"
#include "kit/kit.h"
#include "kit/windows/boxes.h"
#include "kit/windows/window.h"

namespace velmora::kit {

namespace {

RecordEditAnswerer& answererSlot() {
    static RecordEditAnswerer a;
    return a;
}

// A multi-line box where Enter presses the window's OK instead of starting a new line, so a
// field never takes a line break from the keyboard.
class EnterAcceptsBox : public QPlainTextEdit {
  public:
    EnterAcceptsBox(QDialog* dialog) : QPlainTextEdit(dialog), dialog_(dialog) {}

  protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            dialog_->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(e);
    }

  private:
    QDialog* dialog_;
};

}  // namespace

std::string cutToWidth(const std::string& text, int width) {
    if (width <= 0 || text.size() <= static_cast<size_t>(width)) return text;
    size_t end = static_cast<size_t>(width);
    // Back over continuation bytes to the start of the character that would be cut.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

RecordEditWindow::RecordEditWindow(const RecordEditRequest& request, QWidget* parent)
    : QDialog(parent), width_(request.width), value_(request.value) {
    setWindowTitle(displayText(request.title));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(displayText(request.label), this);
    layout->addWidget(label);
    const QString value = displayText(request.value);
    if (request.width > kOneLineEditWidth) {
        box_ = new EnterAcceptsBox(this);
        box_->setPlainText(value);
        box_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        box_->setTabChangesFocus(true);
        box_->setMinimumWidth(360);
        box_->setFixedHeight(box_->fontMetrics().lineSpacing() * 4 + 12);
        QObject::connect(box_, &QPlainTextEdit::textChanged, this, [this] { limitInput(); });
        label->setBuddy(box_);
        layout->addWidget(box_);
        box_->moveCursor(QTextCursor::End);
    } else {
        line_ = new QLineEdit(this);
        line_->setText(value);
        QObject::connect(line_, &QLineEdit::textChanged, this, [this] { limitInput(); });
        line_->setMinimumWidth(240);
        label->setBuddy(line_);
        layout->addWidget(line_);
    }
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton("&OK", QDialogButtonBox::AcceptRole);
    buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    Kit::instance().styleButton(ok);
    for (QAbstractButton* b : buttons->buttons())
        if (auto* p = qobject_cast<QPushButton*>(b)) Kit::instance().styleButton(p);
    layout->addWidget(buttons);
    // As the input holds it, which may differ from the text it was given (a multi-line box
    // reads non-breaking spaces back as blanks).
    shown_ = shownText();
    accepted_ = shown_;
}

void RecordEditWindow::limitInput() {
    if (width_ <= 0) return;
    const QString t = shownText();
    const size_t now = bytesOf(t).size();
    // Within the width, or no longer than a text that already was longer (a value shown in
    // another form than its bytes, being shortened): it goes in.
    if (now <= static_cast<size_t>(width_) || now <= bytesOf(accepted_).size()) {
        accepted_ = t;
        return;
    }
    // Typed or pasted past the field's width in bytes: the change is refused whole, and the
    // text and the cursor stay where they were.
    const int cursor = line_ ? line_->cursorPosition() : box_->textCursor().position();
    const int at = std::clamp(cursor - static_cast<int>(t.size() - accepted_.size()), 0,
                              static_cast<int>(accepted_.size()));
    if (line_) {
        const QSignalBlocker hold(line_);
        line_->setText(accepted_);
        line_->setCursorPosition(at);
    } else {
        const QSignalBlocker hold(box_);
        box_->setPlainText(accepted_);
        QTextCursor c = box_->textCursor();
        c.setPosition(at);
        box_->setTextCursor(c);
    }
    beep();
}

void RecordEditWindow::done(int result) {
    // A text longer than the field (only a value shown in another form than its bytes and then
    // changed can be) is not cut: the window says so and stays open.
    const size_t bytes = text().size();
    if (result == QDialog::Accepted && width_ > 0 && bytes > static_cast<size_t>(width_)) {
        BoxRequest r;
        r.title = bytesOf(windowTitle());  // "Edit" or "Append"
        r.text = "The text takes " + std::to_string(bytes) + " bytes; the field holds " +
                 std::to_string(width_) + ". Shorten it, or cancel.";
        r.icon = BoxIcon::Warning;
        showBox(r);
        return;
    }
    QDialog::done(result);
}

QString RecordEditWindow::shownText() const {
    return line_ ? line_->text() : box_->toPlainText();
}

std::string RecordEditWindow::text() const {
    QString t = shownText();
    if (t == shown_) return value_;
    // A length limit may have kept the first half of a character at the end: drop it.
    if (!t.isEmpty() && t.back().isHighSurrogate()) t.chop(1);
    return bytesOf(t);
}

void setRecordEditAnswerer(RecordEditAnswerer answerer) {
    answererSlot() = std::move(answerer);
}

RecordEditAnswer editRecord(const RecordEditRequest& request) {
    RecordEditRequest r = request;
    Window* owner = r.owner ? Kit::instance().windowByHandle(r.owner) : nullptr;
    if (!owner) {
        owner = Kit::instance().activeWindow();
        if (owner) r.owner = owner->handle();
    }
    RecordEditAnswer answer;
    if (const RecordEditAnswerer& a = answererSlot()) {
        answer = a(r);
    } else {
        RecordEditWindow w(r, owner ? owner->form() : nullptr);
        w.setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
        // The owner is not the active window while the edit window is up: its hot keys are
        // released (Escape is the edit window's Cancel) and claimed again when the edit window
        // closes, which hands the activation back to the window it was modal to.
        const int64_t ownerHandle = r.owner;
        Kit::instance().hotKeys().releaseAll();
        if (w.exec() == QDialog::Accepted) answer = w.text();
        if (Kit::instance().windowByHandle(ownerHandle))
            Kit::instance().hotKeys().claimFor(ownerHandle);
    }
    if (answer) *answer = cutToWidth(*answer, r.width);
    return answer;
}

}  // namespace velmora::kit
