/*
 * Reads an xlsx workbook by running an embedded openpyxl script under Python and parsing the JSON
 * it prints into an `XlsxSheet`. The script turns each cell into a tagged text. It also collects
 * the rows that hold a bold non-empty cell, the frozen panes, the filter range and the width of
 * every column up to the last used one. `readXlsx` only copies these fields across. A failed run
 * is logged with the script's error output and gives nothing.
 */
#include "xlsxreader.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace corvane::testing {

namespace {

// Dates are rounded to the nearest second by adding half a second and dropping the microseconds,
// so 09:00:00.6 becomes 09:00:01; numbers keep 15 significant digits; a format other than General
// is appended after " as ".
const QString script = uR"(
import datetime, json, re, sys
import openpyxl
from openpyxl.utils import get_column_letter

def shown(text):
    return re.sub(r'_x([0-9A-Fa-f]{4})_', lambda code: chr(int(code.group(1), 16)), text)

def cell(c):
    value = c.value
    if value is None:
        return ''
    if isinstance(value, str):
        return 'text ' + shown(value)
    if isinstance(value, datetime.datetime):
        # Days and their fractions are binary floats: to the nearest second.
        value = (value + datetime.timedelta(microseconds=500000)).replace(microsecond=0)
        text = 'date ' + (value.date().isoformat() if value.time() == datetime.time()
                          else value.isoformat(sep=' '))
    elif isinstance(value, bool):
        text = 'bool ' + str(value)
    else:
        text = 'number ' + format(value, '.15g')
    return text if c.number_format == 'General' else text + ' as ' + c.number_format

book = openpyxl.load_workbook(sys.argv[1])
sheet = book[sys.argv[2]] if len(sys.argv) > 2 else book.worksheets[0]
rows = [[cell(c) for c in row] for row in sheet.iter_rows()]
bold = sorted({c.row for row in sheet.iter_rows() for c in row if c.value is not None and c.font.b})
widths = [sheet.column_dimensions[get_column_letter(n)].width
          for n in range(1, sheet.max_column + 1)]
json.dump({'sheets': book.sheetnames, 'rows': rows, 'bold': bold, 'frozen': sheet.freeze_panes or '',
           'filter': sheet.auto_filter.ref or '', 'widths': widths}, sys.stdout)
)"_s;

// Debian's own Python, which python3-openpyxl serves, whatever else the
// path finds first.
QString python()
{
    // Prefers /usr/bin/python3 when present, otherwise whatever python3 the path finds.
    const QString debian = u"/usr/bin/python3"_s;
    return QFileInfo::exists(debian) ? debian : u"python3"_s;
}

} // namespace

std::optional<XlsxSheet> readXlsx(const QString &path, const QString &sheetName)
{
    QProcess reader;
    // With -c the script runs from the argument list, so the path becomes sys.argv[1] and a sheet
    // name sys.argv[2].
    QStringList arguments{u"-c"_s, script, path};
    if (!sheetName.isEmpty())
        arguments << sheetName;
    reader.start(python(), arguments);
    // A missing sheet makes the script raise on the name lookup and exit non-zero, which lands
    // here as well as a timeout after two minutes or a crash.
    if (!reader.waitForFinished(120000) || reader.exitStatus() != QProcess::NormalExit
        || reader.exitCode() != 0) {
        qWarning("openpyxl could not read %s: %s", qPrintable(path),
                 reader.readAllStandardError().constData());
        return std::nullopt;
    }
    // Output that is not a JSON object gives an empty object, and so a sheet with empty fields
    // rather than nothing.
    const QJsonObject read = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
    XlsxSheet sheet;
    for (const QJsonValue &name : read.value(u"sheets"_s).toArray())
        sheet.sheetNames << name.toString();
    for (const QJsonValue &row : read.value(u"rows"_s).toArray()) {
        QStringList cells;
        for (const QJsonValue &cell : row.toArray())
            cells << cell.toString();
        sheet.rows << cells;
    }
    // Row numbers count from 1 and arrive sorted by the script.
    for (const QJsonValue &row : read.value(u"bold"_s).toArray())
        sheet.boldRows << row.toInt();
    sheet.frozenAt = read.value(u"frozen"_s).toString();
    sheet.filter = read.value(u"filter"_s).toString();
    for (const QJsonValue &width : read.value(u"widths"_s).toArray())
        sheet.widths << width.toDouble();
    return sheet;
}

} // namespace corvane::testing
