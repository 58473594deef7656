#include "csvinput.h"

#include "failure.h"
#include "writeaccess.h"
#include "utf8texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <future>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

Failure notUnicode()
{
    return Failure(u"not UTF-8 or UTF-16 text"_s, Failure::Kind::Other,
                   u"The file is not a CSV file in UTF-8 or in UTF-16 with a byte-order "
                   "mark: save it from the spreadsheet as \"CSV UTF-8\"."_s);
}

// The file's text in UTF-8, checked, without its byte-order mark: the
// bytes themselves when they are UTF-8 already, or else `converted`.
QByteArrayView utf8Text(const QByteArray &bytes, QByteArray &converted)
{
    const QByteArrayView all(bytes);
    const bool littleEndian = all.startsWith("\xFF\xFE");
    if (littleEndian || all.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(littleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                               QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(all.sliced(2));
        if (decoder.hasError())
            throw notUnicode();
        converted = text.toUtf8();
        return converted;
    }
    // Decoded a piece at a time into one buffer, only to be checked; pieces
    // end where a character begins.
    constexpr qsizetype pieceSize = 64 * 1024;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded(decoder.requiredSpace(pieceSize + 4), Qt::Uninitialized);
    for (qsizetype at = 0; at < all.size();) {
        qsizetype end = std::min(at + pieceSize, all.size());
        while (end < all.size() && end > at && (all[end] & 0xC0) == 0x80)
            --end;
        if (end == at)
            throw notUnicode();
        decoder.appendToBuffer(decoded.data(), all.sliced(at, end - at));
        at = end;
    }
    if (decoder.hasError())
        throw notUnicode();
    return all.startsWith("\xEF\xBB\xBF") ? all.sliced(3) : all;
}

bool isFormulaStart(char c)
{
    return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

// Whichever of comma, semicolon and tab (Excel's "Unicode Text") the header
// line separates most often with, outside quotes.
char separatorOf(QByteArrayView text)
{
    int commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == '\n' || c == '\r'))
            break;
        else if (!quoted && c == ',')
            ++commas;
        else if (!quoted && c == ';')
            ++semicolons;
        else if (!quoted && c == '\t')
            ++tabs;
    }
    if (tabs > commas && tabs > semicolons)
        return '\t';
    return semicolons > commas ? ';' : ',';
}

// Reads records one after the other from where it is told to start.
class Parser
{
public:
    Parser(QByteArrayView text, char separator, qsizetype at = 0, int line = 1)
        : mText(text), mSeparator(separator), mAt(at), mLine(line)
    {}

    // The first record that is not an empty line; false when there is none.
    bool readHeader(QStringList &header)
    {
        while (mAt < mText.size()) {
            const PackedRow fields = record();
            if (!isEmptyLine(fields)) {
                header = fields.texts();
                return true;
            }
        }
        return false;
    }

    // The records that begin before `end`: the last of them may end after it.
    void readRecords(qsizetype end, QList<CsvTable::Record> &records)
    {
        while (mAt < end && mAt < mText.size()) {
            const int line = mLine;
            PackedRow fields = record();
            if (!isEmptyLine(fields))
                records.append({line, std::move(fields)});
        }
    }

    qsizetype at() const { return mAt; }

private:
    static bool isEmptyLine(const PackedRow &fields)
    {
        return fields.fieldCount() == 1 && fields.utf8(0).isEmpty();
    }

    // The field's text, without the apostrophe our export puts before a
    // formula-looking one.
    void addField(QByteArrayView raw)
    {
        if (raw.size() > 1 && raw.front() == '\'' && isFormulaStart(raw[1]))
            raw = raw.sliced(1);
        mFields.appendUtf8(raw);
    }

    // One record, up to and past its line end.
    PackedRow record()
    {
        mFields.clear();
        const int startLine = mLine;
        const qsizetype size = mText.size();
        while (true) {
            if (mAt < size && mText[mAt] == '"') {
                addField(quotedField(startLine));
            } else {
                // Up to the next separator or line end, taken whole.
                const qsizetype start = mAt;
                while (mAt < size && mText[mAt] != mSeparator && mText[mAt] != '\n')
                    ++mAt;
                qsizetype end = mAt;
                if (end > start && mText[end - 1] == '\r' && (mAt == size || mText[mAt] == '\n'))
                    --end;
                addField(mText.sliced(start, end - start));
            }
            if (mAt >= size)
                break;
            if (mText[mAt] == '\n') {
                ++mAt;
                ++mLine;
                break;
            }
            if (mText[mAt] == mSeparator)
                ++mAt;
        }
        return PackedRow::of(mFields);
    }

    // A field in quotes, from its opening quote to past its closing one and
    // whatever follows it up to the separator or line end.
    QByteArrayView quotedField(int startLine)
    {
        const qsizetype size = mText.size();
        mQuoted.resize(0);
        ++mAt;
        while (true) {
            const qsizetype quote = mText.indexOf('"', mAt);
            if (quote < 0)
                throw Failure(u"unterminated quote"_s, Failure::Kind::Other,
                              u"Line %1: a quoted field has no closing quote."_s.arg(startLine));
            const QByteArrayView part = mText.sliced(mAt, quote - mAt);
            mLine += int(std::count(part.begin(), part.end(), '\n'));
            mQuoted.append(part);
            mAt = quote + 1;
            if (mAt < size && mText[mAt] == '"') {
                mQuoted.append('"');
                ++mAt;
                continue;
            }
            break;
        }
        // Text after the closing quote is kept, as spreadsheets keep it.
        while (mAt < size && mText[mAt] != mSeparator && mText[mAt] != '\n'
               && !(mText[mAt] == '\r' && mAt + 1 < size && mText[mAt + 1] == '\n'))
            mQuoted.append(mText[mAt++]);
        if (mAt < size && mText[mAt] == '\r')
            ++mAt;
        return mQuoted;
    }

    QByteArrayView mText;
    char mSeparator;
    Utf8Texts mFields;
    QByteArray mQuoted;
    qsizetype mAt = 0;
    int mLine = 1;
};

// Where the records after `from` can be split in two halves: past a line
// end outside quotes near the middle, judged by counting quotes from the
// start; -1 when the text is too short to be worth it or has no such place.
// A quote inside an unquoted field misleads the count, so whoever reads the
// first half checks that its last record ends there.
qsizetype middleLineStart(QByteArrayView text, qsizetype from)
{
    constexpr qsizetype worthSplitting = 1 << 20;
    if (text.size() - from < worthSplitting)
        return -1;
    const qsizetype middle = from + (text.size() - from) / 2;
    bool quoted = std::count(text.begin(), text.begin() + middle, '"') % 2 == 1;
    for (qsizetype at = middle; at < text.size(); ++at) {
        if (text[at] == '"')
            quoted = !quoted;
        else if (text[at] == '\n' && !quoted)
            return at + 1 < text.size() ? at + 1 : -1;
    }
    return -1;
}

} // namespace

// Reads the records in two halves at once, one on another thread, which
// halves the time at a hundred thousand rows on two cores or more.
CsvTable readCsvTable(const QByteArray &bytes)
{
    QByteArray converted;
    const QByteArrayView text = utf8Text(bytes, converted);
    const char separator = separatorOf(text);
    Parser first(text, separator);
    CsvTable table;
    if (!first.readHeader(table.header))
        return table;
    const qsizetype split = middleLineStart(text, first.at());
    if (split < 0) {
        first.readRecords(text.size(), table.records);
        return table;
    }
    const auto lineOfSplit = int(1 + std::count(text.begin(), text.begin() + split, '\n'));
    std::future<QList<CsvTable::Record>> second = std::async(std::launch::async, [&] {
        Parser parser(text, separator, split, lineOfSplit);
        QList<CsvTable::Record> records;
        parser.readRecords(text.size(), records);
        return records;
    });
    first.readRecords(split, table.records);
    if (first.at() != split) {
        // The split fell inside a record: the second half was read wrong.
        try {
            second.get();
        } catch (const Failure &) {
        }
        first.readRecords(text.size(), table.records);
        return table;
    }
    table.records.append(second.get());
    return table;
}

CsvTable readCsvTableFile(const QString &path)
{
    const auto refuse = [](const QString &why) {
        throw Failure(why, Failure::Kind::Other, why);
    };
    const QString shown = QDir::toNativeSeparators(path);
    // A pipe or a device may never end: only a file has a size to judge.
    if (const QString notOrdinary = notAnOrdinaryFile(path, FileUse::Read); !notOrdinary.isEmpty())
        refuse(notOrdinary);
    if (QFileInfo(path).isDir())
        refuse(u"%1 is a folder."_s.arg(shown));
    const QString tooLarge = u"%1 is larger than %2 MiB, more than an import reads."_s.arg(
        shown).arg(largestCsvFile / (1024 * 1024));
    if (QFileInfo(path).size() > largestCsvFile)
        refuse(tooLarge);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(file.errorString(), Failure::Kind::Other,
                      u"%1 cannot be read (%2)."_s.arg(shown, file.errorString()));
    // A file that grows while it is read stops at the limit all the same.
    QByteArray bytes = file.read(largestCsvFile + 1);
    if (bytes.size() > largestCsvFile)
        refuse(tooLarge);
    return readCsvTable(bytes);
}

} // namespace corvane
