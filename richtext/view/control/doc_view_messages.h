// Events a viewer posts to itself, so that they run after the code that raised them (a cell editor's events, the start of a drag); the posted event owns its data.
#pragma once

#include "richtext/model/items/item_options.h"
#include "richtext/view/format/shift_state.h"

#include <QEvent>
#include <QObject>
#include <QString>

#include <memory>

enum TDVEventType {
    dvetDVDblClick,
    dvetJump,
    dvetDVMouseUp,
    dvetDVMouseDown,
    dvetClick,
    dvetDblClick,
    dvetMouseMove,
    dvetDragDrop,
    dvetEndDrag
};

// A deferred event for the root control.
class TDVMessageData
{
public:
    explicit TDVMessageData(TDVEventType AEvent) : Event(AEvent) { }
    virtual ~TDVMessageData() = default;
    TDVEventType Event;
};

class TDVClickMessageData : public TDVMessageData
{
public:
    using TDVMessageData::TDVMessageData;
};

class TDVDblClickMessageData : public TDVMessageData
{
public:
    TDVDblClickMessageData() : TDVMessageData(dvetDVDblClick) { }
    TDVRawByteString ClickedWord;
    int StyleNo = 0;
};

class TDVJumpMessageData : public TDVMessageData
{
public:
    TDVJumpMessageData() : TDVMessageData(dvetJump) { }
    int id = 0;
};

class TDVMouseMoveMessageData : public TDVMessageData
{
public:
    using TDVMessageData::TDVMessageData;
    int X = 0;
    int Y = 0;
    int ItemNo = -1;
    TShiftState Shift;
};

class TDVMouseUpDownMessageData : public TDVMouseMoveMessageData
{
public:
    using TDVMouseMoveMessageData::TDVMouseMoveMessageData;
    Qt::MouseButton Button = Qt::LeftButton;
};

class TDVDNDMessageData : public TDVMessageData
{
public:
    using TDVMessageData::TDVMessageData;
    int X = 0;
    int Y = 0;
    QObject* Obj = nullptr;
};

// The posted event that carries a deferred event.
class TDVDeferredEvent : public QEvent
{
public:
    explicit TDVDeferredEvent(std::unique_ptr<TDVMessageData> AData) : QEvent(EventType()), Data(std::move(AData)) { }
    static QEvent::Type EventType();
    std::unique_ptr<TDVMessageData> Data;
};

// The posted event that starts dragging the selection out.
class TDVStartDragEvent : public QEvent
{
public:
    TDVStartDragEvent() : QEvent(EventType()) { }
    static QEvent::Type EventType();
};
