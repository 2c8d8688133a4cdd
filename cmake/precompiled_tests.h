// The program's precompiled headers plus the test framework, for the tests.
#pragma once
#ifdef __cplusplus
#include "precompiled.h"
#include <gtest/gtest.h>
#endif
