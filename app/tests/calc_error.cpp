/*
 * Shows a calculation error as a warning with an OK button.
 */
#include "app/tests/calc_error.h"

#include "platform/message_box.h"

void ShowCalcError(const QString& Text)
{
    platform::ShowMessageBox("Ошибка расчета", Text, platform::TMsgButtons::Ok, platform::TMsgIcon::Warning);
}
