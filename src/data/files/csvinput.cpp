#include "csvinput.h"

#include "failure.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <future>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

Failure notUnicode()
{
    return Failure(u"not UTF-8 or UTF-16 text"_s, Failure::Kind::Other,
                   u"The file is not a CSV file in UTF-8 or in UTF-16 with a byte-order "
                   "mark: save it from the spreadsheet as \"CSV UTF-8\"."_s);
}

template<typename Char>
bool isFormulaStart(Char c)
{
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

// Fields read from UTF-8 bytes, each converted on its own: the file is never
// decoded whole, which at a hundred thousand rows would cost as much as
// the rest of the reading.
class Utf8Fields
{
public:
    using View = QByteArrayView;
    using Char = char;
    QString text(View field) { return mDecoder.decode(field); }
    void finish() const
    {
        if (mDecoder.hasError())
            throw notUnicode();
    }

private:
    QStringDecoder mDecoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless};
};

// Fields read from text already decoded (a UTF-16 file).
struct Utf16Fields
{
    using View = QStringView;
    using Char = QChar;
    static QString text(View field) { return field.toString(); }
    static void finish() {}
};

// Whichever of comma and semicolon the header line separates more often
// with, outside quotes.
template<typename View>
auto separatorOf(View text)
{
    using Char = std::remove_cvref_t<decltype(text[0])>;
    int commas = 0, semicolons = 0;
    bool quoted = false;
    for (const Char c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'\n' || c == u'\r'))
            break;
        else if (!quoted && c == u',')
            ++commas;
        else if (!quoted && c == u';')
            ++semicolons;
    }
    return Char(semicolons > commas ? u';' : u',');
}

// Reads records one after the other from where it is told to start.
template<typename Fields>
class Parser
{
public:
    using View = typename Fields::View;
    using Char = typename Fields::Char;

    Parser(View text, Char separator, qsizetype at = 0, int line = 1)
        : mText(text), mSeparator(separator), mAt(at), mLine(line)
    {}

    // The first record that is not an empty line; false when there is none.
    bool readHeader(QStringList &header)
    {
        while (mAt < mText.size()) {
            header = record(0);
            if (!isEmptyLine(header))
                return true;
        }
        return false;
    }

    // The records that begin before `end`: the last of them may end after it.
    void readRecords(qsizetype end, qsizetype columns, QList<CsvTable::Record> &records)
    {
        while (mAt < end && mAt < mText.size()) {
            const int line = mLine;
            QStringList fields = record(columns);
            if (!isEmptyLine(fields))
                records.append({line, std::move(fields)});
        }
    }

    qsizetype at() const { return mAt; }
    // Throws when a field was not in the file's encoding.
    void finish() const { mFields.finish(); }

private:
    static bool isEmptyLine(const QStringList &fields)
    {
        return fields.size() == 1 && fields.first().isEmpty();
    }

    // The field's text, without the apostrophe our export puts before a
    // formula-looking one.
    QString field(View raw)
    {
        if (raw.size() > 1 && raw.front() == u'\'' && isFormulaStart(raw[1]))
            raw = raw.sliced(1);
        return mFields.text(raw);
    }

    // One record, up to and past its line end.
    QStringList record(qsizetype expected)
    {
        QStringList fields;
        fields.reserve(expected);
        const int startLine = mLine;
        const qsizetype size = mText.size();
        while (true) {
            if (mAt < size && mText[mAt] == u'"') {
                fields << quotedField(startLine);
            } else {
                // Up to the next separator or line end, taken whole.
                const qsizetype start = mAt;
                while (mAt < size && mText[mAt] != mSeparator && mText[mAt] != u'\n')
                    ++mAt;
                qsizetype end = mAt;
                if (end > start && mText[end - 1] == u'\r' && (mAt == size || mText[mAt] == u'\n'))
                    --end;
                fields << field(mText.sliced(start, end - start));
            }
            if (mAt >= size)
                break;
            if (mText[mAt] == u'\n') {
                ++mAt;
                ++mLine;
                break;
            }
            if (mText[mAt] == mSeparator)
                ++mAt;
        }
        return fields;
    }

    // A field in quotes, from its opening quote to past its closing one and
    // whatever follows it up to the separator or line end.
    QString quotedField(int startLine)
    {
        const qsizetype size = mText.size();
        mQuoted.resize(0);
        ++mAt;
        while (true) {
            const qsizetype quote = mText.indexOf(Char(u'"'), mAt);
            if (quote < 0)
                throw Failure(u"unterminated quote"_s, Failure::Kind::Other,
                              u"Line %1: a quoted field has no closing quote."_s.arg(startLine));
            const View part = mText.sliced(mAt, quote - mAt);
            mLine += int(std::count(part.begin(), part.end(), Char(u'\n')));
            mQuoted.append(part.data(), part.size());
            mAt = quote + 1;
            if (mAt < size && mText[mAt] == u'"') {
                mQuoted.append(Char(u'"'));
                ++mAt;
                continue;
            }
            break;
        }
        // Text after the closing quote is kept, as spreadsheets keep it.
        while (mAt < size && mText[mAt] != mSeparator && mText[mAt] != u'\n'
               && !(mText[mAt] == u'\r' && mAt + 1 < size && mText[mAt + 1] == u'\n'))
            mQuoted.append(mText[mAt++]);
        if (mAt < size && mText[mAt] == u'\r')
            ++mAt;
        return field(View(mQuoted));
    }

    View mText;
    Char mSeparator;
    Fields mFields;
    std::conditional_t<std::is_same_v<Char, char>, QByteArray, QString> mQuoted;
    qsizetype mAt = 0;
    int mLine = 1;
};

// Where the records after `from` can be split in two halves: past a line
// end outside quotes near the middle, judged by counting quotes from the
// start; -1 when the text is too short to be worth it or has no such place.
// A quote inside an unquoted field misleads the count, so whoever reads the
// first half checks that its last record ends there.
template<typename View>
qsizetype middleLineStart(View text, qsizetype from)
{
    constexpr qsizetype worthSplitting = 1 << 20;
    if (text.size() - from < worthSplitting)
        return -1;
    const qsizetype middle = from + (text.size() - from) / 2;
    bool quoted = std::count(text.begin(), text.begin() + middle, u'"') % 2 == 1;
    for (qsizetype at = middle; at < text.size(); ++at) {
        if (text[at] == u'"')
            quoted = !quoted;
        else if (text[at] == u'\n' && !quoted)
            return at + 1 < text.size() ? at + 1 : -1;
    }
    return -1;
}

// Reads the records in two halves at once, one on another thread, which
// halves the time at a hundred thousand rows on two cores or more.
template<typename Fields>
CsvTable parsed(typename Fields::View text)
{
    const auto separator = separatorOf(text);
    Parser<Fields> first(text, separator);
    CsvTable table;
    if (!first.readHeader(table.header)) {
        first.finish();
        return table;
    }
    const qsizetype columns = table.header.size();
    const qsizetype split = middleLineStart(text, first.at());
    if (split < 0) {
        first.readRecords(text.size(), columns, table.records);
        first.finish();
        return table;
    }
    const auto lineOfSplit = int(1 + std::count(text.begin(), text.begin() + split, u'\n'));
    std::future<QList<CsvTable::Record>> second = std::async(std::launch::async, [&] {
        Parser<Fields> parser(text, separator, split, lineOfSplit);
        QList<CsvTable::Record> records;
        parser.readRecords(text.size(), columns, records);
        parser.finish();
        return records;
    });
    first.readRecords(split, columns, table.records);
    if (first.at() != split) {
        // The split fell inside a record: the second half was read wrong.
        try {
            second.get();
        } catch (const Failure &) {
        }
        first.readRecords(text.size(), columns, table.records);
        first.finish();
        return table;
    }
    first.finish();
    table.records.append(second.get());
    return table;
}

} // namespace

CsvTable readCsvTable(const QByteArray &bytes)
{
    const QByteArrayView all(bytes);
    const bool littleEndian = all.startsWith("\xFF\xFE");
    if (littleEndian || all.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(littleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                               QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(all.sliced(2));
        if (decoder.hasError())
            throw notUnicode();
        return parsed<Utf16Fields>(text);
    }
    return parsed<Utf8Fields>(all.startsWith("\xEF\xBB\xBF") ? all.sliced(3) : all);
}

CsvTable readCsvTableFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(file.errorString(), Failure::Kind::Other,
                      u"%1 cannot be read (%2)."_s.arg(QDir::toNativeSeparators(path),
                                                       file.errorString()));
    return readCsvTable(file.readAll());
}

} // namespace corvane
