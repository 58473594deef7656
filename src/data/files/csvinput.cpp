#include "csvinput.h"

#include "failure.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>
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

template<typename Fields>
class Parser
{
public:
    using View = typename Fields::View;
    using Char = typename Fields::Char;

    explicit Parser(View text) : mText(text), mSeparator(separatorOf(text)) {}

    CsvTable parse()
    {
        CsvTable table;
        bool haveHeader = false;
        while (mAt < mText.size()) {
            const int line = mLine;
            QStringList fields = record(haveHeader ? table.header.size() : 0);
            if (fields.size() == 1 && fields.first().isEmpty())
                continue;
            if (std::exchange(haveHeader, true))
                table.records.append({line, std::move(fields)});
            else
                table.header = std::move(fields);
        }
        mFields.finish();
        return table;
    }

private:
    // Whichever of comma and semicolon the header line separates more often
    // with, outside quotes.
    static Char separatorOf(View text)
    {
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
        mQuoted.clear();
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
        return Parser<Utf16Fields>(text).parse();
    }
    return Parser<Utf8Fields>(all.startsWith("\xEF\xBB\xBF") ? all.sliced(3) : all).parse();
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
