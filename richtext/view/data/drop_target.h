// Dropping onto a control: the drop effect rule, the events a control forwards to its owner's hooks, and the readers that turn dropped data into streams, text, pictures and file names.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <memory>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class TDVMemoryStream;
class TDVMetafileGraphic;

// The hooks a drop target asks of its control; each does nothing and refuses here, and an
// accepting control overrides them.
class IDVDropTargetOwner
{
public:
    virtual ~IDVDropTargetOwner() = default;
    // Whether the control takes data of this MIME type.
    virtual bool OleCanAcceptFormat(const QString& MimeType) { return false; }
    // Entering and moving over the client point (X, Y): whether something can be inserted there
    // (the control moves its drop caret).
    virtual bool OleDragEnter(int X, int Y) { return false; }
    virtual bool OleDragOver(int X, int Y) { return false; }
    virtual void OleDragLeave() { }
    // The control's drag-enter and drag-over events, which may change the action (Possible: the
    // actions the source allows).
    virtual void DoOleDragEnter(const QMimeData& Data, Qt::KeyboardModifiers Keys, QPoint Point,
        Qt::DropActions Possible, Qt::DropAction& Action)
    {
    }
    virtual void DoOleDragOver(Qt::KeyboardModifiers Keys, QPoint Point, Qt::DropActions Possible, Qt::DropAction& Action)
    {
    }
    // Inserts the dropped data (moving it when Move is set) and answers the action performed; one
    // the source did not allow is reported as a link, or as none when links are not allowed.
    virtual Qt::DropAction OleDrop(const QMimeData& Data, bool Move, Qt::DropActions Allowed, QPoint Point,
        Qt::KeyboardModifiers Keys)
    {
        return Qt::IgnoreAction;
    }
    // Whether the data being dragged comes from this control.
    virtual bool IsDraggingFromHere() { return false; }
};

class TDVDropTarget
{
public:
    explicit TDVDropTarget(IDVDropTargetOwner& Owner) : FOwner(Owner) { }

    // The control's drag events, with points in its client coordinates.
    void DragEnter(QDragEnterEvent& Event);
    void DragMove(QDragMoveEvent& Event);
    void DragLeave();
    void Drop(QDropEvent& Event);

    // A move when Ctrl is not held, moving is allowed and the data comes from the same control;
    // otherwise a copy when allowed, else a link.
    static Qt::DropAction DropEffect(Qt::KeyboardModifiers Keys, Qt::DropActions Allowed, bool DraggingFromHere);

    // The bytes of a format in a new stream at position 0 (none when the data lacks the format).
    // A DVF block gives the DVF behind its 4-byte length: at most as many bytes as the length
    // says and the block holds (a block shorter than 4 bytes gives an empty stream).
    static std::unique_ptr<TDVMemoryStream> GetAsStream(const QMimeData& Data, const QString& MimeType);
    // The bytes of a format up to the first zero byte; false when the data lacks the format.
    static bool GetAsTextA(const QMimeData& Data, const QString& MimeType, QByteArray& s);
    // The plain text up to the first zero character; false when the data has no text.
    static bool GetAsTextW(const QMimeData& Data, QString& s);
    // The picture: the toolkit's image, or a PNG or BMP file's bytes; a null image when none.
    static QImage GetAsBitmap(const QMimeData& Data);
    // An enhanced metafile; none when the data has none or its bytes are not one.
    static std::unique_ptr<TDVMetafileGraphic> GetAsMetafile(const QMimeData& Data);
    // The local files dropped, in order; empty when none.
    static QStringList GetAsFiles(const QMimeData& Data);

private:
    IDVDropTargetOwner& FOwner;
    // The current drag was accepted when it entered.
    bool FAccepted = false;
};
