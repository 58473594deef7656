#pragma once

#include "fieldmapper.h"
#include "rowstore.h"

namespace corvane {

// What a screen works with: a store of one table's rows and the widgets
// bound to its current row. Code without windows uses a RowStore alone.
class DataControl : public RowStore
{
    Q_OBJECT

public:
    DataControl(const Database &database, const TableSchema &table, QObject *parent = nullptr,
                TableRows rows = TableRows::All)
        : RowStore(database, table, parent, rows), mFields(*this)
    {}

    void bind(QObject *widget, const QString &field) { mFields.bind(widget, field); }
    void clearBoundDisplay(const QList<QObject *> &widgets = {})
    {
        mFields.clearBoundDisplay(widgets);
    }

private:
    FieldMapper mFields;
};

} // namespace corvane
