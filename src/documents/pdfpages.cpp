/*
 * Splits a PDF file that has a classic cross-reference table into one-page PDF files. The
 * constructor reads that table from the last startxref to learn each in-use object's byte range
 * and where a stream starts inside it. It then follows the trailer's /Root to the page tree and
 * takes that tree's /Kids as the pages. page() gathers everything one page reaches, renumbers it
 * after a new catalog and one-page tree, rewrites the references, and writes a fresh table and
 * trailer.
 */
#include "pdfpages.h"

#include "failure.h"

#include <QHash>

#include <algorithm>
#include <cctype>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

[[noreturn]] void unreadable(const QString &why)
{
    throw Failure(u"the PDF file could not be parted: %1"_s.arg(why));
}

// The number after a key of a dictionary ("/Root 2 0 R" gives 2); 0 for none.
int numberAfter(const QByteArray &text, const QByteArray &key, qsizetype from = 0)
{
    const qsizetype at = text.indexOf(key, from);
    if (at < 0)
        return 0;
    qsizetype digits = at + key.size();
    while (digits < text.size() && text.at(digits) == ' ')
        ++digits;
    qsizetype end = digits;
    while (end < text.size() && text.at(end) >= '0' && text.at(end) <= '9')
        ++end;
    // With no digits after the key, the empty text reads as 0, the same answer as a missing key.
    return text.mid(digits, end - digits).toInt();
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Each reference "N 0 R" of a dictionary: where its number starts and ends,
// and the number.
template<typename Visit>
void forEachReference(const QByteArray &text, Visit visit)
{
    qsizetype at = 0;
    while ((at = text.indexOf(" 0 R", at)) >= 0) {
        qsizetype digits = at;
        // Steps back over the digits before the match: in "/Parent 12 0 R>>" the match sits right
        // after "12", so the number runs from '1' and reads 12.
        while (digits > 0 && isDigit(text.at(digits - 1)))
            --digits;
        const qsizetype after = at + 4;
        // A letter or digit right after the R makes it part of a longer word, not a reference; a
        // match with no digit before it is skipped too.
        const bool whole = after == text.size() || !std::isalnum(uchar(text.at(after)));
        if (digits < at && whole)
            visit(digits, at, text.mid(digits, at - digits).toInt());
        at = after;
    }
}

} // namespace

PdfPages::PdfPages(QByteArray pdf) : mPdf(std::move(pdf))
{
    const qsizetype startxref = mPdf.lastIndexOf("startxref");
    if (!mPdf.startsWith("%PDF-") || startxref < 0)
        unreadable(u"no table of its objects"_s);
    const qsizetype table = numberAfter(mPdf, "startxref\n", startxref);
    // The number must be a positive offset at which "xref" stands; a missing number reads as 0 and
    // is refused.
    if (table <= 0 || mPdf.mid(table, 4) != "xref")
        unreadable(u"no table of its objects"_s);
    const qsizetype trailer = mPdf.indexOf("trailer", table);
    // "xref", "0 N", then a line "0000012345 00000 n " for each object.
    const QList<QByteArray> lines = mPdf.mid(table, trailer - table).split('\n');
    const int size = lines.value(1).split(' ').value(1).toInt();
    if (size <= 0 || lines.size() < size + 2)
        unreadable(u"a table of its objects that does not read"_s);
    mObjects.resize(size);
    QList<std::pair<qsizetype, int>> starts;
    // Object 0, the head of the free list, is skipped; object k's entry is line k+2. In
    // "0000012345 00000 n " the offset fills the first ten places and the letter stands at index
    // 17. Free 'f' entries keep end 0, which dictionaryOf refuses.
    for (int object = 1; object < size; ++object) {
        const QByteArray &line = lines.at(object + 2);
        if (line.size() >= 18 && line.at(17) == 'n')
            starts.append({line.left(10).toLongLong(), object});
    }
    // Once sorted by offset, each object ends where the next one in the file starts, and the last
    // ends at the table.
    std::sort(starts.begin(), starts.end());
    for (qsizetype at = 0; at < starts.size(); ++at) {
        Object &object = mObjects[starts.at(at).second];
        object.start = starts.at(at).first;
        object.end = at + 1 < starts.size() ? starts.at(at + 1).first : table;
        const qsizetype stream = mPdf.indexOf("stream\n", object.start);
        // A "stream" keyword past the object's end belongs to a later object, so the whole text,
        // "endobj" included, counts as the dictionary.
        object.dictionaryEnd = stream >= 0 && stream < object.end ? stream : object.end;
    }
    const QByteArray tail = mPdf.mid(trailer);
    mInfo = numberAfter(tail, "/Info");
    mPageTree = numberAfter(dictionaryOf(numberAfter(tail, "/Root")), "/Pages");
    const QByteArray tree = dictionaryOf(mPageTree);
    // Only the root tree's own /Kids are taken as the pages, in their order.
    const qsizetype kids = tree.indexOf("/Kids");
    const QByteArray list = tree.mid(kids, tree.indexOf(']', kids) - kids);
    forEachReference(list, [this](qsizetype, qsizetype, int kid) { mPages.append(kid); });
    if (kids < 0 || mPages.isEmpty())
        unreadable(u"no page"_s);
}

QByteArray PdfPages::dictionaryOf(int object) const
{
    if (object <= 0 || object >= mObjects.size() || mObjects.at(object).end == 0)
        unreadable(u"object %1 is missing"_s.arg(object));
    const Object &place = mObjects.at(object);
    return mPdf.mid(place.start, place.dictionaryEnd - place.start);
}

QList<int> PdfPages::referencesOf(int object) const
{
    QList<int> found;
    forEachReference(dictionaryOf(object),
                     [&found](qsizetype, qsizetype, int number) { found.append(number); });
    return found;
}

QByteArray PdfPages::page(int index) const
{
    // The objects the page reaches, numbered afresh after the catalog (1)
    // and its one-page tree (2); the tree the page names as its parent is
    // that new one.
    QHash<int, int> renumbered{{mPageTree, 2}};
    QList<int> order;
    QList<int> waiting{mPages.at(index)};
    if (mInfo > 0)
        waiting.append(mInfo);
    // Breadth first from the page, then /Info; the old tree is already mapped to 2, so neither it
    // nor its other pages are copied.
    while (!waiting.isEmpty()) {
        const int object = waiting.takeFirst();
        if (renumbered.contains(object))
            continue;
        // The page is taken first and becomes 3, the number the new tree's /Kids names; /Info,
        // queued second, becomes 4.
        renumbered.insert(object, int(order.size()) + 3);
        order.append(object);
        waiting.append(referencesOf(object));
    }
    QByteArray file = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    QList<qsizetype> offsets;
    // The offset is taken before appending, and add runs in the new numbering order, so the table
    // below lists objects 1, 2, 3 and onward in turn.
    const auto add = [&](const QByteArray &object) {
        offsets.append(file.size());
        file += object;
    };
    add("1 0 obj\n<<\n/Type /Catalog\n/Pages 2 0 R\n>>\nendobj\n");
    add("2 0 obj\n<<\n/Type /Pages\n/Kids [3 0 R]\n/Count 1\n>>\nendobj\n");
    for (const int object : std::as_const(order)) {
        const Object &place = mObjects.at(object);
        const QByteArray dictionary = dictionaryOf(object);
        // "12 0 obj" at its head, and each reference, take their new numbers.
        QByteArray copy = QByteArray::number(renumbered.value(object));
        // Copying starts at " 0 obj", dropping the old number: "12 0 obj << /Parent 5 0 R", with
        // 12 made 3 and the old tree 5 made 2, becomes "3 0 obj << /Parent 2 0 R".
        qsizetype copied = dictionary.indexOf(" 0 obj");
        forEachReference(dictionary, [&](qsizetype from, qsizetype to, int number) {
            copy += dictionary.mid(copied, from - copied);
            copy += QByteArray::number(renumbered.value(number));
            copied = to;
        });
        copy += dictionary.mid(copied);
        add(copy + mPdf.mid(place.dictionaryEnd, place.end - place.dictionaryEnd));
    }
    const qsizetype table = file.size();
    file += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : std::as_const(offsets))
        file += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    file += "trailer\n<<\n/Size " + QByteArray::number(offsets.size() + 1) + "\n/Root 1 0 R\n";
    if (mInfo > 0)
        file += "/Info " + QByteArray::number(renumbered.value(mInfo)) + " 0 R\n";
    file += ">>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n";
    return file;
}

} // namespace corvane
