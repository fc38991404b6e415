// Named shared memory blocks, opened once per process and name and counted by reference.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>

// What a block's view may do: read, read and write, or write to a private copy.
enum class TSharedMemAccess { smaRead, smaReadWrite, smaCopy };

// The answer of OpenSharedMemory when the block existed before (opened again here or elsewhere).
inline constexpr int SharedMemAlreadyExists = 183;

// One open block of the process.
struct TMMFHandleListItem
{
    TMMFHandleListItem* Next = nullptr;
    void* Memory = nullptr;
    // The system handle of the block and the size of its view.
    int Handle = -1;
    std::size_t Size = 0;
    QString Name;
    std::int32_t References = 0;
};

// Sets p to the view of the block named name (names are compared without regard to case),
// creating a block of size bytes, zero-filled, when none exists. A block this process has
// open already gives the same view again. Answers SharedMemAlreadyExists when the block
// existed, else 0. Raises ESharedMemError "Invalid MMF name "%s"" for an empty name or one
// with "/", "The MMF named "%s" cannot be created empty" when it would be created with size
// 0, and EUtWin32Error when the system refuses the block or its view.
int OpenSharedMemory(void*& p, const QString& name, std::size_t size,
                     TSharedMemAccess desiredAccess = TSharedMemAccess::smaReadWrite);

// Gives up one reference to the view p (nullptr answers true); the last one unmaps it and
// frees the block's name, so that a later open makes a fresh block. Sets p to nullptr and
// answers true, or answers false when p is no open view.
bool ReleaseSharedMemory(void*& p);
bool CloseSharedMemory(void*& p);
