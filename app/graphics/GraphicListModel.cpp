/*
 * Holds the editor's rows and applies its rules without needing a view. Entries come in through
 * setEntries, are changed by cell edits, appends, removals and moves, and leave through
 * entriesToWrite, which filters a copy and leaves the rows alone. Durations are clamped on the way
 * in and again on the way out. Each structural change sits between Qt's matching begin and end
 * calls, which keep attached views and their selections in step.
 */
#include "app/graphics/GraphicListModel.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace sv::app {

namespace {
// 0 becomes 1 and 5000 becomes 999.
int heldSeconds(int seconds)
{
    return std::clamp(seconds, kMinGraphicSeconds, kMaxGraphicSeconds);
}
} // namespace

// With three rows, row 0 can be deleted or moved down, row 2 deleted or moved up; a single row can
// only be deleted. No selection, or a row out of range, disables all three.
GraphicButtons graphicButtons(int rowCount, std::optional<int> selectedRow)
{
    GraphicButtons b;
    if (rowCount <= 0 || !selectedRow || *selectedRow < 0 || *selectedRow >= rowCount)
        return b;
    b.deleteGraphic = true;
    b.moveUp = *selectedRow > 0;
    b.moveDown = *selectedRow < rowCount - 1;
    return b;
}

GraphicListModel::GraphicListModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

void GraphicListModel::setEntries(const QList<DisplayListEntry> &entries)
{
    beginResetModel();
    m_rows.clear();
    // An entry without a path shows its file name instead.
    for (const DisplayListEntry &e : entries)
        m_rows.append({e.path.isEmpty() ? e.fileName : e.path, heldSeconds(e.seconds)});
    endResetModel();
}

int GraphicListModel::appendFile(const QString &file)
{
    // The size before appending is the new row's number.
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row);
    m_rows.append({file, kDefaultPictureSeconds});
    endInsertRows();
    return row;
}

// Works from the highest row down so that the remaining numbers stay valid: for rows 1 and 3,
// removing 1 first would turn row 3 into row 2. Duplicates are dropped, or the second pass would
// delete the row that moved up.
void GraphicListModel::removeRowList(QList<int> rows)
{
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : rows) {
        if (row < 0 || row >= m_rows.size())
            continue;
        beginRemoveRows({}, row, row);
        m_rows.removeAt(row);
        endRemoveRows();
    }
}

bool GraphicListModel::moveUp(int row)
{
    if (row <= 0 || row >= m_rows.size())
        return false;
    beginMoveRows({}, row, row, {}, row - 1);
    m_rows.move(row, row - 1);
    endMoveRows();
    return true;
}

bool GraphicListModel::moveDown(int row)
{
    if (row < 0 || row >= m_rows.size() - 1)
        return false;
    // Qt names the destination as the row the moved one goes before.
    beginMoveRows({}, row, row, {}, row + 2);
    // QList::move takes the final position instead: for row 1 Qt is told 3, the list 2.
    m_rows.move(row, row + 1);
    endMoveRows();
    return true;
}

// A row outside the list gives an invalid index, which setData refuses, so nothing changes.
void GraphicListModel::setFile(int row, const QString &file)
{
    setData(index(row, FileColumn), file, Qt::EditRole);
}

void GraphicListModel::setSeconds(int row, int seconds)
{
    setData(index(row, DurationColumn), seconds, Qt::EditRole);
}

QList<DisplayListEntry> GraphicListModel::entriesToWrite(const QString &listFolder) const
{
    QList<DisplayListEntry> entries;
    for (const Row &row : m_rows) {
        const QString file = row.file.trimmed();
        if (file.isEmpty())
            continue;
        // An absolute name is kept; "club.png" with the folder /lists becomes /lists/club.png. The
        // entry carries both the trimmed name and this full path.
        const QString path = QDir::cleanPath(QDir(listFolder).absoluteFilePath(file));
        if (!QFileInfo(path).isFile())
            continue;
        DisplayListEntry e;
        e.fileName = file;
        e.path = path;
        e.seconds = heldSeconds(row.seconds);
        entries.append(e);
    }
    return entries;
}

int GraphicListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int GraphicListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant GraphicListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows[index.row()];
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return index.column() == FileColumn ? QVariant(row.file) : QVariant(row.seconds);
    if (role == Qt::TextAlignmentRole && index.column() == DurationColumn)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

// Both the cell editors and the setters come through here. A duration that is not a number is
// refused and the old one kept; one out of range is clamped.
bool GraphicListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= m_rows.size())
        return false;
    Row &row = m_rows[index.row()];
    if (index.column() == FileColumn) {
        row.file = value.toString();
    } else {
        bool ok = false;
        const int seconds = value.toInt(&ok);
        if (!ok)
            return false;
        row.seconds = heldSeconds(seconds);
    }
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QVariant GraphicListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == FileColumn ? QStringLiteral("Graphic Filename") : QStringLiteral("Duration");
}

Qt::ItemFlags GraphicListModel::flags(const QModelIndex &index) const
{
    // Valid cells are editable, which the view requires before it opens a delegate's editor.
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

} // namespace sv::app
