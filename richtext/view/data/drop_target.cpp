/*
 * Answers a control's drag and drop events by asking the owner's hooks, and turns dropped data
 * into streams, text, pictures and file names. A drag begins in DragEnter, which records in
 * FAccepted whether it is of use; DragMove consults the owner only while that flag is set, and
 * Drop passes the data on without testing the flag. These three finish in Answer, which tells the
 * toolkit the action. The GetAs readers are static and keep nothing between calls.
 */
#include "richtext/view/data/drop_target.h"

#include "richtext/model/graphics/graphic.h"
#include "richtext/model/support/memory_stream.h"
#include "richtext/model/support/clipboard_formats.h"
#include "richtext/view/data/selection_mime.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QtEndian>

#include <algorithm>

namespace {

void Answer(QDropEvent& Event, Qt::DropAction Action)
{
    // accept() keeps the action set here, whereas acceptProposedAction() would put the toolkit's
    // proposed one back.
    Event.setDropAction(Action);
    if (Action == Qt::IgnoreAction)
        Event.ignore();
    else
        Event.accept();
}

QPoint ClientPoint(const QDropEvent& Event)
{
    // The event's position is fractional and is rounded to whole pixels, so 10.6 becomes 11.
    return Event.position().toPoint();
}

} // namespace

Qt::DropAction TDVDropTarget::DropEffect(Qt::KeyboardModifiers Keys, Qt::DropActions Allowed, bool DraggingFromHere)
{
    // With copy and move both allowed, a drag within the control moves, the same drag with Ctrl
    // held copies, and a drag from elsewhere copies.
    if (!Keys.testFlag(Qt::ControlModifier) && Allowed.testFlag(Qt::MoveAction) && DraggingFromHere)
        return Qt::MoveAction;
    return Allowed.testFlag(Qt::CopyAction) ? Qt::CopyAction : Qt::LinkAction;
}

void TDVDropTarget::DragEnter(QDragEnterEvent& Event)
{
    const QPoint point = ClientPoint(Event);
    // Cleared first because the owner may not be asked below, and the answer of an earlier drag
    // must not carry over.
    FAccepted = false;
    const QMimeData& data = *Event.mimeData();
    const QStringList formats = data.formats();
    // One acceptable format among those offered is enough.
    const bool acceptable = std::any_of(
        formats.begin(), formats.end(), [this](const QString& Format) { return FOwner.OleCanAcceptFormat(Format); });
    Qt::DropAction action = acceptable
        ? DropEffect(Event.modifiers(), Event.possibleActions(), FOwner.IsDraggingFromHere())
        : Qt::IgnoreAction;
    // The event runs even when no format was acceptable and gets the action by reference, so its
    // handler can refuse the drag or let it in.
    FOwner.DoOleDragEnter(data, Event.modifiers(), point, Event.possibleActions(), action);
    if (action != Qt::IgnoreAction) {
        // A refusal here lasts for the whole drag: FAccepted is set nowhere else, so DragMove
        // answers with no action until the next DragEnter.
        FAccepted = FOwner.OleDragEnter(point.x(), point.y());
        if (!FAccepted)
            action = Qt::IgnoreAction;
    }
    Answer(Event, action);
}

void TDVDropTarget::DragMove(QDragMoveEvent& Event)
{
    const QPoint point = ClientPoint(Event);
    Qt::DropAction action = Qt::IgnoreAction;
    if (FAccepted && FOwner.OleDragOver(point.x(), point.y())) {
        // Worked out anew on each move, so pressing or releasing Ctrl during the drag changes the
        // effect.
        action = DropEffect(Event.modifiers(), Event.possibleActions(), FOwner.IsDraggingFromHere());
        FOwner.DoOleDragOver(Event.modifiers(), point, Event.possibleActions(), action);
    }
    Answer(Event, action);
}

void TDVDropTarget::DragLeave()
{
    FOwner.OleDragLeave();
}

void TDVDropTarget::Drop(QDropEvent& Event)
{
    const Qt::DropActions allowed = Event.possibleActions();
    // Decided from the keys held at the drop, not from the effect last shown while moving.
    const bool move = DropEffect(Event.modifiers(), allowed, FOwner.IsDraggingFromHere()) == Qt::MoveAction;
    Qt::DropAction action = FOwner.OleDrop(*Event.mimeData(), move, allowed, ClientPoint(Event), Event.modifiers());
    // An action the source did not allow is never reported as one it did (the toolkit would turn
    // it into the proposed action, perhaps a move, and the source would delete what it sent).
    if (action != Qt::IgnoreAction && !allowed.testFlag(action))
        action = allowed.testFlag(Qt::LinkAction) ? Qt::LinkAction : Qt::IgnoreAction;
    Answer(Event, action);
}

std::unique_ptr<TDVMemoryStream> TDVDropTarget::GetAsStream(const QMimeData& Data, const QString& MimeType)
{
    if (!Data.hasFormat(MimeType))
        return nullptr;
    QByteArray bytes = Data.data(MimeType);
    if (MimeType == DVClipboardMimeType(dvcfDVF)) {
        // The length is not trusted: a block cannot give more bytes than it holds.
        if (bytes.size() < 4)
            bytes.clear();
        else
            bytes = bytes.mid(4, qsizetype(std::min<quint32>(qFromLittleEndian<quint32>(bytes.constData()), bytes.size() - 4)));
    }
    auto stream = std::make_unique<TDVMemoryStream>();
    stream->Write(bytes.constData(), bytes.size());
    // Writing leaves the position at the end, where a reader would find nothing.
    stream->Seek(0, soFromBeginning);
    return stream;
}

bool TDVDropTarget::GetAsTextA(const QMimeData& Data, const QString& MimeType, QByteArray& s)
{
    if (!Data.hasFormat(MimeType))
        return false;
    s = Data.data(MimeType);
    if (const qsizetype zero = s.indexOf('\0'); zero >= 0)
        s.truncate(zero);
    return true;
}

bool TDVDropTarget::GetAsTextW(const QMimeData& Data, QString& s)
{
    if (!Data.hasText())
        return false;
    s = Data.text();
    if (const qsizetype zero = s.indexOf(QChar(0)); zero >= 0)
        s.truncate(zero);
    return true;
}

QImage TDVDropTarget::GetAsBitmap(const QMimeData& Data)
{
    // The sources are tried in turn, and one that yields a null image falls through to the next.
    if (Data.hasImage()) {
        const QImage image = qvariant_cast<QImage>(Data.imageData());
        if (!image.isNull())
            return image;
    }
    if (Data.hasFormat(QStringLiteral("image/png"))) {
        const QImage image = QImage::fromData(Data.data(QStringLiteral("image/png")), "PNG");
        if (!image.isNull())
            return image;
    }
    if (Data.hasFormat(QStringLiteral("image/bmp"))) {
        // A BMP that cannot be read counts as no picture, so the exception stops here and the null
        // image below is returned.
        try {
            return DVReadBMP(Data.data(QStringLiteral("image/bmp")));
        } catch (const EInvalidGraphic&) {
        }
    }
    return {};
}

std::unique_ptr<TDVMetafileGraphic> TDVDropTarget::GetAsMetafile(const QMimeData& Data)
{
    const QString type = QString::fromLatin1(DVMetafileMimeType);
    if (!Data.hasFormat(type))
        return nullptr;
    auto metafile = std::make_unique<TDVMetafileGraphic>();
    try {
        metafile->SetData(Data.data(type));
    } catch (const EInvalidGraphic&) {
        return nullptr;
    }
    // A metafile that was read but is not enhanced is dropped, and the caller gets null as if
    // there were none.
    return metafile->Enhanced() ? std::move(metafile) : nullptr;
}

QStringList TDVDropTarget::GetAsFiles(const QMimeData& Data)
{
    QStringList files;
    // URLs that name no local file, such as web addresses, are left out, so the list can be
    // shorter than the dropped one.
    for (const QUrl& url : Data.urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}
