/*
 * Wraps Qt's static file dialogs, mapping an empty answer to no value; the open dialog remembers
 * the last file chosen as its starting place, and a saved name without an extension gets one from
 * the chosen filter.
 */
#include "filedialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace corvane {

std::optional<QString> PlatformFileDialog::openFile(QWidget *parent, const QStringList &filters)
{
    // Qt takes the filters as one string separated by ";;".
    const QString chosen = QFileDialog::getOpenFileName(parent, {}, mLastFile, filters.join(u";;"_s));
    if (chosen.isEmpty())
        return std::nullopt;
    mLastFile = chosen;
    return chosen;
}

namespace {

// A name typed without an extension gets that of the filter chosen ("*.xlsx"
// in "Excel workbook (*.xlsx)"), since the extension says what is written.
QString withFilterSuffix(const QString &chosen, const QString &filter)
{
    static const QRegularExpression suffix(u"\\*\\.([A-Za-z0-9]+)"_s);
    const QRegularExpressionMatch match = suffix.match(filter);
    // For example "report" under "Excel workbook (*.xlsx)" becomes "report.xlsx", while
    // "report.csv", or any name under a filter with no "*.ext" pattern, is returned unchanged;
    // only the first pattern of a filter is used.
    if (!QFileInfo(chosen).suffix().isEmpty() || !match.hasMatch())
        return chosen;
    return chosen + u'.' + match.captured(1);
}

} // namespace

std::optional<QString> PlatformFileDialog::saveFile(QWidget *parent, const QString &caption,
                                                    const QString &suggestedName, const QString &filter)
{
    QString chosenFilter;
    const QString chosen = QFileDialog::getSaveFileName(parent, caption, suggestedName, filter,
                                                        &chosenFilter);
    if (chosen.isEmpty())
        return std::nullopt;
    return withFilterSuffix(chosen, chosenFilter);
}

std::optional<QString> PlatformFileDialog::chooseFolder(QWidget *parent, const QString &caption)
{
    const QString chosen = QFileDialog::getExistingDirectory(parent, caption);
    return chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen);
}

} // namespace corvane
