#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <optional>

namespace corvane::testing {

// Reads CSV the way other programs do: through Python's csv module (strict
// quoting, the byte-order mark dropped), not through the program's own code.
// Nothing when Python refuses the text.
std::optional<QList<QStringList>> readCsv(const QByteArray &bytes);

} // namespace corvane::testing
