#include "csvexport.h"

#include "datacontrol.h"
#include "storedrows.h"

#include "database.h"
#include "failure.h"
#include "packedrow.h"
#include "partialfile.h"
#include "schema.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

constexpr qsizetype flushAt = 1 << 20;

bool looksLikeFormula(QByteArrayView field)
{
    if (field.isEmpty())
        return false;
    switch (field.front()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
        return true;
    default:
        return false;
    }
}

bool needsQuotes(QByteArrayView field)
{
    for (const char c : field)
        if (c == ',' || c == '"' || c == '\r' || c == '\n')
            return true;
    return false;
}

Failure notWritten(const QString &error)
{
    return Failure(error, Failure::Kind::Other,
                   u"The file could not be written (%1)."_s.arg(error));
}

} // namespace

CsvWriter::CsvWriter(QIODevice &out) : mOut(out)
{
    mBuffer.reserve(flushAt + 4096);
    mBuffer.append("\xEF\xBB\xBF");
}

void CsvWriter::addField(QByteArrayView utf8, bool first)
{
    if (!first)
        mBuffer.append(',');
    const bool quoted = needsQuotes(utf8);
    if (quoted)
        mBuffer.append('"');
    if (looksLikeFormula(utf8))
        mBuffer.append('\'');
    if (quoted) {
        for (const char c : utf8) {
            if (c == '"')
                mBuffer.append('"');
            mBuffer.append(c);
        }
        mBuffer.append('"');
    } else {
        mBuffer.append(utf8);
    }
}

void CsvWriter::endRow()
{
    mBuffer.append("\r\n");
    if (mBuffer.size() >= flushAt)
        finish();
}

void CsvWriter::writeRow(const QStringList &fields)
{
    for (qsizetype index = 0; index < fields.size(); ++index)
        addField(fields.at(index).toUtf8(), index == 0);
    endRow();
}

void CsvWriter::writeRow(RowView row)
{
    for (int field = 0; field < row.fieldCount(); ++field)
        addField(row.utf8(field), field == 0);
    endRow();
}

void CsvWriter::finish()
{
    if (mOut.write(mBuffer) != mBuffer.size())
        throw notWritten(mOut.errorString());
    mBuffer.clear();
}

void writeCsvFile(const QString &path, const std::function<void(CsvWriter &)> &rows)
{
    PartialFile partial(path);
    {
        QFile file(partial.path());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw Failure(file.errorString(), Failure::Kind::Other,
                          u"%1 cannot be written (%2)."_s.arg(QDir::toNativeSeparators(path),
                                                             file.errorString()));
        CsvWriter csv(file);
        rows(csv);
        csv.finish();
        if (!file.flush())
            throw notWritten(file.errorString());
    }
    partial.putInPlace();
}

void writeListedRowsCsv(const QString &path, const DataControl &control, int lines,
                        const std::function<int(int line)> &storedRow, int fieldsShown)
{
    const QStringList fields = control.table().fields.mid(0, fieldsShown);
    writeCsvFile(path, [&](CsvWriter &csv) {
        csv.writeRow(fields);
        QStringList values(fields.size());
        for (int line = 0; line < lines; ++line) {
            const int row = storedRow(line);
            for (int field = 0; field < fields.size(); ++field)
                values[field] = control.storedText(row, field);
            csv.writeRow(values);
        }
    });
}

qint64 writeTableCsv(const Database &database, const TableSchema &table, CsvWriter &csv)
{
    csv.writeRow(table.fields);
    qint64 rows = 0;
    StoredRows::Builder read(int(table.fields.size()), -1);
    // Not repeated after a reconnect, which would write the rows twice.
    database.dialect().readAll(database.connection(), table, read);
    const std::shared_ptr<const StoredRows> stored = read.finish();
    for (; rows < stored->size(); ++rows)
        csv.writeRow(stored->row(int(rows)));
    return rows;
}

} // namespace corvane
