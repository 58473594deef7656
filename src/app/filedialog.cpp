#include "filedialog.h"

#include <QFileDialog>

using namespace Qt::StringLiterals;

namespace corvane {

std::optional<QString> PlatformFileDialog::openFile(QWidget *parent, const QStringList &filters)
{
    const QString chosen = QFileDialog::getOpenFileName(parent, {}, mLastFile, filters.join(u";;"_s));
    if (chosen.isEmpty())
        return std::nullopt;
    mLastFile = chosen;
    return chosen;
}

std::optional<QString> PlatformFileDialog::saveFile(QWidget *parent, const QString &caption,
                                                    const QString &suggestedName, const QString &filter)
{
    const QString chosen = QFileDialog::getSaveFileName(parent, caption, suggestedName, filter);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

} // namespace corvane
