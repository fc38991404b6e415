/*
 * Sends a query synchronously as a custom Qt event and reads the answer from the same message,
 * whose Result starts at 0, so an object that ignores the query counts as unsupported.
 */
#include "platform/control_message.h"

#include <QCoreApplication>

TStructPtrMessage::TStructPtrMessage(std::uint32_t msg, void* lParam, std::uintptr_t wParam)
    : QEvent(EventType()), Msg{msg, wParam, lParam, 0}
{
}

QEvent::Type TStructPtrMessage::EventType()
{
    // Registered once, so sender and receiver compare the same number.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool SupportsUtLib(QObject* object)
{
    TStructPtrMessage query(UtLibInterfaceQuery, nullptr);
    QCoreApplication::sendEvent(object, &query);
    return query.Msg.Result != 0;
}

bool AnswerUtLibQuery(QEvent& event)
{
    if (event.type() != TStructPtrMessage::EventType())
        return false;
    TMessage& message = static_cast<TStructPtrMessage&>(event).Msg;
    if (message.Msg != UtLibInterfaceQuery)
        return false;
    message.Result = 1;
    return true;
}
