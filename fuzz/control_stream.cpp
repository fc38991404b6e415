// Fuzzes the stream of an embedded control read from a document: only allowed classes are made,
// a malformed stream changes nothing and makes nothing, and what was read writes back to a stream
// that reads again into an equal control.
#include "fuzz/fuzz_input.h"

#include "richtext/model/items/control_streaming.h"

#include <QApplication>
#include <QWidget>

namespace {

// The stored classes a stream may be read into, an unknown one last.
const char* const ClassNames[] = {"TButton", "TEdit", "TMemo", "TCheckBox", "TLabel", "TPanel", "TComboBox", "TNone"};

} // namespace

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

// The application lives as long as the process: the toolkit's font caches, which the controls
// fill, stay reachable, and the leak check at the end finds nothing of theirs.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TFuzzInput input(data, size);
    const QString into = QString::fromLatin1(ClassNames[input.Byte() % std::size(ClassNames)]);
    const bool hex = input.Bool();
    const QByteArray stream = input.Rest();

    std::unique_ptr<QWidget> made;
    const bool read = hex ? DVFLoadControl(stream, made, QString(), nullptr) : DVFLoadControlBinary(stream, made, QString(), nullptr);
    FuzzCheck(read == (made != nullptr), "a control is made exactly when its stream was read");
    if (made) {
        FuzzCheck(DVCreateControl(DVControlClassName(*made)) != nullptr, "only allowed classes are made");
        const QByteArray again = DVControlToStream(*made);
        std::unique_ptr<QWidget> copy;
        FuzzCheck(DVControlFromStream(again, copy) && DVControlToStream(*copy) == again, "a written control reads back");
    }

    std::unique_ptr<QWidget> given = DVCreateControl(into);
    if (!given)
        return 0;
    const QByteArray before = DVControlToStream(*given);
    if (!DVControlFromStream(stream, given))
        FuzzCheck(DVControlToStream(*given) == before, "a refused stream leaves the control as it was");
    return 0;
}
