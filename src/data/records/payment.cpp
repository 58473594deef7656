/*
 * Maps the payments table's fields to Payment's members and reads and writes a payment's texts so
 * that a stored row comes back unchanged. The fields list gives each field its stored name,
 * caption, kind and member, and paymentFields checks it once against the schema. setText parses a
 * text the quick way, then falls back to the slow parsers. When the value would be written back
 * differently, it keeps the original text in mAsStored. text returns that kept text only while the
 * member still writes as it did. fromRow and row walk the list in order.
 */
#include "payment.h"

#include "failure.h"
#include "schema.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

using Field = Payment::Field;
using Kind = Payment::Kind;

// The one list of a payment's fields: the payments table's names, in its
// order, their captions and the members that hold them.
constexpr PaymentField fields[] = {
    {Field::EmployeeId, u"eid", u"Employee Id", Kind::Text, &Payment::employeeId},
    {Field::Name, u"ename", u"Name", Kind::Text, &Payment::name},
    {Field::Designation, u"edesignation", u"Designation", Kind::Text, &Payment::designation},
    {Field::BasicPay, u"basic pay", u"Basic Pay", Kind::Amount, &Payment::basicPay},
    {Field::GradePay, u"grade pay", u"Grade Pay", Kind::Amount, &Payment::gradePay},
    {Field::Hra, u"hra", u"HRA", Kind::Amount, &Payment::hra},
    {Field::Da, u"da", u"DA", Kind::Amount, &Payment::da},
    {Field::Leaves, u"leaves", u"Leaves", Kind::Days, &Payment::leaves},
    {Field::LeaveDeduction, u"leaves deduction", u"Leave Deduction", Kind::Amount,
     &Payment::leaveDeduction},
    {Field::ProvidentFund, u"pf", u"PF", Kind::Amount, &Payment::providentFund},
    {Field::FinalSalary, u"final salary", u"Final Salary", Kind::Amount, &Payment::finalSalary},
    {Field::Date, u"date of payment", u"Date of Payment", Kind::Date, &Payment::date},
    {Field::Time, u"time of payment", u"Time of Payment", Kind::Time, &Payment::time},
    {Field::PayMonth, u"pay month", u"Pay Month", Kind::Month, &Payment::payMonth},
    {Field::DaRate, u"da rate", u"DA Rate", Kind::Rate, &Payment::daRate},
    {Field::HraRate, u"hra rate", u"HRA Rate", Kind::Rate, &Payment::hraRate},
    {Field::PfRate, u"pf rate", u"PF Rate", Kind::Rate, &Payment::pfRate},
    {Field::LeaveKind, u"leave kind", u"Leave Kind", Kind::Text, &Payment::leaveKind},
    {Field::ArrearsOf, u"arrears of", u"Arrears of", Kind::Text, &Payment::arrearsOf},
    {Field::Adjustment, u"adjustment", u"Adjustment", Kind::Amount, &Payment::adjustment},
    {Field::AdjustmentReason, u"adjustment reason", u"Adjustment Reason", Kind::Text,
     &Payment::adjustmentReason},
    {Field::PfWages, u"pf wages", u"PF Wages", Kind::Amount, &Payment::pfWages},
    {Field::Eps, u"eps", u"EPS", Kind::Amount, &Payment::eps},
    {Field::EpfEmployer, u"epf employer", u"EPF (Employer)", Kind::Amount, &Payment::epfEmployer},
    {Field::Edli, u"edli", u"EDLI", Kind::Amount, &Payment::edli},
    {Field::PfAdmin, u"pf admin", u"PF Admin", Kind::Amount, &Payment::pfAdmin},
    {Field::Esi, u"esi", u"ESI", Kind::Amount, &Payment::esi},
    {Field::EsiEmployer, u"esi employer", u"ESI (Employer)", Kind::Amount, &Payment::esiEmployer},
    {Field::ProfessionalTax, u"professional tax", u"Professional Tax", Kind::Amount,
     &Payment::professionalTax},
    {Field::NcpDays, u"ncp days", u"NCP Days", Kind::Days, &Payment::ncpDays},
    {Field::Gross, u"gross", u"Gross", Kind::Amount, &Payment::gross},
    {Field::Tds, u"tds", u"TDS", Kind::Amount, &Payment::tds},
};

// The list and the schema name the same fields in the same order, so that a
// field's place in the list is its place in a row.
bool sameAsSchema()
{
    const QStringList &stored = Schema::payments().fields;
    // The sizes are compared first because the three-iterator std::equal reads as many list
    // entries as the schema has names.
    return stored.size() == qsizetype(std::size(fields))
           && std::equal(stored.begin(), stored.end(), std::begin(fields),
                         [](const QString &name, const PaymentField &field) {
                             return name == QStringView(field.stored);
                         });
}

// A whole number with at most `decimals` places, in the one form this
// version writes (no sign but a minus, no leading or trailing zeros, a
// point only before decimals), in units of the last place. Every other form
// is empty: its text is kept as stored.
std::optional<qint64> writtenForm(QStringView text, int decimals, int mostDigits)
{
    // Traced for "-12.5" with two decimals: negative, whole "12", fraction "5"; units become 12,
    // then 125, then 1250, and -1250 is returned.
    const bool negative = text.startsWith(u'-');
    if (negative)
        text = text.sliced(1);
    const qsizetype point = text.indexOf(u'.');
    const QStringView whole = point < 0 ? text : text.first(point);
    const QStringView fraction = point < 0 ? QStringView() : text.sliced(point + 1);
    const auto digits = [](QStringView part) {
        return std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    // Rejects an empty whole part ("" or ".5"), a leading zero ("012"), non-digits, and more whole
    // digits than mostDigits. That limit keeps units well within qint64 for each caller.
    if (whole.isEmpty() || whole.size() > mostDigits || !digits(whole)
        || (whole.size() > 1 && whole.front() == u'0'))
        return std::nullopt;
    // Rejects "12." and "12.50", and any fraction with more places than decimals.
    if (point >= 0 && (fraction.isEmpty() || fraction.size() > decimals || !digits(fraction)
                       || fraction.back() == u'0'))
        return std::nullopt;
    qint64 units = 0;
    for (const QChar digit : whole)
        units = units * 10 + (digit.unicode() - u'0');
    for (int place = 0; place < decimals; ++place)
        units = units * 10 + (place < fraction.size() ? fraction.at(place).unicode() - u'0' : 0);
    // "-0" is not a written form, so it falls to the slow reader.
    if (negative && units == 0)
        return std::nullopt;
    return negative ? -units : units;
}

// Read the slow way: any form an earlier version wrote; empty when the text
// reads as nothing.
void readStored(std::optional<Money> &amount, const QString &text)
{
    amount = text.isEmpty() ? std::nullopt : Money::readStored(text);
}

void readStored(std::optional<Rate> &rate, const QString &text)
{
    // Reset first, so a text that Rate::read refuses with Failure leaves the rate empty instead of
    // stale.
    rate.reset();
    if (!text.isEmpty()) {
        try {
            rate = Rate::read(text);
        } catch (const Failure &) {
        }
    }
}

void readStored(std::optional<int> &days, const QString &text)
{
    bool isNumber = false;
    // Trimmed, so " 3" reads as 3. It then writes back as "3", so take reports it as another form
    // and it is kept as stored.
    const int read = text.trimmed().toInt(&isNumber);
    days = isNumber ? std::optional<int>(read) : std::nullopt;
}

// Read the quick way, as nearly every stored text is: in the form this
// version writes, or empty. False for any other form.
bool readWritten(std::optional<Money> &amount, const QString &text)
{
    // Paise: two decimal places and at most 13 whole digits.
    const std::optional<qint64> paise = writtenForm(text, 2, 13);
    if (!paise && !text.isEmpty())
        return false;
    amount = paise ? std::optional<Money>(Money::fromPaise(*paise)) : std::nullopt;
    return true;
}

bool readWritten(std::optional<Rate> &rate, const QString &text)
{
    const std::optional<qint64> millionths = writtenForm(text, 6, 3);
    // Only values from 0 to 100 percent count as written. "12.5" gives 12500000 units of the sixth
    // place.
    const bool isRate = millionths && *millionths >= 0
                        && *millionths <= 100 * Rate::millionthsPerPercent;
    if (!isRate && !text.isEmpty())
        return false;
    rate = isRate ? std::optional<Rate>(Rate::percent(0, *millionths)) : std::nullopt;
    return true;
}

bool readWritten(std::optional<int> &days, const QString &text)
{
    // No decimals and at most nine digits, so the value fits an int.
    const std::optional<qint64> read = writtenForm(text, 0, 9);
    if (!read && !text.isEmpty())
        return false;
    days = read ? std::optional<int>(int(*read)) : std::nullopt;
    return true;
}

QString writtenText(const QString &text)
{
    return text;
}

QString writtenText(const std::optional<int> &days)
{
    return days ? QString::number(*days) : QString();
}

template<typename Value>
QString writtenText(const std::optional<Value> &value)
{
    return value ? value->text() : QString();
}

// Takes a stored text into its member; false when the value it read is
// written in another form now.
bool take(QString &text, const QString &stored)
{
    text = stored;
    return true;
}

template<typename Value>
bool take(std::optional<Value> &value, const QString &stored)
{
    // The quick form is tried first. Otherwise the slow read decides the value, and the result
    // says whether that value writes back as the same text; false makes setText keep the stored
    // text.
    if (readWritten(value, stored))
        return true;
    readStored(value, stored);
    return writtenText(value) == stored;
}

// The text a field's value is written in now.
QString writtenText(const Payment &payment, Field field)
{
    // std::visit calls the lambda with the member pointer the variant holds, so the writtenText
    // overload for that member's type is chosen.
    return std::visit([&payment](auto Payment::*member) { return writtenText(payment.*member); },
                      paymentField(field).member);
}

} // namespace

std::span<const PaymentField> paymentFields()
{
    // The static is set on the first call only. A mismatch then throws on this and on every later
    // call.
    static const bool checked = sameAsSchema();
    if (!checked)
        throw Failure(u"the payments table's fields are not those of a payment"_s);
    return fields;
}

const PaymentField &paymentField(Payment::Field field)
{
    // Indexing by the enum's value relies on the enum and the list being in the same order.
    return paymentFields()[std::size_t(field)];
}

QString Payment::text(Field field) const
{
    const QString written = writtenText(*this, field);
    // A kept text is returned only while the member still writes as it did when stored. Once the
    // member is given another value, its new written text is returned.
    for (const AsStored &kept : mAsStored)
        if (kept.field == field && kept.read == written)
            return kept.stored;
    return written;
}

void Payment::setText(Field field, const QString &stored)
{
    // Any text kept for this field from an earlier setText is dropped, so each field has at most
    // one entry.
    if (!mAsStored.isEmpty())
        mAsStored.removeIf([field](const AsStored &kept) { return kept.field == field; });
    const bool asWritten = std::visit(
        [this, &stored](auto Payment::*member) { return take(this->*member, stored); },
        paymentField(field).member);
    if (!asWritten)
        mAsStored.append({field, stored, writtenText(*this, field)});
}

Money Payment::taxableGross() const
{
    // An empty member adds or subtracts a default-constructed Money.
    const Money none;
    return basicPay.value_or(none) + gradePay.value_or(none) + hra.value_or(none)
           + da.value_or(none) - leaveDeduction.value_or(none);
}

Payment Payment::fromRow(const QStringList &row)
{
    Payment payment;
    for (const PaymentField &field : paymentFields())
        payment.setText(field.field, row.value(qsizetype(field.field)));
    return payment;
}

QStringList Payment::row() const
{
    QStringList row;
    row.reserve(qsizetype(std::size(fields)));
    // text is used rather than the written form, so texts kept from the stored row go back
    // unchanged.
    for (const PaymentField &field : paymentFields())
        row << text(field.field);
    return row;
}

} // namespace corvane
