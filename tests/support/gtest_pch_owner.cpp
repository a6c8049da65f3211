// Builds the precompiled GoogleTest header that the test binaries reuse; it holds no tests.
#include <gtest/gtest.h>
