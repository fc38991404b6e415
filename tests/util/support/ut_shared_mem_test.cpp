// Named shared memory: one view per name and process, counted by reference, fresh after the last release.
#include "util/support/ut_errors.h"
#include "util/support/ut_shared_mem.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

namespace {

// Opens, shares and releases named blocks within one process, under names made unique by process
// id and counter. The calls take the pointer by reference: opening sets it to the view, a
// successful release sets it to null, and a failed open clears it.
QString UniqueBlockName(const char* what)
{
    static std::atomic<int> counter{0};
    return QStringLiteral("PelmarTest_%1_%2_%3").arg(what).arg(getpid()).arg(counter++);
}

} // namespace

TEST(SharedMemory, OneNameGivesOneViewUntilItsLastRelease)
{
    const QString name = UniqueBlockName("Block");
    void* first = nullptr;
    ASSERT_EQ(OpenSharedMemory(first, name, 64), 0);
    // Seven bytes: six letters and the terminator that the later string comparison needs.
    std::memcpy(first, "shared", 7);

    void* second = nullptr;
    // The name matches regardless of case, and size 0 is accepted because the block exists. The
    // result is not 0, yet the pointer is set.
    EXPECT_EQ(OpenSharedMemory(second, name.toUpper(), 0), SharedMemAlreadyExists);
    EXPECT_EQ(second, first);

    // An address that is no view is refused and left unchanged, whereas closing null counts as
    // success.
    void* stranger = &second;
    EXPECT_FALSE(ReleaseSharedMemory(stranger));
    EXPECT_EQ(stranger, &second);
    void* none = nullptr;
    EXPECT_TRUE(CloseSharedMemory(none));

    // A plain copy that adds no reference. Two opens need two releases, so it stays readable after
    // the first and is unknown after the second.
    void* kept = first;
    EXPECT_TRUE(ReleaseSharedMemory(second));
    EXPECT_EQ(second, nullptr);
    EXPECT_STREQ(static_cast<const char*>(kept), "shared"); // still mapped
    EXPECT_TRUE(CloseSharedMemory(first));
    EXPECT_EQ(first, nullptr);
    EXPECT_FALSE(ReleaseSharedMemory(kept));

    // The last release freed the block: the name now makes a fresh, zero-filled one.
    void* fresh = nullptr;
    ASSERT_EQ(OpenSharedMemory(fresh, name, 64), 0);
    EXPECT_EQ(static_cast<const char*>(fresh)[0], 0);
    EXPECT_TRUE(ReleaseSharedMemory(fresh));
}

TEST(SharedMemory, BadNamesAndEmptyBlocksRaiseTheSharedMemoryError)
{
    const QString absent = UniqueBlockName("Empty");
    const struct
    {
        QString Name;
        std::size_t Size;
        QString Message;
    } cases[] = {
        {QString(), 4, QStringLiteral("Invalid MMF name \"\"")},
        {QStringLiteral("a/b"), 4, QStringLiteral("Invalid MMF name \"a/b\"")},
        {absent, 0, QStringLiteral("The MMF named \"%1\" cannot be created empty").arg(absent)},
    };
    for (const auto& c : cases) {
        int marker = 0;
        // Starts non-null, so the final check proves that the failed open cleared it.
        void* p = &marker;
        try {
            OpenSharedMemory(p, c.Name, c.Size);
            ADD_FAILURE() << c.Message.toStdString();
        } catch (const ESharedMemError& e) {
            EXPECT_EQ(QString::fromStdString(e.what()), c.Message);
        }
        EXPECT_EQ(p, nullptr);
    }
}
