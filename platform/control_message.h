// Messages between controls, carried as events: the message record, the event that carries it, and the library's interface query every control of the program's own libraries answers.
#pragma once

#include <QEvent>

#include <cstdint>

class QObject;

// The numbers of the controls' own messages.
inline constexpr std::uint32_t UtControlMessageBase = 0xB000;
// Asks whether an object is one of the program's library controls; answered with Result 1.
inline constexpr std::uint32_t UtLibInterfaceQuery = UtControlMessageBase + 2000;

// A message record: number, word and long parameters, result.
struct TMessage
{
    std::uint32_t Msg = 0;
    std::uintptr_t WParam = 0;
    void* LParam = nullptr;
    std::intptr_t Result = 0;
};

// An event carrying a message whose long parameter points to a record, sent to a widget
// (QCoreApplication::sendEvent); the receiver answers in Msg.Result.
class TStructPtrMessage : public QEvent
{
public:
    TStructPtrMessage(std::uint32_t msg, void* lParam, std::uintptr_t wParam = 0);
    static QEvent::Type EventType();

    TMessage Msg;
};

// Whether the object answers the library's interface query.
bool SupportsUtLib(QObject* object);
// For a control's event handler: answers the event when it is the library's interface query
// (Result 1) and says whether it was.
bool AnswerUtLibQuery(QEvent& event);
