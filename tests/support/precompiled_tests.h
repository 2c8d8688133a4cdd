// The test frameworks' headers, precompiled with those of cmake/precompiled.h
// once for every test program.
#pragma once

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
