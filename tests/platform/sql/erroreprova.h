#pragma once
// The library's errors as the tests check them: by number.
#include "apperror.h"

#include <cstdint>

// A number of a library error raised by the callable, or 0 when it raises nothing.
template <typename F>
int32_t numeroErrore(F &&f)
{
    try {
        f();
    } catch (const AppError &e) {
        return e.number();
    }
    return 0;
}
