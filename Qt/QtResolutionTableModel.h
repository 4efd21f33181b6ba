// The resolution table's columns as the window's description orders them, each with an identifier
// whose first character tells the controller which column it is. The rows are the selected
// display's resolution entries, which the resolution editor supplies; until then there are none.
#pragma once

#include <QAbstractTableModel>

#include <string>
#include <vector>

class QtResolutionTableModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit QtResolutionTableModel(QObject* parent);

    [[nodiscard]] const std::vector<std::string>& columnIdentifiers() const { return _columns; }
    void setHeader(int column, const QString& text);
    // The view asks its rows again.
    void reload();

    [[nodiscard]] int rowCount(const QModelIndex& parent) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;

private:
    std::vector<std::string> _columns;
    std::vector<QString> _headers;
};
