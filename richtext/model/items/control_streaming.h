// Embedded controls by stored class name: the allow-list of classes that documents may create, and our own stream of a control's published state.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

using TDVControlFactory = std::function<std::unique_ptr<QWidget>()>;

// Allows documents to create a control class under a stored name ("TButton"); a name is never
// resolved any other way. "TButton", "TEdit", "TMemo", "TCheckBox", "TLabel", "TPanel" and
// "TComboBox" are allowed from the start.
void DVRegisterControlClass(const QString& StoredName, TDVControlFactory Factory);
// A new control of an allowed class, or null.
std::unique_ptr<QWidget> DVCreateControl(const QString& StoredName);
// The stored name of a control's class (its Qt class name when it is not in the list).
QString DVControlClassName(const QWidget& Control);

// The stream form of a control: byte 14, the stored class name, then the properties that differ
// from a new control of the class given the properties before them (booleans, integers, numbers,
// texts, sizes and rectangles), so that reading the stream into a new control gives the same stream.
QByteArray DVControlToStream(const QWidget& Control);
// Reads a stream into Control, or into a new control of the class the stream names when Control
// is null; the properties are set only where the class has them. False (Control unchanged when
// given, else left null) for a stream that is malformed, names a class that is not allowed or does
// not match the given control.
bool DVControlFromStream(const QByteArray& Stream, std::unique_ptr<QWidget>& Control);

// The DVF forms: hex text of the stream, and loading from hex text or raw bytes. Control gets a new
// control of the allowed ClassName (when given) and its parent; reading errors give null and false.
QByteArray DVFSaveControl(const QWidget& Control);
bool DVFLoadControl(const QByteArray& Hex, std::unique_ptr<QWidget>& Control, const QString& ClassName, QWidget* Parent);
bool DVFLoadControlBinary(const QByteArray& Bytes, std::unique_ptr<QWidget>& Control, const QString& ClassName, QWidget* Parent);
