#include "xlsxexport.h"

#include "dates.h"
#include "failure.h"
#include "money.h"
#include "partialfile.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>

#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// A spreadsheet keeps fifteen significant digits of a number: an amount or a
// count past that stays text, exact.
constexpr int mostDigits = 15;
constexpr qint64 mostCellPaise = 999'999'999'999'999;
// Column widths, in characters of the sheet's font: enough for the
// header's filter button, and never so wide that one long address hides
// the rest of the row.
constexpr int filterButton = 3;
constexpr int widestColumn = 60;
const char ellipsis[] = "\xE2\x80\xA6";

// What a text takes in a cell: its longest line, in characters, and where a
// cell's limit cuts it (bytes), when it does. The limit counts UTF-16 units,
// as spreadsheets do: a character past U+FFFF (an emoji) takes two.
struct Measure
{
    int widestLine = 0;
    std::optional<qsizetype> cutAt;
};

Measure measure(QByteArrayView utf8)
{
    Measure measure;
    int units = 0;
    int line = 0;
    for (qsizetype at = 0; at < utf8.size() && units <= XlsxWriter::mostCellCharacters; ++at) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        if ((byte & 0xC0) == 0x80)
            continue;
        const int size = byte >= 0xF0 ? 2 : 1;
        // Where the text ends if it is cut, with room for the ellipsis.
        if (!measure.cutAt && units + size > XlsxWriter::mostCellCharacters - 1)
            measure.cutAt = at;
        units += size;
        line = byte == '\n' ? 0 : line + 1;
        measure.widestLine = std::max(measure.widestLine, line);
    }
    if (units <= XlsxWriter::mostCellCharacters)
        measure.cutAt.reset();
    return measure;
}

bool allDigits(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A number written plainly, as counts and rates are stored: digits, a point
// and decimals or none, a minus before; no leading zero before other digits,
// which would make "007" a different text from 7.
std::optional<double> plainNumber(QByteArrayView text)
{
    const QByteArrayView unsigned_ = text.startsWith('-') ? text.sliced(1) : text;
    const qsizetype point = unsigned_.indexOf('.');
    const QByteArrayView whole = point < 0 ? unsigned_ : unsigned_.first(point);
    const QByteArrayView fraction = point < 0 ? QByteArrayView() : unsigned_.sliced(point + 1);
    if (whole.isEmpty() || (point >= 0 && fraction.isEmpty())
        || whole.size() + fraction.size() > mostDigits || !allDigits(whole) || !allDigits(fraction)
        || (whole.size() > 1 && whole.front() == '0'))
        return std::nullopt;
    double value = 0;
    if (std::from_chars(text.begin(), text.end(), value).ec != std::errc())
        return std::nullopt;
    return value;
}

// A spreadsheet reads _xHHHH_ in a text as the character with that code
// (the way control characters are written); a text that holds such a run
// of its own gets its underscore escaped, so that it shows as it is.
void escapeCodeLookalikes(std::string &text)
{
    static constexpr std::string_view escapedUnderscore = "_x005F";
    const auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    for (size_t at = text.find("_x"); at != std::string::npos; at = text.find("_x", at + 2)) {
        if (at + 7 > text.size() || text[at + 6] != '_'
            || !std::all_of(text.begin() + qsizetype(at) + 2, text.begin() + qsizetype(at) + 6, hex))
            continue;
        text.insert(at, escapedUnderscore);
        at += escapedUnderscore.size();
    }
}

int digitsOf(qint64 value)
{
    int digits = 1;
    for (; value >= 10; value /= 10)
        ++digits;
    return digits;
}

lxw_datetime cellDate(const QDate &date, const QTime &time = QTime(0, 0))
{
    return {date.year(), date.month(), date.day(), time.hour(), time.minute(),
            double(time.second())};
}

// Excel counts days from 1900 on.
bool fitsACell(const QDate &date)
{
    return date.isValid() && date.year() >= 1900 && date.year() <= 9999;
}

lxw_format *numberFormat(lxw_workbook *book, const char *format)
{
    lxw_format *cell = workbook_add_format(book);
    format_set_num_format(cell, format);
    return cell;
}

} // namespace

XlsxWriter::XlsxWriter(const QString &path, QList<CellKind> kinds, const QString &sheet)
    : mKinds(std::move(kinds))
{
    // Each row goes to a temporary file as soon as the next begins, so that
    // a hundred thousand rows take little memory; the temporary file has no
    // name and goes with the workbook.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    mBook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!mBook)
        throw Failure(u"libxlsxwriter could not begin a workbook (no memory)"_s);
    try {
        addSheet(sheet);
    } catch (...) {
        lxw_workbook_free(std::exchange(mBook, nullptr));
        throw;
    }
    mHeader = workbook_add_format(mBook);
    format_set_bold(mHeader);
    mDate = numberFormat(mBook, "dd/mm/yyyy");
    mMoment = numberFormat(mBook, "dd/mm/yyyy hh:mm:ss \"UTC\"");
    mAmount = numberFormat(mBook, "0.00");
}

XlsxWriter::~XlsxWriter()
{
    if (mBook)
        lxw_workbook_free(mBook);
}

void XlsxWriter::addSheet(const QString &name)
{
    const QByteArray utf8 = name.toUtf8();
    mSheet = workbook_add_worksheet(mBook, name.isEmpty() ? nullptr : utf8.constData());
    if (!mSheet)
        throw Failure(u"libxlsxwriter could not add the sheet \"%1\""_s.arg(name));
}

void XlsxWriter::beginSheet(const QString &name, QList<CellKind> kinds)
{
    endSheet();
    addSheet(name);
    mKinds = std::move(kinds);
    mWidths.clear();
    mRow = -1;
}

void XlsxWriter::check(int error) const
{
    if (error != LXW_NO_ERROR)
        throw Failure(QString::fromUtf8(lxw_strerror(lxw_error(error))));
}

void XlsxWriter::startRow()
{
    if (++mRow >= mostRows)
        throw Failure(u"a sheet holds at most %1 rows"_s.arg(mostRows), Failure::Kind::Other,
                      u"A workbook's sheet holds at most %1 rows. Narrow the rows exported, or "
                      "export them as CSV."_s.arg(QLocale().toString(mostRows)));
}

void XlsxWriter::writeRow(const QStringList &fields)
{
    startRow();
    for (qsizetype column = 0; column < fields.size(); ++column)
        writeCell(int(column), fields.at(column).toUtf8());
}

void XlsxWriter::writeRow(RowView row)
{
    startRow();
    for (int column = 0; column < row.fieldCount(); ++column)
        writeCell(column, row.utf8(column));
}

void XlsxWriter::fit(int column, int characters)
{
    if (column >= mWidths.size())
        mWidths.resize(column + 1);
    mWidths[column] = std::max(mWidths[column], characters + (mRow == 0 ? filterButton : 0));
}

void XlsxWriter::writeCell(int column, QByteArrayView utf8)
{
    if (utf8.isEmpty())
        return;
    const CellKind kind = mRow == 0 ? CellKind::Text : mKinds.value(column, CellKind::Text);
    bool written = false;
    switch (kind) {
    case CellKind::Text:
        break;
    case CellKind::Amount:
        written = writeAmount(column, utf8);
        break;
    case CellKind::Number:
        written = writeNumber(column, utf8);
        break;
    case CellKind::Date:
        written = writeDate(column, utf8);
        break;
    case CellKind::Moment:
        written = writeMoment(column, utf8);
        break;
    }
    if (!written)
        writeText(column, utf8);
}

// Written as it is: a text that begins with = is a string cell, which no
// spreadsheet runs as a formula, so it needs no apostrophe.
void XlsxWriter::writeText(int column, QByteArrayView utf8)
{
    const Measure size = measure(utf8);
    mCell.assign(utf8.data(), size_t(size.cutAt.value_or(utf8.size())));
    if (size.cutAt)
        mCell += ellipsis;
    escapeCodeLookalikes(mCell);
    fit(column, size.widestLine);
    check(worksheet_write_string(mSheet, lxw_row_t(mRow), lxw_col_t(column), mCell.c_str(),
                                 mRow == 0 ? mHeader : nullptr));
}

// Read as the program reads stored amounts, exact to the paisa, and made a
// binary number only here, for the cell.
bool XlsxWriter::writeAmount(int column, QByteArrayView utf8)
{
    std::optional<Money> amount;
    amount = Money::readPlain(std::string_view(utf8.data(), size_t(utf8.size())), '.');
    if (!amount)
        amount = Money::readStored(QString::fromUtf8(utf8));
    if (!amount || std::abs(amount->paise()) > mostCellPaise)
        return false;
    const qint64 paise = amount->paise();
    fit(column, digitsOf(std::max<qint64>(std::abs(paise), 100)) + 1 + (paise < 0 ? 1 : 0));
    check(worksheet_write_number(mSheet, lxw_row_t(mRow), lxw_col_t(column), double(paise) / 100.0,
                                 mAmount));
    return true;
}

bool XlsxWriter::writeNumber(int column, QByteArrayView utf8)
{
    const std::optional<double> number = plainNumber(utf8);
    if (!number)
        return false;
    fit(column, int(utf8.size()));
    check(worksheet_write_number(mSheet, lxw_row_t(mRow), lxw_col_t(column), *number, nullptr));
    return true;
}

bool XlsxWriter::writeDate(int column, QByteArrayView utf8)
{
    const std::optional<QDate> stored = mStoredDates.read(QString::fromUtf8(utf8));
    if (!stored || !fitsACell(*stored))
        return false;
    fit(column, 10);
    lxw_datetime date = cellDate(*stored);
    check(worksheet_write_datetime(mSheet, lxw_row_t(mRow), lxw_col_t(column), &date, mDate));
    return true;
}

// In UTC, as stored and as the CSV export writes it, and marked so.
bool XlsxWriter::writeMoment(int column, QByteArrayView utf8)
{
    const QDateTime moment = QDateTime::fromString(QString::fromUtf8(utf8), Qt::ISODate).toUTC();
    if (!moment.isValid() || !fitsACell(moment.date()))
        return false;
    fit(column, 23);
    lxw_datetime cell = cellDate(moment.date(), moment.time());
    check(worksheet_write_datetime(mSheet, lxw_row_t(mRow), lxw_col_t(column), &cell, mMoment));
    return true;
}

void XlsxWriter::endSheet()
{
    for (qsizetype column = 0; column < mWidths.size(); ++column)
        check(worksheet_set_column(mSheet, lxw_col_t(column), lxw_col_t(column),
                                   std::min(mWidths.at(column) + 1, widestColumn), nullptr));
    if (mRow >= 0) {
        worksheet_freeze_panes(mSheet, 1, 0);
        if (!mWidths.isEmpty())
            check(worksheet_autofilter(mSheet, 0, 0, lxw_row_t(mRow),
                                       lxw_col_t(mWidths.size() - 1)));
    }
    // Ids and phone numbers are text on purpose: no warning triangles.
    check(worksheet_ignore_errors(mSheet, LXW_IGNORE_NUMBER_STORED_AS_TEXT, "A1:XFD1048576"));
}

void XlsxWriter::finish()
{
    endSheet();
    lxw_workbook *book = std::exchange(mBook, nullptr);
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR)
        throw Failure(QString::fromUtf8(lxw_strerror(closed)), Failure::Kind::Other,
                      u"The workbook could not be written (%1)."_s.arg(
                          QString::fromUtf8(lxw_strerror(closed))));
}

void writeXlsxFile(const QString &path, const QList<CellKind> &kinds,
                   const std::function<void(XlsxWriter &)> &rows)
{
    writeXlsxFile(path, {}, kinds, rows);
}

void writeXlsxFile(const QString &path, const QString &sheet, const QList<CellKind> &kinds,
                   const std::function<void(XlsxWriter &)> &rows)
{
    PartialFile partial(path);
    {
        XlsxWriter xlsx(partial.path(), kinds, sheet);
        rows(xlsx);
        xlsx.finish();
    }
    partial.putInPlace();
}

} // namespace corvane
