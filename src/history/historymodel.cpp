/*
 * Serves the change history to a grid through PagedModel. setFilter turns the local-date filter
 * into the stored UTC form and builds a HistoryPages from it, which the base class reads a page at
 * a time. text shows the stored UTC times in local time, and data adds, for a row that records an
 * added record, a tooltip listing its fields.
 */
#include "historymodel.h"

#include "changehistory.h"
#include "schema.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

int fieldIndex(const char16_t *field)
{
    return Schema::changeHistory().fieldIndex(QString::fromUtf16(field));
}

// Times are stored in UTC as ISO text, which sorts as it reads: a local
// date's bounds become UTC texts to compare with.
QString utcText(const QDate &localDay)
{
    // Local midnight becomes UTC before the ISO text is made. In a zone five and a half hours
    // ahead, a day's bound becomes 18:30 UTC of the day before.
    return QDateTime(localDay, QTime(0, 0)).toUTC().toString(Qt::ISODate);
}

bool isAddedRow(const QStringList &fields)
{
    // A whole record added is an "added" action with no field named; a single field's change names
    // its field.
    return fields.value(fieldIndex(u"action")) == u"added"
           && fields.value(fieldIndex(u"field")).isEmpty();
}

} // namespace

HistoryModel::HistoryModel(const Database &database, Guard guard, QObject *parent)
    : PagedModel(std::move(guard), parent), mDatabase(database)
{
    readTerms();
}

int HistoryModel::columnCount(const QModelIndex &parent) const
{
    // Only the shown fields are columns, even when the history stores more.
    return parent.isValid() ? 0 : Schema::changeHistoryShownFields;
}

QString HistoryModel::text(int line, int column) const
{
    if (line < 0 || line >= rows().size())
        return {};
    const QString stored = rows().at(line).fields.value(column);
    if (column != fieldIndex(u"time"))
        return stored;
    QDateTime time = QDateTime::fromString(stored, Qt::ISODate);
    // A time that does not parse is shown as stored.
    return time.isValid() ? time.toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss"_s) : stored;
}

QVariant HistoryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    if (role == Qt::ToolTipRole) {
        const QString fields = addedFieldsText(index.row());
        if (!fields.isEmpty())
            return fields;
    }
    return text(index.row(), index.column());
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    const QString field = Schema::changeHistory().fields.value(section);
    // Only the first letter is raised to upper case, so "new value" heads its column as "New
    // value".
    return field.isEmpty() ? field : field.at(0).toUpper() + field.mid(1);
}

void HistoryModel::readTerms()
{
    mTerms = HistoryTerms::read(mDatabase);
}

void HistoryModel::setFilter(const Filter &filter)
{
    auto pages = std::make_unique<HistoryPages>(mDatabase, mTerms, storedFilterOf(filter));
    // The count is read before the pages are shown. The filter and count are kept only once both
    // succeed, so a failure leaves the previous ones.
    const qint64 matching = pages->count();
    showPages(std::move(pages));
    mFilter = filter;
    mMatching = matching;
}

HistoryFilter HistoryModel::storedFilter() const
{
    return storedFilterOf(mFilter);
}

HistoryFilter HistoryModel::storedFilterOf(const Filter &filter)
{
    return {filter.employee, filter.user, filter.field,
            filter.from.isValid() ? utcText(filter.from) : QString(),
            filter.to.isValid() ? utcText(filter.to.addDays(1)) : QString()};
}

QString HistoryModel::addedFieldsText(int line) const
{
    if (line < 0 || line >= rows().size() || !isAddedRow(rows().at(line).fields))
        return {};
    const QStringList &fields = rows().at(line).fields;
    QStringList lines;
    for (const FieldChange &added : ChangeHistory::fieldsOfAddedRecord(
             fields.value(fieldIndex(u"table")), fields.value(fieldIndex(u"new value"))))
        lines.append(added.field + u": "_s + added.newValue);
    return lines.join(u'\n');
}

} // namespace corvane
