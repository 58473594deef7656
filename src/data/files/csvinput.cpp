#include "csvinput.h"

#include "failure.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

QString decoded(const QByteArray &bytes)
{
    QStringDecoder::Encoding encoding = QStringDecoder::Utf8;
    qsizetype skip = 0;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        skip = 3;
    } else if (bytes.startsWith("\xFF\xFE")) {
        encoding = QStringDecoder::Utf16LE;
        skip = 2;
    } else if (bytes.startsWith("\xFE\xFF")) {
        encoding = QStringDecoder::Utf16BE;
        skip = 2;
    }
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(bytes).sliced(skip));
    if (decoder.hasError())
        throw Failure(u"not UTF-8 or UTF-16 text"_s, Failure::Kind::Other,
                      u"The file is not a CSV file in UTF-8 or in UTF-16 with a byte-order "
                      "mark: save it from the spreadsheet as \"CSV UTF-8\"."_s);
    return text;
}

// Whichever of comma and semicolon the header line separates more often
// with, outside quotes.
QChar separatorOf(const QString &text)
{
    int commas = 0, semicolons = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'\n' || c == u'\r'))
            break;
        else if (!quoted && c == u',')
            ++commas;
        else if (!quoted && c == u';')
            ++semicolons;
    }
    return semicolons > commas ? u';' : u',';
}

bool isFormulaStart(QChar c)
{
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

QString unmarked(QString field)
{
    if (field.size() > 1 && field.front() == u'\'' && isFormulaStart(field.at(1)))
        field.remove(0, 1);
    return field;
}

class Parser
{
public:
    Parser(const QString &text, QChar separator) : mText(text), mSeparator(separator) {}

    CsvTable parse()
    {
        CsvTable table;
        bool haveHeader = false;
        while (mAt < mText.size()) {
            const int line = mLine;
            QStringList fields = record();
            if (fields.size() == 1 && fields.first().isEmpty())
                continue;
            if (std::exchange(haveHeader, true))
                table.records.append({line, fields});
            else
                table.header = fields;
        }
        return table;
    }

private:
    // One record, up to and past its line end.
    QStringList record()
    {
        QStringList fields;
        const int startLine = mLine;
        const qsizetype size = mText.size();
        while (true) {
            if (mAt < size && mText.at(mAt) == u'"') {
                fields << unmarked(quotedField(startLine));
            } else {
                // Up to the next separator or line end, taken whole.
                const qsizetype start = mAt;
                while (mAt < size && mText.at(mAt) != mSeparator && mText.at(mAt) != u'\n')
                    ++mAt;
                qsizetype end = mAt;
                if (end > start && mText.at(end - 1) == u'\r' && (mAt == size || mText.at(mAt) == u'\n'))
                    --end;
                fields << unmarked(mText.mid(start, end - start));
            }
            if (mAt >= size)
                break;
            if (mText.at(mAt) == u'\n') {
                ++mAt;
                ++mLine;
                break;
            }
            if (mText.at(mAt) == mSeparator)
                ++mAt;
        }
        return fields;
    }

    // A field in quotes, from its opening quote to past its closing one and
    // whatever follows it up to the separator or line end.
    QString quotedField(int startLine)
    {
        const qsizetype size = mText.size();
        QString field;
        ++mAt;
        while (true) {
            const qsizetype quote = mText.indexOf(u'"', mAt);
            if (quote < 0)
                throw Failure(u"unterminated quote"_s, Failure::Kind::Other,
                              u"Line %1: a quoted field has no closing quote."_s.arg(startLine));
            const QStringView part = QStringView(mText).sliced(mAt, quote - mAt);
            mLine += int(part.count(u'\n'));
            field += part;
            mAt = quote + 1;
            if (mAt < size && mText.at(mAt) == u'"') {
                field += u'"';
                ++mAt;
                continue;
            }
            break;
        }
        // Text after the closing quote is kept, as spreadsheets keep it.
        while (mAt < size && mText.at(mAt) != mSeparator && mText.at(mAt) != u'\n'
               && !(mText.at(mAt) == u'\r' && mAt + 1 < size && mText.at(mAt + 1) == u'\n'))
            field += mText.at(mAt++);
        if (mAt < size && mText.at(mAt) == u'\r')
            ++mAt;
        return field;
    }

    const QString &mText;
    QChar mSeparator;
    qsizetype mAt = 0;
    int mLine = 1;
};

} // namespace

CsvTable readCsvTable(const QByteArray &bytes)
{
    const QString text = decoded(bytes);
    return Parser(text, separatorOf(text)).parse();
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
