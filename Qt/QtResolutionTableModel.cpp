/*
 * Shows the controller's resolution rows in a Qt table view. Each cell is fetched on demand from
 * CheckThisOut::objectValue() by column identifier and row. A check box edit goes back through
 * setObjectValue(). Until setController() runs the table has no rows, and both setController() and
 * reload() reset the model so that the view asks for everything again.
 */
#include "QtResolutionTableModel.h"

#include "CheckThisOut.h"

QtResolutionTableModel::QtResolutionTableModel(QObject* parent)
    : QAbstractTableModel(parent), _columns{"enable", "x-width", "y-height", "refresh", "type"},
      _headers(_columns.size()) {}

// The reset brackets the change, so a view drops the rows it counted while there was no
// controller.
void QtResolutionTableModel::setController(CheckThisOut& controller) {
    beginResetModel();
    _controller = &controller;
    endResetModel();
}

void QtResolutionTableModel::setHeader(int column, const QString& text) {
    // at() throws for a column outside the five identifiers.
    _headers.at(static_cast<std::size_t>(column)) = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void QtResolutionTableModel::reload() {
    beginResetModel();
    endResetModel();
}

int QtResolutionTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || _controller == nullptr ? 0 : _controller->numberOfRows();
}

int QtResolutionTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(_columns.size());
}

// Of the five identifiers only "enable" starts with 'e', so only column 0 is checkable.
bool QtResolutionTableModel::isEnableColumn(int column) const {
    return column >= 0 && column < columnCount({}) &&
           _columns[static_cast<std::size_t>(column)].starts_with('e');
}

QVariant QtResolutionTableModel::data(const QModelIndex& index, int role) const {
    if (_controller == nullptr || !index.isValid()) {
        return {};
    }
    const CheckThisOut::TableCell cell = _controller->objectValue(
        _columns.at(static_cast<std::size_t>(index.column())), index.row());
    // A check box cell gives a check state and no text, and a text cell gives text and no state,
    // so each cell shows one or the other.
    switch (role) {
    case Qt::CheckStateRole:
        if (cell.checkBox) {
            return cell.checked ? Qt::Checked : Qt::Unchecked;
        }
        return {};
    case Qt::DisplayRole:
        return cell.checkBox ? QVariant() : QVariant(QString::fromStdString(cell.text));
    case Qt::TextAlignmentRole:
        // Numbers line up at their right edge, words at their left.
        return index.column() >= 1 && index.column() <= 3
                   ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

Qt::ItemFlags QtResolutionTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (isEnableColumn(index.column())) {
        flags |= Qt::ItemIsUserCheckable;
    }
    return flags;
}

bool QtResolutionTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (_controller == nullptr || role != Qt::CheckStateRole || !isEnableColumn(index.column())) {
        return false;
    }
    // Only Qt::Checked turns the entry on, so a partially checked value counts as off.
    _controller->setObjectValue(_columns[static_cast<std::size_t>(index.column())], index.row(),
                                value.toInt() == Qt::Checked);
    // An entry that does not fit stays off whatever the box said: the whole row is told again.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount({}) - 1));
    return true;
}

QVariant QtResolutionTableModel::headerData(int section, Qt::Orientation orientation,
                                            int role) const {
    // Vertical headers and roles other than display text get an empty QVariant.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= columnCount({})) {
        return {};
    }
    return _headers[static_cast<std::size_t>(section)];
}
