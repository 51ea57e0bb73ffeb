// A window's tooltip control. Controls register their texts with it; it shows them as a
// balloon, also while the window is not active, with the title and icon that the program sets
// through the tooltip's handle (the set-title request, 1056: word parameter 0 no icon,
// 1 information, 2 warning, 3 error).
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <map>
#include <string>

namespace velmora::kit {

class Balloon;

class Tooltip : public QObject {
  public:
    static constexpr int kSetTitle = 1056;
    enum Icon { NoIcon = 0, Info = 1, Warning = 2, Error = 3 };

    explicit Tooltip(int64_t handle);
    ~Tooltip() override;

    int64_t handle() const { return handle_; }
    void setTitle(const std::string& title, int icon);
    const std::string& title() const { return title_; }
    int icon() const { return icon_; }

    void add(QWidget* w, const std::string& text);
    std::string textOf(const QWidget* w) const;

    // Shows the balloon of w at the global position at; hides it.
    void showFor(QWidget* w, QPoint at);
    void hideBalloon();
    bool balloonVisible() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    int64_t handle_;
    std::string title_;
    int icon_ = NoIcon;
    std::map<const QWidget*, std::string> texts_;
    QPointer<Balloon> balloon_;
};

}  // namespace velmora::kit
