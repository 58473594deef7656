/*
 * UTF-16 names of the program's screens, the keys under which the screen registry finds factories
 * and loaded screens. The registry itself turns login and main into QString to go back to the
 * login when a session ends. Lookups compare exact strings, so each value must stay spelled and
 * cased exactly as written.
 */
#pragma once

namespace corvane::ScreenName {

inline constexpr char16_t launch[] = u"launchscreen";
// showLogin shows this screen when a session ends, unless it is not registered or is already
// visible.
inline constexpr char16_t login[] = u"loginscreen";
// Hidden by showLogin before the login is shown.
inline constexpr char16_t main[] = u"mainscreen";
inline constexpr char16_t changeCredentials[] = u"chnageuidnpass";
inline constexpr char16_t salary[] = u"salarycalculation";
inline constexpr char16_t attendance[] = u"markattendance1";
inline constexpr char16_t help[] = u"helppage";
inline constexpr char16_t about[] = u"Aboutpage";
inline constexpr char16_t payslip[] = u"Printslip";
inline constexpr char16_t report[] = u"DataReport1";
inline constexpr char16_t history[] = u"history";
inline constexpr char16_t attendanceSheet[] = u"attendancesheet";
inline constexpr char16_t payments[] = u"paymenthistory";
inline constexpr char16_t payRun[] = u"payrun";
inline constexpr char16_t payRules[] = u"payrules";
inline constexpr char16_t arrears[] = u"arrears";
inline constexpr char16_t statutoryReturns[] = u"statutoryreturns";
inline constexpr char16_t yearEnd[] = u"yearend";
inline constexpr char16_t bankTransfer[] = u"banktransfer";
inline constexpr char16_t importCsv[] = u"importcsv";
inline constexpr char16_t statutoryDetails[] = u"statutorydetails";
inline constexpr char16_t users[] = u"users";
// Between the login and the main screen, for a password set by an administrator.
inline constexpr char16_t newPassword[] = u"newpassword";
// Shown on the first start when no credentials exist yet.
inline constexpr char16_t credentialSetup[] = u"credentialsetup";

} // namespace corvane::ScreenName
