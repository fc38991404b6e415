// Failures of a scoring run: reported to the psychologist, the scored values stay as they were.
#pragma once

#include <QString>

#include <functional>
#include <stdexcept>

// A stored answer list or the content that scoring reads is unusable.
class ECalcError : public std::runtime_error
{
public:
    explicit ECalcError(const QString& Message) : std::runtime_error(Message.toStdString()) {}
    QString Text() const { return QString::fromStdString(what()); }
};

// The warning box "Ошибка расчета" with Text.
void ShowCalcError(const QString& Text);

// Runs calculation; a failure it raises is shown with ShowCalcError. Whether it ran through.
bool RunCalculation(const std::function<void()>& calculation);

// The message of empty answers.
inline const char* const EmptyAnswersMessage = "Ответы пустые!";
