// The engine's exception class and the fixed texts of its messages.
#pragma once

#include <stdexcept>
#include <string>

// Being a std::runtime_error, it is also caught by handlers for std::exception, and what() gives
// the message.
class EDocViewError : public std::runtime_error
{
public:
    // explicit keeps a plain string from turning into an exception unasked.
    explicit EDocViewError(const std::string& Message) : std::runtime_error(Message) { }
};

// Message texts raised by the document model.
inline constexpr const char* DVErrUnicodeOperation = "Can't perform Unicode operation";
inline constexpr const char* DVErrParameterNil = "Parameter can't be NIL";
inline constexpr const char* DVErrInvalidCheckpointData = "Invalid checkpoint data";
// %d is a printf-style placeholder: the constructor stores its text as given, so the index has to
// be put in before the exception is made.
inline constexpr const char* DVErrInvalidCheckpointIndex = "Invalid checkpoint index - %d";
inline constexpr const char* DVErrCheckpointExists = "Checkpoint already exists";
// Texts without a placeholder can be passed to EDocViewError as they stand.
inline constexpr const char* DVErrWrongItemKind = "Can't get or set this kind of information for this item";
inline constexpr const char* DVErrItemIndexOutOfBounds = "Item index is out of bounds";
inline constexpr const char* DVErrTagsTypesMismatch = "Can't assign DocView to DocView - tags types mismatch";
inline constexpr const char* DVErrInvalidDVFFormat = "Invalid DVF format";
inline constexpr const char* DVErrComparePositions = "Error when comparing positions in the document";
// The class name is part of the literal, so renaming the class leaves this text unchanged.
inline constexpr const char* DVErrNotForItemFormattedData
    = "This method is not supported for TDVItemFormattedData";
// StyleNo is plain text here, with no place for the number.
inline constexpr const char* DVErrItemTypeRegistered
    = "Can't register DocView item type - this StyleNo is already registered";
inline constexpr const char* DVErrUndefinedProperty = "Cannot assign value to this undefined property";
inline constexpr const char* DVErrInternalPrinting = "Internal printing error";
inline constexpr const char* DVErrNotValidHere = "This property is not valid here";
inline constexpr const char* DVErrCircularReferences = "Circular references are not allowed";
inline constexpr const char* DVErrNoMemory = "No memory";
// These constants are pointers to literals: compare the text, not the pointer, to recognise a
// message.
inline constexpr const char* DVErrMustBeFormatted = "DocView must be formatted for this operation";

// Raises "Can't perform Unicode operation" for an odd byte count of raw
// UTF-16 text.
void DVCheckEvenLength(long long ByteCount);
