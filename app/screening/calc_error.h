// Failures of a scoring run: reported to the psychologist, the scored values stay as they were.
#pragma once

#include "app/core/workstation_error.h"

#include <QString>

#include <functional>

// A stored answer list or the content that scoring reads is unusable.
class ECalcError : public EWorkstationError
{
public:
    using EWorkstationError::EWorkstationError;
};

// The warning box "Ошибка расчета" with Text.
void ShowCalcError(const QString& Text);

// Runs calculation; a failure it raises is shown with ShowCalcError. Whether it ran through.
bool RunCalculation(const std::function<void()>& calculation);

// The message of empty answers.
inline const char* const EmptyAnswersMessage = "Ответы пустые!";
