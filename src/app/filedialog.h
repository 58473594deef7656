#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace corvane {

// The file dialogs of the program. Tests put scripted answers in their place.
class FileDialog
{
public:
    virtual ~FileDialog() = default;
    // The full path of the file chosen, or nothing when cancelled.
    virtual std::optional<QString> openFile(QWidget *parent, const QStringList &filters) = 0;
    virtual std::optional<QString> saveFile(QWidget *parent, const QString &caption,
                                            const QString &suggestedName, const QString &filter) = 0;
    // The full path of the folder chosen, or nothing when cancelled.
    virtual std::optional<QString> chooseFolder(QWidget *parent, const QString &caption) = 0;
};

// The platform's dialogs. The open dialog starts where the last chosen file was;
// a name saved without an extension gets that of the filter chosen.
class PlatformFileDialog : public FileDialog
{
public:
    std::optional<QString> openFile(QWidget *parent, const QStringList &filters) override;
    std::optional<QString> saveFile(QWidget *parent, const QString &caption,
                                    const QString &suggestedName, const QString &filter) override;
    std::optional<QString> chooseFolder(QWidget *parent, const QString &caption) override;

private:
    QString mLastFile;
};

} // namespace corvane
