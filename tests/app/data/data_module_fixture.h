// A data module connected to a fresh pair of databases, with message boxes recorded.
#pragma once

#include "app/data/main_data_module.h"
#include "platform/local_drive.h"
#include "platform/message_box.h"
#include "tests/support/databases.h"

#include <QString>

#include <memory>

class DataModuleTest : public TFreshDatabasesTest
{
protected:
    void SetUp() override
    {
        SetLocalDriveProbe([](const QString&) { return true; });
        dm = std::make_unique<TMain_DataModule>();
        ASSERT_TRUE(dm->Connect(dbs.DataFolder()));
        ASSERT_TRUE(messages.Requests().empty());
    }

    void TearDown() override
    {
        dm.reset();
        SetLocalDriveProbe({});
    }

    // The only message shown so far must be one "Error" box of the write protocol.
    void ExpectOneWriteError()
    {
        ASSERT_EQ(messages.Requests().size(), 1u);
        const TMessageBoxRequest& box = messages.Requests().front();
        EXPECT_EQ(box.Caption, "Error");
        EXPECT_FALSE(box.Text.isEmpty());
        EXPECT_EQ(box.Buttons, TMsgButtons::Ok);
        EXPECT_EQ(box.Icon, TMsgIcon::None);
    }

    TMessageBoxRecorder messages;
    std::unique_ptr<TMain_DataModule> dm;
};
