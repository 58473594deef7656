#pragma once

#include "filedialog.h"

#include <QQueue>

namespace corvane::testing {

// Answers file dialogs from a queue: a path, or nothing for a cancel.
class ScriptedFileDialog : public FileDialog
{
public:
    QQueue<std::optional<QString>> answers;
    QList<QStringList> filtersShown;
    // The filters of each save dialog, as given ("A (*.a);;B (*.b)").
    QStringList saveFiltersShown;
    // The caption of each folder dialog.
    QStringList foldersAsked;

    std::optional<QString> openFile(QWidget *, const QStringList &filters) override
    {
        filtersShown.append(filters);
        return answers.isEmpty() ? std::nullopt : answers.dequeue();
    }
    std::optional<QString> saveFile(QWidget *, const QString &, const QString &,
                                    const QString &filter) override
    {
        saveFiltersShown.append(filter);
        return answers.isEmpty() ? std::nullopt : answers.dequeue();
    }
    std::optional<QString> chooseFolder(QWidget *, const QString &caption) override
    {
        foldersAsked.append(caption);
        return answers.isEmpty() ? std::nullopt : answers.dequeue();
    }
};

} // namespace corvane::testing
