#include "QtResolutionTableModel.h"

QtResolutionTableModel::QtResolutionTableModel(QObject* parent)
    : QAbstractTableModel(parent), _columns{"enable", "x-width", "y-height", "refresh", "type"},
      _headers(_columns.size()) {}

void QtResolutionTableModel::setHeader(int column, const QString& text) {
    _headers.at(static_cast<std::size_t>(column)) = text;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void QtResolutionTableModel::reload() {
    beginResetModel();
    endResetModel();
}

int QtResolutionTableModel::rowCount(const QModelIndex& /*parent*/) const {
    return 0;
}

int QtResolutionTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(_columns.size());
}

QVariant QtResolutionTableModel::data(const QModelIndex& /*index*/, int /*role*/) const {
    return {};
}

QVariant QtResolutionTableModel::headerData(int section, Qt::Orientation orientation,
                                            int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= columnCount({})) {
        return {};
    }
    return _headers[static_cast<std::size_t>(section)];
}
