/*
 * Runs a scoring function and turns whatever it throws, of any type, into a warning box and a
 * false result.
 */
#include "app/screening/calc_error.h"

#include "platform/message_box.h"

#include <exception>

void ShowCalcError(const QString& Text)
{
    ShowMessageBox("Ошибка расчета", Text, TMsgButtons::Ok, TMsgIcon::Warning);
}

bool RunCalculation(const std::function<void()>& calculation)
{
    try {
        calculation();
        return true;
    } catch (...) {
        ShowCalcError(ErrorText(std::current_exception()));
    }
    return false;
}
