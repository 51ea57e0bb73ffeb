/*
 * Shows one table field in a single-column Qt table view. BrowseModel holds the rows read from the
 * BrowseSource, BrowseView turns keys and double-clicks into BrowseControl actions, and
 * BrowseControl reads, edits, appends and deletes through the source, then reloads and selects
 * again. Each reload replaces the model's rows wholesale and finds the selection again by record
 * number, falling back to a row position. Edit, append and delete each run a modal box after which
 * the view may be gone, so they watch it with a QPointer.
 */
#include "kit/controls/browse_control.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#include "kit/controls/display_text.h"
#include "kit/controls/fonts.h"
#include "kit/controls/tab_control.h"
#include "kit/controls/tooltip.h"
#include "kit/kit.h"
#include "kit/names.h"
#include "kit/windows/boxes.h"
#include "kit/windows/record_edit_window.h"
#include "kit/windows/window.h"

namespace velmora::kit {

void BrowseModel::setRows(std::vector<BrowseRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

// A linear search over the shown rows; record numbers of 0 or less never match, so the 0 that
// stands for no record selects nothing.
int BrowseModel::rowOf(long record) const {
    if (record <= 0) return -1;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].record == record) return static_cast<int>(i);
    return -1;
}

int BrowseModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int BrowseModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 1;
}

QVariant BrowseModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return QVariant();
    if (role == Qt::DisplayRole) return displayText(rows_[index.row()].value);
    return QVariant();
}

QVariant BrowseModel::headerData(int section, Qt::Orientation o, int role) const {
    if (role == Qt::DisplayRole && o == Qt::Horizontal && section == 0) return header_;
    return QVariant();
}

BrowseView::BrowseView(QWidget* parent, BrowseControl& control)
    : QTableView(parent), control_(control) {}

void BrowseView::keyPressEvent(QKeyEvent* e) {
    // The keypad modifier is dropped so that the keypad's Enter, Home, End and Delete act like the
    // main keys.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const int key = e->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && mods == Qt::NoModifier) {
        control_.editSelected();
        return;
    }
    if (key == Qt::Key_A && mods == Qt::AltModifier) {
        control_.appendRecord();
        return;
    }
    if (key == Qt::Key_Delete && mods == Qt::NoModifier) {
        control_.deleteSelected();
        return;
    }
    if ((key == Qt::Key_Home || key == Qt::Key_End) && mods == Qt::NoModifier) {
        control_.selectEnd(key == Qt::Key_End);
        return;
    }
    // All other keys keep the table's own navigation.
    QTableView::keyPressEvent(e);
}

void BrowseView::mouseDoubleClickEvent(QMouseEvent* e) {
    // The press before it has selected the row under the pointer.
    if (e->button() == Qt::LeftButton && indexAt(e->position().toPoint()).isValid()) {
        control_.editSelected();
        return;
    }
    QTableView::mouseDoubleClickEvent(e);
}

BrowseControl::BrowseControl(Window& owner, const BrowseSpec& def)
    : Control(owner, def.name, ControlKind::Browse),
      def_(def),
      source_(makeBrowseSource(def.workArea)) {
    // The view is handed to the control before the model is made, so view() works from here on;
    // the model has the view as its parent and goes away with it.
    auto* v = new BrowseView(controlParent(owner), *this);
    setWidget(v);
    model_ = new BrowseModel(v, displayText(def.header));
    v->setModel(model_);
    v->setGeometry(def.col, def.row, def.width, def.height);
    v->setFont(makeFont(def.font, v->font()));
    v->horizontalHeader()->setFont(v->font());
    QPalette pal = v->palette();
    // A background colour covers both the cell area and the window behind it.
    if (def.background) {
        pal.setColor(QPalette::Base, toColor(*def.background));
        pal.setColor(QPalette::Window, toColor(*def.background));
    }
    if (def.fontColor) pal.setColor(QPalette::Text, toColor(*def.fontColor));
    v->setPalette(pal);
    v->setShowGrid(def.grid);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setSelectionBehavior(def.fullRowSelect ? QAbstractItemView::SelectRows
                                              : QAbstractItemView::SelectItems);
    // Cells are never edited in place; changes go only through the edit window.
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->setWordWrap(false);
    v->verticalHeader()->hide();
    v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() + 4);
    v->horizontalHeader()->setStretchLastSection(false);
    v->horizontalHeader()->setHighlightSections(false);
    v->setColumnWidth(0, def.columnWidth);
    owner.addTabStop(v);
    owner.tooltip().add(v, def.tooltip);
    // The pointer rests on the viewport (or the header), which gets the tooltip requests.
    owner.tooltip().add(v->viewport(), def.tooltip);
    owner.tooltip().add(v->horizontalHeader(), def.tooltip);
    // The first load selects the row of the record number given as the definition's value, or
    // none.
    reload(def.value);
    v->show();
}

const std::vector<BrowseRow>& BrowseControl::rows() const {
    static const std::vector<BrowseRow> none;
    // model_ is a QPointer, so once the view and its model are gone this returns an empty list.
    return model_ ? model_->rows() : none;
}

int BrowseControl::selectedRow() const {
    BrowseView* v = view();
    if (!v || !v->selectionModel()) return -1;
    // selectedRows lists only rows whose every column is selected, which is what row selection
    // gives.
    const QModelIndexList sel = v->selectionModel()->selectedRows();
    if (!sel.isEmpty()) return sel.first().row();
    // With single selections of cells the current cell's row counts.
    const QModelIndexList cells = v->selectionModel()->selectedIndexes();
    return cells.isEmpty() ? -1 : cells.first().row();
}

long BrowseControl::selectedRecord() const {
    const int row = selectedRow();
    // A row outside the shown rows gives 0, the same as no selection.
    return row >= 0 && row < static_cast<int>(rows().size()) ? rows()[row].record : 0;
}

void BrowseControl::selectRow(int row) {
    BrowseView* v = view();
    if (!v || !model_) return;
    // An out-of-range row, -1 included, clears both the selection and the current index.
    if (row < 0 || row >= model_->rowCount()) {
        v->clearSelection();
        v->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    const QModelIndex at = model_->index(row, 0);
    v->selectionModel()->setCurrentIndex(
        at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    v->scrollTo(at);
}

void BrowseControl::selectEnd(bool last) {
    // The first or the last record of the table: something only a bound view can find.
    if (!source_->isBound() || rows().empty()) return;
    selectRow(last ? static_cast<int>(rows().size()) - 1 : 0);
}

void BrowseControl::reload(long record, int fallback) {
    if (!model_) return;
    std::vector<BrowseRow> fresh;
    // A detached source leaves fresh empty, so the reload empties the view.
    if (source_->isBound()) fresh = source_->readRows(def_.field);
    model_->setRows(std::move(fresh));
    int row = model_->rowOf(record);
    // Example: with 5 rows left and fallback 7, row 4 is selected; with no rows, min gives -1 and
    // the selection is cleared.
    if (row < 0 && fallback >= 0) row = std::min(fallback, model_->rowCount() - 1);
    selectRow(row);
}

void BrowseControl::editSelected() {
    if (!def_.allowEdit) return;
    const int row = selectedRow();
    if (row < 0 || !source_->isBound()) return;
    const long record = rows()[row].record;
    const std::optional<std::string> value = source_->readField(record, def_.field);
    // A field that cannot be read ends the edit without a window.
    if (!value) return;
    RecordEditRequest r;
    r.title = "Edit";
    r.label = def_.header;
    r.value = *value;
    r.width = source_->fieldWidth(def_.field);
    r.owner = owner().handle();
    // The edit window runs a loop of its own, in which the window may go away.
    QPointer<BrowseView> alive(view());
    const RecordEditAnswer answer = editRecord(r);
    if (!alive) return;
    // OK on the value as it was writes nothing: the record and its file stay untouched.
    if (answer && *answer != *value && source_->assign(record, def_.field, *answer))
        reload(record, row);
    // Focus goes back to the browse whenever the view survived the edit window, whether or not
    // anything changed.
    alive->setFocus(Qt::OtherFocusReason);
}

void BrowseControl::appendRecord() {
    if (!def_.allowAppend || !source_->isBound()) return;
    RecordEditRequest r;
    r.title = "Append";
    r.label = def_.header;
    r.width = source_->fieldWidth(def_.field);
    r.owner = owner().handle();
    QPointer<BrowseView> alive(view());
    const RecordEditAnswer answer = editRecord(r);
    if (!alive) return;
    if (answer)
        if (const long record = source_->append(def_.field, *answer)) reload(record, selectedRow());
    alive->setFocus(Qt::OtherFocusReason);
}

void BrowseControl::deleteSelected() {
    if (!def_.allowDelete) return;
    QPointer<BrowseView> alive(view());
    // The question comes before any row or source check, so it is asked even with nothing
    // selected.
    const bool yes = MSGYESNO("Are you sure ?", "Delete Record");
    if (!alive) return;
    alive->setFocus(Qt::OtherFocusReason);
    const int row = selectedRow();
    if (!yes || row < 0 || !source_->isBound()) return;
    const long record = rows()[row].record;
    // Taken before the delete: with rows holding records 3, 8 and 9, deleting row 0 makes the
    // reload look for 8; deleting the last row passes 0, which matches nothing, so the old row
    // position, clamped to the new last row, is chosen.
    const long following = row + 1 < static_cast<int>(rows().size()) ? rows()[row + 1].record : 0;
    // A mark that fails leaves the rows and the selection as they are.
    if (!source_->markDeleted(record)) return;
    // The row that took its place: the following record, or the last one.
    reload(following, row);
}

Value BrowseControl::get(std::string_view property) {
    if (nameKey(property) == "VALUE") return static_cast<int64_t>(selectedRecord());
    return Control::get(property);
}

void BrowseControl::set(std::string_view property, const Value& v) {
    if (nameKey(property) == "VALUE") {
        // A record number that is not shown makes rowOf give -1, which clears the selection.
        if (model_) selectRow(model_->rowOf(static_cast<long>(asInt(v))));
        return;
    }
    Control::set(property, v);
}

Value BrowseControl::call(std::string_view method, const std::vector<Value>& args) {
    if (nameKey(method) == "REFRESH") {
        // Keeps the selected record, or its old row position when the record is no longer shown.
        reload(selectedRecord(), selectedRow());
        return Value();
    }
    return Control::call(method, args);
}

}  // namespace velmora::kit
