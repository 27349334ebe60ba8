#pragma once

// The graphic list editor's grid without widgets: one row per picture with
// its file name and duration, the rules for the buttons, the moves, and the
// list that OK writes.
//
//   GraphicListModel model;
//   model.setEntries(mainWindow.DisplayListEntries());
//   model.appendFile("/pictures/club.png");         // duration 7
//   GraphicButtons b = graphicButtons(model.rowCount(), selectedRow);
//   model.moveUp(row);
//   QList<DisplayListEntry> list = model.entriesToWrite(listFolder);  // missing files dropped

#include "app/core/DisplayList.h"

#include <QAbstractTableModel>
#include <QList>

#include <optional>

namespace sv::app {

inline constexpr int kMinGraphicSeconds = 1;
inline constexpr int kMaxGraphicSeconds = 999;

// Which editor buttons are enabled, from the number of rows and the
// selected (focused) row, if any.
struct GraphicButtons
{
    bool deleteGraphic = false;
    bool moveUp = false;
    bool moveDown = false;

    friend bool operator==(const GraphicButtons &, const GraphicButtons &) = default;
};
GraphicButtons graphicButtons(int rowCount, std::optional<int> selectedRow);

class GraphicListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { FileColumn = 0, DurationColumn = 1, ColumnCount = 2 };

    struct Row
    {
        QString file;
        int seconds = kDefaultPictureSeconds;

        friend bool operator==(const Row &, const Row &) = default;
    };

    explicit GraphicListModel(QObject *parent = nullptr);

    // One row per entry, in order: its full path and its duration held
    // within 1 ... 999.
    void setEntries(const QList<DisplayListEntry> &entries);
    const QList<Row> &rows() const { return m_rows; }

    // A new last row with this file and 7 seconds; returns its row number.
    int appendFile(const QString &file);
    // Rows given in any order, each once; others ignored.
    void removeRowList(QList<int> rows);
    // The row before its previous one / after its next one; false (and no
    // change) at the edge.
    bool moveUp(int row);
    bool moveDown(int row);
    void setFile(int row, const QString &file);
    void setSeconds(int row, int seconds); // held within 1 ... 999

    // What OK keeps: every row whose file exists, in order. A relative name
    // is taken relative to `listFolder`, as the list's reader does.
    QList<DisplayListEntry> entriesToWrite(const QString &listFolder) const;

    // QAbstractTableModel
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<Row> m_rows;
};

} // namespace sv::app
