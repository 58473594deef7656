#pragma once

#include "payslippage.h"
#include "printing.h"

#include <QPageLayout>

#include <functional>

namespace corvane {

class PayRegister;

// One payslip a page, in the order given (rows of the payments table).
PagedDocument payslipsDocument(const PayslipHeader &header, const QList<Payment> &payments);
PagedDocument registerDocument(const PayRegister &payRegister);

} // namespace corvane
