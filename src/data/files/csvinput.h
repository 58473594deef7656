#pragma once

#include "packedrow.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace corvane {

// A CSV file as spreadsheet programs save it, read back: UTF-8 with or
// without a byte-order mark, or UTF-16 with one; fields separated by commas,
// semicolons or tabs (whichever the header line uses), quoted as RFC 4180
// quotes them, lines ending in CRLF or LF. A leading apostrophe before a
// formula-looking field (=, +, -, @, a tab or a carriage return), which our
// export writes so that a spreadsheet shows the text, is taken off again.
//
// The records' fields are kept in UTF-8, one buffer per record: a hundred
// thousand rows take about what the file takes, not eight times as much.
struct CsvTable
{
    QStringList header;
    struct Record
    {
        // The line of the file the record begins on, the header being line 1.
        int line;
        PackedRow fields;
    };
    QList<Record> records;
};

// Throws Failure naming the line when a quoted field never ends or the
// text is not in the encoding its mark says. Empty lines are skipped.
CsvTable readCsvTable(const QByteArray &bytes);
// The largest file an import reads, half a GiB: many times the register of
// a large office, yet the file and the records made of it stay within an
// office computer's memory. A larger one is refused before it is read.
inline constexpr qint64 largestCsvFile = qint64(512) * 1024 * 1024;

// Reads the whole file; throws Failure when it cannot be read, is no
// ordinary file (a pipe, a device), or is larger than largestCsvFile.
CsvTable readCsvTableFile(const QString &path);

} // namespace corvane
