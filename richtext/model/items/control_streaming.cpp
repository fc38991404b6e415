/*
 * Turns a widget into a byte stream of its class name and changed properties, and back. A registry
 * ties stored class names to factories and Qt classes: writing uses it to find the name and to
 * make a fresh widget to compare with, reading to create the widget. Properties are stored in the
 * order of the meta-object and set again in the stored order. Reading has two passes, first
 * parsing and checking, then applying. The DVF functions add hex text, the parent, and the release
 * of the control on failure.
 */
#include "richtext/model/items/control_streaming.h"

#include "richtext/model/storage/dvf_routines.h"
#include "richtext/model/support/memory_stream.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRect>
#include <QtEndian>

#include <map>

namespace {

// First byte of the stream; reading refuses a stream that begins with another one.
constexpr char StreamSignature = 14;
// Bounds both the writer's loop and the count a reader accepts, so the two have to change
// together.
constexpr int MaxProperties = 1024;
constexpr int MaxTextBytes = 1 << 20;

// These letters are stored in front of the values, so changing one makes existing streams
// unreadable.
enum TKind : char { kBool = 'b', kInt = 'i', kDouble = 'd', kText = 's', kSize = 'z', kRect = 'r' };

struct TEntry
{
    TDVControlFactory Factory;
    // Taken from a widget the factory made; DVControlClassName searches by it.
    QString QtClass;
};

// Filled on first use. Each built-in factory runs once to learn its Qt class, so the application
// object must exist by then, as Qt requires for widgets.
std::map<QString, TEntry>& ControlRegistry()
{
    static std::map<QString, TEntry> registry = [] {
        std::map<QString, TEntry> r;
        auto add = [&r](const QString& name, TDVControlFactory factory) {
            // Has to run before the factory is moved into the map.
            const QString qtClass = QString::fromLatin1(factory()->metaObject()->className());
            r[name] = {std::move(factory), qtClass};
        };
        add(QStringLiteral("TButton"), [] { return std::make_unique<QPushButton>(); });
        add(QStringLiteral("TEdit"), [] { return std::make_unique<QLineEdit>(); });
        add(QStringLiteral("TMemo"), [] { return std::make_unique<QPlainTextEdit>(); });
        add(QStringLiteral("TCheckBox"), [] { return std::make_unique<QCheckBox>(); });
        add(QStringLiteral("TLabel"), [] { return std::make_unique<QLabel>(); });
        add(QStringLiteral("TPanel"), [] { return std::make_unique<QFrame>(); });
        add(QStringLiteral("TComboBox"), [] { return std::make_unique<QComboBox>(); });
        return r;
    }();
    return registry;
}

bool PropertyKindOf(const QMetaProperty& p, char& kind)
{
    switch (p.metaType().id()) {
    case QMetaType::Bool: kind = kBool; return true;
    case QMetaType::Int: kind = kInt; return true;
    case QMetaType::Double: kind = kDouble; return true;
    case QMetaType::QString: kind = kText; return true;
    case QMetaType::QSize: kind = kSize; return true;
    case QMetaType::QRect: kind = kRect; return true;
    // Properties of other types, such as fonts and colours, are not stored.
    default: return false;
    }
}

// The properties that are stored: writable, stored, and of a kind the stream knows.
bool Streamed(const QMetaProperty& p, char& kind)
{
    return p.isWritable() && p.isStored() && p.isDesignable() && PropertyKindOf(p, kind);
}

void PutInt(QByteArray& out, qint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// The length comes first and there is no terminator: "ab" takes 4 + 2 = 6 bytes.
void PutText(QByteArray& out, const QByteArray& s)
{
    PutInt(out, qint32(s.size()));
    out += s;
}

// Reads forward through the bytes and returns false when too few are left. It holds a reference,
// so the array must outlive it.
class TInput
{
public:
    explicit TInput(const QByteArray& data) : FData(data) { }
    bool Int(qint32& v)
    {
        if (FData.size() - FPos < 4)
            return false;
        v = qFromLittleEndian<qint32>(FData.constData() + FPos);
        FPos += 4;
        return true;
    }
    bool Byte(char& c)
    {
        if (FPos >= FData.size())
            return false;
        c = FData[FPos++];
        return true;
    }
    bool Text(QByteArray& s)
    {
        qint32 n = 0;
        // The length is compared with the bytes left instead of being added to the position, so a
        // huge value cannot overflow. After a failure here the position may already be past the
        // length, so the caller has to stop.
        if (!Int(n) || n < 0 || n > MaxTextBytes || n > FData.size() - FPos)
            return false;
        s = FData.mid(FPos, n);
        FPos += n;
        return true;
    }
    bool AtEnd() const { return FPos == FData.size(); }

private:
    const QByteArray& FData;
    qsizetype FPos = 0;
};

// Sizes and positions a widget can take; anything beyond them makes the stream malformed (a
// rectangle's far edge must stay within an int).
bool Extent(qint32 v)
{
    // -1 is accepted because a default QSize is -1 by -1.
    return v >= -1 && v <= QWIDGETSIZE_MAX;
}

bool Coordinate(qint32 v)
{
    return v >= -QWIDGETSIZE_MAX && v <= QWIDGETSIZE_MAX;
}

bool ReadValue(TInput& in, char kind, QVariant& value)
{
    qint32 a = 0, b = 0, c = 0, d = 0;
    QByteArray text;
    switch (kind) {
    case kBool:
    case kInt:
        if (!in.Int(a))
            return false;
        value = kind == kBool ? QVariant(a != 0) : QVariant(a);
        return true;
    case kDouble:
    case kText:
        if (!in.Text(text))
            return false;
        // A double travels as text; text that is not a number gives 0.
        value = kind == kText ? QVariant(QString::fromUtf8(text)) : QVariant(text.toDouble());
        return true;
    case kSize:
        if (!in.Int(a) || !in.Int(b) || !Extent(a) || !Extent(b))
            return false;
        value = QSize(a, b);
        return true;
    case kRect:
        if (!in.Int(a) || !in.Int(b) || !in.Int(c) || !in.Int(d) || !Coordinate(a) || !Coordinate(b) || !Extent(c)
            || !Extent(d))
            return false;
        value = QRect(a, b, c, d);
        return true;
    default:
        return false;
    }
}

void WriteValue(QByteArray& out, char kind, const QVariant& value)
{
    switch (kind) {
    case kBool: PutInt(out, value.toBool() ? 1 : 0); break;
    case kInt: PutInt(out, value.toInt()); break;
    // 17 significant digits are enough to read back the same double.
    case kDouble: PutText(out, QByteArray::number(value.toDouble(), 'g', 17)); break;
    case kText: PutText(out, value.toString().toUtf8()); break;
    case kSize: {
        const QSize s = value.toSize();
        PutInt(out, s.width());
        PutInt(out, s.height());
        break;
    }
    // Stands for kRect, the one kind left that Streamed can report.
    default: {
        const QRect r = value.toRect();
        PutInt(out, r.x());
        PutInt(out, r.y());
        PutInt(out, r.width());
        PutInt(out, r.height());
    }
    }
}

} // namespace

void DVRegisterControlClass(const QString& StoredName, TDVControlFactory Factory)
{
    // The factory's result is used at once, so it must return a widget. Registering a stored name
    // again replaces its entry, built-in ones included.
    const QString qtClass = QString::fromLatin1(Factory()->metaObject()->className());
    ControlRegistry()[StoredName] = {std::move(Factory), qtClass};
}

std::unique_ptr<QWidget> DVCreateControl(const QString& StoredName)
{
    const auto it = ControlRegistry().find(StoredName);
    return it == ControlRegistry().end() ? nullptr : it->second.Factory();
}

QString DVControlClassName(const QWidget& Control)
{
    const QString qtClass = QString::fromLatin1(Control.metaObject()->className());
    // Class names are compared exactly, so a subclass is not matched to its base. If several
    // stored names share a Qt class, the first in sorted order is returned. An unregistered class
    // yields its Qt name.
    for (const auto& [name, entry] : ControlRegistry())
        if (entry.QtClass == qtClass)
            return name;
    return qtClass;
}

QByteArray DVControlToStream(const QWidget& Control)
{
    const QString className = DVControlClassName(Control);
    // Null for an unregistered class; then nothing can be compared and every property that
    // Streamed accepts is stored, up to the limit.
    const std::unique_ptr<QWidget> fresh = DVCreateControl(className);
    QByteArray properties;
    int count = 0;
    const QMetaObject* meta = Control.metaObject();
    for (int i = 0; i < meta->propertyCount() && count < MaxProperties; ++i) {
        const QMetaProperty p = meta->property(i);
        char kind = 0;
        if (!Streamed(p, kind))
            continue;
        const QVariant value = p.read(&Control);
        // For a line edit holding "abc", the text differs and is stored. Writing it to the new
        // control moves that cursor to 3, so a cursor at 3 is equal and left out.
        if (fresh && p.read(fresh.get()) == value)
            continue;
        // The new control follows what a reader will set, so that properties that depend on
        // earlier ones (a line edit's cursor after its text) are compared with what reading gives.
        if (fresh)
            p.write(fresh.get(), value);
        // An entry is the name with its length, the kind and the value. A bool named "flat" takes
        // 4 + 4 + 1 + 4 = 13 bytes.
        PutText(properties, p.name());
        properties += kind;
        WriteValue(properties, kind, value);
        ++count;
    }
    QByteArray out(1, StreamSignature);
    PutText(out, className.toUtf8());
    // The header is built last because the count is known only after the loop.
    PutInt(out, count);
    return out + properties;
}

// Fills the given control, whose class must match the stored one, or creates a control if none is
// given. When it returns false, Control is as it was: a created widget stays in a local pointer
// until the end.
bool DVControlFromStream(const QByteArray& Stream, std::unique_ptr<QWidget>& Control)
{
    TInput in(Stream);
    char signature = 0;
    QByteArray className;
    qint32 count = 0;
    if (!in.Byte(signature) || signature != StreamSignature || !in.Text(className) || !in.Int(count) || count < 0
        || count > MaxProperties)
        return false;
    std::unique_ptr<QWidget> created;
    QWidget* target = Control.get();
    if (!target) {
        created = DVCreateControl(QString::fromUtf8(className));
        target = created.get();
    } else if (DVControlClassName(*target) != QString::fromUtf8(className)) {
        return false;
    }
    if (!target)
        return false;
    // Everything is read before anything is set, so that a malformed stream changes nothing.
    std::vector<std::pair<QByteArray, QVariant>> values;
    for (qint32 i = 0; i < count; ++i) {
        QByteArray name;
        char kind = 0;
        QVariant value;
        if (!in.Text(name) || !in.Byte(kind) || !ReadValue(in, kind, value))
            return false;
        values.emplace_back(name, value);
    }
    // Leftover bytes also make the stream malformed.
    if (!in.AtEnd())
        return false;
    const QMetaObject* meta = target->metaObject();
    for (const auto& [name, value] : values) {
        const int index = meta->indexOfProperty(name.constData());
        char kind = 0;
        // A property that the class lacks or that is not streamed is skipped, and the others are
        // still set.
        if (index < 0 || !Streamed(meta->property(index), kind))
            continue;
        QVariant converted = value;
        // The stored kind may differ from the property's type: an int 1 becomes true for a bool. A
        // value that cannot be converted is left out.
        if (converted.convert(meta->property(index).metaType()))
            meta->property(index).write(target, converted);
    }
    if (created)
        Control = std::move(created);
    return true;
}

QByteArray DVFSaveControl(const QWidget& Control)
{
    return DVFBytesToHex(DVControlToStream(Control));
}

bool DVFLoadControlBinary(const QByteArray& Bytes, std::unique_ptr<QWidget>& Control, const QString& ClassName, QWidget* Parent)
{
    // A class name replaces the caller's control. If it is not registered, Control becomes null
    // and the class name in the stream decides.
    if (!ClassName.isEmpty())
        Control = DVCreateControl(ClassName);
    // An existing control gets its parent before its properties; one created from the stream gets
    // it after loading. Setting the same parent twice changes nothing.
    if (Control && Parent)
        Control->setParent(Parent);
    if (!DVControlFromStream(Bytes, Control)) {
        // Unlike DVControlFromStream, a failure here frees the control; ReadDVFLine relies on the
        // empty pointer to notice it.
        Control.reset();
        return false;
    }
    if (Control && Parent)
        Control->setParent(Parent);
    return true;
}

bool DVFLoadControl(const QByteArray& Hex, std::unique_ptr<QWidget>& Control, const QString& ClassName, QWidget* Parent)
{
    TDVMemoryStream decoded;
    if (!DVFHexToStream(Hex, decoded)) {
        // Hex text that stops decoding part of the way is a reading error like any other.
        Control.reset();
        return false;
    }
    return DVFLoadControlBinary(decoded.ToByteArray(), Control, ClassName, Parent);
}
