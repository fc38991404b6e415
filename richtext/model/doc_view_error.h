// The engine's exception class and the fixed texts of its messages.
#pragma once

#include <stdexcept>
#include <string>

// Carries a message as an exception that handlers of std::runtime_error or std::exception catch
// too. The base class keeps its own copy of the text, so a temporary string may be passed. The
// constructor takes the message verbatim and fills in no placeholders.
class EDocViewError : public std::runtime_error
{
public:
    explicit EDocViewError(const std::string& Message) : std::runtime_error(Message) { }
};

// Message texts raised by the document model.
namespace dverr {
// Being inline, these constants have one definition however many sources include the header.
inline constexpr const char* UnicodeOperation = "Can't perform Unicode operation";
inline constexpr const char* ParameterNil = "Parameter can't be NIL";
inline constexpr const char* InvalidCheckpointData = "Invalid checkpoint data";
// The one text here with a placeholder. The number must be formatted in before the exception is
// built, so that index 7 reads "Invalid checkpoint index - 7"; passed as it stands, the text would
// show "%d".
inline constexpr const char* InvalidCheckpointIndex = "Invalid checkpoint index - %d";
inline constexpr const char* CheckpointExists = "Checkpoint already exists";
inline constexpr const char* WrongItemKind = "Can't get or set this kind of information for this item";
inline constexpr const char* ItemIndexOutOfBounds = "Item index is out of bounds";
inline constexpr const char* TagsTypesMismatch = "Can't assign DocView to DocView - tags types mismatch";
inline constexpr const char* InvalidDVFFormat = "Invalid DVF format";
inline constexpr const char* ComparePositions = "Error when comparing positions in the document";
inline constexpr const char* NotForItemFormattedData
    = "This method is not supported for TDVItemFormattedData";
inline constexpr const char* ItemTypeRegistered
    = "Can't register DocView item type - this StyleNo is already registered";
inline constexpr const char* UndefinedProperty = "Cannot assign value to this undefined property";
inline constexpr const char* InternalPrinting = "Internal printing error";
inline constexpr const char* NotValidHere = "This property is not valid here";
inline constexpr const char* CircularReferences = "Circular references are not allowed";
inline constexpr const char* NoMemory = "No memory";
inline constexpr const char* MustBeFormatted = "DocView must be formatted for this operation";
} // namespace dverr

// Raises "Can't perform Unicode operation" for an odd byte count of raw
// UTF-16 text.
void DVCheckEvenLength(long long ByteCount);
