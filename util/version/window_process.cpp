/*
 * Finds a window's process id, first among this program's own windows and otherwise by asking the
 * X server. The X client library is loaded at run time, so its header supplies types while the
 * functions are looked up by name. Each X11 query opens its own connection, asks for the
 * property's atom, then for the property, and cleans up through scope guards even when an
 * exception is thrown.
 */
#include "util/version/window_process.h"

#include "platform/event_guard.h"
#include "util/support/ut_errors.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibrary>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

const QString XClientLibrary = QStringLiteral("libxcb.so.1");

// F is a function type, taken with decltype from the xcb header, so the pointer matches the
// declared signature without linking to the function.
template <class F>
F* Resolve(QLibrary& library, const char* name)
{
    auto* function = reinterpret_cast<F*>(library.resolve(name));
    if (!function)
        throw EUtError(QStringLiteral("Function not found: %1.%2").arg(XClientLibrary, QLatin1String(name)));
    return function;
}

} // namespace

std::optional<qint64> X11WindowProcessId(TWindowHandle window, const QString& display)
{
    // X11 window ids have 32 bits.
    if (window > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    QLibrary library(QStringLiteral("xcb"), 1);
    if (!library.load())
        throw EUtError(QStringLiteral("Library not found: %1").arg(XClientLibrary));
    // Declared before the guard that disconnects, and so run after it: disconnect is library code
    // and must not be called once the library is unloaded.
    const auto unload = OnScopeExit([&] { library.unload(); });
    auto* connect = Resolve<decltype(xcb_connect)>(library, "xcb_connect");
    auto* hasError = Resolve<decltype(xcb_connection_has_error)>(library, "xcb_connection_has_error");
    auto* disconnect = Resolve<decltype(xcb_disconnect)>(library, "xcb_disconnect");
    auto* internAtom = Resolve<decltype(xcb_intern_atom)>(library, "xcb_intern_atom");
    auto* internAtomReply = Resolve<decltype(xcb_intern_atom_reply)>(library, "xcb_intern_atom_reply");
    auto* getProperty = Resolve<decltype(xcb_get_property)>(library, "xcb_get_property");
    auto* getPropertyReply = Resolve<decltype(xcb_get_property_reply)>(library, "xcb_get_property_reply");
    auto* propertyValue = Resolve<decltype(xcb_get_property_value)>(library, "xcb_get_property_value");
    auto* propertyLength = Resolve<decltype(xcb_get_property_value_length)>(library, "xcb_get_property_value_length");

    const QByteArray displayName = display.toLocal8Bit();
    // A null name makes xcb use $DISPLAY. The converted name sits in a variable so that its bytes
    // live through the call.
    xcb_connection_t* connection = connect(display.isEmpty() ? nullptr : displayName.constData(), nullptr);
    // A connection that failed is still an object to free.
    const auto close = OnScopeExit([&] { disconnect(connection); });
    const auto unreachable = [&] {
        return EUtError(QStringLiteral("The display \"%1\" cannot be reached")
                            .arg(display.isEmpty() ? qEnvironmentVariable("DISPLAY") : display));
    };
    // xcb_connect reports failure through the connection's error state and not by a null pointer.
    if (hasError(connection) != 0)
        throw unreachable();

    static constexpr char PidAtomName[] = "_NET_WM_PID";
    // The 0 asks the server to create the atom if it does not exist, so a missing reply means the
    // connection failed and not that the name is unknown.
    xcb_intern_atom_reply_t* atom
        = internAtomReply(connection, internAtom(connection, 0, std::strlen(PidAtomName), PidAtomName), nullptr);
    if (!atom)
        throw unreachable();
    // Copied out first, because the reply is heap memory that the caller has to free.
    const xcb_atom_t pidAtom = atom->atom;
    std::free(atom);

    xcb_generic_error_t* error = nullptr;
    // Asks for one 32-bit unit from offset 0, without deleting the property. The error object also
    // belongs to the caller, and freeing it is harmless when it stayed null.
    xcb_get_property_reply_t* reply = getPropertyReply(
        connection, getProperty(connection, 0, xcb_window_t(window), pidAtom, XCB_ATOM_CARDINAL, 0, 1), &error);
    std::free(error);
    // The server refuses the question for an id that names no window.
    if (!reply)
        return std::nullopt;
    // Stays 0 when the window exists but the property is absent or has another type or format.
    qint64 process = 0;
    if (reply->format == 32 && reply->type == XCB_ATOM_CARDINAL && propertyLength(reply) >= 4) {
        std::uint32_t value = 0;
        // The value is unsigned, so widening it to qint64 never gives a negative id.
        std::memcpy(&value, propertyValue(reply), sizeof value);
        process = value;
    }
    std::free(reply);
    return process;
}

std::optional<qint64> WindowProcessId(TWindowHandle window)
{
    // The cast is null without a GUI application, and the search is then skipped. handle() is
    // tested before winId() because winId() would create a native window for one that has none
    // yet.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        for (QWindow* own : QGuiApplication::allWindows())
            if (own->handle() && own->winId() == window)
                return QCoreApplication::applicationPid();
    // Uses the default display, and passes on the exceptions raised when the library or display is
    // unavailable.
    return X11WindowProcessId(window);
}
