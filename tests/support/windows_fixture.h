// A new database with every window of the program registered; whatever a
// test left open is closed and deleted before the database goes.
#pragma once

#include "test_support.h"

#include "app/register_windows.h"
#include "foundation/window_registry.h"

#include <QApplication>

namespace kordavin::test {

class WindowsFixture : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        registerAllWindows();
    }
    void TearDown() override
    {
        WindowRegistry::closeAll();
        settle();
        DbFixture::TearDown();
    }
};

}  // namespace kordavin::test
