// A tab control: a row of tabs, each with its caption and picture, over a framed area where the
// page of the chosen tab shows its controls. Controls defined between BEGINTABPAGE and
// ENDTABPAGE stand on that page, placed from the tab control's top-left corner, and are shown
// only while their page is.
//
// Property "Value": the number of the page shown, from 1; setting it shows that page without
// running the change action. The change action runs when the user chooses another page.
#pragma once

#include <QTabBar>
#include <QWidget>
#include <vector>

#include "kit/controls/control.h"
#include "kit/definitions.h"

namespace velmora::kit {

class TabWidget : public QWidget {
  public:
    TabWidget(QWidget* parent, const QFont& font);

    QTabBar* bar() const { return bar_; }
    // A new page with its tab; its widget covers the whole control, beneath the tabs.
    QWidget* addPage(const QString& caption, const QIcon& picture);
    QWidget* page(int index) const;
    int pageCount() const { return static_cast<int>(pages_.size()); }
    void showPage(int index);

  protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    void layoutBar();

    QTabBar* bar_;
    std::vector<QWidget*> pages_;
};

class TabControl : public Control {
  public:
    TabControl(Window& owner, const TabSpec& def);

    Value get(std::string_view property) override;
    void set(std::string_view property, const Value& v) override;
    TabWidget* tabs() const { return static_cast<TabWidget*>(widget()); }

    // Adds a page and makes it the one that the next controls stand on.
    void beginPage(const std::string& caption, const std::string& picture);
    void endPage() { open_ = nullptr; }
    QWidget* openPage() const { return open_; }

  private:
    void changed(int index);

    TabSpec def_;
    QWidget* open_ = nullptr;
    bool settingValue_ = false;
};

// The tab control of w being defined (between BEGINTAB and ENDTAB), or null.
TabControl* tabBeingDefined(const Window& w);
void beginTab(Window& w, TabControl* tab);
void endTab();

// The widget a new control of w stands on: the open tab page, else the window's form.
QWidget* controlParent(const Window& w);

}  // namespace velmora::kit
