// A table view of one field of the table open under a work-area name (browse_source.h): one row
// per record the table shows, in its order, with the whole row selected. Keys and mouse:
//   Enter or a double-click  the edit window "Edit" for the selected row; OK stores the input and
//                            reloads, the record staying selected (none selected: nothing)
//   Alt+A                    the edit window "Append" with an empty input; OK appends a record
//                            holding the input (also an empty one), reloads and selects it
//   Home, End                the first or the last row (a detached view: nothing)
//   Delete                   the question "Are you sure ?" / "Delete Record", asked also with no
//                            row selected; Yes marks the selected record deleted, reloads and
//                            selects the record that followed it, or the last one
// each only when the definition allows it. Every change goes through the source. A detached
// view keeps the rows it shows and the selection still moves among them; editing and appending
// do nothing, Delete asks and deletes nothing, and a reload leaves it empty.
//
// Property "Value": the selected row's record number, 0 for none; setting it selects that
// record's row. Method "Refresh" reloads the rows, keeping the selected record when it is still
// shown.
#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QTableView>
#include <memory>
#include <vector>

#include "kit/controls/browse_source.h"
#include "kit/controls/control.h"
#include "kit/definitions.h"

namespace velmora::kit {

class BrowseModel : public QAbstractTableModel {
  public:
    BrowseModel(QObject* parent, QString header) : QAbstractTableModel(parent), header_(header) {}

    void setRows(std::vector<BrowseRow> rows);
    const std::vector<BrowseRow>& rows() const { return rows_; }
    // The row of that record, -1 when it is not shown.
    int rowOf(long record) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

  private:
    QString header_;
    std::vector<BrowseRow> rows_;
};

class BrowseControl;

class BrowseView : public QTableView {
  public:
    BrowseView(QWidget* parent, BrowseControl& control);

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

  private:
    BrowseControl& control_;
};

class BrowseControl : public Control {
  public:
    BrowseControl(Window& owner, const BrowseSpec& def);

    Value get(std::string_view property) override;
    void set(std::string_view property, const Value& v) override;
    Value call(std::string_view method, const std::vector<Value>& args) override;

    BrowseView* view() const { return static_cast<BrowseView*>(widget()); }
    BrowseSource& source() const { return *source_; }
    // The rows shown (none once the view has gone).
    const std::vector<BrowseRow>& rows() const;
    // The selected row, -1 for none; its record, 0 for none.
    int selectedRow() const;
    long selectedRecord() const;
    void selectRow(int row);

    // The actions of the keys above.
    void editSelected();
    void appendRecord();
    void deleteSelected();
    void selectEnd(bool last);
    // Reads the rows again and selects the row of `record`; when it is not shown, the row
    // `fallback` (the last one when fallback is past the end, none when it is -1).
    void reload(long record, int fallback = -1);

  private:
    BrowseSpec def_;
    std::unique_ptr<BrowseSource> source_;
    QPointer<BrowseModel> model_;
};

}  // namespace velmora::kit
