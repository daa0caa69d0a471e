#pragma once
#include "platform/ui/Application.h"
#include "tests/support/Modal.h"

#include <QTest>

// The main of a test program for windows: the program's own application object, so that the
// error guard and the activation rule are those the program runs with.
#define VQ_UI_TEST_MAIN(TestObject)                                                          \
    int main(int argc, char** argv)                                                          \
    {                                                                                        \
        ui::TApplication app(argc, argv);                                                    \
        vqtest::startModalWatchdog();                                                        \
        TestObject test;                                                                     \
        return QTest::qExec(&test, argc, argv);                                              \
    }
