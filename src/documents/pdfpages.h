#pragma once

#include <QByteArray>
#include <QList>

namespace corvane {

// The pages of a PDF file as this program's printer writes it (a table of
// its objects' places at the end), each made a PDF file of its own: the
// page, its content and every object it refers to (its resources and
// fonts), and the document's information (its title). Drawing many pages
// into one file and parting it costs a fraction of drawing a file for each
// page: every file would embed its fonts again.
class PdfPages
{
public:
    // Throws Failure when the file is no PDF file of that kind.
    explicit PdfPages(QByteArray pdf);

    int count() const { return int(mPages.size()); }
    // The page as a whole PDF file.
    QByteArray page(int index) const;

private:
    struct Object
    {
        qsizetype start = 0;
        qsizetype end = 0;
        // Where its dictionary ends: a stream's data after it is copied as it is.
        qsizetype dictionaryEnd = 0;
    };

    QByteArray dictionaryOf(int object) const;
    QList<int> referencesOf(int object) const;

    QByteArray mPdf;
    QList<Object> mObjects;
    QList<int> mPages;
    int mPageTree = 0;
    int mInfo = 0;
};

} // namespace corvane
