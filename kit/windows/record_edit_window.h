// The table view's modal record edit window, titled "Edit" or "Append": the column header as
// the label of one input, a one-line field when the field is at most 32 characters wide and a
// multi-line box otherwise, and the buttons "&OK" and "&Cancel" (Alt+O, Alt+C). Enter in either
// input is OK.
//
// The input takes at most as many bytes as the field is wide, counted in UTF-8 as they will be
// stored: typing or pasting that would go past it is refused whole (with the error sound), so a
// value is never cut without the user seeing it, nor inside a character. OK on a text that is
// longer all the same (a value shown in another form than its bytes, then changed) shows a box
// and keeps the window open.
//
// The input shows the value's bytes by the kit's display rule (display_text.h), which is not always
// reversible: bytes that are not UTF-8 show as Latin-1 characters, an unfinished character at the
// end is held back. So OK on a text the user has left as it was shown answers the value's own
// bytes, not the shown text encoded again; a text the user has changed is answered as UTF-8.
//
// Tests stand in for the user through setRecordEditAnswerer(), as they do for message boxes.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QLineEdit;
class QPlainTextEdit;

namespace velmora::kit {

struct RecordEditRequest {
    std::string title;  // "Edit" or "Append"
    std::string label;  // the column header
    std::string value;  // the input's first text, bytes
    int width = 0;      // the field's width; 0 no limit
    int64_t owner = 0;  // handle of the window the edit window is modal to, 0 for none
};

// The multi-line box takes over from the one-line field above this width.
inline constexpr int kOneLineEditWidth = 32;

// The stored text on OK, none on Cancel (or when the window is closed otherwise).
using RecordEditAnswer = std::optional<std::string>;
using RecordEditAnswerer = std::function<RecordEditAnswer(const RecordEditRequest&)>;

// Installs the answerer; an empty one shows the window again.
void setRecordEditAnswerer(RecordEditAnswerer answerer);

// Shows the edit window modal to its owner (or hands the request to the answerer) and returns
// the answer. The text on OK is cut to the field's width in bytes at a character boundary; a
// text left as shown is the request's value, byte for byte.
RecordEditAnswer editRecord(const RecordEditRequest& request);

// The window itself; editRecord() runs it.
class RecordEditWindow : public QDialog {
  public:
    RecordEditWindow(const RecordEditRequest& request, QWidget* parent);

    bool multiLine() const { return box_ != nullptr; }
    // The input's text as bytes: the request's value while the text is the one first shown.
    std::string text() const;
    QLineEdit* lineInput() const { return line_; }
    QPlainTextEdit* boxInput() const { return box_; }

  protected:
    void done(int result) override;

  private:
    void limitInput();
    QString shownText() const;

    int width_;
    std::string value_;  // the request's value
    QString shown_;      // the input's text as first shown
    QString accepted_;   // the input's last text that went in
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* box_ = nullptr;
};

// The first bytes of text, at most width of them, not cutting a UTF-8 character; the whole text
// when width is 0.
std::string cutToWidth(const std::string& text, int width);

}  // namespace velmora::kit
