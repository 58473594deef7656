/*
 * Parses CSV with python3 rather than the program's own code. The bytes go to a short script on
 * standard input, which decodes them as UTF-8, reads them with csv in strict mode and prints JSON.
 * That JSON is then turned back into rows.
 */
#include "csvreader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace corvane::testing {

std::optional<QList<QStringList>> readCsv(const QByteArray &bytes)
{
    static const QString script = uR"(
import csv, io, json, sys
text = sys.stdin.buffer.read().decode('utf-8-sig')
json.dump(list(csv.reader(io.StringIO(text, newline=''), strict=True)), sys.stdout)
)"_s;
    QProcess python;
    python.start(u"python3"_s, {u"-c"_s, script});
    python.write(bytes);
    python.closeWriteChannel();
    // Fails when python3 does not finish within 60 seconds, crashes, or exits non-zero.
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit
        || python.exitCode() != 0) {
        qWarning("python3 could not read the CSV: %s", python.readAllStandardError().constData());
        return std::nullopt;
    }
    QList<QStringList> rows;
    for (const QJsonValue &row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList fields;
        for (const QJsonValue &field : row.toArray())
            fields << field.toString();
        rows << fields;
    }
    return rows;
}

} // namespace corvane::testing
