#include "richtext/edit/undo/packed/record_packing.h"

#include "richtext/edit/undo/checkpoint_records.h"
#include "richtext/edit/undo/item_attribute_records.h"
#include "richtext/edit/undo/item_records.h"
#include "richtext/edit/undo/para_records.h"
#include "richtext/edit/undo/typing_undo.h"
#include "richtext/edit/undo/undo_list.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <typeinfo>

// Layout of a packed group: a byte with the undo type (its high bit: a caption follows), the caret
// item and offset, the caption (its UTF-16 code units), then the records to the end. A record is a
// tag: 0 for a record kept whole (its address follows), otherwise its kind in the table below plus
// one, followed by its fields (and first by its action when that is not the kind's usual one).
// Item numbers are kept as the difference from the item number written before (the caret item
// first), which is small within one edit; other numbers as zigzag varints; raw strings as their
// bytes, or, when another holder shares them (the text a split moved into a new item), as a
// reference to the shared block, moved in and out of the bytes. A group kept whole is the byte 0xFF
// and the address of its object.

namespace {

constexpr unsigned char WholeGroup = 0xFF;
constexpr unsigned char HasCaption = 0x80;
constexpr unsigned char WholeRecord = 0;
// A record tag with this bit set is followed by the record's action, which differs from the one its
// kind is usually recorded with.
constexpr unsigned char OtherAction = 0x80;

using TSharedBytes = TDVRawByteString::DataPointer;

std::uint64_t ZigZag(std::int64_t Value) { return (std::uint64_t(Value) << 1) ^ std::uint64_t(Value >> 63); }
std::int64_t UnZigZag(std::uint64_t Value) { return std::int64_t(Value >> 1) ^ -std::int64_t(Value & 1); }

class TPackWriter
{
public:
    TPackWriter(std::vector<unsigned char>& Bytes, int BaseItemNo) : FBytes(Bytes), FBase(BaseItemNo) { }

    void Byte(unsigned char Value) { DVAppendUndoBytes(FBytes, &Value, 1); }
    void Unsigned(std::uint64_t Value)
    {
        unsigned char buffer[10];
        DVAppendUndoBytes(FBytes, buffer, DVUndoVarint(Value, buffer));
    }
    void Signed(std::int64_t Value) { Unsigned(ZigZag(Value)); }
    template <typename T> void Address(T* Value) { DVAppendUndoBytes(FBytes, &Value, sizeof(Value)); }

    void operator()(int& Value) { Signed(Value); }
    void operator()(bool& Value) { Byte(Value ? 1 : 0); }
    template <typename E> requires std::is_enum_v<E> void operator()(E& Value) { Signed(std::int64_t(Value)); }
    // An item number, as the difference from the one written before.
    void Item(int& Value)
    {
        Signed(std::int64_t(Value) - FBase);
        FBase = Value;
    }
    // The last item a change reached, -1 for none, from the item written before.
    void Reach(int& Value) { Unsigned(Value == -1 ? 0 : ZigZag(std::int64_t(Value) - FBase) + 1); }
    void operator()(TDVRawByteString& Value)
    {
        if (!Value.isEmpty() && !Value.isDetached()) {
            // The reference the string held passes to the bytes: its block, the start of its
            // characters in the block, and its length.
            Unsigned(0);
            alignas(TSharedBytes) unsigned char kept[sizeof(TSharedBytes)];
            auto* shared = new (kept) TSharedBytes(std::move(Value.data_ptr()));
            Address(shared->d_ptr());
            Unsigned(std::uint64_t(shared->size));
            Unsigned(std::uintptr_t(shared->data()) - std::uintptr_t(shared->d_ptr()));
            return;
        }
        Unsigned(std::uint64_t(Value.size()) + 1);
        DVAppendUndoBytes(FBytes, Value.constData(), size_t(Value.size()));
    }
    void operator()(TDVIntegerList& Value)
    {
        Unsigned(std::uint64_t(Value.Count()));
        for (int i = 0; i < Value.Count(); ++i)
            Signed(Value[i]);
    }

private:
    std::vector<unsigned char>& FBytes;
    std::int64_t FBase;
};

class TPackReader
{
public:
    TPackReader(const unsigned char*& Position, int BaseItemNo) : FPosition(Position), FBase(BaseItemNo) { }

    unsigned char Byte() { return *FPosition++; }
    std::uint64_t Unsigned() { return DVReadUndoVarint(FPosition); }
    std::int64_t Signed() { return UnZigZag(Unsigned()); }
    template <typename T> T* Address()
    {
        T* value;
        std::memcpy(&value, FPosition, sizeof(value));
        FPosition += sizeof(value);
        return value;
    }

    void operator()(int& Value) { Value = int(Signed()); }
    void operator()(bool& Value) { Value = Byte() != 0; }
    template <typename E> requires std::is_enum_v<E> void operator()(E& Value) { Value = E(Signed()); }
    void Item(int& Value)
    {
        Value = int(FBase + Signed());
        FBase = Value;
    }
    void Reach(int& Value)
    {
        const std::uint64_t code = Unsigned();
        Value = code == 0 ? -1 : int(FBase + UnZigZag(code - 1));
    }
    void operator()(TDVRawByteString& Value)
    {
        const std::uint64_t code = Unsigned();
        if (code == 0) {
            auto* block = Address<QTypedArrayData<char>>();
            const auto size = qsizetype(Unsigned());
            auto* characters = reinterpret_cast<char*>(std::uintptr_t(block) + std::uintptr_t(Unsigned()));
            Value = TDVRawByteString(TSharedBytes(block, characters, size));
            return;
        }
        Value = TDVRawByteString(reinterpret_cast<const char*>(FPosition), qsizetype(code - 1));
        FPosition += code - 1;
    }
    void operator()(TDVIntegerList& Value)
    {
        const std::uint64_t count = Unsigned();
        Value.SetCapacity(int(count));
        for (std::uint64_t i = 0; i < count; ++i)
            Value.Add(std::int32_t(Signed()));
    }

private:
    const unsigned char*& FPosition;
    std::int64_t FBase;
};

// A record class with a packed form: its fields, visited in one order for packing and unpacking.
struct TRecordKind
{
    const std::type_info* Type;
    TDVUndoAction UsualAction;
    void (*Pack)(TPackWriter& Writer, TDVUndoInfo& Record);
    std::unique_ptr<TDVUndoInfo> (*Unpack)(TPackReader& Reader);
};

template <typename T, typename TFields> TRecordKind Kind(TDVUndoAction UsualAction, TFields)
{
    return {&typeid(T), UsualAction,
        [](TPackWriter& Writer, TDVUndoInfo& Record) { TFields()(Writer, static_cast<T&>(Record)); },
        [](TPackReader& Reader) -> std::unique_ptr<TDVUndoInfo> {
            auto record = std::make_unique<T>();
            TFields()(Reader, *record);
            return record;
        }};
}

// The small records common edits make. Fields a record sets in its own Undo before reading them
// (the widths measured for the reformat rules) are not kept. Records that keep items, documents,
// checkpoints, tags or property names stay whole.
const auto StyleNoFields = [](auto& io, TDVUndoStyleNoInfo& r) {
    io.Item(r.ItemNo);
    io(r.WasStyleNo);
};

const TRecordKind Kinds[] = {
    Kind<TDVUndoStyleNoInfo>(dvuStyleNo, StyleNoFields),
    Kind<TDVUndoAssociatedTextStyleNoInfo>(dvuStyleNo, StyleNoFields),
    Kind<TDVUndoChangeVAlignInfo>(dvuChangeText, [](auto& io, auto& r) {
        io.Item(r.ItemNo);
        io(r.VAlign);
    }),
    Kind<TDVUndoResizeInfo>(dvuModifyItem, [](auto& io, auto& r) {
        io.Item(r.ItemNo);
        io(r.Width);
        io(r.Height);
    }),
    Kind<TDVUndoExtraIntProperty>(dvuModifyItem, [](auto& io, auto& r) {
        io.Item(r.ItemNo);
        io(r.OldValue);
        io(r.Prop);
    }),
    Kind<TDVUndoReformateRange>(dvuMisc, [](auto& io, auto& r) {
        io.Item(r.ItemNo);
        io.Reach(r.LastAffectedItemNo);
        io(r.SuperReformat);
    }),
    Kind<TDVUndoInsertItemInfo>(dvuInsertItem, [](auto& io, auto& r) {
        io.Item(r.ItemNo);
        io.Reach(r.LastAffectedItemNo);
        io(r.FR);
    }),
    Kind<TDVUndoInsertItemsInfo>(dvuInsertItems, [](auto& io, auto& r) {
        io.Item(r.ItemNo);
        io.Reach(r.LastAffectedItemNo);
        io(r.FR);
        io(r.Count);
    }),
    Kind<TDVUndoDeleteSubstringInfo>(dvuDeleteSubstring, [](auto& io, auto& r) {
        io.Item(r.ItemNo);
        io(r.Index);
        io(r.s);
    }),
    Kind<TDVUndoInsertSubstringInfo>(dvuInsertSubstring, [](auto& io, auto& r) {
        io.Item(r.ItemNo);
        io(r.Index);
        io(r.Length);
    }),
    Kind<TDVUndoChangeTextInfo>(dvuChangeText, [](auto& io, auto& r) {
        io.Item(r.ItemNo);
        io(r.s);
    }),
    Kind<TDVUndoTypingInfo>(dvuTyping, [](auto& io, auto& r) {
        io.Item(r.ItemNo);
        io(r.Index);
        io(r.Length);
        io(r.Unicode);
    }),
    Kind<TDVRedoTypingInfo>(dvuTyping, [](auto& io, auto& r) {
        io.Item(r.ItemNo);
        io(r.Index);
        io(r.s);
        io(r.Unicode);
    }),
    Kind<TDVUndoParaListInfo>(dvuPara, [](auto& io, auto& r) {
        io.Item(r.StartItemNo);
        io(r.FR);
        io(r.List);
    }),
    Kind<TDVUndoNewLineInfo>(dvuNewLine, [](auto& io, auto& r) {
        io.Item(r.ItemNo);
        io.Reach(r.LastAffectedItemNo);
        io(r.FR);
        io(r.WasSameAsPrev);
        io(r.WasParaNo);
    }),
    Kind<TDVUndoBRInfo>(dvuBR, [](auto& io, auto& r) {
        io.Item(r.ItemNo);
        io(r.WasBR);
    }),
    Kind<TDVUndoPageBreakInfo>(dvuPageBreak, [](auto& io, auto& r) {
        io.Item(r.ItemNo);
        io(r.WasPageBreak);
    }),
    Kind<TDVUndoAddCPInfo>(dvuCheckpoint, [](auto& io, auto& r) { io.Item(r.ItemNo); }),
};

// Packed forms registered from outside the editor, numbered after the table above.
std::vector<TDVUndoRecordPacking>& Registered()
{
    static std::vector<TDVUndoRecordPacking> forms;
    return forms;
}

constexpr size_t MaxRegistered = 100;

// The kind of Record: its place in the table, then among the registered forms; -1 when it has no
// packed form (subclasses included).
int KindOf(const TDVUndoInfo& Record)
{
    const std::type_info& type = typeid(Record);
    for (size_t i = 0; i < std::size(Kinds); ++i)
        if (*Kinds[i].Type == type)
            return int(i);
    const std::vector<TDVUndoRecordPacking>& forms = Registered();
    for (size_t i = 0; i < forms.size(); ++i)
        if (forms[i].Accepts(Record))
            return int(std::size(Kinds) + i);
    return -1;
}

TDVUndoAction UsualAction(int Kind)
{
    return size_t(Kind) < std::size(Kinds) ? Kinds[Kind].UsualAction : Registered()[size_t(Kind) - std::size(Kinds)].UsualAction;
}

// The registered forms' fields visited by a writer or a reader.
template <typename TIO> class TFieldsOf final : public IDVUndoFields
{
public:
    explicit TFieldsOf(TIO& IO) : FIO(IO) { }
    void Int(int& Value) override { FIO(Value); }
    void Bool(bool& Value) override { FIO(Value); }
    void Item(int& Value) override { FIO.Item(Value); }

private:
    TIO& FIO;
};

void Pack(TPackWriter& Writer, int Kind, TDVUndoInfo& Record)
{
    if (size_t(Kind) < std::size(Kinds)) {
        Kinds[Kind].Pack(Writer, Record);
        return;
    }
    TFieldsOf<TPackWriter> fields(Writer);
    Registered()[size_t(Kind) - std::size(Kinds)].Fields(fields, Record);
}

std::unique_ptr<TDVUndoInfo> Unpack(TPackReader& Reader, int Kind)
{
    if (size_t(Kind) < std::size(Kinds))
        return Kinds[Kind].Unpack(Reader);
    const TDVUndoRecordPacking& form = Registered()[size_t(Kind) - std::size(Kinds)];
    std::unique_ptr<TDVUndoInfo> record = form.Create();
    TFieldsOf<TPackReader> fields(Reader);
    form.Fields(fields, *record);
    return record;
}

} // namespace

void DVRegisterUndoRecordPacking(const TDVUndoRecordPacking& Packing)
{
    std::vector<TDVUndoRecordPacking>& forms = Registered();
    for (const TDVUndoRecordPacking& form : forms)
        if (form.Accepts == Packing.Accepts && form.Fields == Packing.Fields)
            return;
    if (forms.size() >= MaxRegistered)
        throw std::logic_error("Too many packed undo record forms");
    forms.push_back(Packing);
}

size_t DVUndoVarint(std::uint64_t Value, unsigned char* Buffer)
{
    size_t n = 0;
    do {
        Buffer[n] = Value & 0x7F;
        Value >>= 7;
        if (Value)
            Buffer[n] |= 0x80;
        ++n;
    } while (Value);
    return n;
}

std::uint64_t DVReadUndoVarint(const unsigned char*& Position)
{
    std::uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
        const unsigned char b = *Position++;
        value |= std::uint64_t(b & 0x7F) << shift;
        if (!(b & 0x80))
            return value;
    }
}

void DVAppendUndoBytes(std::vector<unsigned char>& Bytes, const void* Value, size_t Count)
{
    if (Bytes.size() + Count > Bytes.capacity())
        Bytes.reserve(std::max(Bytes.size() + Count, Bytes.size() + Bytes.size() / 16 + 1024));
    const auto* bytes = static_cast<const unsigned char*>(Value);
    Bytes.insert(Bytes.end(), bytes, bytes + Count);
}

void DVPackUndoGroup(std::unique_ptr<TDVUndoInfos> Group, std::vector<unsigned char>& Bytes, bool Whole)
{
    TPackWriter writer(Bytes, Group->CaretItemNo);
    if (Whole) {
        writer.Byte(WholeGroup);
        writer.Address(Group.get());
        Group.release();
        return;
    }
    const QString caption = Group->Caption();
    writer.Byte(Group->UndoType | (caption.isEmpty() ? 0 : HasCaption));
    writer.Signed(Group->CaretItemNo);
    writer.Signed(Group->CaretOffs);
    if (!caption.isEmpty()) {
        writer.Unsigned(std::uint64_t(caption.size()));
        DVAppendUndoBytes(Bytes, caption.utf16(), size_t(caption.size()) * sizeof(char16_t));
    }
    for (int i = 0; i < Group->Count(); ++i) {
        TDVUndoInfo* record = Group->Items(i);
        const int kind = KindOf(*record);
        if (kind < 0) {
            writer.Byte(WholeRecord);
            writer.Address(record);
            continue;
        }
        if (record->Action == UsualAction(kind))
            writer.Byte((unsigned char)(kind + 1));
        else {
            writer.Byte((unsigned char)(kind + 1) | OtherAction);
            writer(record->Action);
        }
        Pack(writer, kind, *record);
    }
    // The bytes own the records kept whole now; the packed ones go with the group.
    for (int i = Group->Count() - 1; i >= 0; --i) {
        std::unique_ptr<TDVUndoInfo> record = Group->DeleteAsPointer(i);
        if (KindOf(*record) < 0)
            record.release();
    }
}

std::unique_ptr<TDVUndoInfos> DVUnpackUndoGroup(const unsigned char* Begin, const unsigned char* End, TDVUndoList* List)
{
    const unsigned char* position = Begin;
    TPackReader reader(position, 0);
    const unsigned char head = reader.Byte();
    if (head == WholeGroup)
        return std::unique_ptr<TDVUndoInfos>(reader.Address<TDVUndoInfos>());
    auto group = std::make_unique<TDVUndoInfos>();
    group->UndoType = TDVUndoType(head & ~HasCaption);
    group->CaretItemNo = int(reader.Signed());
    group->CaretOffs = int(reader.Signed());
    if (head & HasCaption) {
        const auto length = qsizetype(reader.Unsigned());
        QString caption(length, Qt::Uninitialized);
        std::memcpy(caption.data(), position, size_t(length) * sizeof(char16_t));
        position += length * qsizetype(sizeof(char16_t));
        group->SetCaption(caption);
    }
    TPackReader records(position, group->CaretItemNo);
    while (position < End) {
        const unsigned char tag = records.Byte();
        if (tag == WholeRecord)
            group->Add(std::unique_ptr<TDVUndoInfo>(records.Address<TDVUndoInfo>()));
        else {
            const int kind = (tag & ~OtherAction) - 1;
            TDVUndoAction action = UsualAction(kind);
            if (tag & OtherAction)
                records(action);
            std::unique_ptr<TDVUndoInfo> record = Unpack(records, kind);
            record->Action = action;
            group->Add(std::move(record));
        }
    }
    group->ChangeUndoList(List);
    return group;
}
