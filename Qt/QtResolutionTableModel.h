// The resolution table's columns as the window's description orders them, each with an identifier
// whose first character tells the controller which column it is. The rows are the selected
// display's resolution entries, as the controller tells them; the enable column is a check box.
#pragma once

#include <QAbstractTableModel>

#include <string>
#include <vector>

class CheckThisOut;

class QtResolutionTableModel final : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit QtResolutionTableModel(QObject* parent);

    // The controller that answers for the rows; until it is set the table has none.
    void setController(CheckThisOut& controller);
    [[nodiscard]] const std::vector<std::string>& columnIdentifiers() const { return _columns; }
    void setHeader(int column, const QString& text);
    // The view asks its rows again.
    void reload();

    [[nodiscard]] int rowCount(const QModelIndex& parent) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;

private:
    [[nodiscard]] bool isEnableColumn(int column) const;

    CheckThisOut* _controller = nullptr;
    std::vector<std::string> _columns;
    std::vector<QString> _headers;
};
