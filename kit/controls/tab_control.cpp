/*
 * Builds a tab control from TabWidget: a QTabBar along the top and one child page per tab, with a
 * frame drawn beneath. While a tab control is being defined, a single process-wide record holds
 * the window's handle and the control's handle. controlParent reads it, so that controls created
 * meanwhile go onto the open page. beginTab starts the record, beginPage opens each page, and
 * endTab closes the page and clears the record. "Value" is the 1-based page number, and
 * settingValue_ stops the change action during programmatic page changes.
 */
#include "kit/controls/tab_control.h"

#include <QPainter>
#include <QStyleOptionTabWidgetFrame>

#include "kit/controls/bitmap.h"
#include "kit/controls/display_text.h"
#include "kit/controls/fonts.h"
#include "kit/controls/picture.h"
#include "kit/controls/tooltip.h"
#include "kit/kit.h"
#include "kit/names.h"
#include "kit/system/path_lookup.h"
#include "kit/windows/window.h"

namespace velmora::kit {

namespace {

// Handles, not pointers: a window released while its tab is open leaves nothing to reach.
struct OpenTab {
    // Zero in either field means no tab control is being defined.
    int64_t window = 0;
    int64_t tab = 0;
};

OpenTab& openTab() {
    // A single record serves every window, so only one tab control can be in definition at a time.
    static OpenTab t;
    return t;
}

// A page picture: the bitmap file with the button bitmaps' colour mapping, or an embedded one.
QIcon pagePicture(const std::string& name) {
    if (name.empty()) return QIcon();
    // The file with the mapping is tried first, then findPicture's full lookup order.
    QImage img = loadMappedBitmapFile(resolvePath(name), systemColours());
    if (img.isNull()) img = findPicture(name);
    return img.isNull() ? QIcon() : QIcon(QPixmap::fromImage(img));
}

FontSpec defaultTabFont(FontSpec f) {
    // The point size falls back to 9 only when the family is also unset: an empty family with 12
    // points gives Arial 12.
    if (f.family.empty()) {
        f.family = "Arial";
        if (f.points == 0) f.points = 9;
    }
    return f;
}

}  // namespace

TabWidget::TabWidget(QWidget* parent, const QFont& font) : QWidget(parent) {
    setFont(font);
    bar_ = new QTabBar(this);
    bar_->setFont(font);
    // The bar draws no base line because paintEvent draws the frame.
    bar_->setDrawBase(false);
    bar_->setUsesScrollButtons(true);
    bar_->setExpanding(false);
    // Keyboard focus given to the tab control goes to its bar.
    setFocusProxy(bar_);
    QObject::connect(bar_, &QTabBar::currentChanged, this, [this](int i) { showPage(i); });
}

QWidget* TabWidget::addPage(const QString& caption, const QIcon& picture) {
    auto* p = new QWidget(this);
    // Each page covers the whole control, under the tabs too. The bar is raised above it next so
    // the tabs stay visible.
    p->setGeometry(rect());
    pages_.push_back(p);
    bar_->addTab(picture, caption);
    bar_->raise();
    layoutBar();
    // Re-applying the current index hides the new page unless its tab is the current one.
    showPage(bar_->currentIndex());
    return p;
}

QWidget* TabWidget::page(int index) const {
    // An out-of-range index gives null.
    return index >= 0 && index < pageCount() ? pages_[index] : nullptr;
}

void TabWidget::showPage(int index) {
    for (int i = 0; i < pageCount(); ++i)
        pages_[i]->setVisible(i == index);
}

void TabWidget::layoutBar() {
    const QSize hint = bar_->sizeHint();
    // The bar starts 2 pixels in and is never wider than the control less 4; a narrower bar
    // scrolls its tabs with buttons.
    bar_->setGeometry(2, 0, std::min(hint.width(), width() - 4), hint.height());
}

void TabWidget::resizeEvent(QResizeEvent*) {
    for (QWidget* p : pages_)
        p->setGeometry(rect());
    layoutBar();
}

void TabWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QStyleOptionTabWidgetFrame opt;
    opt.initFrom(this);
    opt.shape = QTabBar::RoundedNorth;
    opt.tabBarSize = bar_->size();
    // The frame starts one pixel above the bar's bottom, so the tabs overlap its top line.
    opt.rect = rect().adjusted(0, bar_->height() - 1, 0, 0);
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &opt, &p, this);
}

TabControl::TabControl(Window& owner, const TabSpec& def)
    : Control(owner, def.name, ControlKind::Tab), def_(def) {
    auto* t = new TabWidget(controlParent(owner), makeFont(defaultTabFont(def.font), QFont()));
    setWidget(t);
    t->setGeometry(def.col, def.row, def.width, def.height);
    owner.addTabStop(t->bar());
    owner.tooltip().add(t->bar(), def.tooltip);
    QObject::connect(t->bar(), &QTabBar::currentChanged, t, [this](int i) { changed(i); });
    t->show();
}

void TabControl::beginPage(const std::string& caption, const std::string& picture) {
    TabWidget* t = tabs();
    if (!t) return;
    settingValue_ = true;  // the first page's tab becomes current: no change of the user's
    open_ = t->addPage(displayText(caption), pagePicture(picture));
    // The spec's value is 1-based, and the page count equals it for exactly one page: with value
    // 3, the third page becomes current when it is added.
    if (t->pageCount() == def_.value) t->bar()->setCurrentIndex(def_.value - 1);
    t->showPage(t->bar()->currentIndex());
    settingValue_ = false;
}

void TabControl::changed(int) {
    // Page changes made by the kit itself, or a tab control with no change action, run nothing.
    if (settingValue_ || !def_.onChange) return;
    Kit::instance().clearMenuFlag();
    Action a = def_.onChange;
    a();
}

Value TabControl::get(std::string_view property) {
    if (nameKey(property) == "VALUE") {
        TabWidget* t = tabs();
        // Gives 0 without a widget, and also with no pages, where the bar's index is -1.
        return static_cast<int64_t>(t ? t->bar()->currentIndex() + 1 : 0);
    }
    return Control::get(property);
}

void TabControl::set(std::string_view property, const Value& v) {
    if (nameKey(property) == "VALUE") {
        TabWidget* t = tabs();
        const int64_t n = asInt(v);
        // Numbers outside 1..page count are ignored: with 3 pages, 4 changes nothing.
        if (!t || n < 1 || n > t->pageCount()) return;
        settingValue_ = true;
        t->bar()->setCurrentIndex(static_cast<int>(n - 1));
        settingValue_ = false;
        return;
    }
    Control::set(property, v);
}

TabControl* tabBeingDefined(const Window& w) {
    // A record for another window gives null.
    if (openTab().window != w.handle()) return nullptr;
    Control* c = Kit::instance().controlByHandle(openTab().tab);
    // The stored handle may no longer name a control, or may name one that is not a tab control;
    // both give null.
    return c && c->kind() == ControlKind::Tab ? static_cast<TabControl*>(c) : nullptr;
}

void beginTab(Window& w, TabControl* tab) {
    openTab() = {w.handle(), tab ? tab->handle() : 0};
}

void endTab() {
    // If the window is already gone, the record is only cleared.
    if (Window* w = Kit::instance().windowByHandle(openTab().window))
        if (TabControl* t = tabBeingDefined(*w)) t->endPage();
    openTab() = {};
}

QWidget* controlParent(const Window& w) {
    // A tab control with no open page leaves new controls on the form.
    if (TabControl* t = tabBeingDefined(w))
        if (QWidget* p = t->openPage()) return p;
    return w.form();
}

}  // namespace velmora::kit
